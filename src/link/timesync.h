// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portsettings.h"

#include <QString>
#include <QtGlobal>

// Setting the clock from the computer's clock. A "s" command sets the clock's seconds to zero
// of the second it carries at the moment its last character arrives, so the tick that writes
// it is moved: it writes just before a second boundary of the computer's clock, earlier by the
// time the characters take on the line and a little lead, and carries the second that begins
// at the boundary. The moved tick looks at the clock again before it writes.
// A "b" command carries the date of the moment it arrives; one that would arrive within half
// a second of midnight is moved to half a second after it, so a clock whose time is right
// takes it on the day it is in.
//
// Everything here is plain arithmetic on milliseconds since the epoch (UTC) and the local
// offset; the clock is whatever ComputerTime the link is given.
namespace zorvex {

// What a command carrying the computer's time or date sets at the clock.
enum class ClockSetting { None, Date, Time };

// The time one character takes on the line: a start bit, the data bits, the parity bit when
// there is one, and the stop bits, at the port's rate. 9600 baud, 8N1: 1041.7 us.
qint64 characterTimeUs(const PortSettings &settings);
// characters of them, rounded to the millisecond: "s093015" at 9600 8N1 takes 7 ms (7.29).
qint64 lineTimeMs(const PortSettings &settings, int characters);

// Floor division: moments before 1970 still belong to the second, minute or day before.
constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

inline constexpr qint64 kMsPerSecond = 1000;
inline constexpr qint64 kMsPerLocalDay = 24 * 60 * 60 * 1000;
// A "b" command arriving closer to local midnight than this is moved to this long after it.
inline constexpr qint64 kDateMidnightMarginMs = 500;

// When a command goes to the port and when its last character reaches the clock, both in
// milliseconds since the epoch (UTC).
struct TimedWrite
{
    qint64 writeAtMs = 0;
    qint64 arrivalMs = 0;
};

// A "s" command is written this much earlier than its line time alone would say: the moved
// tick fires a little late (the event loop rounds its wait up to a millisecond, then wakes),
// the computer's clock is read in whole milliseconds (on average half a millisecond behind),
// the write goes out from the event loop's next pass, and the line time is rounded down
// (7.29 ms to 7). Together about 1.5 ms: bench_timesync found the clock that much behind in
// the median without the lead, 0.1 to 0.25 ms ahead with it (1 ms left it 0.8 ms behind).
inline constexpr qint64 kTimeWriteLeadMs = 2;
// The moved tick writes when the last character, written now, arrives on a second boundary as
// planned: from kTimeWriteLeadMs before it to this long after it. A tick that fired later, or a
// computer clock stepped meanwhile (NTP), plans the write again, once.
inline constexpr qint64 kTimeWriteToleranceMs = 5;

// The write of a "s" command for a tick due at tickMs: its arrival is the first whole second
// at or after tickMs + lineMs + kTimeWriteLeadMs, its write lineMs + kTimeWriteLeadMs before
// that. The write is never more than a second after tickMs. (Local offsets are whole minutes,
// so the computer's local seconds begin at the UTC ones.)
TimedWrite planTimeWrite(qint64 tickMs, qint64 lineMs);
// Whether a "s" command written at nowMs arrives on a second boundary, within the margins
// above: then it is written at once.
bool timeWriteOnTime(qint64 nowMs, qint64 lineMs);
// The write of a "b" command for a tick due at tickMs, the local offset localOffsetMs in
// force: at once, unless it would arrive within kDateMidnightMarginMs of local midnight; then
// it arrives kDateMidnightMarginMs after midnight (a move of at most a second).
TimedWrite planDateWrite(qint64 tickMs, qint64 lineMs, qint64 localOffsetMs);

// The second the clock should start when a command's last character arrives at arrivalMs:
// the nearest whole second, in ms since the epoch. A tick that fires a little late still sets
// the second that began at the boundary.
qint64 nearestSecond(qint64 arrivalMs);
// The local day number (days since 1970-01-01 in local time) of a moment.
qint64 localDay(qint64 utcMs, qint64 localOffsetMs);

// The computer's clock as the link sees it, and the commands that carry its date and time.
// The window gives the link one over the computer's own clock; the tests give it one over a
// clock of their own.
class ComputerTime
{
public:
    virtual ~ComputerTime() = default;
    // Milliseconds since the epoch, UTC.
    virtual qint64 utcNowMs() = 0;
    // The local offset from UTC in force at a moment, in milliseconds.
    virtual qint64 localOffsetMs(qint64 utcMs) = 0;
    // The command that sets `setting` to the computer's local date or time at `utcMs`.
    virtual QString command(ClockSetting setting, qint64 utcMs) = 0;
};

} // namespace zorvex
