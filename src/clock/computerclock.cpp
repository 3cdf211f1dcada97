#include "computerclock.h"

#include <QDateTime>

namespace zorvex {

namespace {

constexpr qint64 kMsPerMinute = 60 * 1000;
constexpr qint64 kMsPerDay = 24 * 60 * kMsPerMinute;

// Floor division: times before 1970 are negative and still belong to the minute before.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

ComputerClock::ComputerClock()
    : ComputerClock([] { return QDateTime::currentMSecsSinceEpoch(); },
                    [](qint64 utcMs) { return QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc(); })
{
}

ComputerClock::ComputerClock(UtcSource utc, OffsetSource offset)
    : m_utc(std::move(utc))
    , m_offset(std::move(offset))
{
}

LocalDateTime ComputerClock::now()
{
    return at(m_utc());
}

qint64 ComputerClock::offsetMs(qint64 utc)
{
    const qint64 minute = floorDiv(utc, kMsPerMinute);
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
    const qint64 day = floorDiv(local, kMsPerDay);
    return {QDate(1970, 1, 1).addDays(day), QTime::fromMSecsSinceStartOfDay(int(local - day * kMsPerDay))};
}

LocalDateTime computerNow()
{
    static ComputerClock clock;
    return clock.now();
}

} // namespace zorvex
