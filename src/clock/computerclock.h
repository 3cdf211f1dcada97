// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QTime>

#include <functional>

// The computer's local date and time, shown beside the clock's after every date and time
// reply. Reading it through QDate/QTime::currentDate/currentTime costs about 3 us a call here:
// without TZ in the environment, glibc looks at /etc/localtime again on every conversion. The
// offset from UTC can only change at a whole minute (time zones and their changes fall on
// minutes), so it is looked up once per minute and the rest is arithmetic on the system clock.
namespace zorvex {

struct LocalDateTime
{
    QDate date;
    QTime time;
};

class ComputerClock
{
public:
    // Milliseconds since the epoch, UTC.
    using UtcSource = std::function<qint64()>;
    // Seconds east of UTC in force at the given UTC millisecond.
    using OffsetSource = std::function<int(qint64)>;

    // The system's clock and time zone.
    ComputerClock();
    ComputerClock(UtcSource utc, OffsetSource offset);

    LocalDateTime now();

    // The same reading in pieces, for setting the clock at a chosen moment: the UTC
    // milliseconds now, the offset in force at a moment (ms), and the local date and time then.
    qint64 utcMs() { return m_utc(); }
    qint64 offsetMs(qint64 utcMs);
    LocalDateTime at(qint64 utcMs);

    // The system zone's offset from UTC at a moment, in seconds east (TZ, else /etc/localtime):
    // the offset source of the system's clock.
    static int systemOffsetSeconds(qint64 utcMs);

private:
    UtcSource m_utc;
    OffsetSource m_offset;
    qint64 m_minute = 0;
    qint64 m_offsetMs = 0;
    bool m_known = false;
};

// The window's shared reading of the computer's clock.
LocalDateTime computerNow();

} // namespace zorvex
