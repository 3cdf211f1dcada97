// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-clock-ctl as a headless logger for a long run: `measure --follow --record` against
// the simulated clock, the program's resident set and CPU time read from /proc while it runs,
// and at the end (SIGINT) the rows in its database against the polls the clock received.

#include "simclock.h"
#include "history/historystore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <limits>
#include <unistd.h>

using namespace zorvex;

namespace {

// VmRSS of a process in kB (0 when it cannot be read).
qint64 residentKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// User + system CPU time of a process in seconds.
double cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = f.readAll();
    // The fields after the command name, which is in parentheses: utime and stime are the
    // 14th and 15th fields of the line, the 12th and 13th after ") ".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong())
           / double(sysconf(_SC_CLK_TCK));
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void usage()
{
    std::fputs("usage: bench_ctl_soak [--minutes N | --seconds N] [--warmup S] [--report-every S]\n",
               stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int seconds = 30 * 60;
    int warmup = -1;
    int reportEvery = 60;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        bool ok = i + 1 < args.size();
        const int v = ok ? args[i + 1].toInt(&ok) : 0;
        if (!ok || v <= 0) {
            usage();
            return 2;
        }
        ++i;
        if (a == QLatin1String("--minutes"))
            seconds = v * 60;
        else if (a == QLatin1String("--seconds"))
            seconds = v;
        else if (a == QLatin1String("--warmup"))
            warmup = v;
        else if (a == QLatin1String("--report-every"))
            reportEvery = v;
        else {
            usage();
            return 2;
        }
    }
    if (warmup < 0)
        warmup = std::min(seconds / 3, 120);

    SimClock sim;
    if (!sim.start()) {
        out << "the simulator did not start: " << sim.errorString() << '\n';
        return 2;
    }
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    const QString db = data.filePath(QStringLiteral("zorvex-clock/history.sqlite"));

    QProcess ctl;
    ctl.setProcessEnvironment(env);
    ctl.setStandardOutputFile(QProcess::nullDevice());
    ctl.setWorkingDirectory(data.path());
    ctl.start(QStringLiteral(ZORVEX_CTL_PATH),
              {QStringLiteral("--port"), sim.portPath(), QStringLiteral("measure"),
               QStringLiteral("--follow"), QStringLiteral("--record")});
    if (!ctl.waitForStarted()) {
        out << "zorvex-clock-ctl did not start: " << ctl.errorString() << '\n';
        return 2;
    }
    const qint64 pid = ctl.processId();
    out << "zorvex-clock-ctl measure --follow --record for " << seconds << " s (warm-up "
        << warmup << " s), pid " << pid << '\n';
    out.flush();

    QElapsedTimer run;
    run.start();
    const qint64 rssStart = residentKb(pid);
    qint64 rssWarm = 0;
    double cpuWarm = 0;
    qint64 warmMs = 0;
    qint64 nextReport = reportEvery;
    while (run.elapsed() < qint64(seconds) * 1000 && ctl.state() == QProcess::Running) {
        ctl.waitForFinished(500);
        const qint64 s = run.elapsed() / 1000;
        if (!rssWarm && s >= warmup) {
            rssWarm = residentKb(pid);
            cpuWarm = cpuSeconds(pid);
            warmMs = run.elapsed();
        }
        if (s >= nextReport) {
            nextReport += reportEvery;
            out << QStringLiteral("%1 s  resident %2 kB  CPU %3 s\n")
                       .arg(s).arg(residentKb(pid)).arg(cpuSeconds(pid), 0, 'f', 2);
            out.flush();
        }
    }
    if (ctl.state() != QProcess::Running) {
        out << "zorvex-clock-ctl ended early with status " << ctl.exitCode() << ": "
            << ctl.readAllStandardError() << '\n';
        return 1;
    }
    const qint64 rssEnd = residentKb(pid);
    const double cpuEnd = cpuSeconds(pid);
    const qint64 endMs = run.elapsed();
    ::kill(pid_t(pid), SIGINT);
    ctl.waitForFinished(10000);
    const int status = ctl.exitCode();

    // The rows against the polls the clock received.
    QList<double> pollTimes;
    for (const SimClock::LogLine &line : sim.logLines())
        if (line.command == "|")
            pollTimes.append(line.timestampMs);
    QList<double> pollGaps;
    for (qsizetype i = 1; i < pollTimes.size(); ++i)
        pollGaps.append(pollTimes[i] - pollTimes[i - 1]);
    HistoryStore store;
    store.open(db, true);
    const QList<ClockRow> clocks = store.clocks();
    QList<SensorSample> rows;
    if (clocks.size() == 1)
        rows = store.samples(clocks[0].id, 0, std::numeric_limits<qint64>::max());
    QList<double> rowGaps;
    for (qsizetype i = 1; i < rows.size(); ++i)
        rowGaps.append(double(rows[i].timeMs - rows[i - 1].timeMs));

    const qint64 growth = rssEnd - rssWarm;
    const double cpuPercent = 100.0 * (cpuEnd - cpuWarm) / (double(endMs - warmMs) / 1000.0);
    const double pollGap = median(pollGaps), rowGap = median(rowGaps);
    out << QStringLiteral("resident set: start %1 kB, after warm-up %2 kB, end %3 kB (growth "
                          "%4 kB; limit 1024)\n")
               .arg(rssStart).arg(rssWarm).arg(rssEnd).arg(growth);
    out << QStringLiteral("CPU after warm-up: %1 % of a core (limit 0.5)\n")
               .arg(cpuPercent, 0, 'f', 3);
    out << QStringLiteral("polls received %1, rows stored %2 under %3 clock row(s); median "
                          "gap polls %4 ms, rows %5 ms\n")
               .arg(pollTimes.size()).arg(rows.size()).arg(clocks.size())
               .arg(pollGap, 0, 'f', 0).arg(rowGap, 0, 'f', 0);
    out << "exit status after SIGINT: " << status << '\n';

    bool ok = status == 0 && growth <= 1024 && cpuPercent <= 0.5 && clocks.size() == 1;
    // Every poll after the first read is a row (the last one or two may be in flight at the
    // interrupt, the first ones answered before the read ended are held, not lost).
    ok = ok && rows.size() >= pollTimes.size() - 2 && rows.size() <= pollTimes.size();
    ok = ok && pollGap > 0 && std::abs(rowGap - pollGap) <= 0.1 * pollGap;
    out << (ok ? "PASS\n" : "FAIL\n");
    return ok ? 0 : 1;
}
