// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which rollup rows a writing connection still owes. The rollup row of a minute (an hour) is
// made once that minute (hour) has ended, from its rows (its minutes), so a one-row
// transaction inserts the row alone. Per clock the cursor holds the minute and the hour of
// the newest row written; a row of a later minute ends them. The first row of a clock in a
// session starts from the clock's newest row before it, whose minute and hour a panel killed
// while recording left without their rollup rows.
//
// Plain values, no database: HistoryStore asks it what has ended and makes those rows, and
// keeps a copy from before a transaction to go back to when the transaction is rolled back.

#include <QtGlobal>

#include <map>
#include <optional>

namespace zorvex {

class RollupCursor
{
public:
    // The minute and the hour (their first millisecond) of a clock's newest row written.
    struct Period
    {
        qint64 minute = 0;
        qint64 hour = 0;
        bool operator==(const Period &) const = default;
    };
    // What a new row ended: the start of the minute and of the hour whose rollup rows are due,
    // the minute's first (the hour's row is made from the minutes).
    struct Ended
    {
        std::optional<qint64> minute;
        std::optional<qint64> hour;
        bool operator==(const Ended &) const = default;
    };

    static Period periodOf(qint64 timeMs);

    // Whether the clock has had a row in this session (else resume() comes first).
    bool tracks(qint64 clockId) const { return m_open.count(clockId) != 0; }
    // The clock's first row in this session is at timeMs; newestBefore is the clock's newest
    // row before it in the file, if it has one.
    void resume(qint64 clockId, qint64 timeMs, std::optional<qint64> newestBefore);
    // A row at timeMs was written for a clock it tracks: the periods that ended, now due.
    Ended advance(qint64 clockId, qint64 timeMs);

    // Per clock, the minute and hour in progress (finishRollups() makes their rows).
    const std::map<qint64, Period> &open() const { return m_open; }
    bool isEmpty() const { return m_open.empty(); }
    void clear() { m_open.clear(); }

private:
    std::map<qint64, Period> m_open;
};

} // namespace zorvex
