// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "historyseries.h"

namespace zorvex {

// Picks how finely history is read for a chart and thins the entries read to what its columns can
// show. resolutionFor() names the table and gapThresholdMs() the distance at which a line breaks;
// reduceForChart() takes such a distance as gapMs and passes once over the entries, keeping a
// minimum and a maximum per sensor until the column changes or a gap comes. A day over 1000
// columns gives 86'400 ms a column, so the minute rollups are chosen.
Resolution resolutionFor(qint64 spanMs, int columns)
{
    const qint64 column = spanMs / std::max(columns, 1);
    if (column >= resolutionMs(Resolution::Hour))
        return Resolution::Hour;
    if (column >= resolutionMs(Resolution::Minute))
        return Resolution::Minute;
    return Resolution::Raw;
}

qint64 gapThresholdMs(Resolution resolution)
{
    if (resolution == Resolution::Raw)
        return 30'000;
    // Multiplied before the division, so the half period is kept: 150'000 ms for minutes,
    // 9'000'000 ms for hours.
    return resolutionMs(resolution) * 5 / 2;
}

ChartSeries reduceForChart(const QList<SampleRange> &entries, qint64 fromMs, qint64 toMs,
                           int columns, qint64 gapMs)
{
    ChartSeries out;
    out.entries = entries.size();
    // At least 1, since the index below is divided by it and a short range could give 0.
    const qint64 bucket = std::max<qint64>(1, (toMs - fromMs) / std::max(columns, 1));

    struct Column
    {
        bool any = false;
        int min = 0, max = 0;
        qint64 minAt = 0, maxAt = 0;
    };
    std::array<Column, SensorCount> column{};
    std::array<bool, SensorCount> startNew{};
    startNew.fill(true);
    qint64 current = std::numeric_limits<qint64>::min();

    auto flush = [&] {
        for (int s = 0; s < SensorCount; ++s) {
            Column &c = column[s];
            if (!c.any)
                continue;
            QList<QList<QPointF>> &segments = out.segments[s];
            if (startNew[s] || segments.isEmpty()) {
                segments.append(QList<QPointF>());
                startNew[s] = false;
            }
            QList<QPointF> &line = segments.last();
            // Points go out in time order, so the line does not run backwards inside a column; a
            // flat column needs one point.
            if (c.min == c.max) {
                line.append(QPointF(double(c.minAt), c.min));
            } else if (c.minAt <= c.maxAt) {
                line.append(QPointF(double(c.minAt), c.min));
                line.append(QPointF(double(c.maxAt), c.max));
            } else {
                line.append(QPointF(double(c.maxAt), c.max));
                line.append(QPointF(double(c.minAt), c.min));
            }
            c = Column{};
        }
    };

    bool first = true;
    qint64 previous = 0;
    for (const SampleRange &e : entries) {
        // Flushed before the column is compared, so entries on both sides of a gap end up in
        // separate segments even within one column.
        if (!first && e.startMs - previous > gapMs) {
            flush();
            startNew.fill(true);
        }
        first = false;
        previous = e.startMs;
        const qint64 index = (e.startMs - fromMs) / bucket;
        if (index != current) {
            flush();
            current = index;
        }
        for (int s = 0; s < SensorCount; ++s) {
            if (!e.min[s])
                continue;
            Column &c = column[s];
            if (!c.any || *e.min[s] < c.min) {
                c.min = *e.min[s];
                c.minAt = e.startMs;
            }
            if (!c.any || *e.max[s] > c.max) {
                c.max = *e.max[s];
                c.maxAt = e.startMs;
            }
            c.any = true;
        }
    }
    flush();
    return out;
}

} // namespace zorvex
