// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The history store's file: creating, opening and migrating it, and moving a damaged or
// foreign one aside.
#include "historysql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

#include <atomic>

namespace zorvex {

using historysql::rollupAggregates;
using historysql::SensorColumns;

namespace {

// The SQLite result codes the store tells apart (sqlite3.h's primary codes).
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;
constexpr int SqliteReadOnly = 8;
constexpr int SqliteCantOpen = 14;

int nativeCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xFF) : 0;
}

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

QString rollupTable(const char *name)
{
    QString sql = str("CREATE TABLE %1 (clock_id INTEGER NOT NULL REFERENCES clocks(id),"
                      " start_ms INTEGER NOT NULL, count INTEGER NOT NULL")
                      .arg(str(name));
    for (const char *column : SensorColumns)
        sql += str(", %1_min INTEGER, %1_max INTEGER").arg(str(column));
    return sql + str(", PRIMARY KEY (clock_id, start_ms)) WITHOUT ROWID");
}

// Every rollup row of `table` made from `source` at once, when the table is new.
QString rollupFill(const char *table, const char *source, qint64 periodMs, const char *timeColumn,
                   bool fromRollup)
{
    return str("INSERT INTO %1 SELECT clock_id, %2 - %2 % %3, %4 FROM %5 GROUP BY 1, 2")
        .arg(str(table), str(timeColumn))
        .arg(periodMs)
        .arg(rollupAggregates(fromRollup), str(source));
}

// "history.sqlite" becomes "history.sqlite.damaged-20261221-050154" (a counter is added when
// that exists). The -wal and -shm files beside it go along, so the new file starts clean.
QString moveAside(const QString &path, const char *why)
{
    const QString stamp = QDateTime::currentDateTime().toString(str("yyyyMMdd-HHmmss"));
    QString target = str("%1.%2-%3").arg(path, str(why), stamp);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = str("%1.%2-%3-%4").arg(path, str(why), stamp).arg(n);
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

QString defaultHistoryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + str("/zorvex-clock/history.sqlite");
}

HistoryStore::HistoryStore()
{
    static std::atomic<int> counter{0};
    m_connection = str("zorvex-history-%1").arg(counter.fetch_add(1));
}

HistoryStore::~HistoryStore()
{
    close();
}

QSqlDatabase HistoryStore::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

void HistoryStore::close()
{
    if (m_state == State::ReadWrite)
        finishRollups();
    m_sql.reset();
    m_lastSeen.clear();
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_state = State::Closed;
}

bool HistoryStore::exec(const QString &sql)
{
    QSqlQuery query(database());
    if (query.exec(sql))
        return true;
    m_error = query.lastError().databaseText();
    return false;
}

HistoryStore::OpenResult HistoryStore::open(const QString &path, bool readOnly)
{
    return openChecked(path, readOnly, !readOnly);
}

HistoryStore::OpenResult HistoryStore::openChecked(const QString &path, bool readOnly,
                                                   bool allowMoveAside)
{
    close();
    m_path = path;
    m_error.clear();
    OpenResult result;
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
        close();
        const QString aside = moveAside(path, why);
        if (aside.isEmpty())
            return fail(QCoreApplication::translate(
                            "zorvex::HistoryStore",
                            "The sensor history %1 %2 and cannot be moved aside; measurements are "
                            "not recorded.")
                            .arg(QDir::toNativeSeparators(path), what));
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
    if (!readOnly && !QDir().mkpath(info.absolutePath()))
        return fail(QCoreApplication::translate(
                        "zorvex::HistoryStore",
                        "The folder %1 cannot be created; measurements are not recorded.")
                        .arg(QDir::toNativeSeparators(info.absolutePath())));
    if (info.exists() && info.size() > 0) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray magic = file.read(16);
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
        QSqlDatabase db = QSqlDatabase::addDatabase(str("QSQLITE"), m_connection);
        db.setDatabaseName(path);
        // A second panel writing into the same file holds its lock for one short transaction;
        // waiting up to five seconds for it happens on the thread that owns the connection.
        db.setConnectOptions(readOnly ? str("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                      : str("QSQLITE_BUSY_TIMEOUT=5000"));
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
    query.finish();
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
    if (!exec(str("COMMIT")))
        return rollback();
    return true;
}

} // namespace zorvex
