// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder alone, without a window: the time stamped on each measurement when the
// computer's clock steps back or two replies come in one millisecond, and the batches it keeps
// while the database is locked by another connection, written once more by flush().

#include "history/historyrecorder.h"
#include "history/historystore.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvex;

namespace {

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

// 2026-12-21 00:00:00 UTC.
constexpr qint64 Day = 1'797'811'200'000;
constexpr qint64 Hour = 3'600'000;

// The first read of a clock, as the clock's model reports it.
void identify(HistoryRecorder &recorder)
{
    recorder.identityReadStarted();
    recorder.identityRead(
        ClockIdentity{str("PZorvex clock base 16F88"), str("V3.09 simulated"), str("1d")});
}

// (time_ms, light) of every stored row, in time order.
QList<std::pair<qint64, int>> storedRows(const QString &path)
{
    QList<std::pair<qint64, int>> rows;
    HistoryStore store;
    if (store.open(path, true).state != HistoryStore::State::ReadOnly || store.clocks().isEmpty())
        return rows;
    for (const SensorSample &s : store.samples(store.clocks().first().id, 0, Day * 2))
        rows.append({s.timeMs, s.light.value_or(-1)});
    return rows;
}

// A connection of another program holding the write lock.
struct WriteLock
{
    explicit WriteLock(const QString &path)
    {
        db = QSqlDatabase::addDatabase(str("QSQLITE"), str("lock"));
        db.setDatabaseName(path);
        locked = db.open() && QSqlQuery(db).exec(str("BEGIN EXCLUSIVE"));
    }
    ~WriteLock() { release(); }
    void release()
    {
        if (!db.isValid())
            return;
        QSqlQuery(db).exec(str("ROLLBACK"));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(str("lock"));
    }
    QSqlDatabase db;
    bool locked = false;
};

using Rows = QList<std::pair<qint64, int>>;

} // namespace

class TestHistoryRecorder : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path() const { return m_dir->filePath(str("history.sqlite")); }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // Each measurement is stored at the time the computer's clock told when it was decoded;
    // only a millisecond the clock has a row at already moves it on to the next free one.
    // The light of each row is its place in the order decoded; -1 in `times` flushes.
    void stampedAsTheClockTells_data()
    {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<Rows>("stored");
        QTest::newRow("clock set back an hour")
            << QList<qint64>{Day + Hour, Day + Hour + 1200, Day + 5, Day + 1205}
            << Rows{{Day + 5, 2}, {Day + 1205, 3}, {Day + Hour, 0}, {Day + Hour + 1200, 1}};
        QTest::newRow("two replies in one millisecond")
            << QList<qint64>{Day, Day, Day + 1200}
            << Rows{{Day, 0}, {Day + 1, 1}, {Day + 1200, 2}};
        QTest::newRow("set back onto a stored row")
            << QList<qint64>{Day, Day + 1200, Day + 2400, -1, Day + 1200, Day + 1201}
            << Rows{{Day, 0}, {Day + 1200, 1}, {Day + 1201, 3}, {Day + 1202, 4}, {Day + 2400, 2}};
        QTest::newRow("set back onto a row of the same batch")
            << QList<qint64>{Day + 1200, Day + 2400, Day + 1200}
            << Rows{{Day + 1200, 0}, {Day + 1201, 2}, {Day + 2400, 1}};
    }
    void stampedAsTheClockTells()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(Rows, stored);
        HistoryRecorder recorder(path());
        qint64 now = 0;
        recorder.setNow([&now] { return now; });
        QSignalSpy committed(&recorder, &HistoryRecorder::committed);
        identify(recorder);
        int light = 0;
        for (qint64 t : times) {
            if (t < 0) {
                recorder.flush();
                continue;
            }
            now = t;
            recorder.measurementDecoded(light++, 21, 45, 1013);
        }
        recorder.flush();
        QCOMPARE(storedRows(path()), stored);
        // The window is told the times stored.
        Rows told;
        for (const QList<QVariant> &args : committed)
            for (const SensorSample &s : args.at(1).value<QList<SensorSample>>())
                told.append({s.timeMs, *s.light});
        std::sort(told.begin(), told.end());
        QCOMPARE(told, stored);
    }

    // Batches that failed while another program held the write lock are kept, and flush()
    // writes them once more even when nothing new has come since; until then it tells which
    // rows it could not store.
    void keptWhileLockedThenWrittenByFlush()
    {
        {
            HistoryStore store;
            QCOMPARE(store.open(path()).state, HistoryStore::State::ReadWrite);
        }
        HistoryRecorder recorder(path());
        qint64 now = Day;
        recorder.setNow([&now] { return now; });
        identify(recorder);
        recorder.flush(); // opened
        QVERIFY(!recorder.isUnavailable());
        QSignalSpy messages(&recorder, &HistoryRecorder::message);
        WriteLock lock(path());
        QVERIFY(lock.locked);
        recorder.measurementDecoded(7, 21, 45, 1013);
        now += 1200;
        recorder.measurementDecoded(8, 21, 45, 1013);
        recorder.flush(); // waits for the lock in vain
        QVERIFY(recorder.isFailing());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(recorder.pendingRows(), 2);
        QList<qint64> unstored;
        for (const SensorSample &s : recorder.unstoredRows())
            unstored.append(s.timeMs);
        QCOMPARE(unstored, (QList<qint64>{Day, Day + 1200}));
        QVERIFY2(recorder.lastError().contains(str("locked")), qPrintable(recorder.lastError()));

        lock.release();
        QSignalSpy resumed(&recorder, &HistoryRecorder::resumed);
        recorder.flush(); // nothing new: the kept batch alone
        QCOMPARE(resumed.size(), 1);
        QVERIFY(!recorder.isFailing());
        QCOMPARE(recorder.pendingRows(), 0);
        QVERIFY(recorder.unstoredRows().isEmpty());
        QCOMPARE(storedRows(path()), (Rows{{Day, 7}, {Day + 1200, 8}}));
    }
};

QTEST_GUILESS_MAIN(TestHistoryRecorder)
#include "tst_history_recorder.moc"
