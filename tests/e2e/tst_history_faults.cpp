// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor history against real processes: a panel killed with SIGKILL while recording
// leaves a database that opens with every row committed before its last second, and two
// panels on two simulated clocks recording into one database at once both keep every row.
//
// The killed panel is this test program started again with "--panel-child PORT DATABASE
// DIRECTORY" (its working directory, the test's, since a killed process leaves it behind):
// the main window with its sensor history hook, as the program builds it, opens the simulated
// clock's port and records; it prints the time stamped on each measurement ("decoded T") and
// every commit ("committed N").

#include "e2e_panel.h"
#include "testmain.h"

#include "clock/clockmodel.h"
#include "history/historyrecorder.h"
#include "history/historystore.h"
#include "ui/history/historyhook.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace zorvex;

namespace {

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

int panelChild(char **argv)
{
    const QDir dir(QString::fromLocal8Bit(argv[4]));
    std::unique_ptr<TForm1> form =
        e2e::windowOnPort(dir.path(), QString::fromLocal8Bit(argv[2]));
    // Connected before the hook's own connections, so each runs just before the recorder
    // stamps the reply: the stamp that follows is a measurement's.
    bool measurement = false;
    QObject::connect(&form->clockModel(), &ClockModel::measurementReceived, form.get(),
                     [&measurement](const MeasurementReply &r) { measurement = r.light.has_value(); });
    QObject::connect(&form->clockModel(), &ClockModel::offsetsReceived, form.get(),
                     [&measurement](const OffsetReply &) { measurement = false; });
    auto *hook = new HistoryHook(*form, QString::fromLocal8Bit(argv[3]),
                                 dir.filePath(str("panel.conf")));
    hook->recorder().setNow([&measurement] {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (measurement) {
            std::printf("decoded %lld\n", static_cast<long long>(now));
            std::fflush(stdout);
        }
        measurement = false;
        return now;
    });
    QObject::connect(&hook->recorder(), &HistoryRecorder::committed, form.get(),
                     [](qint64, const QList<SensorSample> &samples) {
                         std::printf("committed %lld\n", static_cast<long long>(samples.size()));
                         std::fflush(stdout);
                     });
    form->OpenButton->click();
    return QApplication::exec();
}

} // namespace

class TestHistoryFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileRecording()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(str("history.sqlite"));
        SimClock sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {str("--panel-child"), sim.portPath(), db, dir.path()});
        QVERIFY(child.waitForStarted(5000));
        QList<qint64> decoded;
        qint64 committed = 0;
        int commits = 0;
        auto readChild = [&] {
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("decoded "))
                    decoded.append(line.mid(8).toLongLong());
                else if (line.startsWith("committed ")) {
                    committed += line.mid(10).toLongLong();
                    ++commits;
                }
            }
        };
        // Loose bound (not a timing figure): the first read of forty alarms takes about 9 s,
        // then the child commits a measurement about every 1.2 s.
        QTRY_VERIFY_WITH_TIMEOUT((readChild(), commits >= 4), 40000);
        // Not tied to a commit: four batches after one (three measurements), then the kill.
        QTest::qWait(4000);
        readChild();
        const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(5000));
        readChild();

        HistoryStore store;
        QCOMPARE(store.open(db).state, HistoryStore::State::ReadWrite);
        QSqlQuery q(store.database());
        QVERIFY(q.exec(str("PRAGMA integrity_check")) && q.next());
        QCOMPARE(q.value(0).toString(), str("ok"));
        const QList<ClockRow> clocks = store.clocks();
        QCOMPARE(clocks.size(), 1);
        const QList<SensorSample> rows = store.samples(clocks.first().id, 0, killedAt + 1000);
        QVERIFY(rows.size() >= committed);
        QSet<qint64> stored;
        for (const SensorSample &s : rows)
            stored.insert(s.timeMs);
        // Every row decoded more than a second (one batch) and a half (its commit, on a busy
        // machine) before the kill is there.
        qsizetype old = 0;
        for (qint64 t : decoded) {
            if (t < killedAt - 1500) {
                ++old;
                QVERIFY2(stored.contains(t), qPrintable(QString::number(killedAt - t)));
            }
        }
        QVERIFY(old >= 3);
        // The rollup rows of the minute and hour the child was in are made again when the
        // clock is recorded next, here two hours later (a row of the same minute and hour
        // would have them made anyway, with the rows of the period in progress).
        QVERIFY(store.write(clocks.first().id, {{killedAt + 2 * 3'600'000, 1, 2, 3, 4}}));
        QVERIFY(store.finishRollups());
        for (const char *table : {"measurements_minute", "measurements_hour"}) {
            QVERIFY(q.exec(str("SELECT sum(count) FROM %1").arg(str(table))) && q.next());
            QCOMPARE(q.value(0).toLongLong(), rows.size() + 1);
        }
    }

    // Two panels, two simulated clocks (told apart by their chip), one database, seeded
    // first by the seeding tool as the demo does: the panel on the clock the tool stands for
    // goes on in the tool's clock row.
    void twoPanelsOneDatabase()
    {
        QTemporaryDir data;
        const QString db = data.filePath(str("zorvex-clock/history.sqlite"));
        QProcess seed;
        seed.start(str(ZORVEX_SEED_PATH), {str("--days"), str("0.01"), db});
        QVERIFY(seed.waitForFinished(30000));
        QCOMPARE(seed.exitCode(), 0);
        qint64 seeded = 0;
        {
            HistoryStore store;
            QCOMPARE(store.open(db, true).state, HistoryStore::State::ReadOnly);
            QCOMPARE(store.clocks().size(), 1);
            seeded = store.rowCount(store.clocks().first().id);
            QCOMPARE(seeded, 720); // 0.01 days at one row per 1.2 s
        }
        struct Side
        {
            std::unique_ptr<e2e::SimPanel> panel;
            HistoryHook *hook = nullptr;
            bool identified = false;
            qint64 decoded = 0;
        };
        Side sides[2];
        const QStringList chips = {str("86"), str("88")};
        for (int i = 0; i < 2; ++i) {
            Side &side = sides[i];
            side.panel = std::make_unique<e2e::SimPanel>(QStringList{str("--chip"), chips[i]});
            side.panel->start([&](TForm1 &form) {
                side.hook = new HistoryHook(form, db, data.filePath(str("panel.conf")));
                QObject::connect(&form.clockModel(), &ClockModel::identityReadStarted, &form,
                                 [&side] {
                                     // What follows the first "P" is stored once its read
                                     // has ended.
                                     side.identified = true;
                                 });
                QObject::connect(&form.clockModel(), &ClockModel::measurementReceived, &form,
                                 [&side](const MeasurementReply &r) {
                                     if (side.identified && r.light)
                                         ++side.decoded;
                                 });
            });
        }
        // Loose bound (not a timing figure): both reads end within seconds and each poll
        // cycle brings a measurement every 1.2 s.
        QTRY_VERIFY_WITH_TIMEOUT(sides[0].decoded >= 8 && sides[1].decoded >= 8, 40000);
        std::optional<qint64> ids[2];
        for (int i = 0; i < 2; ++i) {
            Side &side = sides[i];
            QTRY_VERIFY_WITH_TIMEOUT(side.hook->recorder().clockId(), 5000);
            ids[i] = side.hook->recorder().clockId();
            side.panel->form->OpenButton->click(); // close: the rows collected go to the writer
            side.hook->recorder().flush();
        }
        HistoryStore store;
        QCOMPARE(store.open(db, true).state, HistoryStore::State::ReadOnly);
        QList<ClockIdentity> identities;
        for (const ClockRow &clock : store.clocks())
            identities.append(clock.identity);
        QCOMPARE(identities.size(), 2);
        QVERIFY(identities.contains((ClockIdentity{str("PZorvex clock base 16F886"),
                                                   str("V3.09 simulated"), str("1d")})));
        QVERIFY(identities.contains((ClockIdentity{str("PZorvex clock base 16F88"),
                                                   str("V3.09 simulated"), str("1d")})));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(store.rowCount(*ids[i]), sides[i].decoded + (i == 1 ? seeded : 0));
            QCOMPARE(sides[i].hook->recorder().committedRows(), sides[i].decoded);
        }
        QVERIFY(*ids[0] != *ids[1]);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--panel-child") == 0)
        return zorvex::runWidgetTests(argc, argv, [argv](int, char **) { return panelChild(argv); });
    return zorvex::runWidgetTests(argc, argv, [](int c, char **v) {
        TestHistoryFaults tc;
        QTEST_SET_MAIN_SOURCE_PATH
        return QTest::qExec(&tc, c, v);
    });
}

#include "tst_history_faults.moc"
