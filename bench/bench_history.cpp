// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// bench_history: the sensor history's figures, each printed beside its reference measured in
// the same run.
//
//   commit     one-row transactions in WAL mode with synchronous=NORMAL (what the recorder
//              commits about once a second): wall time per commit, median, 99th percentile and
//              worst (checkpoints included), beside SQLite's default rollback journal with
//              synchronous=FULL.
//   insert     CPU per measurement at the poll's rate (a row every 1.2 s, committed once a
//              second: one row per transaction), beside a bare one-row INSERT transaction
//              without the rollups; target at most 20 us.
//   size       bytes of database per stored measurement after 30 days at one per 1.2 s
//              (--year: a year), indexes and rollups included; target at most 40.
//   export     30 days to CSV, rows per second, beside reading the same rows without
//              formatting; target at least 1 million per second.
//   window     the history window on 30 days (--year: a year): the first chart painted after
//              "Sensor history...", and a switch of range; targets 300 ms (500 ms for the
//              year) and 150 ms; and closing the window 300 ms into a CSV export of
//              everything (the close waits for one batch), beside the whole export.
//   locking    two writers on two threads into one file (two panels): the wait for the lock.
//   panel      the panel on the simulated clock, three rounds of 10 s with recording on and
//              10 s off: CPU of this process, the difference against a target of 0.1 % of a
//              core, and the writer thread's own CPU.
//
// Usage: bench_history [--year] [--seeded FILE (instead of seeding; --year for a year's file)]
//                      [--skip-panel] [--quick (commit and insert only)]

#include "benchsupport.h"

#include "history/historyrecorder.h"
#include "history/historystore.h"
#include "ui/history/historyhook.h"
#include "ui/history/historywindow.h"

#include "e2e_panel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace zorvex;

namespace {

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

double threadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size())))];
}

const ClockIdentity Clock{str("PZorvex clock base 16F88"), str("V3.09 simulated"), str("1d")};

void commitFigures(const QString &dir)
{
    for (int mode = 0; mode < 2; ++mode) {
        const QString path = dir + str(mode == 0 ? "/commit-wal.sqlite" : "/commit-delete.sqlite");
        HistoryStore store;
        store.open(path);
        if (mode == 1) {
            QSqlQuery q(store.database());
            q.exec(str("PRAGMA journal_mode=DELETE"));
            q.exec(str("PRAGMA synchronous=FULL"));
        }
        const qint64 id = *store.clockId(Clock, 0);
        QList<double> wall;
        QList<double> cpu;
        qint64 t = 1'797'811'200'000;
        for (int i = 0; i < (mode == 0 ? 3000 : 300); ++i, t += 1200) {
            QElapsedTimer timer;
            timer.start();
            const double c0 = threadCpuUs();
            store.write(id, {{t, 140, 21, 45, 1013}});
            cpu.append(threadCpuUs() - c0);
            wall.append(double(timer.nsecsElapsed()) / 1000.0);
        }
        std::printf("commit %-32s wall median %7.1f us  p99 %8.1f us  worst %8.1f us  cpu median "
                    "%6.1f us  (%lld commits)\n",
                    mode == 0 ? "WAL, synchronous=NORMAL:" : "reference DELETE, synchronous=FULL:",
                    percentile(wall, 0.5), percentile(wall, 0.99), percentile(wall, 1.0),
                    percentile(cpu, 0.5), static_cast<long long>(wall.size()));
    }
}

// Rounds of 500 one-row transactions each, ours and the bare reference taking turns, so that
// a neighbour's load on a shared machine falls on both; the medians of the rounds are shown.
// Two connections on two threads (two panels) writing one-row transactions into one file as
// fast as they can: how long a write waits for the other's lock (busy_timeout handles it).
void lockingFigures(const QString &dir)
{
    const QString path = dir + str("/locking.sqlite");
    {
        HistoryStore store;
        store.open(path);
    }
    QList<double> waits[2];
    int failures[2] = {0, 0};
    auto writer = [&](int side) {
        HistoryStore store;
        store.open(path);
        const qint64 id = *store.clockId(
            ClockIdentity{Clock.device, Clock.version, side == 0 ? str("1d") : str("1e")}, 0);
        qint64 t = 1'797'811'200'000;
        for (int i = 0; i < 2000; ++i, t += 1200) {
            QElapsedTimer timer;
            timer.start();
            if (!store.write(id, {{t, 140, 21, 45, 1013}}))
                ++failures[side];
            waits[side].append(double(timer.nsecsElapsed()) / 1000.0);
        }
    };
    std::unique_ptr<QThread> a(QThread::create(writer, 0));
    std::unique_ptr<QThread> b(QThread::create(writer, 1));
    a->start();
    b->start();
    a->wait();
    b->wait();
    QList<double> all = waits[0] + waits[1];
    std::printf("two writers, one file, 2 x 2000 one-row transactions back to back: wall median "
                "%.1f us, p99 %.1f us, worst %.1f us, %d failed (reference: one writer alone, "
                "the commit line above)\n",
                percentile(all, 0.5), percentile(all, 0.99), percentile(all, 1.0),
                failures[0] + failures[1]);
}

void insertFigures(const QString &dir)
{
    HistoryStore store;
    store.open(dir + str("/insert.sqlite"));
    const qint64 id = *store.clockId(Clock, 0);
    QSqlQuery q(store.database());
    q.exec(str("CREATE TABLE bare (time_ms INTEGER, clock_id INTEGER, light INTEGER, temperature "
               "INTEGER, humidity INTEGER, pressure INTEGER, PRIMARY KEY (clock_id, time_ms)) "
               "WITHOUT ROWID"));
    QSqlQuery begin(store.database()), commit(store.database()), insert(store.database());
    begin.prepare(str("BEGIN IMMEDIATE"));
    commit.prepare(str("COMMIT"));
    insert.prepare(str("INSERT INTO bare VALUES (?, ?, ?, ?, ?, ?)"));
    constexpr int N = 500;
    qint64 t = 1'797'811'200'000;
    qint64 tBare = t;
    QList<double> ours, bare;
    for (int round = 0; round < 9; ++round) {
        double c0 = threadCpuUs();
        for (int i = 0; i < N; ++i, t += 1200)
            store.write(id, {{t, 140 + i % 7, 21, 45, 1013}});
        ours.append((threadCpuUs() - c0) / N);
        c0 = threadCpuUs();
        for (int i = 0; i < N; ++i, tBare += 1200) {
            begin.exec();
            insert.bindValue(0, tBare);
            insert.bindValue(1, id);
            insert.bindValue(2, 140 + i % 7);
            insert.bindValue(3, 21);
            insert.bindValue(4, 45);
            insert.bindValue(5, 1013);
            insert.exec();
            commit.exec();
        }
        bare.append((threadCpuUs() - c0) / N);
    }
    std::printf("insert at the poll's rate: %.1f us CPU per measurement, median of 9 rounds "
                "(target <= 20 us; reference: a bare one-row INSERT transaction %.1f us)\n",
                percentile(ours, 0.5), percentile(bare, 0.5));
}

bool seed(const QString &path, double days)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(str(ZORVEX_SEED_PATH), {str("--days"), QString::number(days), path});
    return tool.waitForFinished(-1) && tool.exitCode() == 0;
}

void sizeAndExportFigures(const QString &path, double days)
{
    HistoryStore store;
    store.open(path);
    {
        QSqlQuery(store.database()).exec(str("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const qint64 id = store.clocks().first().id;
    const qint64 rows = store.rowCount(id);
    const double bytes = double(QFileInfo(path).size() + QFileInfo(path + str("-wal")).size());
    std::printf("size after %g days: %.1f bytes per measurement (%lld rows, %.1f MB; target <= 40)\n",
                days, bytes / double(rows), static_cast<long long>(rows), bytes / 1e6);

    const auto extent = *store.extent(id);
    QFile out(QFileInfo(path).absolutePath() + str("/export.csv"));
    out.open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    timer.start();
    const qint64 exported = store.exportCsv(id, extent.first, extent.second + 1, &out);
    const double exportS = double(timer.nsecsElapsed()) / 1e9;
    out.close();

    timer.restart();
    QSqlQuery q(store.database());
    q.setForwardOnly(true);
    q.prepare(str("SELECT time_ms, light, temperature, humidity, pressure FROM measurements "
                  "WHERE clock_id = ? ORDER BY time_ms"));
    q.addBindValue(id);
    q.exec();
    qint64 read = 0;
    qint64 sum = 0;
    while (q.next()) {
        ++read;
        for (int i = 0; i < 5; ++i)
            sum += q.value(i).toLongLong();
    }
    const double readS = double(timer.nsecsElapsed()) / 1e9;
    std::printf("export of %g days to CSV: %.2f million rows/s (%lld rows, %.1f MB in %.2f s; "
                "target >= 1; reference: reading the rows without formatting %.2f million/s)\n",
                days, double(exported) / exportS / 1e6, static_cast<long long>(exported),
                double(out.size()) / 1e6, exportS, double(read) / readS / 1e6);
    QFile::remove(out.fileName());
    Q_UNUSED(sum);
}

void windowFigures(const QString &path, double days)
{
    QWidget reference;
    QElapsedTimer timer;
    timer.start();
    reference.resize(900, 700);
    reference.show();
    const bool exposed = QTest::qWaitForWindowExposed(&reference);
    Q_UNUSED(exposed);
    const double bare = double(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    HistoryWindow window(path, nullptr);
    window.show();
    const bool painted = window.waitPainted(10000);
    const double first = double(timer.nsecsElapsed()) / 1e6;
    std::printf("window on %g days: first chart painted %.0f ms after opening%s (target <= %d ms; "
                "reference: a bare window of that size shown %.0f ms)\n",
                days, first, painted ? "" : " (NOT painted)", days > 100 ? 500 : 300, bare);
    for (HistoryWindow::Range range :
         {HistoryWindow::Range::Hour, HistoryWindow::Range::Week, HistoryWindow::Range::Month,
          HistoryWindow::Range::Year, HistoryWindow::Range::Everything, HistoryWindow::Range::Day}) {
        timer.restart();
        window.showRange(range);
        const bool done = window.waitPainted(10000);
        std::printf("  switch to %-10s %.0f ms%s (target <= 150 ms)\n",
                    qPrintable(HistoryWindow::rangeName(range)),
                    double(timer.nsecsElapsed()) / 1e6, done ? "" : " (NOT painted)");
    }

    // Closing the window while it exports everything: the export stops at its next batch,
    // so the close waits for one batch; the whole export, timed to its end, is the reference.
    window.showRange(HistoryWindow::Range::Everything);
    window.waitPainted(10000);
    const QString csv = QFileInfo(path).absolutePath() + str("/close-export.csv");
    QSignalSpy exported(&window, &HistoryWindow::exported);
    timer.restart();
    window.exportCsv(csv);
    exported.wait(600'000);
    const double whole = double(timer.nsecsElapsed()) / 1e6;
    QFile::remove(csv);
    auto *closing = new HistoryWindow(path, nullptr);
    closing->show();
    closing->showRange(HistoryWindow::Range::Everything);
    closing->waitPainted(10000);
    closing->exportCsv(csv);
    QTest::qWait(300);
    timer.restart();
    delete closing;
    const double close = double(timer.nsecsElapsed()) / 1e6;
    std::printf("closing the window 300 ms into a CSV export of everything: %.1f ms, %s "
                "(reference: the whole export from the window %.0f ms)\n",
                close, QFile::exists(csv) ? "a file LEFT BEHIND" : "no file left", whole);
    QFile::remove(csv);
}

// CPU seconds of this process's thread named `name` (its schedstat, in nanoseconds), 0 when
// there is none.
double threadCpuSeconds(const QByteArray &name)
{
    const QStringList tasks = QDir(str("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(str("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(str("/proc/self/task/%1/schedstat").arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        return double(stat.readAll().split(' ').value(0).toLongLong()) / 1e9;
    }
    return 0;
}

void panelFigures(const QString &dir)
{
    e2e::SimPanel panel({});
    HistoryHook *hook = nullptr;
    panel.start([&](TForm1 &form) {
        hook = new HistoryHook(form, dir + str("/panel.sqlite"), dir + str("/panel.conf"));
    });
    // The first read (forty alarms) ends before anything is measured.
    QElapsedTimer wait;
    wait.start();
    while (!hook->recorder().clockId() && wait.elapsed() < 30000)
        QTest::qWait(100);
    QTest::qWait(2000);
    // Three rounds of 10 s on and 10 s off, taking turns, so that a neighbour's load falls on
    // both.
    double cpu[2] = {0, 0};
    qint64 rows[2] = {0, 0};
    const double writer0 = threadCpuSeconds("history writer");
    double writerOn = 0;
    for (int round = 0; round < 3; ++round) {
        for (int on = 1; on >= 0; --on) {
            hook->recordAction()->setChecked(on == 1);
            const qint64 r0 = hook->recorder().committedRows();
            const double c0 = e2e::cpuSeconds();
            const double w0 = threadCpuSeconds("history writer");
            QTest::qWait(10000);
            cpu[on] += e2e::cpuSeconds() - c0;
            rows[on] += hook->recorder().committedRows() - r0;
            if (on)
                writerOn += threadCpuSeconds("history writer") - w0;
        }
    }
    const double seconds = 30;
    std::printf("panel on the simulated clock, 3 x 10 s each: recording on %.3f %% of a core "
                "(%lld rows), off %.3f %% (reference); difference %+.3f %% (target <= 0.1 %%); "
                "the writer thread alone %.4f %% (%.1f ms in all)\n",
                100 * cpu[1] / seconds, static_cast<long long>(rows[1]), 100 * cpu[0] / seconds,
                100 * (cpu[1] - cpu[0]) / seconds, 100 * writerOn / seconds,
                1000 * (threadCpuSeconds("history writer") - writer0));
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir runtime;
    bench::prepareWidgetEnvironment(runtime);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool year = args.contains(str("--year"));
    QTemporaryDir dir(QDir::currentPath() + str("/bench-history-XXXXXX"));
    std::printf("bench_history in %s\n", qPrintable(dir.path()));

    commitFigures(dir.path());
    lockingFigures(dir.path());
    insertFigures(dir.path());
    if (args.contains(str("--quick")))
        return 0;

    const double days = year ? 365 : 30;
    QString path = dir.path() + str("/seeded.sqlite");
    const qsizetype seeded = args.indexOf(str("--seeded"));
    if (seeded > 0 && seeded + 1 < args.size()) {
        // A database seeded before (a year takes minutes); it is copied, not changed.
        if (!QFile::copy(args[seeded + 1], path)) {
            std::printf("cannot copy %s\n", qPrintable(args[seeded + 1]));
            return 1;
        }
        std::printf("seeded database: a copy of %s\n", qPrintable(args[seeded + 1]));
    } else {
        QElapsedTimer timer;
        timer.start();
        if (!seed(path, days)) {
            std::printf("seeding failed\n");
            return 1;
        }
        std::printf("seeded %g days in %.1f s\n", days, double(timer.elapsed()) / 1000.0);
    }
    sizeAndExportFigures(path, days);
    windowFigures(path, days);
    if (!args.contains(str("--skip-panel")))
        panelFigures(dir.path());
    return 0;
}
