// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesync.h"

namespace zorvex {

// Works out how long characters take on the line and from that when a command must be written to
// arrive at the right moment. Line time feeds the planning functions, which fix the arrival first
// and subtract the line time to get the write. The arithmetic is in whole numbers, with floor
// division so that moments before 1970 round the same way.
qint64 characterTimeUs(const PortSettings &settings)
{
    const int rate = settings.bitsPerSecond() > 0 ? settings.bitsPerSecond() : 9600;
    const int data = 5 + int(settings.DataBits);
    const int parity = settings.Parity == prNone ? 0 : 1;
    // In half bits: "1.5" gives one and a half stop bits only with 5 data bits; with more the
    // port sends two (docs/notes/serial-ports.md).
    const int stopHalves = settings.StopBits == sbOneStopBit                   ? 2
                           : settings.StopBits == sbOne5StopBits && data == 5 ? 3
                                                                               : 4;
    // For 9600 8N1 this is 2 * 9 + 2 = 20 half bits, which the next line rounds to 1042 us.
    const qint64 halfBits = 2 * (1 + data + parity) + stopHalves;
    return (halfBits * 1000000 + rate) / (2 * qint64(rate));
}

qint64 lineTimeMs(const PortSettings &settings, int characters)
{
    return (characterTimeUs(settings) * characters + 500) / 1000;
}

TimedWrite planTimeWrite(qint64 tickMs, qint64 lineMs)
{
    const qint64 ahead = lineMs + kTimeWriteLeadMs;
    // Adding 999 before the floor rounds up: tick 10300 with a 7 ms line gives boundary 11000 and
    // write 10991.
    const qint64 boundary = floorDiv(tickMs + ahead + kMsPerSecond - 1, kMsPerSecond) * kMsPerSecond;
    return {boundary - ahead, boundary};
}

bool timeWriteOnTime(qint64 nowMs, qint64 lineMs)
{
    const qint64 arrival = nowMs + lineMs;
    const qint64 afterBoundary = arrival - nearestSecond(arrival);
    return afterBoundary >= -kTimeWriteLeadMs && afterBoundary <= kTimeWriteToleranceMs;
}

TimedWrite planDateWrite(qint64 tickMs, qint64 lineMs, qint64 localOffsetMs)
{
    const qint64 arrival = tickMs + lineMs;
    const qint64 local = arrival + localOffsetMs;
    // Midnight is found in local time, so both moved targets subtract the offset again to return
    // to UTC.
    const qint64 dayStart = floorDiv(local, kMsPerLocalDay) * kMsPerLocalDay;
    const qint64 intoDay = local - dayStart;
    qint64 target = arrival;
    if (intoDay < kDateMidnightMarginMs)
        target = dayStart + kDateMidnightMarginMs - localOffsetMs;
    else if (intoDay >= kMsPerLocalDay - kDateMidnightMarginMs)
        target = dayStart + kMsPerLocalDay + kDateMidnightMarginMs - localOffsetMs;
    return {target - lineMs, target};
}

qint64 nearestSecond(qint64 arrivalMs)
{
    // A tie goes to the later second: 1500 gives 2000.
    return floorDiv(arrivalMs + kMsPerSecond / 2, kMsPerSecond) * kMsPerSecond;
}

qint64 localDay(qint64 utcMs, qint64 localOffsetMs)
{
    return floorDiv(utcMs + localOffsetMs, kMsPerLocalDay);
}

} // namespace zorvex
