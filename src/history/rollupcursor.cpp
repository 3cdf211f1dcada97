// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rollupcursor.h"

namespace zorvex {

RollupCursor::Period RollupCursor::periodOf(qint64 timeMs)
{
    // Rounds down to the start of each period: 3725000 gives minute 3720000 and hour 3600000.
    return {timeMs - timeMs % 60'000, timeMs - timeMs % 3'600'000};
}

void RollupCursor::resume(qint64 clockId, qint64 timeMs, std::optional<qint64> newestBefore)
{
    m_open[clockId] = periodOf(newestBefore ? *newestBefore : timeMs);
}

RollupCursor::Ended RollupCursor::advance(qint64 clockId, qint64 timeMs)
{
    Ended ended;
    const Period now = periodOf(timeMs);
    Period &open = m_open[clockId];
    // Any different minute counts, an earlier one too, so time running backwards also closes the
    // open period. A new hour implies a new minute, hence the nested test.
    if (now.minute != open.minute) {
        ended.minute = open.minute;
        if (now.hour != open.hour)
            ended.hour = open.hour;
        open = now;
    }
    return ended;
}

} // namespace zorvex
