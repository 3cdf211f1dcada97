// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading the sensor history for scripts: the clocks with their row counts, the measurements
// of a range streamed in time order, and a summary per hour or day. Everything streams from
// a forward-only query, so memory does not grow with the range. Plain functions over an open
// HistoryStore (read-only is enough); no widgets, no port.

#include "historystore.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace zorvex::history {

// The header and one line of the one CSV dialect of every export (the history window's,
// zorvex-clock-ctl measure --csv and history export): RFC 4180, CR LF line ends, the time as
// ISO 8601 with its offset ("2026-12-21T05:01:54.123Z" for stored rows, which are UTC),
// an empty field for a reading the reply did not carry.
using zorvex::kCsvHeader;
QByteArray csvLine(const QString &time, const SensorSample &sample);

struct ClockListing
{
    ClockRow clock;
    qint64 rows = 0;
};
QList<ClockListing> listClocks(const HistoryStore &store);

// The newest clock (the one seen last), if any.
std::optional<qint64> newestClock(const HistoryStore &store);

// Calls each for every row of clockId with fromMs <= time_ms < toMs, oldest first, until it
// returns false. Returns the number of rows handed over, -1 on a database error.
qint64 forEachSample(const HistoryStore &store, qint64 clockId, qint64 fromMs, qint64 toMs,
                     const std::function<bool(const SensorSample &)> &each);

// One period (an hour or a local day) of a summary.
struct SensorStats
{
    qint64 count = 0; // rows that carried the value
    int min = 0;
    int max = 0;
    double mean = 0;
};
struct PeriodSummary
{
    qint64 startMs = 0; // the period's first millisecond (local time's hour or midnight)
    qint64 endMs = 0;   // the next period's first millisecond
    qint64 rows = 0;
    std::array<SensorStats, SensorCount> sensors{};
};
enum class Period { Hour, Day };

// Periods of local time (a day of 23 or 25 hours across a change of summer time; an hour of
// a zone half an hour off UTC starts at :30 UTC). Periods without rows are left out.
// Returns the number of periods, -1 on a database error.
qint64 summarize(const HistoryStore &store, qint64 clockId, Period period, qint64 fromMs,
                 qint64 toMs, const std::function<void(const PeriodSummary &)> &each);

// The first millisecond of the local hour or day that holds timeMs, and of the next.
std::pair<qint64, qint64> localPeriod(Period period, qint64 timeMs);

// A time given on the command line: ISO 8601 with or without an offset (local time without),
// a date alone (its local midnight), or a time back from now: "-7d", "-24h", "-30m", "-90s".
std::optional<qint64> parseTimeArgument(const QString &text, qint64 nowMs);

} // namespace zorvex::history
