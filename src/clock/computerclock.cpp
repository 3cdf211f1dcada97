// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "computerclock.h"

#include "link/timesync.h"

#include <QDateTime>

namespace zorvex {

namespace {

// Converts UTC milliseconds to local date and time, with the zone offset cached for one minute:
// now() reads the source and at() adds the offset from offsetMs().
constexpr qint64 kMsPerMinute = 60 * 1000;

} // namespace

ComputerClock::ComputerClock()
    : ComputerClock([] { return QDateTime::currentMSecsSinceEpoch(); },
                    &ComputerClock::systemOffsetSeconds)
{
}

ComputerClock::ComputerClock(UtcSource utc, OffsetSource offset)
    : m_utc(std::move(utc))
    , m_offset(std::move(offset))
{
}

int ComputerClock::systemOffsetSeconds(qint64 utcMs)
{
    return QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc();
}

LocalDateTime ComputerClock::now()
{
    return at(m_utc());
}

qint64 ComputerClock::offsetMs(qint64 utc)
{
    const qint64 minute = floorDiv(utc, kMsPerMinute);
    // m_known is needed because minute 0 is a real minute. Any other minute, earlier or later,
    // replaces the single cached offset.
    if (!m_known || minute != m_minute) {
        // At the minute's start: a change of offset at this minute is already in force.
        m_offsetMs = qint64(m_offset(minute * kMsPerMinute)) * 1000;
        m_minute = minute;
        m_known = true;
    }
    return m_offsetMs;
}

LocalDateTime ComputerClock::at(qint64 utc)
{
    const qint64 local = utc + offsetMs(utc);
    // Rounding down keeps the rest within the day: local -1 is day -1 with 86399999 ms left.
    const qint64 day = floorDiv(local, kMsPerLocalDay);
    return {QDate(1970, 1, 1).addDays(day), QTime::fromMSecsSinceStartOfDay(int(local - day * kMsPerLocalDay))};
}

LocalDateTime computerNow()
{
    // Static, so the cached offset outlives the call.
    static ComputerClock clock;
    return clock.now();
}

} // namespace zorvex
