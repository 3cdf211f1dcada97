// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing into the history store: the clocks' rows, the measurements and offsets in one
// transaction per batch, and the rollup rows the RollupCursor finds due.
#include "historysql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <map>

namespace zorvex {

using historysql::optionalInt;
using historysql::rollupAggregates;
using historysql::SensorColumns;

namespace {

// An unset reading becomes a null QVariant, which is bound as NULL, so a missing value stays
// distinct from a reading of 0.
QVariant value(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

// One period's row made again from its rows: idempotent, so it can be run whenever the row may
// be behind (a minute or an hour has ended, a session starts after a crash).
QString rollupRebuildSql(const char *table, const char *source, qint64 periodMs,
                         const char *timeColumn, bool fromRollup)
{
    // INSERT matches columns to the select list by position, so each sensor's minimum and maximum
    // must stand here in the order in which rollupAggregates() yields them.
    QString columns = str("clock_id, start_ms, count");
    for (const char *c : SensorColumns)
        columns += str(", %1_min, %1_max").arg(str(c));
    // An aggregate without GROUP BY gives one row even over no input; HAVING drops it, so a period
    // without rows gets no rollup row. The period is half open: start 120000 with a length of
    // 60000 takes in 120000 to 179999.
    return str("INSERT OR REPLACE INTO %1 (%2) SELECT :clock, :start, %3 FROM %4 "
               "WHERE clock_id = :clock AND %5 >= :start AND %5 < :start + %6 HAVING count(*) > 0")
        .arg(str(table), columns, rollupAggregates(fromRollup), str(source), str(timeColumn))
        .arg(periodMs);
}

} // namespace

bool HistoryStore::prepareStatements()
{
    m_sql = std::make_unique<Statements>(database());
    Statements &q = *m_sql;
    // BEGIN IMMEDIATE takes the write lock at once, so a competing writer shows at the begin and
    // not halfway through a batch. The hour statement reads the minute table, so q.minute has to
    // run before q.hour wherever both are due.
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
        if (!query->prepare(sql)) {
            // The text is copied before reset() destroys the query it comes from. With m_sql
            // empty, writeRows() and finishRollups() refuse to run, so a partly prepared set is
            // not used.
            m_error = query->lastError().databaseText();
            m_sql.reset();
            return false;
        }
    }
    return true;
}

std::optional<qint64> HistoryStore::clockId(const ClockIdentity &identity, qint64 nowMs)
{
    QSqlQuery query(database());
    // One statement covers a new and a known identity. On a conflict first_seen_ms stays as it
    // was, and max() keeps last_seen_ms from going back when nowMs is older than the stored time.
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
    // The id is selected in both cases, because an upsert that took the update path inserted no
    // row whose id could be asked for.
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

bool HistoryStore::write(qint64 clockId, const QList<SensorSample> &samples,
                         const QList<OffsetSample> &offsets)
{
    // Shared copies: the rows are never changed here, so nothing is copied.
    QList<SensorSample> rows = samples;
    QList<OffsetSample> changes = offsets;
    // With moveTaken false a row's time stays as given, so the assignments through operator[] that
    // would detach the shared lists are not reached.
    return writeRows(clockId, rows, changes, false);
}

bool HistoryStore::writeDecoded(qint64 clockId, QList<SensorSample> &samples,
                                QList<OffsetSample> &offsets)
{
    // These copies share their data with the arguments until writeRows() moves the first time, so
    // a batch without collisions costs no copying.
    const QList<SensorSample> stamped = samples;
    const QList<OffsetSample> stampedOffsets = offsets;
    if (writeRows(clockId, samples, offsets, true))
        return true;
    samples = stamped; // rolled back: the next try starts from the times decoded
    offsets = stampedOffsets;
    return false;
}

bool HistoryStore::writeRows(qint64 clockId, QList<SensorSample> &samples,
                             QList<OffsetSample> &offsets, bool moveTaken)
{
    if (m_state != State::ReadWrite || !m_sql) {
        m_error = str("the sensor history is not open for writing");
        return false;
    }
    Statements &q = *m_sql;
    // A failed begin returns directly: no transaction is open yet, so there is nothing to roll
    // back.
    if (!q.begin.exec()) {
        m_error = q.begin.lastError().databaseText();
        return false;
    }
    q.begin.finish();
    // The error is read before finish() and before ROLLBACK runs. It returns false so that callers
    // can return its result as their own.
    auto rollback = [this, &q](QSqlQuery &failed) {
        m_error = failed.lastError().text();
        failed.finish();
        q.rollback.exec();
        q.rollback.finish();
        return false;
    };

    // The cursor moves on in memory while the batch runs. If the transaction is undone, the rollup
    // rows it made are gone too, so the cursor must go back with them or those periods would not
    // be reported as ended again.
    const RollupCursor rollupsBefore = q.rollups;
    auto fail = [&](QSqlQuery &failed) {
        q.rollups = rollupsBefore;
        return rollback(failed);
    };
    auto rebuild = [&](QSqlQuery &query, qint64 start) {
        query.bindValue(str(":clock"), clockId);
        query.bindValue(str(":start"), start);
        const bool ok = query.exec();
        // A failed query is left unfinished here, so that fail() can still read its error.
        if (ok)
            query.finish();
        return ok;
    };
    // The rollup rows of the minute and hour a row at t ended. The first row of a clock in
    // this session looks up the clock's newest row before it, whose minute and hour a panel
    // killed while recording left behind.
    auto advance = [&](qint64 t) {
        // The row at t is already inserted when this runs, so the lookup asks for times strictly
        // before t; otherwise it would find that row itself.
        if (!q.rollups.tracks(clockId)) {
            q.lastMinute.bindValue(0, clockId);
            q.lastMinute.bindValue(1, t);
            if (!q.lastMinute.exec())
                return fail(q.lastMinute);
            std::optional<qint64> before;
            if (q.lastMinute.next())
                before = q.lastMinute.value(0).toLongLong();
            q.lastMinute.finish();
            q.rollups.resume(clockId, t, before);
        }
        // The minute is rebuilt before the hour, which is computed from the minute rows. With an
        // open minute of 3540000 and a row at 3605000, minute 3540000 is made first, then hour 0,
        // which includes it.
        const RollupCursor::Ended ended = q.rollups.advance(clockId, t);
        if (ended.minute && !rebuild(q.minute, *ended.minute))
            return fail(q.minute);
        if (ended.hour && !rebuild(q.hour, *ended.hour))
            return fail(q.hour);
        return true;
    };

    // Zero stands for no row written, and leaves last_seen_ms and m_lastSeen alone below.
    qint64 lastMs = 0;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const SensorSample &s = samples.at(i);
        q.insert.bindValue(1, clockId);
        q.insert.bindValue(2, value(s.light));
        q.insert.bindValue(3, value(s.temperature));
        q.insert.bindValue(4, value(s.humidity));
        q.insert.bindValue(5, value(s.pressure));
        qint64 t = s.timeMs;
        bool inserted = false;
        // OR IGNORE reports a taken millisecond as zero affected rows, not as an error. With rows
        // at 1000 and 1001, a decoded sample stamped 1000 ends up at 1002, while write() stops
        // after its one attempt.
        for (;;) {
            q.insert.bindValue(0, t);
            if (!q.insert.exec())
                return fail(q.insert);
            inserted = q.insert.numRowsAffected() == 1;
            if (inserted || !moveTaken)
                break;
            ++t; // the clock has a row at that millisecond: the next one
        }
        if (!inserted)
            continue; // that row is there already
        if (t != s.timeMs)
            samples[i].timeMs = t;
        lastMs = std::max(lastMs, t);
        // advance() has already rolled back and set the error when it returns false, so nothing is
        // left to undo here.
        if (!advance(t))
            return false;
    }
    q.insert.finish();

    if (!offsets.isEmpty()) {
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
            // Compares with the last offsets kept, from the table or from earlier in this batch.
            // If A is stored, a batch of A, B, B, A adds B and then A. A clock without stored
            // offsets gets its first ones in any case.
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
            last = offsets.at(i);
            lastMs = std::max(lastMs, t);
        }
        q.insertOffsets.finish();
    }
    // last_seen_ms when a minute has ended, and in finishRollups().
    if (lastMs > 0) {
        // Whole minutes are compared by integer division: 119999 and 120000 give 1 and 2, so the
        // row is updated, while 120000 and 179999 both give 2 and the table may lag behind until
        // finishRollups().
        const auto seen = m_lastSeen.find(clockId);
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
    // Changed after the commit alone, so a batch rolled back leaves no trace here. A clock not yet
    // in the map starts from 0, and an older batch cannot lower the value.
    if (lastMs > 0)
        m_lastSeen[clockId] = std::max(m_lastSeen[clockId], lastMs);
    return true;
}

bool HistoryStore::finishRollups()
{
    if (m_state != State::ReadWrite || !m_sql)
        return false;
    Statements &q = *m_sql;
    // Nothing was written through this store since it has no open period and no newest row, so no
    // transaction is started.
    if (q.rollups.isEmpty() && m_lastSeen.empty())
        return true;
    if (!exec(str("BEGIN IMMEDIATE")))
        return false;
    bool ok = true;
    // The open periods are rebuilt but stay open in the cursor. Later rows of the same minute are
    // therefore picked up when it ends, and calling this repeatedly gives the same rows.
    for (const auto &[clock, open] : q.rollups.open()) {
        // The minute comes first in the pair, as the hour row is aggregated from the minute table.
        for (const auto &[query, start] : {std::pair{&q.minute, open.minute}, std::pair{&q.hour, open.hour}}) {
            query->bindValue(str(":clock"), clock);
            query->bindValue(str(":start"), start);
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
    // The loops go on after a failure and the outcome is settled here: one failed statement undoes
    // the whole update.
    if (!ok) {
        exec(str("ROLLBACK"));
        return false;
    }
    return exec(str("COMMIT"));
}

} // namespace zorvex
