// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "simclock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cctype>
#include <csignal>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvex {

// Runs the simulator as a child process and takes the port path it prints on standard output as
// the sign that it is ready. From then on a test can signal, stop, kill or restart it through the
// one m_process. What the simulator received is read from its log file, not from the pipe, so the
// log can still be queried after the process has ended. Each query reads and parses the whole file
// again, and nothing is cached between calls.
SimClock::SimClock(const QStringList &extraArguments) : m_extraArguments(extraArguments) {}

SimClock::~SimClock()
{
    if (isRunning() && !stop(3000))
        kill();
    // A killed simulator leaves its link; remove it (not what it points to).
    struct stat info{};
    // lstat() looks at the link itself, so one whose target is gone is still found, and a file
    // that is no link stays.
    const QByteArray link = QFile::encodeName(portPath());
    if (::lstat(link.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        ::unlink(link.constData());
}

QString SimClock::portPath() const
{
    return m_dir.filePath(QStringLiteral("zorvex-sim.tty"));
}

QString SimClock::logPath() const
{
    return m_dir.filePath(QStringLiteral("sim.log"));
}

bool SimClock::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 SimClock::processId() const
{
    return m_process ? m_process->processId() : 0;
}

// readAllStandardError() empties the process's buffer, so the text is gathered in m_standardError.
// Each call returns everything since the object was made, earlier runs included.
QByteArray SimClock::standardError() const
{
    if (m_process)
        m_standardError += m_process->readAllStandardError();
    return m_standardError;
}

// When the time runs out or another line comes first, the process is left running, and a further
// start() fails until stop() or kill() has ended it.
bool SimClock::start(int timeoutMs)
{
    m_error.clear();
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary directory: %1").arg(m_dir.errorString());
        return false;
    }
    if (isRunning()) {
        m_error = QStringLiteral("already running");
        return false;
    }
    // Fetch the ended run's last messages before its QProcess is replaced, or they would be lost.
    if (m_process)
        m_standardError += m_process->readAllStandardError();
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(QStringLiteral(ZORVEX_SIM_PATH));
    m_process->setArguments(m_extraArguments
                            + QStringList{QStringLiteral("--log"), logPath(), portPath()});
    m_process->setWorkingDirectory(m_dir.path());
    // Should the test die without cleaning up, the simulator gets SIGTERM and goes too.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->start();
    if (!m_process->waitForStarted(timeoutMs)) {
        m_error = m_process->errorString();
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    const QByteArray expected = QFile::encodeName(portPath());
    for (;;) {
        // Output is looked at before the state, so a line already buffered counts even if the
        // program has just ended.
        if (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine().trimmed();
            if (line == expected)
                return true;
            m_error = QStringLiteral("unexpected output: %1").arg(QString::fromLocal8Bit(line));
            return false;
        }
        if (m_process->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("ended before printing its port: %1")
                          .arg(QString::fromLocal8Bit(standardError()));
            return false;
        }
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("printed no port path within %1 ms").arg(timeoutMs);
            return false;
        }
        m_process->waitForReadyRead(20);
    }
}

// False has three causes: nothing was running, the process outlived timeoutMs and still runs, or
// it ended by a crash or with another exit code.
bool SimClock::stop(int timeoutMs)
{
    if (!isRunning())
        return false;
    ::kill(pid_t(m_process->processId()), SIGTERM);
    if (!m_process->waitForFinished(timeoutMs))
        return false;
    return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

void SimClock::kill()
{
    if (!isRunning())
        return;
    m_process->kill();
    m_process->waitForFinished(5000);
}

bool SimClock::restart(int timeoutMs)
{
    if (isRunning() && !stop(timeoutMs))
        kill();
    return start(timeoutMs);
}

bool SimClock::sendSignal(int signal)
{
    // The check matters: processId() is 0 without a process, and kill(0, signal) would hit the
    // test's own process group.
    return isRunning() && ::kill(pid_t(m_process->processId()), signal) == 0;
}

QByteArray SimClock::unescape(const QByteArray &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape needs all four characters, so a cut-off "\x4" is copied as it stands. "A\x0d"
        // becomes A and the byte 13. The result is not scanned again: "\x5cx41" gives the text
        // "\x41".
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x'
            && std::isxdigit(static_cast<unsigned char>(text[i + 2]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            out += char(text.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Splits each line at its first blank: "12.5 # reply OK" gives 12.5 and "# reply OK". Lines
// without a blank, with a leading one or with no number in front are left out.
QList<SimClock::LogLine> SimClock::parseLog(const QByteArray &text)
{
    QList<LogLine> lines;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank <= 0)
            continue;
        bool ok = false;
        const double ms = line.left(blank).toDouble(&ok);
        if (ok)
            lines.append({ms, unescape(line.mid(blank + 1))});
    }
    return lines;
}

QList<SimClock::LogLine> SimClock::logLines() const
{
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    // A line still being written has no line feed yet; leave it for the next call.
    text.truncate(text.lastIndexOf('\n') + 1);
    return parseLog(text);
}

// Lines starting with "#" are included too, replies among them.
QList<QByteArray> SimClock::loggedCommands() const
{
    QList<QByteArray> commands;
    for (const LogLine &line : logLines())
        commands.append(line.command);
    return commands;
}

QList<QByteArray> SimClock::loggedReplies() const
{
    QList<QByteArray> replies;
    // The prefix has 8 characters with its blank, so mid(8) keeps just the reply.
    for (const LogLine &line : logLines())
        if (line.command.startsWith("# reply "))
            replies.append(line.command.mid(8));
    return replies;
}

// Searches the log from its beginning, so a command logged before the call, or before a restart(),
// counts as well. The whole entry must match. The log is read at least once, even with a timeout
// of 0.
bool SimClock::waitForCommand(const QByteArray &command, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (loggedCommands().contains(command))
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
}

} // namespace zorvex
