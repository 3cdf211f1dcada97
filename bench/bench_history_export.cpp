// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-clock-ctl history export against the sqlite3 shell writing the same rows as CSV from
// the same file, in turns in one run, both to /dev/null: rows per second, and the program's
// resident set sampled through the export (flat, whatever the range).
//
//     bench_history_export [--days N] [--database FILE] [--rounds N]
//
// Without --database a history of N days (default 365) is seeded into a temporary file first
// (zorvex-history-seed; a year takes a few minutes).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What one timed process leaves behind; peakKb stays 0 until the process has been reaped.
struct Run
{
    double seconds = 0;
    // The kernel's own high-water mark from ru_maxrss, in kB on Linux, so it also catches a peak
    // that falls between two samples.
    long peakKb = 0;
    std::vector<long> rssKb; // sampled every 100 ms
};

// Returns -1 when the process is gone or its status has no VmRSS line, as with one that has exited
// but is not yet reaped; runTimed drops such samples.
long residentKb(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Runs argv with standard output to /dev/null, sampling its resident set.
Run runTimed(const QStringList &argv)
{
    Run run;
    QElapsedTimer clock;
    // Started before the fork, so the time includes process start and loading, alike for every
    // program compared.
    clock.start();
    const pid_t pid = ::fork();
    // The child returns from execvp only on failure; it then leaves by _exit with 127, which the
    // parent reports, and never runs the rest of the bench.
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        // Owns the bytes that args points into. The pointers are taken in a second loop, once this
        // vector has stopped growing, and must stay valid up to execvp.
        std::vector<QByteArray> owned;
        std::vector<char *> args;
        for (const QString &a : argv)
            owned.push_back(a.toLocal8Bit());
        for (QByteArray &a : owned)
            args.push_back(a.data());
        // execvp finds the end of the arguments by this null pointer.
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    for (;;) {
        // WNOHANG returns 0 while the child runs, which leaves room for sampling; once it has
        // ended, the same call reaps it and fills in status and its resource usage.
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        const long kb = residentKb(pid);
        if (kb > 0)
            run.rssKb.push_back(kb);
        // This pause sets both the sampling step and how soon an exit is noticed, so measured
        // times move in steps of about 100 ms.
        QThread::msleep(100);
    }
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    run.peakKb = usage.ru_maxrss;
    // A failed run is reported but its time is still returned and counted; -1 stands for an end by
    // signal.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "bench_history_export: %s ended with status %d\n", qPrintable(argv.join(' ')),
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return run;
}

// Takes a copy to sort, so the caller's order stays. Three rounds give the second value; with an
// even count it is the upper of the middle two, and an empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    double days = 365;
    int rounds = 3;
    QString database;
    const QStringList args = app.arguments();
    // Stops one short of the end so that an option always has a value after it; a trailing option
    // without one is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--days"))
            days = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--database"))
            database = args[i + 1];
        else if (args[i] == QLatin1String("--rounds"))
            rounds = args[i + 1].toInt();
    }
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite.isEmpty()) {
        std::fprintf(stderr, "bench_history_export: the sqlite3 shell is not installed (apt-get install sqlite3)\n");
        return 2;
    }
    // Removes the directory with the seeded history when main returns, so it has to outlive every
    // run below.
    QTemporaryDir dir;
    if (database.isEmpty()) {
        database = dir.filePath(QStringLiteral("history.sqlite"));
        std::printf("seeding %.0f days into %s ...\n", days, qPrintable(database));
        // Seeding can take minutes, so the message must not sit in the buffer.
        std::fflush(stdout);
        if (QProcess::execute(QStringLiteral(ZORVEX_SEED_PATH),
                              {QStringLiteral("--days"), QString::number(days), database}) != 0)
            return 2;
    }
    // The rows of the clock, as the shell counts them.
    QProcess count;
    count.start(sqlite, {QStringLiteral("-readonly"), database,
                         QStringLiteral("SELECT count(*) FROM measurements WHERE clock_id = 1")});
    count.waitForFinished(-1);
    // If the query fails its output is empty and rows is 0, which prints as a rate of 0 rather
    // than stopping the bench.
    const double rows = count.readAllStandardOutput().trimmed().toDouble();

    const QStringList ctl{QStringLiteral(ZORVEX_CTL_PATH), QStringLiteral("history"), QStringLiteral("export"),
                          QStringLiteral("--database"), database, QStringLiteral("--clock"), QStringLiteral("1")};
    const QString plain = QStringLiteral(
        "SELECT time_ms, light, temperature, humidity, pressure FROM measurements WHERE clock_id = 1 "
        "ORDER BY time_ms");
    // Dividing by 1000.0 and not 1000 keeps the milliseconds: 1500 becomes 1.5, and %f writes it
    // as 01.500.
    const QString iso = QStringLiteral(
        "SELECT strftime('%Y-%m-%dT%H:%M:%fZ', time_ms / 1000.0, 'unixepoch'), light, temperature, "
        "humidity, pressure FROM measurements WHERE clock_id = 1 ORDER BY time_ms");
    const QStringList shellPlain{sqlite, QStringLiteral("-readonly"), QStringLiteral("-csv"), QStringLiteral("-header"),
                                 database, plain};
    const QStringList shellIso{sqlite, QStringLiteral("-readonly"), QStringLiteral("-csv"), QStringLiteral("-header"),
                               database, iso};
    // Warm the page cache, so that both read from memory.
    runTimed(shellPlain);

    std::vector<double> tCtl, tPlain, tIso;
    Run lastCtl;
    // Taking turns within a round spreads a slow spell of the machine over all three programs
    // instead of charging it to one.
    for (int r = 0; r < rounds; ++r) {
        // Only the last round's memory samples are kept; the times of all rounds go into the
        // median.
        lastCtl = runTimed(ctl);
        tCtl.push_back(lastCtl.seconds);
        tPlain.push_back(runTimed(shellPlain).seconds);
        tIso.push_back(runTimed(shellIso).seconds);
    }
    std::printf("%.0f rows (%s, %.1f MB), medians of %d rounds in turns, to /dev/null:\n", rows,
                qPrintable(QFileInfo(database).fileName()), double(QFileInfo(database).size()) / 1e6, rounds);
    std::printf("  zorvex-clock-ctl history export   %6.2f s  %5.2f M rows/s\n", median(tCtl), rows / median(tCtl) / 1e6);
    std::printf("  sqlite3 -csv, time_ms as stored    %6.2f s  %5.2f M rows/s (reference)\n", median(tPlain),
                rows / median(tPlain) / 1e6);
    std::printf("  sqlite3 -csv, time as ISO 8601     %6.2f s  %5.2f M rows/s\n", median(tIso), rows / median(tIso) / 1e6);
    // Reference time over export time: 6 s against 3 s prints 2.00x, so above 1 the export is the
    // faster one.
    std::printf("  export / reference: %.2fx\n", median(tPlain) / median(tCtl));
    if (!lastCtl.rssKb.empty()) {
        const size_t n = lastCtl.rssKb.size();
        std::printf("  export's resident set: first sample %ld kB, at the middle %ld kB, last %ld kB, peak %ld kB "
                    "(%zu samples)\n",
                    lastCtl.rssKb.front(), lastCtl.rssKb[n / 2], lastCtl.rssKb.back(), lastCtl.peakKb, n);
    }
    return 0;
}
