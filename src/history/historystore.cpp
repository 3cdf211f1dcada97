// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "historystore.h"
#include "link/latin1.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <cstring>
#include <charconv>
#include <map>

#include <sqlite3.h>

namespace zorvex {

namespace {

// The SQLite result codes the store tells apart (sqlite3.h's primary codes).
constexpr int SqliteCorrupt = 11;
// This code and SqliteCorrupt make openChecked() move the file aside, when it may.
constexpr int SqliteNotADatabase = 26;
// This code and SqliteCantOpen, met by a reader in a folder it may not write, lead to a second try
// with the file taken as immutable.
constexpr int SqliteReadOnly = 8;
constexpr int SqliteCantOpen = 14;

// SQLite's extended codes carry the primary code in their low byte, so the mask makes them
// comparable with the constants above: 526 (a form of "cannot open") becomes 14. A code that is
// not a number gives 0, which matches none of them.
int nativeCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xFF) : 0;
}

// An unset reading is bound as an invalid QVariant, which is stored as NULL and so stays apart
// from a measured 0. optionalInt() is the way back.
QVariant value(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

// NULL has to be asked for first: toInt() alone would turn it into 0, a value a sensor can really
// have.
std::optional<int> optionalInt(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

// The index into this list is also the index into SampleRange's min and max, so widen() must list
// its values in the same order. The names are written out by hand as well in the schema, the
// INSERT and the SELECTs of samples(), nearest() and exportCsv(), which have to change together
// with it.
const char *const SensorColumns[SensorCount] = {"light", "temperature", "humidity", "pressure"};

// Version 1: the clocks, every measurement and the offset changes.
const char *const SchemaVersion1[] = {
    "CREATE TABLE clocks ("
    " id INTEGER PRIMARY KEY,"
    " device TEXT NOT NULL,"
    " version TEXT NOT NULL,"
    " self_address TEXT NOT NULL,"
    " first_seen_ms INTEGER NOT NULL,"
    " last_seen_ms INTEGER NOT NULL,"
    " UNIQUE (device, version, self_address))",
    "CREATE TABLE measurements ("
    " time_ms INTEGER NOT NULL,"
    " clock_id INTEGER NOT NULL REFERENCES clocks(id),"
    " light INTEGER,"
    " temperature INTEGER,"
    " humidity INTEGER,"
    " pressure INTEGER,"
    " PRIMARY KEY (clock_id, time_ms)) WITHOUT ROWID",
    "CREATE TABLE offsets ("
    " time_ms INTEGER NOT NULL,"
    " clock_id INTEGER NOT NULL REFERENCES clocks(id),"
    " temperature INTEGER,"
    " humidity INTEGER,"
    " pressure INTEGER,"
    " PRIMARY KEY (clock_id, time_ms)) WITHOUT ROWID",
};

// The columns stand in the order clock_id, start_ms, count, then a minimum and a maximum per
// sensor. rollupFill() inserts without naming columns, so its SELECT relies on exactly this order.
QString rollupTable(const char *name)
{
    QString sql = str("CREATE TABLE %1 (clock_id INTEGER NOT NULL REFERENCES clocks(id),"
                      " start_ms INTEGER NOT NULL, count INTEGER NOT NULL")
                      .arg(str(name));
    for (const char *column : SensorColumns)
        sql += str(", %1_min INTEGER, %1_max INTEGER").arg(str(column));
    return sql + str(", PRIMARY KEY (clock_id, start_ms)) WITHOUT ROWID");
}

// The rollup rows' aggregates: from the measurements (count(*), min and max of each sensor) or
// from the finer rollup (the sum of its counts, min of the minima, max of the maxima).
QString rollupAggregates(bool fromRollup)
{
    QString sql = str(fromRollup ? "sum(count)" : "count(*)");
    for (const char *column : SensorColumns)
        sql += str(fromRollup ? ", min(%1_min), max(%1_max)" : ", min(%1), max(%1)").arg(str(column));
    return sql;
}

// Every rollup row of `table` made from `source` at once, when the table is new.
QString rollupFill(const char *table, const char *source, qint64 periodMs, const char *timeColumn,
                   bool fromRollup)
{
    // Subtracting the remainder gives the start of the period: with 60'000, a row at 125'000 falls
    // into the minute starting at 120'000. GROUP BY 1, 2 means the first two result columns, the
    // clock and that start. The three arg() calls fill the lowest numbers left each time, so their
    // order matters.
    return str("INSERT INTO %1 SELECT clock_id, %2 - %2 % %3, %4 FROM %5 GROUP BY 1, 2")
        .arg(str(table), str(timeColumn))
        .arg(periodMs)
        .arg(rollupAggregates(fromRollup), str(source));
}

// One period's row made again from its rows: idempotent, so it can be run whenever the row may
// be behind (a minute or an hour has ended, a session starts after a crash).
QString rollupRebuildSql(const char *table, const char *source, qint64 periodMs,
                         const char *timeColumn, bool fromRollup)
{
    // The columns are named here in the same order in which rollupAggregates() yields its values:
    // the count, then the minimum and maximum of each sensor.
    QString columns = str("clock_id, start_ms, count");
    for (const char *c : SensorColumns)
        columns += str(", %1_min, %1_max").arg(str(c));
    // The period is half open, so a row on the boundary belongs to the later one. An aggregate
    // without GROUP BY gives a result row even when nothing matches; HAVING drops it, so a period
    // without rows writes nothing. The placeholders are named because :clock and :start occur
    // several times.
    return str("INSERT OR REPLACE INTO %1 (%2) SELECT :clock, :start, %3 FROM %4 "
               "WHERE clock_id = :clock AND %5 >= :start AND %5 < :start + %6 HAVING count(*) > 0")
        .arg(str(table), columns, rollupAggregates(fromRollup), str(source), str(timeColumn))
        .arg(periodMs);
}

// Called once per measurement, so a range made from one row has a count of 1 and the same minimum
// and maximum. A sensor without a value still counts as a row but leaves its bounds as they were,
// unset if no value came before.
void widen(SampleRange &range, const SensorSample &s)
{
    const std::optional<int> values[SensorCount] = {s.light, s.temperature, s.humidity, s.pressure};
    ++range.count;
    for (int i = 0; i < SensorCount; ++i) {
        if (!values[i])
            continue;
        if (!range.min[i] || *values[i] < *range.min[i])
            range.min[i] = values[i];
        if (!range.max[i] || *values[i] > *range.max[i])
            range.max[i] = values[i];
    }
}

// "history.sqlite" becomes "history.sqlite.damaged-20261221-050154" (a counter is added when
// that exists). The -wal and -shm files beside it go along, so the new file starts clean.
QString moveAside(const QString &path, const char *why)
{
    // Local time, to the second; two moves within one second are told apart by the counter below,
    // which starts at 2.
    const QString stamp = QDateTime::currentDateTime().toString(str("yyyyMMdd-HHmmss"));
    QString target = str("%1.%2-%3").arg(path, str(why), stamp);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = str("%1.%2-%3-%4").arg(path, str(why), stamp).arg(n);
    // The database file goes first: if it cannot be renamed, the files beside it are left where
    // they are and the set stays together. The empty result tells replace() that the move failed.
    if (!QFile::rename(path, target))
        return QString();
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString side = path + str(suffix);
        if (QFileInfo::exists(side))
            QFile::rename(side, target + str(suffix));
    }
    return target;
}

} // namespace

// The statements of write(), prepared once: parsing them again for every batch cost more than
// the rest of a one-row transaction (docs/notes/sensor-history.md).
struct HistoryStore::Statements
{
    // Each query is bound to the connection here and gets its SQL in prepareStatements(). The
    // queries hold on to the connection, so close() destroys this object before it removes the
    // connection.
    explicit Statements(const QSqlDatabase &db)
        : begin(db), commit(db), rollback(db), insert(db), minute(db), hour(db), seen(db),
          lastOffsets(db), insertOffsets(db), lastMinute(db)
    {
    }
    QSqlQuery begin, commit, rollback, insert, minute, hour, seen, lastOffsets, insertOffsets,
        lastMinute;
    // Per clock: the minute and the hour of the newest row written, whose rollup rows are
    // made when a row of a later minute (hour) comes, and by finishRollups().
    struct Open
    {
        // Both are starts of periods in milliseconds since the epoch, not counts of minutes or
        // hours, so they can be bound as :start directly.
        qint64 minute = 0;
        qint64 hour = 0;
    };
    // By clock id. A clock has no entry until its first row of this session is inserted, and
    // writeRows() takes that absence as the sign to look for rows left by an earlier session.
    std::map<qint64, Open> open;
};

// Raw rows have no period; 1 ms stands in for it. The return after the switch serves a value
// outside the enumeration and gives the same.
qint64 resolutionMs(Resolution resolution)
{
    switch (resolution) {
    case Resolution::Raw:
        return 1;
    case Resolution::Minute:
        return 60'000;
    case Resolution::Hour:
        return 3'600'000;
    }
    return 1;
}

// The generic data folder, with the program's own folder named here, so the path does not depend
// on the application name set in Qt.
QString defaultHistoryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + str("/zorvex-clock/history.sqlite");
}

// The milliseconds are padded to three digits, so texts of the usual four-digit years sort like
// the times: 5 gives 1970-01-01T00:00:00.005Z. exportCsv() writes the same form by hand.
QString isoUtcMs(qint64 timeMs)
{
    return QDateTime::fromMSecsSinceEpoch(timeMs, Qt::UTC)
        .toString(str("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

HistoryStore::HistoryStore()
{
    // Qt finds connections by name across the whole process, so two stores under one name would
    // replace each other's connection. The counter is atomic because stores may be made on
    // different threads.
    static std::atomic<int> counter{0};
    m_connection = str("zorvex-history-%1").arg(counter.fetch_add(1));
}

HistoryStore::~HistoryStore()
{
    close();
}

// The false keeps Qt from opening the connection as a side effect of asking for it; opening is
// left to openChecked(). The handle returned should be short-lived, since the connection is to be
// removed only when no handle is left.
QSqlDatabase HistoryStore::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

// The order matters: the rollups need the prepared statements and the open connection, the
// statements must go before the connection, and the connection last. It can be called in any
// state, also twice; openChecked() calls it first. If finishRollups() fails, closing goes on, and
// the next session's first row of a clock rebuilds the minute and hour of the newest row before
// it.
void HistoryStore::close()
{
    if (m_state == State::ReadWrite)
        finishRollups();
    m_sql.reset();
    m_lastSeen.clear();
    if (QSqlDatabase::contains(m_connection)) {
        {
            // The inner block ends the handle's life before removeDatabase(), which warns about a
            // connection still in use.
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_state = State::Closed;
}

// For statements without values or results. m_error is set on failure and left alone on success,
// so the message of an earlier failure survives later statements that work.
bool HistoryStore::exec(const QString &sql)
{
    QSqlQuery query(database());
    if (query.exec(sql))
        return true;
    m_error = query.lastError().databaseText();
    return false;
}

// Moving a file aside changes the disk, so it is allowed to a writer and denied to a reader, who
// gets an error instead.
HistoryStore::OpenResult HistoryStore::open(const QString &path, bool readOnly)
{
    return openChecked(path, readOnly, !readOnly);
}

// Opens in steps, each of which may end the attempt: the folder and the file's first bytes, the
// connection, a first read with the schema version, and for a writer the migration and the
// prepared statements. It calls itself in three cases, each time with allowMoveAside false: for a
// new file after a move, for a file of a newer schema read only, and for an immutable read. That
// is why the recursion ends.
HistoryStore::OpenResult HistoryStore::openChecked(const QString &path, bool readOnly,
                                                   bool allowMoveAside)
{
    close();
    m_path = path;
    m_error.clear();
    OpenResult result;
    // m_state stays Closed until the very end of a successful opening, so the close() here does
    // not try to finish rollups on a half-opened store. The state is set to Failed afterwards,
    // because close() sets it to Closed.
    auto fail = [&](const QString &message) {
        close();
        m_state = State::Failed;
        result.state = State::Failed;
        result.message = message;
        return result;
    };
    // A file that is not SQLite, or whose schema cannot be read, is kept under a name that
    // says so, and a new database is started in its place.
    auto replace = [&](const char *why, const QString &what) {
        // The connection is closed before the renaming, so that the file is not moved from under
        // SQLite.
        close();
        const QString aside = moveAside(path, why);
        if (aside.isEmpty())
            return fail(QCoreApplication::translate(
                            "zorvex::HistoryStore",
                            "The sensor history %1 %2 and cannot be moved aside; measurements are "
                            "not recorded.")
                            .arg(QDir::toNativeSeparators(path), what));
        // With false for moving aside, a new file that fails as well is reported rather than moved
        // in turn. The caller learns the old file's new name through movedTo even then.
        OpenResult fresh = openChecked(path, false, false);
        fresh.movedTo = aside;
        if (fresh.state == State::ReadWrite)
            fresh.message = QCoreApplication::translate(
                                "zorvex::HistoryStore",
                                "The sensor history %1 %2. It was moved to %3 and a new one was "
                                "started.")
                                .arg(QDir::toNativeSeparators(path), what,
                                     QDir::toNativeSeparators(aside));
        return fresh;
    };

    const QFileInfo info(path);
    if (readOnly && !info.exists())
        return fail(QCoreApplication::translate(
                        "zorvex::HistoryStore",
                        "There is no sensor history at %1 yet.").arg(QDir::toNativeSeparators(path)));
    // mkpath() also succeeds when the folder is there already, so this fails just when the folder
    // is missing and cannot be made.
    if (!readOnly && !QDir().mkpath(info.absolutePath()))
        return fail(QCoreApplication::translate(
                        "zorvex::HistoryStore",
                        "The folder %1 cannot be created; measurements are not recorded.")
                        .arg(QDir::toNativeSeparators(info.absolutePath())));
    // An empty file is passed over, since SQLite takes it for a new database. A file that cannot
    // be opened here is left to SQLite as well, whose error text then goes into the message.
    if (info.exists() && info.size() > 0) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray magic = file.read(16);
            // The length is given because the sixteenth byte is a NUL, at which a plain C string
            // would end. A file shorter than 16 bytes compares unequal and counts as not SQLite.
            if (magic != QByteArray("SQLite format 3\0", 16)) {
                if (!allowMoveAside)
                    return fail(QCoreApplication::translate(
                                    "zorvex::HistoryStore",
                                    "The sensor history %1 is not an SQLite database.")
                                    .arg(QDir::toNativeSeparators(path)));
                return replace("not-sqlite", QCoreApplication::translate(
                                                 "zorvex::HistoryStore",
                                                 "is not an SQLite database"));
            }
        }
    }

    bool opened = false;
    {
        // The inner block ends the handle db before fail() can remove the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(str("QSQLITE"), m_connection);
        db.setDatabaseName(path);
        // A second panel writing into the same file holds its lock for one short transaction;
        // waiting up to five seconds for it happens on the thread that owns the connection.
        db.setConnectOptions(readOnly ? str("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                      : str("QSQLITE_BUSY_TIMEOUT=5000"));
        // Set only for the nested call made below when an ordinary read has failed. The path
        // becomes a URI because immutable is a URI parameter; fromLocalFile() escapes characters
        // that would have a meaning there.
        if (m_immutable) {
            // A WAL file in a folder the user may not write, with no -shm beside it (its
            // writer closed it): SQLite cannot make the -shm, so the file is read as it
            // stands, unchanging.
            db.setDatabaseName(QUrl::fromLocalFile(path).toString() + str("?immutable=1"));
            db.setConnectOptions(str("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        }
        opened = db.open();
        if (!opened)
            m_error = db.lastError().databaseText();
    }
    // The connection is removed by fail() only once no handle to it is left.
    if (!opened)
        return fail(QCoreApplication::translate(
                        "zorvex::HistoryStore",
                        "The sensor history %1 cannot be opened (%2); measurements are not "
                        "recorded.")
                        .arg(QDir::toNativeSeparators(path), m_error));

    int version = 0;
    {
        // SQLite opens a file without reading it, so damage or a missing -shm shows up at the
        // first query. Counting sqlite_master forces the schema to be read; user_version is 0 in a
        // new file.
        QSqlQuery query(database());
        const bool read = query.exec(str("SELECT count(*) FROM sqlite_master"))
                          && query.next() && query.exec(str("PRAGMA user_version"))
                          && query.next();
        if (!read) {
            const int code = nativeCode(query.lastError());
            m_error = query.lastError().databaseText();
            if ((code == SqliteCorrupt || code == SqliteNotADatabase) && allowMoveAside)
                return replace("damaged", QCoreApplication::translate(
                                              "zorvex::HistoryStore",
                                              "is damaged (%1)").arg(m_error));
            // A reader who may not write the folder gets one more try with the file taken as
            // immutable. The flag is checked here so that the nested call cannot start another,
            // and it is cleared right after, so a later open() begins with the ordinary way.
            if (readOnly && !m_immutable && (code == SqliteReadOnly || code == SqliteCantOpen)
                && !QFileInfo(info.absolutePath()).isWritable()) {
                m_immutable = true;
                OpenResult again = openChecked(path, true, false);
                m_immutable = false;
                return again;
            }
            return fail(QCoreApplication::translate(
                            "zorvex::HistoryStore",
                            "The sensor history %1 cannot be read (%2).")
                            .arg(QDir::toNativeSeparators(path), m_error));
        }
        version = query.value(0).toInt();
    }

    // The tables of a newer schema may mean something else, so nothing is written to them. A
    // writer's call closes and opens again for reading; a reader's call simply goes on. The
    // message is set only if that second opening works, otherwise its own failure is passed on.
    if (version > HistorySchemaVersion) {
        if (!readOnly) {
            close();
            result = openChecked(path, true, false);
            if (result.state == State::ReadOnly)
                result.message = QCoreApplication::translate(
                                     "zorvex::HistoryStore",
                                     "The sensor history %1 was written by a newer version of the "
                                     "panel (schema %2, this one knows %3). It is shown for "
                                     "reading only; measurements are not recorded.")
                                     .arg(QDir::toNativeSeparators(path))
                                     .arg(version)
                                     .arg(HistorySchemaVersion);
            return result;
        }
    }
    // A reader stops here: no journal mode is set, nothing is migrated or prepared. m_sql stays
    // empty, and writeRows() refuses on the state.
    if (readOnly) {
        m_state = State::ReadOnly;
        result.state = State::ReadOnly;
        return result;
    }

    if (!exec(str("PRAGMA journal_mode=WAL")) || !exec(str("PRAGMA synchronous=NORMAL"))
        || !migrate(version))
        return fail(QCoreApplication::translate(
                        "zorvex::HistoryStore",
                        "The sensor history %1 cannot be written (%2); measurements are not "
                        "recorded.")
                        .arg(QDir::toNativeSeparators(path), m_error));
    // After the migration, because SQLite resolves the table names when it prepares a statement
    // and the tables must exist by then.
    if (!prepareStatements())
        return fail(QCoreApplication::translate(
                        "zorvex::HistoryStore",
                        "The sensor history %1 cannot be used (%2).")
                        .arg(QDir::toNativeSeparators(path), m_error));
    m_state = State::ReadWrite;
    result.state = State::ReadWrite;
    return result;
}

// Brings the file to HistorySchemaVersion in one transaction. BEGIN IMMEDIATE takes the write
// lock first, so two panels starting on one old file migrate it once: the second reads the
// version again under the lock and finds nothing to do. The transaction also proves that the
// file can be written.
bool HistoryStore::migrate(int)
{
    if (!exec(str("BEGIN IMMEDIATE")))
        return false;
    // The first error is the one worth reporting; a ROLLBACK that fails too would overwrite
    // m_error, so the text is put back. It returns false so that callers can return its result.
    auto rollback = [this] {
        const QString error = m_error;
        exec(str("ROLLBACK"));
        m_error = error;
        return false;
    };
    QSqlQuery query(database());
    if (!query.exec(str("PRAGMA user_version")) || !query.next()) {
        m_error = query.lastError().databaseText();
        return rollback();
    }
    const int version = query.value(0).toInt();
    // Ends the read, so that no statement is still active during the schema changes and the
    // COMMIT.
    query.finish();
    // The steps build on each other: a new file (version 0) goes through this one and the next, a
    // file of version 1 only through the next, a current one through neither. The statements stop
    // at the first failure and the whole transaction is rolled back, so a file does not stay
    // between two versions.
    if (version < 1) {
        for (const char *sql : SchemaVersion1)
            if (!exec(str(sql)))
                return rollback();
    }
    if (version < 2) {
        // Version 2: per-minute and per-hour minimum and maximum of each sensor, kept as rows
        // arrive, so that a long range is drawn without reading every row.
        if (!exec(rollupTable("measurements_minute")) || !exec(rollupTable("measurements_hour"))
            || !exec(rollupFill("measurements_minute", "measurements", 60'000, "time_ms", false))
            || !exec(rollupFill("measurements_hour", "measurements_minute", 3'600'000,
                                "start_ms", true)))
            return rollback();
    }
    // Written also when it stands already: a file the system lets us only read was opened
    // for reading without a word, and BEGIN IMMEDIATE alone does not find that out; this
    // write does (SQLITE_READONLY), so such a file is refused here, not at the first batch.
    if (!exec(str("PRAGMA user_version = %1").arg(HistorySchemaVersion)))
        return rollback();
    // The version number is part of the transaction, so the tables and the number that describes
    // them become visible together.
    if (!exec(str("COMMIT")))
        return rollback();
    return true;
}

bool HistoryStore::prepareStatements()
{
    // Placeholders with question marks are bound by position, counted from 0, in writeRows() and
    // finishRollups(); a change of their order here must be made there too. The minute and hour
    // statements share the names :clock and :start and can therefore be run by the same code.
    m_sql = std::make_unique<Statements>(database());
    Statements &q = *m_sql;
    const std::pair<QSqlQuery *, QString> statements[] = {
        {&q.begin, str("BEGIN IMMEDIATE")},
        {&q.commit, str("COMMIT")},
        {&q.rollback, str("ROLLBACK")},
        {&q.insert, str("INSERT OR IGNORE INTO measurements (time_ms, clock_id, light, "
                        "temperature, humidity, pressure) VALUES (?, ?, ?, ?, ?, ?)")},
        {&q.minute, rollupRebuildSql("measurements_minute", "measurements", 60'000, "time_ms", false)},
        {&q.hour, rollupRebuildSql("measurements_hour", "measurements_minute", 3'600'000, "start_ms", true)},
        {&q.lastMinute, str("SELECT time_ms FROM measurements WHERE clock_id = ? AND "
                            "time_ms < ? ORDER BY time_ms DESC LIMIT 1")},
        {&q.seen, str("UPDATE clocks SET last_seen_ms = max(last_seen_ms, ?) WHERE id = ?")},
        {&q.lastOffsets, str("SELECT temperature, humidity, pressure FROM offsets WHERE "
                             "clock_id = ? ORDER BY time_ms DESC LIMIT 1")},
        {&q.insertOffsets, str("INSERT OR IGNORE INTO offsets (time_ms, clock_id, temperature, "
                               "humidity, pressure) VALUES (?, ?, ?, ?, ?)")},
    };
    for (const auto &[query, sql] : statements) {
        // The error is read before m_sql is reset, because the query that holds it is destroyed
        // with it. An empty m_sql also makes writeRows() refuse.
        if (!query->prepare(sql)) {
            m_error = query->lastError().databaseText();
            m_sql.reset();
            return false;
        }
    }
    return true;
}

// Finds the id of a clock or makes a row for it. The insert updates an existing row on conflict
// instead of replacing it, so the id, which the measurements refer to, and first_seen_ms are kept.
// max() keeps last_seen_ms from going back when nowMs is earlier than the stored time.
std::optional<qint64> HistoryStore::clockId(const ClockIdentity &identity, qint64 nowMs)
{
    QSqlQuery query(database());
    query.prepare(str("INSERT INTO clocks (device, version, self_address, first_seen_ms, "
                      "last_seen_ms) VALUES (?, ?, ?, ?, ?) ON CONFLICT (device, version, "
                      "self_address) DO UPDATE SET last_seen_ms = max(last_seen_ms, "
                      "excluded.last_seen_ms)"));
    query.addBindValue(identity.device);
    query.addBindValue(identity.version);
    query.addBindValue(identity.selfAddress);
    query.addBindValue(nowMs);
    query.addBindValue(nowMs);
    if (!query.exec()) {
        m_error = query.lastError().databaseText();
        return std::nullopt;
    }
    // Asked for separately, since after an update the id of the last insert would not be this
    // clock's. The same query object is prepared again, which drops the values bound before.
    query.prepare(str("SELECT id FROM clocks WHERE device = ? AND version = ? AND self_address = ?"));
    query.addBindValue(identity.device);
    query.addBindValue(identity.version);
    query.addBindValue(identity.selfAddress);
    if (!query.exec() || !query.next()) {
        m_error = query.lastError().databaseText();
        return std::nullopt;
    }
    return query.value(0).toLongLong();
}

// A measurement whose time is taken is skipped, so the same batch can be written again without
// doubling rows. writeDecoded() moves it to the next free millisecond instead.
bool HistoryStore::write(qint64 clockId, const QList<SensorSample> &samples,
                         const QList<OffsetSample> &offsets)
{
    // Shared copies: the rows are never changed here, so nothing is copied.
    QList<SensorSample> rows = samples;
    QList<OffsetSample> changes = offsets;
    return writeRows(clockId, rows, changes, false);
}

bool HistoryStore::writeDecoded(qint64 clockId, QList<SensorSample> &samples,
                                QList<OffsetSample> &offsets)
{
    // The lists share their data with these copies until writeRows() changes a time, so a batch
    // without collisions costs no copying of rows. On success the caller's lists hold the times
    // actually stored.
    const QList<SensorSample> stamped = samples;
    const QList<OffsetSample> stampedOffsets = offsets;
    if (writeRows(clockId, samples, offsets, true))
        return true;
    samples = stamped; // rolled back: the next try starts from the times decoded
    offsets = stampedOffsets;
    return false;
}

// Writes one batch in one transaction: the measurements, the rollup rows of minutes and hours that
// have ended, the offsets that differ from the last ones, and now and then the clock's
// last_seen_ms. Any failure rolls the whole batch back and puts the open minutes and hours back as
// well, so memory and file agree and the caller can try the batch again. With moveTaken a time in
// use is moved on and written back into the lists; without it the lists are left unchanged.
bool HistoryStore::writeRows(qint64 clockId, QList<SensorSample> &samples,
                             QList<OffsetSample> &offsets, bool moveTaken)
{
    if (m_state != State::ReadWrite || !m_sql) {
        m_error = str("the sensor history is not open for writing");
        return false;
    }
    Statements &q = *m_sql;
    // The write lock is taken at once, so waiting for another writer happens here and not halfway
    // through the batch. If it fails there is no transaction to roll back.
    if (!q.begin.exec()) {
        m_error = q.begin.lastError().databaseText();
        return false;
    }
    q.begin.finish();
    // The message is taken first, before the failed query is reset and the rollback runs. ROLLBACK
    // uses its own prepared query, so m_error keeps the original cause.
    auto rollback = [this, &q](QSqlQuery &failed) {
        m_error = failed.lastError().text();
        failed.finish();
        q.rollback.exec();
        q.rollback.finish();
        return false;
    };

    // advance() moves the open periods along while the batch runs. A rollback takes back the
    // rollup rows made meanwhile, so the marks must return too; otherwise those minutes would pass
    // for finished and not be rebuilt.
    const std::map<qint64, Statements::Open> openBefore = q.open;
    auto fail = [&](QSqlQuery &failed) {
        q.open = openBefore;
        return rollback(failed);
    };
    // Serves the minute and the hour query alike. A successful query is reset here; a failed one
    // is left for fail(), which still has to read its error.
    auto rebuild = [&](QSqlQuery &query, qint64 start) {
        query.bindValue(str(":clock"), clockId);
        query.bindValue(str(":start"), start);
        const bool ok = query.exec();
        if (ok)
            query.finish();
        return ok;
    };
    // The rollup rows of a minute (an hour) are made once it has ended, from its rows (its
    // minutes): a one-row transaction inserts the row alone. The first batch of a clock also
    // makes the rows of the minute and hour of the clock's newest row before it, which a
    // panel killed while recording left behind.
    auto advance = [&](qint64 t) {
        // For t = 3'725'000 the minute starts at 3'720'000 and the hour at 3'600'000.
        const qint64 minute = t - t % 60'000;
        const qint64 hour = t - t % 3'600'000;
        auto open = q.open.find(clockId);
        if (open == q.open.end()) {
            q.lastMinute.bindValue(0, clockId);
            // The row at t is already inserted within this transaction, so the statement looks
            // strictly before t and does not find the row itself.
            q.lastMinute.bindValue(1, t);
            if (!q.lastMinute.exec())
                return fail(q.lastMinute);
            std::optional<qint64> before;
            if (q.lastMinute.next())
                before = q.lastMinute.value(0).toLongLong();
            q.lastMinute.finish();
            open = q.open.emplace(clockId, Statements::Open{minute, hour}).first;
            if (before) {
                // The marks are set to the older row's periods rather than to those of t, so the
                // comparison below rebuilds them if they have ended. Without an older row there is
                // nothing to rebuild, and the marks of t stand.
                open->second = {*before - *before % 60'000, *before - *before % 3'600'000};
            } else {
                return true;
            }
        }
        // An hour cannot change without the minute changing, so this one test covers both. The
        // minute is rebuilt before the hour, which is summed from the minute rows: when a row of
        // 11:00:02 follows one of 10:59:40, first the minute 10:59 is made, then the hour 10
        // including it, and the marks move to 11:00 and 11.
        if (minute != open->second.minute) {
            if (!rebuild(q.minute, open->second.minute))
                return fail(q.minute);
            if (hour != open->second.hour && !rebuild(q.hour, open->second.hour))
                return fail(q.hour);
            open->second = {minute, hour};
        }
        return true;
    };

    qint64 lastMs = 0;
    // The values are bound once per sample; in the loop below only the time changes, and the other
    // bindings stay in force.
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const SensorSample &s = samples.at(i);
        q.insert.bindValue(1, clockId);
        q.insert.bindValue(2, value(s.light));
        q.insert.bindValue(3, value(s.temperature));
        q.insert.bindValue(4, value(s.humidity));
        q.insert.bindValue(5, value(s.pressure));
        qint64 t = s.timeMs;
        bool inserted = false;
        for (;;) {
            q.insert.bindValue(0, t);
            if (!q.insert.exec())
                return fail(q.insert);
            // INSERT OR IGNORE reports a taken key not as an error but as zero rows affected. With
            // rows at 5000 and 5001, a sample of 5000 is tried three times and stored at 5002 if
            // moveTaken is set.
            inserted = q.insert.numRowsAffected() == 1;
            if (inserted || !moveTaken)
                break;
            ++t; // the clock has a row at that millisecond: the next one
        }
        // A skipped sample neither advances the rollups nor counts for last_seen_ms.
        if (!inserted)
            continue; // that row is there already
        // s is not used after this write: a list that shares its data is copied by it, and s would
        // still refer to the old data.
        if (t != s.timeMs)
            samples[i].timeMs = t;
        // The maximum, because the samples need not come in order of time.
        lastMs = std::max(lastMs, t);
        // advance() has already rolled back through fail() when it returns false.
        if (!advance(t))
            return false;
    }
    q.insert.finish();

    if (!offsets.isEmpty()) {
        // An offset row is written only when a value differs from the one before, so the table
        // holds changes. The comparison starts with the newest row stored for the clock; its time
        // is not needed and set to 0. If 5 is stored and the batch brings 5, 6, 6 for one sensor
        // with the others equal, one row with 6 is added. Two unset values compare as equal.
        q.lastOffsets.bindValue(0, clockId);
        if (!q.lastOffsets.exec())
            return fail(q.lastOffsets);
        std::optional<OffsetSample> last;
        if (q.lastOffsets.next())
            last = OffsetSample{0, optionalInt(q.lastOffsets.value(0)),
                                optionalInt(q.lastOffsets.value(1)),
                                optionalInt(q.lastOffsets.value(2))};
        q.lastOffsets.finish();
        for (qsizetype i = 0; i < offsets.size(); ++i) {
            const OffsetSample &o = offsets.at(i);
            if (last && last->temperature == o.temperature && last->humidity == o.humidity
                && last->pressure == o.pressure)
                continue;
            q.insertOffsets.bindValue(1, clockId);
            q.insertOffsets.bindValue(2, value(o.temperature));
            q.insertOffsets.bindValue(3, value(o.humidity));
            q.insertOffsets.bindValue(4, value(o.pressure));
            qint64 t = o.timeMs;
            for (;;) {
                q.insertOffsets.bindValue(0, t);
                if (!q.insertOffsets.exec())
                    return fail(q.insertOffsets);
                if (!moveTaken || q.insertOffsets.numRowsAffected() == 1)
                    break;
                ++t;
            }
            if (t != o.timeMs)
                offsets[i].timeMs = t;
            // Read from the list again instead of through o, which may refer to the old data once
            // the line above has made the list copy it.
            last = offsets.at(i);
            lastMs = std::max(lastMs, t);
        }
        q.insertOffsets.finish();
    }
    // last_seen_ms when a minute has ended, and in finishRollups().
    if (lastMs > 0) {
        const auto seen = m_lastSeen.find(clockId);
        // Compares whole minutes, so most one-row batches do without this UPDATE: after 12:00:59 a
        // row of 12:01:00 writes, one of 12:01:30 does not. The times in between are made up for
        // by finishRollups().
        if (seen == m_lastSeen.end() || seen->second / 60'000 != lastMs / 60'000) {
            q.seen.bindValue(0, lastMs);
            q.seen.bindValue(1, clockId);
            if (!q.seen.exec())
                return fail(q.seen);
            q.seen.finish();
        }
    }
    if (!q.commit.exec())
        return fail(q.commit);
    q.commit.finish();
    // Kept only after the commit, so a batch rolled back does not make the next one believe its
    // time was written. A clock not yet in the map starts from 0.
    if (lastMs > 0)
        m_lastSeen[clockId] = std::max(m_lastSeen[clockId], lastMs);
    return true;
}

// Writes what writeRows() has put off: the rollup rows of the minute and hour still open, and the
// newest time seen of each clock. close() calls it while the store is still open for writing. It
// leaves the marks in place, so recording can go on afterwards; the same periods are then made
// again when they end.
bool HistoryStore::finishRollups()
{
    if (m_state != State::ReadWrite || !m_sql)
        return false;
    Statements &q = *m_sql;
    // If nothing was written in this session, the write lock is not asked for.
    if (q.open.empty() && m_lastSeen.empty())
        return true;
    if (!exec(str("BEGIN IMMEDIATE")))
        return false;
    bool ok = true;
    for (const auto &[clock, open] : q.open) {
        // The minute stands first in the list because the hour is made from the minute rows,
        // including the one just rebuilt.
        for (const auto &[query, start] : {std::pair{&q.minute, open.minute}, std::pair{&q.hour, open.hour}}) {
            query->bindValue(str(":clock"), clock);
            query->bindValue(str(":start"), start);
            // The loop goes on after a failure, but a single one is enough to roll everything back
            // below. m_error then holds the last failure met.
            if (!query->exec()) {
                m_error = query->lastError().text();
                ok = false;
            }
            query->finish();
        }
    }
    for (const auto &[clock, seen] : m_lastSeen) {
        q.seen.bindValue(0, seen);
        q.seen.bindValue(1, clock);
        if (!q.seen.exec()) {
            m_error = q.seen.lastError().text();
            ok = false;
        }
        q.seen.finish();
    }
    if (!ok) {
        exec(str("ROLLBACK"));
        return false;
    }
    return exec(str("COMMIT"));
}

// The clock seen most recently comes first. An empty list can mean that there are no clocks or
// that the query failed. While a session is writing, last_seen_ms may lag behind the newest row,
// since it is not updated with every batch.
QList<ClockRow> HistoryStore::clocks() const
{
    QList<ClockRow> rows;
    QSqlQuery query(database());
    if (!query.exec(str("SELECT id, device, version, self_address, first_seen_ms, last_seen_ms "
                        "FROM clocks ORDER BY last_seen_ms DESC")))
        return rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(),
                     {query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toString()},
                     query.value(4).toLongLong(),
                     query.value(5).toLongLong()});
    return rows;
}

// Both ends are times of existing rows. samples() and ranges() leave out their upper bound, so
// reading up to the newest row takes its time plus 1.
std::optional<std::pair<qint64, qint64>> HistoryStore::extent(qint64 clockId) const
{
    // Two lookups in the key's order: SQLite answers min() and max() in one statement by
    // reading every row of the clock.
    QSqlQuery query(database());
    query.prepare(str("SELECT (SELECT time_ms FROM measurements WHERE clock_id = ? ORDER BY "
                      "time_ms LIMIT 1), (SELECT time_ms FROM measurements WHERE clock_id = ? "
                      "ORDER BY time_ms DESC LIMIT 1)"));
    query.addBindValue(clockId);
    query.addBindValue(clockId);
    // The outer SELECT gives one row even for a clock without measurements, with NULL in it, so
    // the NULL has to be tested as well.
    if (!query.exec() || !query.next() || query.value(0).isNull())
        return std::nullopt;
    return std::pair{query.value(0).toLongLong(), query.value(1).toLongLong()};
}

// The range is half open, from fromMs up to but without toMs, so adjoining ranges do not return a
// row twice. Rows come oldest first, in the order of the primary key. A failed query gives an
// empty list.
QList<SensorSample> HistoryStore::samples(qint64 clockId, qint64 fromMs, qint64 toMs) const
{
    QList<SensorSample> rows;
    QSqlQuery query(database());
    // Must be set before the query runs; it spares Qt from keeping rows already passed.
    query.setForwardOnly(true);
    query.prepare(str("SELECT time_ms, light, temperature, humidity, pressure FROM measurements "
                      "WHERE clock_id = ? AND time_ms >= ? AND time_ms < ? ORDER BY time_ms"));
    query.addBindValue(clockId);
    query.addBindValue(fromMs);
    query.addBindValue(toMs);
    if (!query.exec())
        return rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), optionalInt(query.value(1)),
                     optionalInt(query.value(2)), optionalInt(query.value(3)),
                     optionalInt(query.value(4))});
    return rows;
}

// Gives measurements and rollups in one form, so that a chart need not tell them apart. Rollup
// rows are chosen by their start: with fromMs = 90'000 the minute starting at 60'000 is left out
// and the one at 120'000 is the first. The period still being recorded may have no row, or one
// that is behind, until writeRows() passes it or finishRollups() runs.
QList<SampleRange> HistoryStore::ranges(qint64 clockId, Resolution resolution, qint64 fromMs,
                                        qint64 toMs) const
{
    QList<SampleRange> rows;
    if (resolution == Resolution::Raw) {
        for (const SensorSample &s : samples(clockId, fromMs, toMs)) {
            SampleRange r;
            r.startMs = s.timeMs;
            widen(r, s);
            rows.append(r);
        }
        return rows;
    }
    QString columns = str("start_ms, count");
    for (const char *c : SensorColumns)
        columns += str(", %1_min, %1_max").arg(str(c));
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(str("SELECT %1 FROM %2 WHERE clock_id = ? AND start_ms >= ? AND start_ms < ? "
                      "ORDER BY start_ms")
                      .arg(columns,
                           str(resolution == Resolution::Minute ? "measurements_minute"
                                                                : "measurements_hour")));
    query.addBindValue(clockId);
    query.addBindValue(fromMs);
    query.addBindValue(toMs);
    if (!query.exec())
        return rows;
    while (query.next()) {
        SampleRange r;
        r.startMs = query.value(0).toLongLong();
        r.count = query.value(1).toLongLong();
        for (int i = 0; i < SensorCount; ++i) {
            // After start_ms and count the sensors follow in pairs, so sensor 0 is read from
            // columns 2 and 3 and sensor 3 from columns 8 and 9. The SELECT above builds its
            // column list in that order.
            r.min[i] = optionalInt(query.value(2 + 2 * i));
            r.max[i] = optionalInt(query.value(3 + 2 * i));
        }
        rows.append(r);
    }
    return rows;
}

// Looks up the first row at or after the time and the last one before it, each a single step in
// the key's order, and keeps the closer. Rows exactly maxDistanceMs away still count. If neither
// qualifies, or the queries fail, the result is unset.
std::optional<SensorSample> HistoryStore::nearest(qint64 clockId, qint64 timeMs,
                                                  qint64 maxDistanceMs) const
{
    std::optional<SensorSample> best;
    for (const char *sql :
         {"SELECT time_ms, light, temperature, humidity, pressure FROM measurements WHERE "
          "clock_id = ? AND time_ms >= ? ORDER BY time_ms LIMIT 1",
          "SELECT time_ms, light, temperature, humidity, pressure FROM measurements WHERE "
          "clock_id = ? AND time_ms < ? ORDER BY time_ms DESC LIMIT 1"}) {
        QSqlQuery query(database());
        query.prepare(str(sql));
        query.addBindValue(clockId);
        query.addBindValue(timeMs);
        if (!query.exec() || !query.next())
            continue;
        const SensorSample s{query.value(0).toLongLong(), optionalInt(query.value(1)),
                             optionalInt(query.value(2)), optionalInt(query.value(3)),
                             optionalInt(query.value(4))};
        if (std::abs(s.timeMs - timeMs) > maxDistanceMs)
            continue;
        // The later row is looked at first and replaced only by one strictly closer, so it wins a
        // tie: for 2000 with rows at 1000 and 3000 the result is the row at 3000.
        if (!best || std::abs(s.timeMs - timeMs) < std::abs(best->timeMs - timeMs))
            best = s;
    }
    return best;
}

// The stored offset changes, oldest first. A failed query looks the same as a clock without any:
// an empty list.
QList<OffsetSample> HistoryStore::offsets(qint64 clockId) const
{
    QList<OffsetSample> rows;
    QSqlQuery query(database());
    query.prepare(str("SELECT time_ms, temperature, humidity, pressure FROM offsets WHERE "
                      "clock_id = ? ORDER BY time_ms"));
    query.addBindValue(clockId);
    if (!query.exec())
        return rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), optionalInt(query.value(1)),
                     optionalInt(query.value(2)), optionalInt(query.value(3))});
    return rows;
}

// A failure gives -1, so that 0 can mean a clock without measurements.
qint64 HistoryStore::rowCount(qint64 clockId) const
{
    QSqlQuery query(database());
    query.prepare(str("SELECT count(*) FROM measurements WHERE clock_id = ?"));
    query.addBindValue(clockId);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// Returns the number of rows, without the header, or -1 if reading or writing failed. After a
// failure the device may already hold part of the export, so the caller has to deal with an
// incomplete file. Nothing is closed here; the device stays the caller's.
qint64 HistoryStore::exportCsv(qint64 clockId, qint64 fromMs, qint64 toMs, QIODevice *out) const
{
    static constexpr char kSelect[] = "SELECT time_ms, light, temperature, humidity, pressure FROM "
                                      "measurements WHERE clock_id = ? AND time_ms >= ? AND "
                                      "time_ms < ? ORDER BY time_ms";
    // The rows come straight from SQLite when the connection is QSQLITE's over the system's
    // library (as on Debian): a QVariant per value through QSqlQuery costs more than all the
    // formatting (1.3 against 4 million rows a second; bench_history_export).
    sqlite3_stmt *statement = nullptr;
    const QVariant handle = database().driver() ? database().driver()->handle() : QVariant();
    // The type name is checked before the cast, because the variant's contents depend on the
    // driver. constData() points to the stored sqlite3 pointer, hence the extra dereference.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
        if (db && sqlite3_prepare_v2(db, kSelect, -1, &statement, nullptr) != SQLITE_OK) {
            // A failure to prepare is not the end: with the statement back at null, the slower
            // QSqlQuery branch below is taken.
            sqlite3_finalize(statement);
            statement = nullptr;
        }
    }
    // Finalizes the statement on every return below, the early ones included. For a null pointer
    // the deleter is not called.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owned(statement, sqlite3_finalize);
    std::optional<QSqlQuery> query;
    if (statement) {
        sqlite3_bind_int64(statement, 1, clockId);
        sqlite3_bind_int64(statement, 2, fromMs);
        sqlite3_bind_int64(statement, 3, toMs);
    } else {
        query.emplace(database());
        query->setForwardOnly(true);
        query->prepare(QString::fromLatin1(kSelect));
        query->addBindValue(clockId);
        query->addBindValue(fromMs);
        query->addBindValue(toMs);
        if (!query->exec())
            return -1;
    }
    // One row: its time and the four values (unset for NULL); false at the end or an error.
    bool failed = false;
    std::array<std::optional<int>, SensorCount> values;
    qint64 ms = 0;
    // Hides from the formatting loop which of the two ways the rows come. It returns false for the
    // end and for an error alike, so failed must be looked at after the loop.
    auto next = [&]() -> bool {
        if (statement) {
            const int step = sqlite3_step(statement);
            if (step != SQLITE_ROW) {
                failed = step != SQLITE_DONE;
                return false;
            }
            ms = sqlite3_column_int64(statement, 0);
            // Column 0 is the time, so sensor i is in column i + 1. The type is asked first,
            // because sqlite3_column_int() gives 0 for NULL, which would look like a reading.
            for (int i = 0; i < SensorCount; ++i)
                values[size_t(i)] = sqlite3_column_type(statement, i + 1) == SQLITE_NULL
                                        ? std::nullopt
                                        : std::optional<int>(sqlite3_column_int(statement, i + 1));
            return true;
        }
        if (!query->next()) {
            // An error whose text is blank counts as the ordinary end of the rows.
            failed = query->lastError().isValid() && !query->lastError().text().trimmed().isEmpty();
            return false;
        }
        ms = query->value(0).toLongLong();
        for (int i = 0; i < SensorCount; ++i) {
            const QVariant v = query->value(i + 1);
            values[size_t(i)] = v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
        }
        return true;
    };

    // Formatted into a buffer of its own, handed on a megabyte at a time.
    constexpr qsizetype kBuffer = 1 << 20;
    // The longest row with a four-digit year is 74 characters: 24 for the time, four times a comma
    // and up to 11 for an int, and 2 for the line end.
    constexpr qsizetype kRowMax = 128; // a time and four ints, with room to spare
    std::unique_ptr<char[]> buffer(new char[kBuffer]);
    char *p = buffer.get();
    // One less than sizeof leaves out the terminating NUL. The header goes into the buffer before
    // any row is read, so an empty range still yields a file with its header.
    std::memcpy(p, kCsvHeader, sizeof kCsvHeader - 1);
    p += sizeof kCsvHeader - 1;
    qint64 rows = 0;
    // No day of a real row has this value, so the first row works out its date.
    qint64 cachedDay = std::numeric_limits<qint64>::min();
    char date[16] = {};
    auto two = [&p](int v) {
        *p++ = char('0' + v / 10);
        *p++ = char('0' + v % 10);
    };
    while (next()) {
        // Division rounds towards zero, which for times before 1970 gives the wrong day and a
        // negative rest; the correction below moves to the day before. For -1 it makes day -1 and
        // 86'399'999, that is 1969-12-31T23:59:59.999Z.
        qint64 day = ms / 86'400'000;
        qint64 inDay = ms % 86'400'000;
        if (inDay < 0) {
            inDay += 86'400'000;
            --day;
        }
        if (day != cachedDay) {
            // The date changes once a day of rows; QDate works it out then.
            const QDate d = QDate(1970, 1, 1).addDays(day);
            std::snprintf(date, sizeof date, "%04d-%02d-%02dT", d.year(), d.month(), d.day());
            cachedDay = day;
        }
        // Eleven characters, the date and the T after it, without the NUL that snprintf() adds.
        std::memcpy(p, date, 11);
        p += 11;
        // Second 3725 of the day comes out as 01:02:05.
        const int sec = int(inDay / 1000);
        two(sec / 3600);
        *p++ = ':';
        two(sec / 60 % 60);
        *p++ = ':';
        two(sec % 60);
        *p++ = '.';
        // The hundreds are written singly and the rest as two digits, so 7 becomes 007.
        const int milli = int(inDay % 1000);
        *p++ = char('0' + milli / 100);
        two(milli % 100);
        *p++ = 'Z';
        for (const std::optional<int> &v : values) {
            *p++ = ',';
            // An unset value leaves its field empty between the commas, so the number of fields
            // stays the same in each row. to_chars() neither depends on the locale nor writes a
            // NUL, and returns the place where the next character goes.
            if (v)
                p = std::to_chars(p, p + 16, *v).ptr;
        }
        *p++ = '\r';
        *p++ = '\n';
        ++rows;
        // Tested after each row, so that room for a whole row is left before the next one begins
        // and the writes above need no checks of their own.
        if (p - buffer.get() > kBuffer - kRowMax) {
            const qint64 size = p - buffer.get();
            // A short write counts as a failure, since the remainder is not tried again.
            if (out->write(buffer.get(), size) != size)
                return -1;
            p = buffer.get();
        }
    }
    // Checked before the last write, so rows still in the buffer after a read error are not handed
    // on.
    if (failed)
        return -1;
    // The size is 0 if the last row has just emptied the buffer; there is nothing left to write
    // then.
    const qint64 size = p - buffer.get();
    if (size > 0 && out->write(buffer.get(), size) != size)
        return -1;
    return rows;
}

} // namespace zorvex
