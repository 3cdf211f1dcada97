// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The history window over a range coarse enough to be drawn from the hour rollups, while a
// panel records into the file: the hour in progress has no hour row yet, so its ended minutes
// come from the minute rollups and the minute in progress from the rows.

#include "testmain.h"

#include "history/historystore.h"
#include "ui/history/historywindow.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zorvex;

namespace {

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

const ClockIdentity Clock{str("PZorvex clock base 16F88"), str("V3.09 simulated"), str("1d")};

// 2026-12-21 00:00:00 UTC.
constexpr qint64 Day = 1'797'811'200'000;
constexpr qint64 Minute = 60'000;
constexpr qint64 Hour = 3'600'000;

std::pair<double, double> lightRange(const HistoryWindow &w)
{
    double lo = 1e9, hi = -1e9;
    for (const auto &segment : w.shown().segments[0])
        for (const QPointF &p : segment) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
    return {lo, hi};
}

} // namespace

class TestHistoryWindowHours : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Five hours of rows up to 05:50:30, written by a store that stays open as a recording
    // panel's does: hour rows up to 04:00, minute rows up to 05:49. A high in the ended minute
    // 05:20 and a low in the minute in progress both show in a 100-day view, which reads the
    // hour in progress from its minutes, not from its three thousand rows.
    void hourInProgress()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(str("history.sqlite"));
        const qint64 end = Day + 5 * Hour + 50 * Minute + 30'000;
        const qint64 high = Day + 5 * Hour + 20 * Minute + 12'000;
        const qint64 low = Day + 5 * Hour + 50 * Minute + 12'000;
        HistoryStore recording;
        QCOMPARE(recording.open(path).state, HistoryStore::State::ReadWrite);
        const qint64 id = *recording.clockId(Clock, Day);
        QList<SensorSample> batch;
        int i = 0;
        for (qint64 t = Day; t < end; t += 1200, ++i) {
            batch.append({t, t == high ? 255 : t == low ? 0 : 100 + i % 20, 21, 45, 1013});
            if (batch.size() == 100) {
                QVERIFY(recording.write(id, batch));
                batch.clear();
            }
        }
        QVERIFY(recording.write(id, batch));
        QVERIFY(recording.ranges(id, Resolution::Hour, Day + 5 * Hour, end).isEmpty());
        QCOMPARE(recording.ranges(id, Resolution::Minute, Day + 5 * Hour, end).size(), 50);

        HistoryWindow w(path, nullptr);
        w.resize(900, 800);
        w.show();
        QVERIFY(w.waitPainted(10000));
        w.showSpan(end - 100 * 86'400'000LL, end + Minute);
        QVERIFY(w.waitPainted(10000));
        QCOMPARE(w.clockId(), std::optional<qint64>(id));
        QCOMPARE(lightRange(w), (std::pair<double, double>(0, 255)));
        // Four hour rows, the 109 minutes after them and the rows of the last two minutes.
        QVERIFY2(w.shown().entries < 300, qPrintable(QString::number(w.shown().entries)));
    }
};

ZORVEX_TEST_MAIN(TestHistoryWindowHours)
#include "tst_history_window_hours.moc"
