// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-history-seed's command line: a malformed number is refused with a message naming
// the option and exit status 2, before any database is made; good values seed the rows.

#include "history/historystore.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvex;

namespace {

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

class TestHistorySeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void malformedValuesRefused_data()
    {
        // Each row's args end with the bad value itself, because the test looks for args.last() in
        // the error text as well as for the option's name.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("option");
        QTest::newRow("--end not a number") << QStringList{"--end", "tomorrow"} << "--end";
        QTest::newRow("--end with a unit") << QStringList{"--end", "1797811200000ms"} << "--end";
        QTest::newRow("--end negative") << QStringList{"--end", "-5"} << "--end";
        QTest::newRow("--seed not a number") << QStringList{"--seed", "abc"} << "--seed";
        QTest::newRow("--seed negative") << QStringList{"--seed", "-1"} << "--seed";
        // 4294967296 is 2^32, one more than the largest unsigned 32-bit value, 4294967295.
        QTest::newRow("--seed beyond 32 bits") << QStringList{"--seed", "4294967296"} << "--seed";
        QTest::newRow("--days not a number") << QStringList{"--days", "many"} << "--days";
        QTest::newRow("--days nan") << QStringList{"--days", "nan"} << "--days";
    }
    void malformedValuesRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, option);
        QTemporaryDir dir;
        const QString db = dir.filePath(str("history.sqlite"));
        QProcess seed;
        // The short --days comes first, so in the --end and --seed rows the row's own value is the
        // only bad one. The --days rows give that option twice, and the message has to quote the
        // second value, not 0.01.
        seed.start(str(ZORVEX_SEED_PATH), QStringList{str("--days"), str("0.01")} + args
                                              + QStringList{db});
        QVERIFY(seed.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(seed.readAllStandardError());
        // QProcess's exit code means something only after a normal exit, so a crash is ruled out
        // before the code is compared with 2.
        QCOMPARE(seed.exitStatus(), QProcess::NormalExit);
        QVERIFY2(seed.exitCode() == 2, qPrintable(QString::number(seed.exitCode()) + str(" ") + err));
        QVERIFY2(err.startsWith(str("zorvex-history-seed: ")), qPrintable(err));
        QVERIFY2(err.contains(option) && err.contains(args.last()), qPrintable(err));
        QVERIFY(!QFileInfo::exists(db));
    }

    // --end and --seed as given: the rows end before --end, and the same seed gives the same
    // readings.
    void endAndSeedTaken()
    {
        QTemporaryDir dir;
        const qint64 end = 1'797'811'200'000; // 2026-12-21 00:00:00 UTC
        QList<QList<SensorSample>> runs;
        // Each run gets a database of its own, so the second cannot pick up rows that the first
        // one wrote.
        for (const char *name : {"a.sqlite", "b.sqlite"}) {
            const QString db = dir.filePath(str(name));
            QProcess seed;
            seed.start(str(ZORVEX_SEED_PATH), {str("--days"), str("0.01"), str("--end"),
                                               QString::number(end), str("--seed"), str("7"), db});
            QVERIFY(seed.waitForFinished(30000));
            QCOMPARE(seed.exitCode(), 0);
            HistoryStore store;
            QCOMPARE(store.open(db, true).state, HistoryStore::State::ReadOnly);
            // Reading up to end + 1 would also return a row stamped exactly at end, which the
            // check of the last row's time would then catch.
            runs.append(store.samples(store.clocks().first().id, 0, end + 1));
        }
        // 0.01 day is 864 000 ms, and at one row every 1200 ms that makes 720 rows, the last of
        // them one step before end.
        QCOMPARE(runs[0].size(), 720);
        QCOMPARE(runs[0].last().timeMs, end - 1200);
        for (qsizetype i = 0; i < runs[0].size(); ++i)
            QCOMPARE(runs[0][i].light, runs[1][i].light);
    }
};

QTEST_GUILESS_MAIN(TestHistorySeed)
#include "tst_history_seed.moc"
