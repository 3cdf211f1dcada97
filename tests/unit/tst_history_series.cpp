// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a chart draws for a range: at most two points per pixel column holding its minimum
// and maximum, so a short spike survives any reduction; a new segment where the panel was not
// recording; the table a range is read from.

#include "history/historyseries.h"

#include <QTest>

using namespace zorvex;

namespace {

SampleRange entry(qint64 t, int light, std::optional<int> pressure = 1013)
{
    SampleRange r;
    r.startMs = t;
    r.count = 1;
    r.min = {light, 21, 45, pressure};
    r.max = r.min;
    return r;
}

double maxOf(const QList<QList<QPointF>> &segments, double *minimum = nullptr)
{
    double hi = -1e9, lo = 1e9;
    for (const auto &segment : segments)
        for (const QPointF &p : segment) {
            hi = std::max(hi, p.y());
            lo = std::min(lo, p.y());
        }
    if (minimum)
        *minimum = lo;
    return hi;
}

qsizetype points(const QList<QList<QPointF>> &segments)
{
    qsizetype n = 0;
    for (const auto &segment : segments)
        n += segment.size();
    return n;
}

} // namespace

class TestHistorySeries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A spike of one row (high or low) among 200 000 rows stays in a chart of 500 columns,
    // which draws at most two points per column.
    void spikeSurvives_data()
    {
        QTest::addColumn<int>("spike");
        QTest::addColumn<int>("at");
        QTest::newRow("high, inside a column") << 255 << 100'123;
        QTest::newRow("low, first row") << 0 << 0;
        QTest::newRow("high, last row") << 250 << 199'999;
        QTest::newRow("low, column edge") << 3 << 400;
    }
    void spikeSurvives()
    {
        QFETCH(int, spike);
        QFETCH(int, at);
        QList<SampleRange> entries;
        const qint64 from = 1'000'000;
        for (int i = 0; i < 200'000; ++i)
            entries.append(entry(from + i * 1200LL, i == at ? spike : 100 + i % 20));
        const qint64 to = from + 200'000LL * 1200;
        const ChartSeries series = reduceForChart(entries, from, to, 500, 30'000);
        QCOMPARE(series.segments[0].size(), 1);
        QVERIFY(points(series.segments[0]) <= 2 * 500 + 2);
        double lo = 0;
        const double hi = maxOf(series.segments[0], &lo);
        QCOMPARE(spike > 100 ? hi : lo, double(spike));
        QCOMPARE(spike > 100 ? lo : hi, spike > 100 ? 100.0 : 119.0);
        // x in order within the segment
        const QList<QPointF> &line = series.segments[0].first();
        for (qsizetype i = 1; i < line.size(); ++i)
            QVERIFY(line[i].x() >= line[i - 1].x());
    }

    // A pause longer than the threshold starts a new segment for every sensor; a reply without
    // the pressure leaves a hole in that sensor's points only.
    void gapsSplit()
    {
        QList<SampleRange> entries;
        const qint64 from = 0;
        for (int i = 0; i < 100; ++i)
            entries.append(entry(i * 1200, 50));
        entries.append(entry(100 * 1200 + 31'000, 60, std::nullopt)); // after a gap, no pressure
        for (int i = 0; i < 10; ++i)
            entries.append(entry(100 * 1200 + 32'000 + i * 1200, 70));
        const ChartSeries series = reduceForChart(entries, from, 300'000, 10'000, 30'000);
        QCOMPARE(series.segments[0].size(), 2);
        QCOMPARE(series.segments[3].size(), 2);
        QCOMPARE(points(series.segments[0]), 111);
        QCOMPARE(points(series.segments[3]), 110);
        QCOMPARE(series.segments[0][1].first().y(), 60.0);
        QCOMPARE(series.segments[3][1].first().x(), double(100 * 1200 + 32000));
        // A threshold above that pause (32.2 s): one segment.
        const ChartSeries joined = reduceForChart(entries, from, 300'000, 10'000, 33'000);
        QCOMPARE(joined.segments[0].size(), 1);
    }

    void resolutionForSpan_data()
    {
        QTest::addColumn<qint64>("span");
        QTest::addColumn<int>("resolution");
        const qint64 hour = 3'600'000;
        QTest::newRow("hour") << hour << int(Resolution::Raw);
        QTest::newRow("day") << 24 * hour << int(Resolution::Minute);
        QTest::newRow("30 days") << 720 * hour << int(Resolution::Minute);
        QTest::newRow("year") << 8760 * hour << int(Resolution::Hour);
    }
    void resolutionForSpan()
    {
        QFETCH(qint64, span);
        QFETCH(int, resolution);
        QCOMPARE(int(resolutionFor(span, 1000)), resolution);
    }
};

QTEST_GUILESS_MAIN(TestHistorySeries)
#include "tst_history_series.moc"
