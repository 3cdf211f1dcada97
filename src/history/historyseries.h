// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a chart of the history window draws for a range: the rows (or the per-minute or
// per-hour rollups, for a long range) reduced to at most two points per pixel column, the
// minimum and the maximum, so that a one-minute spike in a year's view stays visible; and cut
// into segments where the panel was not recording, so that a gap is drawn as a gap.

#include "historystore.h"

#include <QList>
#include <QPointF>

#include <array>

namespace zorvex {

// The table a range of spanMs is read from for a chart of `columns` pixel columns: the
// coarsest whose period still fits into one column.
Resolution resolutionFor(qint64 spanMs, int columns);

// Two entries further apart than this are not joined by a line. Between measurements the
// poll may stall for the reading of forty alarms (about 8 s), so 30 s for the rows; for the
// rollups two and a half periods.
qint64 gapThresholdMs(Resolution resolution);

struct ChartSeries
{
    // Per sensor, the segments of the line, x in milliseconds since the epoch.
    std::array<QList<QList<QPointF>>, SensorCount> segments;
    qint64 entries = 0; // rows or rollups read
};

// entries oldest first, as HistoryStore::ranges() returns them.
ChartSeries reduceForChart(const QList<SampleRange> &entries, qint64 fromMs, qint64 toMs,
                           int columns, qint64 gapMs);

} // namespace zorvex
