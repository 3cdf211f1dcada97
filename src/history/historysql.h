// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the three parts of HistoryStore share, inside the store only: the schema and opening
// (historyschema.cpp), writing and the rollups (historywriter.cpp), reading and the CSV
// export (historyreader.cpp).

#include "historystore.h"
#include "rollupcursor.h"
#include "link/latin1.h"

#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace zorvex {

namespace historysql {

// The sensors' columns, in the order of Sensor.
inline constexpr const char *SensorColumns[SensorCount] = {"light", "temperature", "humidity",
                                                           "pressure"};

inline std::optional<int> optionalInt(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

// The rollup rows' aggregates: from the measurements (count(*), min and max of each sensor) or
// from the finer rollup (the sum of its counts, min of the minima, max of the maxima).
inline QString rollupAggregates(bool fromRollup)
{
    QString sql = str(fromRollup ? "sum(count)" : "count(*)");
    for (const char *column : SensorColumns)
        sql += str(fromRollup ? ", min(%1_min), max(%1_max)" : ", min(%1), max(%1)").arg(str(column));
    return sql;
}

} // namespace historysql

// The statements of write(), prepared once: parsing them again for every batch cost more than
// the rest of a one-row transaction (docs/notes/sensor-history.md).
struct HistoryStore::Statements
{
    explicit Statements(const QSqlDatabase &db)
        : begin(db), commit(db), rollback(db), insert(db), minute(db), hour(db), seen(db),
          lastOffsets(db), insertOffsets(db), lastMinute(db)
    {
    }
    QSqlQuery begin, commit, rollback, insert, minute, hour, seen, lastOffsets, insertOffsets,
        lastMinute;
    // Per clock, the minute and the hour whose rollup rows are made when a row of a later
    // minute (hour) comes, and by finishRollups().
    RollupCursor rollups;
};

} // namespace zorvex
