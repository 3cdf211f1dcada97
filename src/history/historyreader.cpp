// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading from the history store: the clocks, the rows, the rollups and the CSV export.
#include "historysql.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

#include <charconv>
#include <cstring>

#include <sqlite3.h>

namespace zorvex {

using historysql::optionalInt;
using historysql::SensorColumns;

namespace {

// Answers queries on clocks, measurements, their minute and hour rollups and offsets, and streams
// a span of measurements out as CSV. Time spans include fromMs but not toMs, so adjoining spans
// share no row. Raw ranges are made here from single samples; coarser ones are read ready-made
// from the rollup tables. A missing reading stays an unset optional all the way and ends as an
// empty CSV field. Queries that return lists give what they have on failure, those that return a
// number give -1.
void widen(SampleRange &range, const SensorSample &s)
{
    // The order here decides which index a sensor has in min and max. ranges() fills the same
    // arrays in SensorColumns order, so the two orders must agree.
    const std::optional<int> values[SensorCount] = {s.light, s.temperature, s.humidity, s.pressure};
    // A row counts even when all its readings are unset, so count may exceed the number of values
    // behind a minimum or maximum.
    ++range.count;
    for (int i = 0; i < SensorCount; ++i) {
        if (!values[i])
            continue;
        // An unset bound takes the first value as it is, so no made-up start value can win.
        // Readings 21, 19, 23 leave 19 and 23.
        if (!range.min[i] || *values[i] < *range.min[i])
            range.min[i] = values[i];
        if (!range.max[i] || *values[i] > *range.max[i])
            range.max[i] = values[i];
    }
}

} // namespace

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
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new enumerator is not handled above.
    return 1;
}

// The conversion must be in UTC because the pattern ends in a literal Z: 0 gives
// 1970-01-01T00:00:00.000Z.
QString isoUtcMs(qint64 timeMs)
{
    return QDateTime::fromMSecsSinceEpoch(timeMs, Qt::UTC)
        .toString(str("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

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
    // The outer SELECT yields a row even for a clock without measurements, with NULL in both
    // columns, so the null check is what detects that case.
    if (!query.exec() || !query.next() || query.value(0).isNull())
        return std::nullopt;
    return std::pair{query.value(0).toLongLong(), query.value(1).toLongLong()};
}

QList<SensorSample> HistoryStore::samples(qint64 clockId, qint64 fromMs, qint64 toMs) const
{
    QList<SensorSample> rows;
    QSqlQuery query(database());
    // Forward-only lets the driver drop each row after it is read instead of caching the whole
    // result beside the list built here.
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

QList<SampleRange> HistoryStore::ranges(qint64 clockId, Resolution resolution, qint64 fromMs,
                                        qint64 toMs) const
{
    QList<SampleRange> rows;
    if (resolution == Resolution::Raw) {
        for (const SensorSample &s : samples(clockId, fromMs, toMs)) {
            // One sample gives count 1 and, for each sensor, equal bounds or two unset ones.
            SampleRange r;
            r.startMs = s.timeMs;
            widen(r, s);
            rows.append(r);
        }
        return rows;
    }
    // Column and table names cannot be bound as parameters, so they are put into the text; the
    // clock and the times are bound.
    QString columns = str("start_ms, count");
    for (const char *c : SensorColumns)
        columns += str(", %1_min, %1_max").arg(str(c));
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // Only a period's start is compared. With hours starting at 3,600,000 and 7,200,000 and fromMs
    // at 5,400,000, the first is left out although it reaches into the span; a caller who wants it
    // must round fromMs down.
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
            // The pairs follow start_ms and count, so sensor 1 has its minimum in column 4 and its
            // maximum in column 5.
            r.min[i] = optionalInt(query.value(2 + 2 * i));
            r.max[i] = optionalInt(query.value(3 + 2 * i));
        }
        rows.append(r);
    }
    return rows;
}

// Looks up one neighbour on each side of timeMs and keeps the closer. For 1000 with rows at 900
// and 1050, the distances are 100 and 50, so 1050 wins.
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
        // No row on this side, or a failed query, still leaves the other side to supply the
        // answer.
        if (!query.exec() || !query.next())
            continue;
        const SensorSample s{query.value(0).toLongLong(), optionalInt(query.value(1)),
                             optionalInt(query.value(2)), optionalInt(query.value(3)),
                             optionalInt(query.value(4))};
        // The limit is inclusive: a row exactly maxDistanceMs away still qualifies.
        if (std::abs(s.timeMs - timeMs) > maxDistanceMs)
            continue;
        // The strict comparison gives a tie to the row at or after timeMs, which is looked up
        // first.
        if (!best || std::abs(s.timeMs - timeMs) < std::abs(best->timeMs - timeMs))
            best = s;
    }
    return best;
}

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

// An unknown clock counts 0 rows, so -1 stands only for a query that failed.
qint64 HistoryStore::rowCount(qint64 clockId) const
{
    QSqlQuery query(database());
    query.prepare(str("SELECT count(*) FROM measurements WHERE clock_id = ?"));
    query.addBindValue(clockId);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// Writes in blocks as it reads, so -1 can come after part of the text has reached out. The device
// must be open for writing and is not closed here.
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
    // The handle's type depends on the driver, so the cast below is valid only once the type name
    // matches.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
        if (db && sqlite3_prepare_v2(db, kSelect, -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            // A null statement selects the QSqlQuery path below, so a failed prepare does not end
            // the export.
            statement = nullptr;
        }
    }
    // Finalizes the statement on every return path; a null pointer is not passed to the deleter.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owned(statement, sqlite3_finalize);
    std::optional<QSqlQuery> query;
    if (statement) {
        // Parameters are numbered from 1, but the result columns read in next() from 0.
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
    auto next = [&]() -> bool {
        if (statement) {
            const int step = sqlite3_step(statement);
            if (step != SQLITE_ROW) {
                failed = step != SQLITE_DONE;
                return false;
            }
            ms = sqlite3_column_int64(statement, 0);
            // The type is checked first because sqlite3_column_int gives 0 for NULL, which would
            // turn a missing reading into a real 0.
            for (int i = 0; i < SensorCount; ++i)
                values[size_t(i)] = sqlite3_column_type(statement, i + 1) == SQLITE_NULL
                                        ? std::nullopt
                                        : std::optional<int>(sqlite3_column_int(statement, i + 1));
            return true;
        }
        if (!query->next()) {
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
    // The longest row is 24 characters of time, four commas with up to 11 characters each, and CR
    // LF: 24 + 48 + 2 = 74.
    constexpr qsizetype kRowMax = 128; // a time and four ints, with room to spare
    std::unique_ptr<char[]> buffer(new char[kBuffer]);
    char *p = buffer.get();
    // The header enters the buffer before any row, so an empty span still gives a header line. The
    // - 1 leaves out the terminating NUL.
    std::memcpy(p, kCsvHeader, sizeof kCsvHeader - 1);
    p += sizeof kCsvHeader - 1;
    qint64 rows = 0;
    // No millisecond time divides down to this day number, so the first row always fills date.
    qint64 cachedDay = std::numeric_limits<qint64>::min();
    char date[16] = {};
    auto two = [&p](int v) {
        *p++ = char('0' + v / 10);
        *p++ = char('0' + v % 10);
    };
    while (next()) {
        qint64 day = ms / 86'400'000;
        qint64 inDay = ms % 86'400'000;
        // Division truncates toward zero, so times before 1970 need a step back: -1 gives day 0
        // and -1, which become day -1 and 86,399,999, the last millisecond of 1969-12-31.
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
        // Copies the ten date characters and the T, without the NUL.
        std::memcpy(p, date, 11);
        p += 11;
        const int sec = int(inDay / 1000);
        // For 18,114,123 ms into the day, sec is 18,114, which gives 05:01:54, and milli adds
        // .123.
        two(sec / 3600);
        *p++ = ':';
        two(sec / 60 % 60);
        *p++ = ':';
        two(sec % 60);
        *p++ = '.';
        const int milli = int(inDay % 1000);
        *p++ = char('0' + milli / 100);
        two(milli % 100);
        *p++ = 'Z';
        for (const std::optional<int> &v : values) {
            *p++ = ',';
            if (v)
                p = std::to_chars(p, p + 16, *v).ptr;
        }
        *p++ = '\r';
        *p++ = '\n';
        ++rows;
        // Checked after each row, so the next one always starts with at least kRowMax bytes free.
        if (p - buffer.get() > kBuffer - kRowMax) {
            const qint64 size = p - buffer.get();
            if (out->write(buffer.get(), size) != size)
                return -1;
            p = buffer.get();
        }
    }
    // next() returns false both at the end and on an error; failed tells them apart before the
    // rest is written.
    if (failed)
        return -1;
    const qint64 size = p - buffer.get();
    if (size > 0 && out->write(buffer.get(), size) != size)
        return -1;
    // The header is not counted, so 0 means a header alone.
    return rows;
}

} // namespace zorvex
