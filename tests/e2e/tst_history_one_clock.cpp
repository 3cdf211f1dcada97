// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One simulated clock recorded into one sensor history, first by the panel, then by
// zorvex-clock-ctl measure --record: the database holds one clock, and the rows of both
// programs under it. Read back with SQL of the test's own, not through the history's code.

#include "ctlprocess.h"
#include "e2e_panel.h"
#include "testmain.h"

#include "history/historyrecorder.h"
#include "link/latin1.h"
#include "ui/history/historyhook.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvex;

namespace {

// Every row of the query's result, each row's columns joined by "|".
QStringList rows(const QString &databasePath, const QString &sql)
{
    QStringList result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(str("QSQLITE"), str("check"));
        db.setDatabaseName(databasePath);
        db.setConnectOptions(str("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return {str("(cannot open)")};
        QSqlQuery query(db);
        if (!query.exec(sql))
            return {str("(query failed)")};
        while (query.next()) {
            QStringList columns;
            for (int i = 0; i < query.record().count(); ++i)
                columns.append(query.value(i).toString());
            result.append(columns.join(u'|'));
        }
    }
    QSqlDatabase::removeDatabase(str("check"));
    return result;
}

} // namespace

class TestHistoryOneClock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void panelThenCtlStoreOneClock_data();
    void panelThenCtlStoreOneClock();
};

void TestHistoryOneClock::panelThenCtlStoreOneClock_data()
{
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<QString>("device");
    QTest::newRow("chip 88") << QStringList{} << str("PZorvex clock base 16F88");
    QTest::newRow("chip 886") << QStringList{str("--chip"), str("86")}
                              << str("PZorvex clock base 16F886");
    QTest::newRow("no chip code: the family") << QStringList{str("--no-chip")}
                                              << str("PZorvex clock base 16F87 - 88");
}

void TestHistoryOneClock::panelThenCtlStoreOneClock()
{
    QFETCH(QStringList, simArguments);
    QFETCH(QString, device);
    SimClock sim(simArguments);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir dir;
    const QString db = dir.filePath(str("history.db"));

    qint64 panelRows = 0;
    {
        e2e::Panel panel(sim.portPath());
        auto *hook = new HistoryHook(panel.form(), db, dir.filePath(str("panel.conf")));
        panel.clickOpen();
        QVERIFY(panel.isOpen());
        // Hang bound only: the first read ends within seconds and every poll cycle brings a
        // measurement.
        QTRY_VERIFY_WITH_TIMEOUT(hook->recorder().clockId() && hook->recorder().committedRows() >= 2,
                                 60000);
        panel.clickOpen(); // closed: the port is free for the program
        QVERIFY(!panel.isOpen());
        hook->recorder().flush();
        panelRows = hook->recorder().committedRows();
    }
    QVERIFY(panelRows >= 2);
    QCOMPARE(rows(db, str("SELECT count(*) FROM clocks")), QStringList{str("1")});

    const CtlResult r = runCtl(at(sim, {str("measure"), str("--record"), str("--database"), db}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    // One clock, named as the window shows it, holding the rows of both programs.
    QCOMPARE(rows(db, str("SELECT device, version, self_address FROM clocks")),
             QStringList{device + str("|V3.09 simulated|1d")});
    const QStringList stored = rows(
        db, str("SELECT count(*), count(DISTINCT clock_id) FROM measurements"));
    QCOMPARE(stored.size(), 1);
    const QStringList counts = stored[0].split(u'|');
    QCOMPARE(counts.value(1), str("1"));
    QVERIFY2(counts.value(0).toLongLong() > panelRows,
             qPrintable(str("%1 rows, the panel's %2").arg(counts.value(0)).arg(panelRows)));
}

ZORVEX_TEST_MAIN(TestHistoryOneClock)
#include "tst_history_one_clock.moc"
