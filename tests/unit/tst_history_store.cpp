// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor history database: its documented schema, the rows and rollups it keeps, the
// migration of an old file, a newer file opened for reading only, files that are not a
// database moved aside, a folder that cannot be made, the CSV export, and two connections
// writing into one file at once.

#include "filesizelimit.h"

#include "history/historystore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <map>

using namespace zorvex;

namespace {

// Decodes one character per byte, which is enough for the ASCII names, SQL and paths passed here.
QString str(const char *text)
{
    return QString::fromLatin1(text);
}

// A second connection of the test's own, for looking at the file as a user's sqlite3 would.
struct Peek
{
    // The connection name is fixed, and Qt replaces an existing connection of the same name, so
    // keep one Peek alive at a time.
    explicit Peek(const QString &path)
    {
        db = QSqlDatabase::addDatabase(str("QSQLITE"), str("peek"));
        db.setDatabaseName(path);
        db.open();
    }
    ~Peek()
    {
        db.close();
        // The member still refers to the connection, and Qt warns that it is in use if it is
        // removed while a handle exists. Assigning an empty handle first lets go of it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(str("peek"));
    }
    // First value of the first row. A failed statement or an empty result gives an invalid
    // QVariant, which toInt() turns into 0, so a missing value shows up as a failed comparison.
    QVariant one(const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }
    // Collects one result column, chosen by index, over all rows. A statement that fails gives an
    // empty list.
    QStringList column(const QString &sql, int index = 0)
    {
        QStringList values;
        QSqlQuery q(db);
        q.exec(sql);
        while (q.next())
            values.append(q.value(index).toString());
        return values;
    }
    QSqlDatabase db;
};

SensorSample sample(qint64 t, int light, std::optional<int> temp = 21, std::optional<int> hum = 45,
                    std::optional<int> press = 1013)
{
    return SensorSample{t, light, temp, hum, press};
}

// The two identities differ in the last field alone, so telling them apart depends on that field.
const ClockIdentity Clock1{str("PZorvex clock base 16F88"), str("V3.09"), str("1d")};
const ClockIdentity Clock2{str("PZorvex clock base 16F88"), str("V3.09"), str("1e")};

// 2026-12-21 00:00:00 UTC.
constexpr qint64 Day = 1'797'811'200'000;

} // namespace

class TestHistoryStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const char *name = "history.sqlite") const { return m_dir.filePath(str(name)); }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. Removing the folder also
    // takes the -wal and -shm files SQLite may have left beside the database, and
    // removeRecursively() deletes the folder itself, so it has to be made again.
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // The columns users query by name are there under those names.
    void documentedSchema()
    {
        {
            HistoryStore store;
            QCOMPARE(store.open(path()).state, HistoryStore::State::ReadWrite);
        }
        Peek peek(path());
        QCOMPARE(peek.one(str("PRAGMA user_version")).toInt(), HistorySchemaVersion);
        QCOMPARE(peek.one(str("PRAGMA journal_mode")).toString(), str("wal"));
        // table_info lists columns in the order they were declared, with the name at index 1, so
        // the comparison fixes the order of the columns as well as their names.
        const std::map<QString, QStringList> tables = {
            {str("clocks"), {str("id"), str("device"), str("version"), str("self_address"),
                             str("first_seen_ms"), str("last_seen_ms")}},
            {str("measurements"), {str("time_ms"), str("clock_id"), str("light"),
                                   str("temperature"), str("humidity"), str("pressure")}},
            {str("offsets"), {str("time_ms"), str("clock_id"), str("temperature"),
                              str("humidity"), str("pressure")}},
            {str("measurements_minute"),
             {str("clock_id"), str("start_ms"), str("count"), str("light_min"), str("light_max"),
              str("temperature_min"), str("temperature_max"), str("humidity_min"),
              str("humidity_max"), str("pressure_min"), str("pressure_max")}},
        };
        for (const auto &[table, columns] : tables)
            QCOMPARE(peek.column(str("PRAGMA table_info(%1)").arg(table), 1), columns);
        QCOMPARE(peek.column(str("PRAGMA table_info(measurements_hour)"), 1),
                 tables.at(str("measurements_minute")));
    }

    // Rows come back as written, NULL where a reply ended early, and the per-minute and
    // per-hour minimum and maximum agree with the rows however the batches cut them.
    void rowsAndRollups()
    {
        HistoryStore store;
        QCOMPARE(store.open(path()).state, HistoryStore::State::ReadWrite);
        const std::optional<qint64> id = store.clockId(Clock1, Day);
        QVERIFY(id);
        // A fixed seed repeats the same sequence of batches and values on each run.
        QRandomGenerator random(7);
        QList<SensorSample> all;
        // Starting 55 s into a minute makes the first minute a partial one. Steps of 1000 to 1399
        // ms keep the times strictly rising, so no two rows share a key, and 9000 of them cover
        // about three hours.
        qint64 t = Day + 55'000;
        for (int i = 0; i < 9000; ++i) {
            t += 1000 + random.bounded(400);
            // C++ leaves open the order in which these arguments draw from the generator, so the
            // test expects no literal values and compares everything with `all`.
            SensorSample s = sample(t, random.bounded(256), random.bounded(-20, 40),
                                    random.bounded(101), random.bounded(990, 1040));
            if (i % 97 == 0)
                s.pressure.reset(); // a reply without the pressure bytes
            all.append(s);
        }
        // Batches hold 1 to 120 rows while a minute holds about 50, so batches end in the middle
        // of minutes and hours, and a period's rollup has to be put together from several writes.
        for (qsizetype from = 0; from < all.size();) {
            const qsizetype n = std::min<qsizetype>(1 + random.bounded(120), all.size() - from);
            QVERIFY2(store.write(*id, all.mid(from, n)), qPrintable(store.errorText()));
            from += n;
        }
        QVERIFY(store.finishRollups()); // the hour in progress
        const QList<SensorSample> back = store.samples(*id, Day, Day + 2 * 86'400'000);
        QCOMPARE(back.size(), all.size());
        for (qsizetype i = 0; i < all.size(); ++i) {
            QCOMPARE(back[i].timeMs, all[i].timeMs);
            QCOMPARE(back[i].light, all[i].light);
            QCOMPARE(back[i].temperature, all[i].temperature);
            QCOMPARE(back[i].pressure, all[i].pressure);
        }
        for (Resolution resolution : {Resolution::Minute, Resolution::Hour}) {
            const qint64 period = resolutionMs(resolution);
            // The expected rollups are worked out here from the rows alone, independently of the
            // store.
            std::map<qint64, SampleRange> expected;
            for (const SensorSample &s : all) {
                // Rounds down to the start of the period. Day is a whole number of days since the
                // epoch, so for minutes a row at Day + 61 234 falls in the period starting at Day
                // + 60 000.
                SampleRange &r = expected[s.timeMs - s.timeMs % period];
                r.startMs = s.timeMs - s.timeMs % period;
                ++r.count;
                const std::optional<int> v[] = {s.light, s.temperature, s.humidity, s.pressure};
                for (int k = 0; k < SensorCount; ++k) {
                    // A missing value still counts as a row but leaves minimum and maximum alone.
                    // A period in which a sensor has no value at all keeps both empty.
                    if (!v[k])
                        continue;
                    r.min[k] = r.min[k] ? std::min(*r.min[k], *v[k]) : *v[k];
                    r.max[k] = r.max[k] ? std::max(*r.max[k], *v[k]) : *v[k];
                }
            }
            const QList<SampleRange> rollup =
                store.ranges(*id, resolution, Day, Day + 2 * 86'400'000);
            QCOMPARE(rollup.size(), qsizetype(expected.size()));
            // std::map runs in ascending key order, so walking both side by side also requires
            // ranges() to return periods sorted by start. The size check above keeps the iterator
            // within the map.
            auto e = expected.begin();
            for (const SampleRange &r : rollup) {
                QCOMPARE(r.startMs, e->second.startMs);
                QCOMPARE(r.count, e->second.count);
                QCOMPARE(r.min, e->second.min);
                QCOMPARE(r.max, e->second.max);
                ++e;
            }
        }
        // A row written twice (same clock and millisecond) is kept once and counted once.
        QVERIFY(store.write(*id, {all.first()}));
        QCOMPARE(store.rowCount(*id), all.size());
        // The first row lies at least 56 s into the minute, so this minute holds three or four
        // rows. Writing one of them again must not raise the count of a rollup that already
        // exists.
        QCOMPARE(store.ranges(*id, Resolution::Minute, Day, Day + 60'000).first().count,
                 store.samples(*id, Day, Day + 60'000).size());
    }

    // A panel killed while recording leaves the rollup rows of its last minute and hour
    // unmade; the clock's next write, hours later, makes them from their rows. The killed
    // panel is a copy of the file and its WAL taken while the store that wrote it is open.
    void killedRecordingMendedLater()
    {
        const QString killed = path("killed.sqlite");
        QList<SensorSample> rows;
        for (qint64 t = Day + 57 * 60'000; t < Day + 61 * 60'000 + 30'000; t += 1200)
            rows.append(sample(t, int(t / 1200 % 200)));
        {
            HistoryStore store;
            QCOMPARE(store.open(path()).state, HistoryStore::State::ReadWrite);
            const qint64 id = *store.clockId(Clock1, Day);
            for (qsizetype i = 0; i < rows.size(); i += 7)
                QVERIFY(store.write(id, rows.mid(i, 7)));
            for (const char *suffix : {"", "-wal"})
                QVERIFY(QFile::copy(path() + str(suffix), killed + str(suffix)));
        }
        HistoryStore store;
        QCOMPARE(store.open(killed).state, HistoryStore::State::ReadWrite);
        QCOMPARE(store.rowCount(1), rows.size());
        const qint64 lastHour = Day + 3'600'000, lastMinute = Day + 61 * 60'000;
        QVERIFY(store.ranges(1, Resolution::Minute, lastMinute, lastMinute + 1).isEmpty());
        QVERIFY(store.ranges(1, Resolution::Hour, lastHour, lastHour + 1).isEmpty());
        QVERIFY(store.write(1, {sample(Day + 3 * 3'600'000, 1)}));
        const QList<SampleRange> minute =
            store.ranges(1, Resolution::Minute, lastMinute, lastMinute + 1);
        QCOMPARE(minute.size(), 1);
        QCOMPARE(minute.first().count, 25); // 61:00.0 to 61:28.8
        const QList<SampleRange> hours = store.ranges(1, Resolution::Hour, Day, lastHour + 1);
        QCOMPARE(hours.size(), 2);
        QCOMPARE(hours[0].count + hours[1].count, rows.size());
    }

    // Offsets are stored when they change, per clock; clocks are told apart by their identity
    // and keep their first-seen time.
    void offsetChangesAndClocks()
    {
        HistoryStore store;
        QCOMPARE(store.open(path()).state, HistoryStore::State::ReadWrite);
        const qint64 a = *store.clockId(Clock1, Day);
        const qint64 b = *store.clockId(Clock2, Day + 5);
        QVERIFY(a != b);
        // Asking again for a known identity returns the same id and moves only the last-seen time,
        // here to Day + 10.
        QCOMPARE(*store.clockId(Clock1, Day + 10), a);
        // Day + 2 repeats the values of Day + 1 and is dropped; Day + 3 differs and is kept.
        QVERIFY(store.write(a, {}, {{Day + 1, 0, 0, 0}, {Day + 2, 0, 0, 0}, {Day + 3, -3, 0, 2}}));
        // Day + 4 equals the last row of the previous call, so the comparison has to carry over
        // from one write to the next. Day + 5 goes back to zeros and is kept, because only the
        // latest stored values matter, not earlier ones.
        QVERIFY(store.write(a, {}, {{Day + 4, -3, 0, 2}, {Day + 5, 0, 0, 0}}));
        // The same zeros were last stored for the other clock, yet this is the first row for this
        // one, so it is kept.
        QVERIFY(store.write(b, {}, {{Day + 6, 0, 0, 0}}));
        QList<qint64> times;
        for (const OffsetSample &o : store.offsets(a))
            times.append(o.timeMs);
        QCOMPARE(times, (QList<qint64>{Day + 1, Day + 3, Day + 5}));
        QCOMPARE(store.offsets(b).size(), 1);
        const QList<ClockRow> clocks = store.clocks();
        QCOMPARE(clocks.size(), 2);
        for (const ClockRow &row : clocks) {
            if (row.id == a) {
                QCOMPARE(row.identity, Clock1);
                QCOMPARE(row.firstSeenMs, Day);
                QCOMPARE(row.lastSeenMs, Day + 10);
            }
        }
    }

    // A file of version 1 (no rollups) is migrated: its rows stay and the rollups are built
    // from them.
    void migratesVersion1()
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(str("QSQLITE"), str("old"));
            db.setDatabaseName(path());
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The old file is built with plain SQL, so it does not depend on what the store
            // creates today. The version is set last, once tables and rows are in place.
            for (const char *sql : {
                     "CREATE TABLE clocks (id INTEGER PRIMARY KEY, device TEXT NOT NULL, version "
                     "TEXT NOT NULL, self_address TEXT NOT NULL, first_seen_ms INTEGER NOT NULL, "
                     "last_seen_ms INTEGER NOT NULL, UNIQUE (device, version, self_address))",
                     "CREATE TABLE measurements (time_ms INTEGER NOT NULL, clock_id INTEGER NOT "
                     "NULL REFERENCES clocks(id), light INTEGER, temperature INTEGER, humidity "
                     "INTEGER, pressure INTEGER, PRIMARY KEY (clock_id, time_ms)) WITHOUT ROWID",
                     "CREATE TABLE offsets (time_ms INTEGER NOT NULL, clock_id INTEGER NOT NULL "
                     "REFERENCES clocks(id), temperature INTEGER, humidity INTEGER, pressure "
                     "INTEGER, PRIMARY KEY (clock_id, time_ms)) WITHOUT ROWID",
                     "INSERT INTO clocks VALUES (1, 'PZorvex', 'V3.09', '1d', 0, 0)",
                     "INSERT INTO measurements VALUES (1797811200000, 1, 10, 20, 40, 1000)",
                     "INSERT INTO measurements VALUES (1797811201200, 1, 30, -5, 41, NULL)",
                     "INSERT INTO measurements VALUES (1797811262000, 1, 5, 22, 42, 1001)",
                     "PRAGMA user_version = 1"})
                QVERIFY2(q.exec(str(sql)), sql);
            db.close();
        }
        // Done outside the block because the handle and the query must both be destroyed before
        // the connection can be removed.
        QSqlDatabase::removeDatabase(str("old"));

        HistoryStore store;
        const HistoryStore::OpenResult r = store.open(path());
        QCOMPARE(r.state, HistoryStore::State::ReadWrite);
        QVERIFY(r.message.isEmpty());
        QCOMPARE(store.rowCount(1), 3);
        // The rows lie 0, 1.2 and 62 s after Day, so the first two share a minute and the third
        // falls in the next one.
        const QList<SampleRange> minutes = store.ranges(1, Resolution::Minute, 0, Day * 2);
        QCOMPARE(minutes.size(), 2);
        QCOMPARE(minutes[0].count, 2);
        // Temperatures 20 and -5 give -5 here and 20 below. The NULL pressure is passed over, so
        // 1000 is both minimum and maximum.
        QCOMPARE(minutes[0].min, (std::array<std::optional<int>, 4>{10, -5, 40, 1000}));
        QCOMPARE(minutes[0].max, (std::array<std::optional<int>, 4>{30, 20, 41, 1000}));
        const QList<SampleRange> hours = store.ranges(1, Resolution::Hour, 0, Day * 2);
        QCOMPARE(hours.size(), 1);
        QCOMPARE(hours[0].count, 3);
        QCOMPARE(hours[0].max[3], 1001);
        store.close();
        Peek peek(path());
        QCOMPARE(peek.one(str("PRAGMA user_version")).toInt(), HistorySchemaVersion);
    }

    // A file of a newer schema is opened for reading only, with a message, and left as it is.
    void newerVersionReadOnly()
    {
        {
            HistoryStore store;
            store.open(path());
            const qint64 id = *store.clockId(Clock1, Day);
            QVERIFY(store.write(id, {sample(Day, 1)}));
        }
        {
            // The block ends the connection before the bytes are read. SQLite copies the
            // write-ahead log into the main file when the last connection closes, so the snapshot
            // below holds the changed version.
            Peek peek(path());
            QSqlQuery(peek.db).exec(str("PRAGMA user_version = 9"));
        }
        const QByteArray before = contents(path());
        HistoryStore store;
        const HistoryStore::OpenResult r = store.open(path());
        QCOMPARE(r.state, HistoryStore::State::ReadOnly);
        QVERIFY2(r.message.contains(str("newer")), qPrintable(r.message));
        // Id 1 is the one the first clock of a new file receives. The refused write must leave
        // both the row count and the bytes of the file unchanged.
        QVERIFY(!store.write(1, {sample(Day + 5, 2)}));
        QCOMPARE(store.rowCount(1), 1); // readable
        store.close();
        QCOMPARE(contents(path()), before);
    }

    // A file that is not a database, or whose first page is damaged, is moved aside whole
    // under a name that says so, and a new database starts in its place.
    void movedAside_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("text file") << QByteArray("time,light\r\n1,2\r\n") << str(".not-sqlite-");
        QTest::newRow("zeros") << QByteArray(8192, '\0') << str(".not-sqlite-");
        // "page1" is a marker, not file content: the test replaces it with the bytes of a real
        // database it has damaged.
        QTest::newRow("first page overwritten") << QByteArray("page1") << str(".damaged-");
    }
    void movedAside()
    {
        QFETCH(QByteArray, damage);
        QFETCH(QString, suffix);
        if (damage == "page1") {
            {
                HistoryStore store;
                store.open(path());
                QVERIFY(store.write(*store.clockId(Clock1, Day), {sample(Day, 1)}));
            }
            QByteArray bytes = contents(path());
            QVERIFY(bytes.size() > 4096);
            // The first 100 bytes are SQLite's file header and stay intact, so the file still
            // looks like a database and gets the ".damaged-" name. The rest of the first 4096
            // bytes is overwritten with a fixed pattern.
            for (int i = 100; i < 4096; ++i)
                bytes[i] = char(0xA5 ^ i);
            damage = bytes;
        }
        QVERIFY(writeBytes(path(), damage));
        HistoryStore store;
        const HistoryStore::OpenResult r = store.open(path());
        QCOMPARE(r.state, HistoryStore::State::ReadWrite);
        QVERIFY2(r.movedTo.contains(suffix), qPrintable(r.movedTo));
        QVERIFY(r.message.contains(QDir::toNativeSeparators(r.movedTo)));
        // Compares every byte, so the user's old file is shown to be renamed and not altered.
        QCOMPARE(contents(r.movedTo), damage);
        QVERIFY(store.write(*store.clockId(Clock1, Day), {sample(Day, 1)}));
        QCOMPARE(store.rowCount(1), 1);
    }

    // The folder cannot be made (a file stands where it should be): no store, a message.
    void folderCannotBeMade()
    {
        // A plain file takes the name the folder would need.
        QVERIFY(writeBytes(m_dir.filePath(str("zorvex-clock")), "not a folder"));
        HistoryStore store;
        const HistoryStore::OpenResult r =
            store.open(m_dir.filePath(str("zorvex-clock/history.sqlite")));
        QCOMPARE(r.state, HistoryStore::State::Failed);
        QVERIFY(!r.message.isEmpty());
        QVERIFY(!store.write(1, {sample(Day, 1)}));
        QCOMPARE(contents(m_dir.filePath(str("zorvex-clock"))), QByteArray("not a folder"));
    }

    // A write that meets a full disk leaves nothing of its rows; the next one succeeds.
    void fullDiskTransaction()
    {
        HistoryStore store;
        QCOMPARE(store.open(path()).state, HistoryStore::State::ReadWrite);
        const qint64 id = *store.clockId(Clock1, Day);
        QVERIFY(store.write(id, {sample(Day, 1)}));
        // 40 000 rows 1.2 s apart span a little over 13 hours, so this one write touches many
        // minutes and hours.
        QList<SensorSample> big;
        for (int i = 0; i < 40000; ++i)
            big.append(sample(Day + 1000 + i * 1200, i % 256));
        {
            // In WAL mode new pages go to the -wal file first. Allowing it 20 000 bytes more than
            // its present size is far too little for these rows, so the write starts and then
            // fails. The limit ends with this block, which the retry below relies on.
            FileSizeLimit limit(QFileInfo(path() + str("-wal")).size() + 20000);
            QVERIFY(limit.ok());
            QVERIFY(!store.write(id, big));
            QVERIFY(!store.errorText().isEmpty());
        }
        QCOMPARE(store.rowCount(id), 1);
        // Rollups finished after the failure must reflect the committed row alone. Anything
        // remembered from the failed batch would show as further hours or a count above 1.
        QVERIFY(store.finishRollups());
        QCOMPARE(store.ranges(id, Resolution::Hour, 0, Day * 2).size(), 1);
        QCOMPARE(store.ranges(id, Resolution::Hour, 0, Day * 2).first().count, 1);
        QVERIFY2(store.write(id, big), qPrintable(store.errorText()));
        QCOMPARE(store.rowCount(id), 1 + big.size());
    }

    // RFC 4180 with the documented header, ISO 8601 UTC times with milliseconds, empty fields
    // for NULL, the range's start included and its end not.
    void csvExport()
    {
        HistoryStore store;
        store.open(path());
        const qint64 id = *store.clockId(Clock1, Day);
        // The rows sit on both sides of each bound: one millisecond before the start, at the
        // start, in the last millisecond and exactly at the end. Only the middle two belong to the
        // export, hence the result of 2.
        QVERIFY2(store.write(id, {sample(Day - 1, 9), sample(Day, 0, -5, 100, 1013),
                                  sample(Day + 86'399'999, 255, std::nullopt, 7, std::nullopt),
                                  sample(Day + 86'400'000, 1)}),
                 qPrintable(store.errorText()));
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(store.exportCsv(id, Day, Day + 86'400'000, &out), 2);
        // A missing temperature leaves two commas together, and a missing pressure leaves the line
        // ending in a comma, so each line keeps five fields.
        QCOMPARE(out.data(), QByteArray("time,light,temperature_c,humidity_pct,pressure_hpa\r\n"
                                        "2026-12-21T00:00:00.000Z,0,-5,100,1013\r\n"
                                        "2026-12-21T23:59:59.999Z,255,,7,\r\n"));
        // 61 002 ms past the next midnight is 1 min, 1 s and 2 ms, which checks the zero padding
        // of each part.
        QCOMPARE(isoUtcMs(Day + 86'400'000 + 61'002), str("2026-12-22T00:01:01.002Z"));
    }

    // Two connections (two panels) writing into one file at the same time, each on a thread
    // of its own: the lock is waited for, and both keep every row.
    void twoWritersOneFile()
    {
        {
            // Creates the file and its schema beforehand, so the two threads compete over writing
            // rows and not over setting up the database.
            HistoryStore store;
            QCOMPARE(store.open(path()).state, HistoryStore::State::ReadWrite);
        }
        constexpr int Batches = 60, Rows = 50;
        // The workers only count what went wrong; the test function checks the total after both
        // threads have ended.
        std::atomic<int> failures{0};
        auto writer = [&](ClockIdentity clock) {
            // Opened inside the thread, because a Qt SQL connection may be used only from the
            // thread that created it.
            HistoryStore store;
            if (store.open(path()).state != HistoryStore::State::ReadWrite) {
                ++failures;
                return;
            }
            const qint64 id = *store.clockId(clock, Day);
            for (int b = 0; b < Batches; ++b) {
                QList<SensorSample> batch;
                // Times continue from batch to batch, giving each clock 3000 different ones. Both
                // threads use the same times, so only the clock id keeps their rows apart.
                for (int r = 0; r < Rows; ++r)
                    batch.append(sample(Day + (b * Rows + r) * 1200, r));
                if (!store.write(id, batch))
                    ++failures;
            }
        };
        std::unique_ptr<QThread> one(QThread::create(writer, Clock1));
        std::unique_ptr<QThread> two(QThread::create(writer, Clock2));
        one->start();
        two->start();
        // wait() returns false after 60 s, so writers that block each other fail the test instead
        // of hanging it.
        QVERIFY(one->wait(60000));
        QVERIFY(two->wait(60000));
        QCOMPARE(failures.load(), 0);
        HistoryStore store;
        store.open(path(), true);
        QCOMPARE(store.clocks().size(), 2);
        for (const ClockRow &clock : store.clocks())
            QCOMPARE(store.rowCount(clock.id), Batches * Rows);
    }
};

// Runs with a QCoreApplication, since nothing here needs a display.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_history_store.moc"
