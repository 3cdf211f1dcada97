// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctlsession.h"

#include "sessioncommand.h"

#include "clock/computertime.h"
#include "history/historyrecorder.h"
#include "history/historystore.h"
#include "link/clocklink.h"
#include "link/clockport.h"
#include "link/telnet.h"
#include "link/traffic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zorvex::ctl {

ParametersFields parametersFields(const ClockModel &s)
{
    ParametersFields f;
    f.mode.autoStandby = s.mode().autoStandby.value_or(false);
    f.mode.wakeUpInRun = s.mode().wakeUpInRun.value_or(false);
    f.mode.noCoilDriveInSleep = s.mode().noCoilDriveInSleep.value_or(false);
    f.mode.hourSound = s.mode().hourSound.value_or(false);
    f.mode.soundMode = s.mode().soundMode.value_or(false);
    f.mode.dcf77Sync = s.mode().dcf77Sync.value_or(false);
    f.mode.reInit = s.mode().reInit.value_or(false);
    f.standbyTime = s.standbyTime().standbyTime.value_or(0);
    f.fromHour = s.soundHours().fromHour.value_or(0);
    f.toHour = s.soundHours().toHour.value_or(0);
    f.runPulse = s.coilDrive().runPulse.value_or(0);
    f.sleepPulse = s.coilDrive().sleepPulse.value_or(0);
    return f;
}

// An empty result means no problem was found. For reading, the file is really opened; for writing,
// only its directory is looked at, so a directory without write permission shows up later as a
// save error in progress().
QString fileProblem(const QString &path, bool forRead)
{
    const QFileInfo info(path);
    // Comes first because a directory also exists, and would otherwise pass the check for writing.
    if (info.isDir())
        return QStringLiteral("%1: Is a directory").arg(path);
    if (forRead) {
        if (!info.exists())
            return QStringLiteral("%1: No such file or directory").arg(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("%1: %2").arg(path, file.errorString());
        return QString();
    }
    // The directory that would hold the file; for a bare file name this is the working directory.
    const QFileInfo dir(info.absolutePath());
    if (!dir.exists())
        return QStringLiteral("%1: No such file or directory").arg(path);
    if (!dir.isDir())
        return QStringLiteral("%1: Not a directory").arg(path);
    return QString();
}

Session::Session(ClockPort *port, const Options &options, QTextStream &out, QTextStream &err,
                 QObject *parent)
    : QObject(parent)
    , m_port(port)
    , m_link(new ClockLink(port, this))
    , m_model(new ClockModel(*m_link, this))
    , m_options(options)
    , m_out(out)
    , m_err(err)
{
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(200);
    connect(&m_tick, &QTimer::timeout, this, &Session::afterTick);
    m_silence.setSingleShot(true);
    m_silence.setInterval(options.timeoutSeconds * 1000);
    connect(&m_silence, &QTimer::timeout, this, &Session::silence);
    // The command's own commands are the first the queue held (whatever is queued later, the
    // re-read at the clock's first answer or a date after a time of another day, follows them).
    connect(m_link, &ClockLink::queuedCommandWritten, this, [this](const QString &command) {
        if (m_ownWritten < m_ownTotal) {
            ++m_ownWritten;
            m_command->ownCommandWritten(command, m_ownWritten == m_ownTotal);
        }
    });
    // The port's own words, after its name as a file's reason follows the file's.
    connect(m_link, &ClockLink::writeFailed, this, [this](const QString &text) {
        finish(ExitNoAnswer, portName() + QStringLiteral(": ") + text);
    });
    connect(m_port, &ClockPort::rxChar, this, [this] { m_received = true; });
    connect(m_port, &ClockPort::failed, this, [this](const QString &text) {
        QString message = portName() + QStringLiteral(": ") + text;
        if (!m_port->errorDetail().isEmpty())
            message += QLatin1Char('\n') + m_port->errorDetail();
        // A port served over the network that never came up could not be opened, as a device
        // that is not there (its connection is made after the open has returned).
        const bool neverUp = !m_received && isNetworkPortName(portName());
        finish(neverUp ? ExitPort : ExitNoAnswer, message);
    });
    if (options.record) {
        m_recorder = new HistoryRecorder(
            options.database.isEmpty() ? defaultHistoryPath() : options.database, this);
        connect(m_port, &ClockPort::afterOpen, m_recorder, &HistoryRecorder::portOpened);
        connect(m_port, &ClockPort::afterClose, m_recorder, &HistoryRecorder::portClosed);
        connect(m_recorder, &HistoryRecorder::message, this, [this](const QString &text) {
            // A write failing in the last flush: finish() names the rows it leaves, and
            // recording does not go on.
            if (m_done && m_recorder->isFailing())
                return;
            m_err << "zorvex-clock-ctl: " << text << '\n';
            m_err.flush();
        });
        // A logger that records nothing is no logger: a database that cannot be opened for
        // writing ends the command (the message above named it and said why).
        connect(m_recorder, &HistoryRecorder::opened, this, [this](bool writable) {
            if (!writable)
                finish(ExitFile);
        });
    }
    // The program shows no traffic window: monitor prints each entry as it comes, and no
    // command keeps a ring of them (a logger would carry a megabyte of it for nothing).
    m_link->traffic().setCapacity(0);
    setComputerTime(std::make_shared<ClockComputerTime>());
    m_link->setLineTime([this](int characters) { return lineTimeMs(m_portSettings, characters); });
    // What the session does with a reply besides the command's own: the read of all alarms
    // the panel starts on every identification, the moment the clock's time came, the
    // command's alarm rows, and the timeout's and the stages' bookkeeping for every line.
    connect(m_model, &ClockModel::identReceived, this, [this](const IdentReply &ident) {
        m_link->queueCommands(ident.commands);
    });
    connect(m_model, &ClockModel::timeReceived, this,
            [this] { m_timeDecodedAtMs = m_computerTime->utcNowMs(); });
    connect(m_model, &ClockModel::alarmReceived, this, [this](const AlarmReply &reply, bool read) {
        m_command->alarmRowAnswered(*reply.row, read);
    });
    connect(m_model, &ClockModel::lineReceived, this, &Session::lineReceived);
    if (m_recorder)
        recordFromTheModel();
    m_command = makeSessionCommand(*this, options.command);
}

void Session::setComputerTime(std::shared_ptr<ComputerTime> computerTime)
{
    // Session and link share one source of time. "time sync" compares the clock with this source
    // after the link has sent the time from it, so two different sources would show up as an
    // offset of the clock.
    m_computerTime = std::move(computerTime);
    m_link->setComputerTime(m_computerTime);
}

Session::~Session()
{
    if (m_port->connected())
        m_port->close();
}

void Session::setTickInterval(int ms)
{
    m_baseTickMs = ms;
    m_tick.setInterval(ms);
}

void Session::lineReceived(QChar letter, const QString &line, bool refused)
{
    m_command->lineReceived(line);
    // The timeout counts from the last line that brought the command on: a reply of a group
    // not seen yet, and for the commands that wait for the alarm rows, a row or the end of a
    // read. The poll's replies (and the re-read a silent command sets off again and again) go
    // on whatever the clock leaves unanswered, so they alone would keep a one-shot command
    // waiting for ever. Streaming commands count every line.
    const QChar group = replyGroup(letter);
    if (m_command->countsEveryLine() || !m_seen.contains(group)
        || (m_command->waitsForRows()
            && (letter == u'K' || letter == u'L' || letter == u'U' || letter == u'Z')))
        m_silence.start();
    // A refused line is an answer that brought nothing.
    if (!refused)
        m_command->replyDecoded(letter);
    m_seen.insert(group);
    if (letter == u'L' && m_model->endOfReads() == 0)
        ++m_alarmRepliesRead; // a row past the table's 40 too
    showReading();
    if (refused) {
        m_refused.insert(group, line);
        progress();
        return;
    }
    m_refused.remove(group);
    m_read.insert(group);
    if (letter == u'Z' || letter == u'U')
        m_link->setInitialRead(false);
    m_command->replyRead(letter);
    progress();
}

// The recorder follows the clock's model as the panel's history hook does, so that both
// programs store one clock under one row.
void Session::recordFromTheModel()
{
    HistoryRecorder *r = m_recorder;
    connect(m_model, &ClockModel::identityReadStarted, r, &HistoryRecorder::identityReadStarted);
    connect(m_model, &ClockModel::identityRead, r, &HistoryRecorder::identityRead);
    connect(m_model, &ClockModel::measurementReceived, r, [r](const MeasurementReply &m) {
        r->measurementDecoded(m.light, m.temperature, m.humidity, m.airPressure);
    });
    connect(m_model, &ClockModel::offsetsReceived, r, [r](const OffsetReply &o) {
        r->offsetsDecoded(o.temperatureOffset, o.humidityOffset, o.pressureOffset);
    });
}

void Session::start()
{
    auto later = [this](int status, const QString &message) {
        QMetaObject::invokeMethod(this, [this, status, message] { finish(status, message); },
                                  Qt::QueuedConnection);
    };
    const SessionCommand::Prepared prepared = m_command->prepare();
    if (prepared.status != ExitDone)
        return later(prepared.status, prepared.message);

    if (!m_port->open()) {
        QString message = portName() + QStringLiteral(": ") + m_port->errorText();
        if (!m_port->errorDetail().isEmpty())
            message += QLatin1Char('\n') + m_port->errorDetail();
        return later(ExitPort, message);
    }
    // As buttons pressed right after the open: the commands go out first, one a tick.
    m_link->queueCommands(prepared.commands);
    m_command->opened();
    m_ownTotal = int(m_link->commands().size());
    m_silence.start();
    m_tick.start();
}

void Session::afterTick()
{
    if (m_done)
        return;
    if (m_command->holdsTick())
        return;
    m_link->tick();
    if (m_done)
        return;
    // A command carrying the computer's time moves its tick; the pace goes on from there.
    const int next = m_link->tickInterval() == ClockLink::kTickMs ? m_baseTickMs
                                                                  : m_link->tickInterval();
    if (m_tick.interval() != next)
        m_tick.start(next);
    // Waiting for a moved tick (up to a second for time sync's "s") is the program's own wait,
    // not the clock's silence: the timeout counts again from the command written then.
    const bool moved = m_link->tickInterval() != ClockLink::kTickMs;
    if (moved && m_silence.isActive()) {
        m_silence.stop();
        m_silenceHeld = true;
    } else if (!moved && m_silenceHeld) {
        m_silence.start();
        m_silenceHeld = false;
    }
    progress();
}

void Session::forget(std::initializer_list<QChar> groups)
{
    for (const QChar group : groups) {
        m_seen.remove(group);
        m_read.remove(group);
        m_refused.remove(group);
    }
}

QString Session::portName() const
{
    return m_options.port.value_or(QStringLiteral("the port"));
}

bool Session::firstReadEnded() const
{
    const ClockModel &s = *m_model;
    if (s.endOfReads() == 0 || !s.ident().alarmCount)
        return false;
    const int rows = std::min(*s.ident().alarmCount, AlarmRowCount);
    return std::all_of(s.alarmsRead().cbegin(), s.alarmsRead().cbegin() + rows, [](bool read) { return read; });
}

bool Session::rereadComplete() const
{
    // Every reply letter is its command's first character minus 0x20.
    for (const QString &command : ClockLink::rereadList())
        if (!m_seen.contains(replyGroup(QChar(command.front().unicode() - 0x20))))
            return false;
    return true;
}

void Session::progress()
{
    if (!m_done)
        m_command->progress();
}

void Session::silence()
{
    if (m_done)
        return;
    if (m_command->silenceIsTheEnd())
        return finish(ExitDone);
    QString message = QStringLiteral("the clock did not answer within %1 s on %2")
                          .arg(m_options.timeoutSeconds)
                          .arg(portName());
    if (!m_refused.isEmpty()) {
        QStringList lines;
        for (const QString &line : std::as_const(m_refused))
            lines.append(escapeTraffic(line.toLatin1()));
        message += QStringLiteral("; lines it sent that cannot be read: %1")
                       .arg(lines.join(QStringLiteral(", ")));
    }
    finish(ExitNoAnswer, message);
}

// The first read takes some 10 s with its alarm rows (41 commands, one a tick): a command that
// waits for it, and measure --follow whose second reading comes after it, says how far it is.
void Session::showReading()
{
    if (!m_progressShown || m_done || !m_command->showsReading())
        return;
    QString text;
    if (m_model->endOfReads() == 0) {
        text = QStringLiteral("reading the clock");
        if (m_model->ident().alarmCount)
            text += QStringLiteral(": alarm %1 of %2").arg(m_alarmRepliesRead).arg(*m_model->ident().alarmCount);
    }
    if (text == m_readingText)
        return;
    if (text.isEmpty())
        return clearReading();
    // Written over the line before, its rest blanked.
    m_err << '\r' << text.leftJustified(m_readingText.size()) << '\r' << text;
    m_err.flush();
    m_readingText = text;
}

void Session::clearReading()
{
    if (m_readingText.isEmpty())
        return;
    m_err << '\r' << QString(m_readingText.size(), QLatin1Char(' ')) << '\r';
    m_err.flush();
    m_readingText.clear();
}

void Session::interrupt()
{
    if (m_command->runsUntilInterrupted())
        finish(ExitDone);
    else
        finish(ExitNoAnswer, QStringLiteral("interrupted"));
}

bool Session::outputClosed()
{
    if (m_out.status() == QTextStream::Ok)
        return false;
    // The reader has gone (measure --follow | head): a logger ends as an interrupt ends it.
    if (m_command->runsUntilInterrupted())
        finish(ExitDone);
    else
        finish(ExitFile, QStringLiteral("standard output cannot be written"));
    return true;
}

void Session::finish(int status, const QString &message)
{
    if (m_done)
        return;
    m_done = true;
    clearReading();
    m_tick.stop();
    m_silence.stop();
    status = m_command->finishing(status);
    if (m_recorder) {
        // The last rows, and those kept since a write failed, committed before the program
        // ends; what still cannot be stored is named, and the command has not done its work.
        m_recorder->flush();
        const QList<SensorSample> unstored = m_recorder->unstoredRows();
        if (!unstored.isEmpty()) {
            const QString path = QDir::toNativeSeparators(m_recorder->path());
            const auto [oldest, newest] = std::minmax_element(
                unstored.cbegin(), unstored.cend(),
                [](const SensorSample &a, const SensorSample &b) { return a.timeMs < b.timeMs; });
            const QString first = localIso(oldest->timeMs, Qt::ISODate);
            m_err << "zorvex-clock-ctl: "
                  << (unstored.size() == 1
                          ? QStringLiteral("The measurement of %1").arg(first)
                          : QStringLiteral("The %1 measurements of %2 to %3")
                                .arg(unstored.size())
                                .arg(first, localIso(newest->timeMs, Qt::ISODate)))
                  << QStringLiteral(" could not be stored in the sensor history %1 (%2).")
                         .arg(path, m_recorder->lastError())
                  << '\n';
        }
        if ((m_recorder->isUnavailable() || !unstored.isEmpty()) && status == ExitDone)
            status = ExitFile;
    }
    m_out.flush();
    QString text = message;
    if (m_out.status() != QTextStream::Ok && status == ExitDone && !m_command->runsUntilInterrupted()) {
        status = ExitFile;
        text = QStringLiteral("standard output cannot be written");
    }
    if (!text.isEmpty())
        m_err << "zorvex-clock-ctl: " << text << '\n';
    m_err.flush();
    if (m_port->connected())
        m_port->close();
    QMetaObject::invokeMethod(this, [this, status] { Q_EMIT finished(status); },
                              Qt::QueuedConnection);
}

} // namespace zorvex::ctl
