// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the sensor history for scripts: clocks with their rows, a range in time order, the
// summaries per local hour and day (summer time and a half-hour zone included), and the times
// the command line takes.
#include "history/historyquery.h"
#include "history/historystore.h"
#include "zonescope.h"

#include <QBuffer>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

using namespace zorvex;
using namespace zorvex::history;

namespace {


// Writes samples into a temporary SQLite database and reads them back as a stream, as summaries
// per local hour or day and as CSV; the parser for time arguments is tested without a database.
// Tests that depend on local time create a ZoneScope before the first call that uses the zone and
// keep it until they return. Instants are given in UTC, so an expected value stays fixed whichever
// zone is in force. Each test that stores rows has a database of its own, so the order of the
// tests does not matter.
qint64 utc(const char *iso)
{
    return QDateTime::fromString(QLatin1String(iso), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

// Only the time, the light and the pressure vary between rows; the other two readings are fixed.
// Pass std::nullopt for a reply without pressure, as leaving the argument out gives 1013.
SensorSample sample(qint64 ms, int light, std::optional<int> pressure = 1013)
{
    return SensorSample{ms, light, 20, 50, pressure};
}

// A fresh database with one clock already entered. Members are destroyed in reverse order, so dir
// has to stay above store: the store goes first and the directory with its file after it.
struct Db
{
    QTemporaryDir dir;
    HistoryStore store;
    qint64 clock = 0;
    Db()
    {
        store.open(dir.filePath(QStringLiteral("h.sqlite")));
        // The optional is dereferenced unchecked, so the store must have been opened before this
        // line.
        clock = *store.clockId({QStringLiteral("PZorvex 16F88"), QStringLiteral("V1"), QStringLiteral("1F")}, 0);
    }
};

} // namespace

class TstHistoryQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clocksAndRangesInOrder();
    void summaryPerLocalPeriod_data();
    void summaryPerLocalPeriod();
    void statsPerSensor();
    void timeArguments_data();
    void timeArguments();
    void csvLineIsTheExportsDialect();
};

void TstHistoryQuery::clocksAndRangesInOrder()
{
    Db db;
    QVERIFY(db.store.isWritable());
    // A different identity gives a second clock, whose rows must not appear when the first one is
    // read.
    const qint64 other = *db.store.clockId({QStringLiteral("POther"), QStringLiteral("V2"), QStringLiteral("01")}, 5);
    const qint64 t0 = utc("2026-06-01T10:00:00Z");
    // Rows stand 1.2 seconds apart, and the light equals the row's index.
    QList<SensorSample> rows;
    for (int i = 0; i < 100; ++i)
        rows.append(sample(t0 + i * 1200, i));
    QVERIFY(db.store.write(db.clock, rows));
    // This row has the same millisecond as the first clock's first row; times need to be distinct
    // only within one clock.
    QVERIFY(db.store.write(other, {sample(t0, 7)}));

    const QList<ClockListing> clocks = listClocks(db.store);
    QCOMPARE(clocks.size(), 2);
    // 100 rows and 1 row. Comparing the sum leaves open in which order the clocks are listed.
    QCOMPARE(clocks[0].rows + clocks[1].rows, 101);

    QList<qint64> times;
    // The callback returns true to go on. The range holds the rows with index 1 to 9, and the
    // return value is the number of rows handed over.
    const qint64 n = forEachSample(db.store, db.clock, t0 + 1200, t0 + 10 * 1200, [&](const SensorSample &s) {
        times.append(s.timeMs);
        return true;
    });
    QCOMPARE(n, 9); // [from, to): the first row and the tenth are outside
    QCOMPARE(times.first(), t0 + 1200);
    QCOMPARE(times.last(), t0 + 9 * 1200);
    QVERIFY(std::is_sorted(times.begin(), times.end()));
    // The callback ends the stream.
    int seen = 0;
    // The third call raises seen to 3 and returns false, so no fourth row is delivered although 97
    // more are stored.
    forEachSample(db.store, db.clock, 0, std::numeric_limits<qint64>::max(), [&](const SensorSample &) {
        return ++seen < 3;
    });
    QCOMPARE(seen, 3);
}

void TstHistoryQuery::summaryPerLocalPeriod_data()
{
    QTest::addColumn<QByteArray>("tz");
    // The period is passed as an int and cast back in the test, so the enum needs no registration
    // with Qt's meta-type system.
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("from"); // UTC
    QTest::addColumn<int>("hours");    // rows every 10 min for this many hours
    // The lengths are minutes of real time, not differences on the local clock, so a day can have
    // 23 * 60 or 25 * 60.
    QTest::addColumn<QList<qint64>>("lengthsMin"); // each period's length, in order
    const auto hours = [](int n, qint64 len) { return QList<qint64>(n, len); };
    QTest::newRow("UTC hours") << zorvex::zone::utc << int(Period::Hour) << "2026-06-01T00:00:00Z" << 3
                               << hours(3, 60);
    // Europe/Berlin, 29 March 2026: 02:00 becomes 03:00, the day has 23 hours.
    QTest::newRow("Berlin spring day") << zorvex::zone::berlin << int(Period::Day)
                                       << "2026-03-28T23:00:00Z" << 23 << QList<qint64>{23 * 60};
    // 25 October 2026: 03:00 goes back to 02:00; the day has 25 hours, and the hour 02:00 is
    // two periods.
    QTest::newRow("Berlin autumn day") << zorvex::zone::berlin << int(Period::Day)
                                       << "2026-10-24T22:00:00Z" << 25 << QList<qint64>{25 * 60};
    // 23:00 UTC is 01:00 in summer time. The three hours are 01:00, 02:00 in summer time and 02:00
    // in winter time; grouping by the local hour's number alone would merge the last two into one
    // of 120 minutes.
    QTest::newRow("Berlin autumn hours") << zorvex::zone::berlin << int(Period::Hour)
                                         << "2026-10-24T23:00:00Z" << 3 << hours(3, 60);
    // India is 5:30 ahead: its hours begin at half past UTC.
    QTest::newRow("Kolkata hours") << QByteArray("IST-5:30") << int(Period::Hour)
                                   << "2026-06-01T00:30:00Z" << 2 << hours(2, 60);
    // Lord Howe moves by half an hour (10:30 to 11:00 on 4 October 2026, at 02:00 local):
    // the hour that holds the change is half as long.
    QTest::newRow("Lord Howe spring hours") << zorvex::zone::lordHowe << int(Period::Hour)
                                            << "2026-10-03T14:30:00Z" << 2 << QList<qint64>{60, 30, 60};
}

void TstHistoryQuery::summaryPerLocalPeriod()
{
    QFETCH(QByteArray, tz);
    QFETCH(int, period);
    QFETCH(QString, from);
    QFETCH(int, hours);
    QFETCH(QList<qint64>, lengthsMin);
    // Has to come before summarize() and before the local times are worked out below, as both
    // depend on the zone in force.
    ZoneScope zone(tz);
    Db db;
    const qint64 start = QDateTime::fromString(from, Qt::ISODate).toMSecsSinceEpoch();
    QList<SensorSample> rows;
    // Six rows an hour, each one second past a multiple of ten minutes from the start, so none
    // lies exactly on a period's edge.
    for (int i = 0; i < hours * 6; ++i)
        rows.append(sample(start + qint64(i) * 600'000 + 1000, i % 200));
    QVERIFY(db.store.write(db.clock, rows));
    QList<PeriodSummary> periods;
    // Unlike the callback of forEachSample(), this one returns nothing and cannot end the run. The
    // result counts periods, not rows.
    const qint64 n = summarize(db.store, db.clock, Period(period), 0, std::numeric_limits<qint64>::max(),
                               [&](const PeriodSummary &p) { periods.append(p); });
    QCOMPARE(n, qint64(periods.size()));
    QList<qint64> lengths;
    qint64 total = 0;
    for (const PeriodSummary &p : periods) {
        // The length comes from the period's bounds, not from the rows in it. In the Lord Howe
        // case the rows end 20 minutes into the third period, which still counts 60 minutes.
        lengths.append((p.endMs - p.startMs) / 60'000);
        total += p.rows;
        // A period begins at its local hour or midnight.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(p.startMs);
        // Minutes are not checked, because the shortened Lord Howe hour begins at 02:30.
        QCOMPARE(local.time().second(), 0);
        if (Period(period) == Period::Day)
            QCOMPARE(local.time(), QTime(0, 0));
    }
    // A row lost at an edge or counted in two periods would change this sum.
    QCOMPARE(total, qint64(rows.size()));
    QCOMPARE(lengths, lengthsMin);
    // Periods follow each other without a gap.
    for (int i = 1; i < periods.size(); ++i)
        QCOMPARE(periods[i].startMs, periods[i - 1].endMs);
}

void TstHistoryQuery::statsPerSensor()
{
    ZoneScope zone(zorvex::zone::utc);
    Db db;
    // The last sample comes exactly one hour after t0, at 11:00:00.000, and belongs to the second
    // period: a period includes its start and not its end.
    const qint64 t0 = utc("2026-06-01T10:00:00Z");
    // Pressure missing from one reply: it counts for the others, not for pressure.
    QVERIFY(db.store.write(db.clock, {sample(t0, 10, 1000), sample(t0 + 1000, 30, std::nullopt),
                                      sample(t0 + 2000, 20, 1010), sample(t0 + 3'600'000, 5, 990)}));
    QList<PeriodSummary> periods;
    summarize(db.store, db.clock, Period::Hour, 0, std::numeric_limits<qint64>::max(),
              [&](const PeriodSummary &p) { periods.append(p); });
    QCOMPARE(periods.size(), 2);
    const PeriodSummary &first = periods[0];
    QCOMPARE(first.rows, 3);
    // The array is indexed by the Sensor enum, hence the cast.
    const SensorStats &light = first.sensors[size_t(Sensor::Light)];
    QCOMPARE(light.count, 3);
    QCOMPARE(light.min, 10);
    QCOMPARE(light.max, 30);
    // (10 + 30 + 20) / 3. The largest value is in the middle and the smallest first, so taking the
    // last row for either would fail.
    QCOMPARE(light.mean, 20.0);
    const SensorStats &pressure = first.sensors[size_t(Sensor::Pressure)];
    QCOMPARE(pressure.count, 2);
    // (1000 + 1010) / 2. Counting the missing value as zero would give 670.
    QCOMPARE(pressure.mean, 1005.0);
    QCOMPARE(periods[1].sensors[size_t(Sensor::Light)].min, 5);
}

void TstHistoryQuery::timeArguments_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("expectedUtc"); // empty: relative to now
    QTest::addColumn<qint64>("back");         // for relative ones
    // The Z in the text wins over the local zone, here Berlin.
    QTest::newRow("with Z") << zorvex::zone::berlin << "2026-06-01T10:00:00Z" << true << "2026-06-01T10:00:00Z" << qint64(0);
    QTest::newRow("with offset") << zorvex::zone::utc << "2026-06-01T12:00:00+02:00" << true << "2026-06-01T10:00:00Z" << qint64(0);
    QTest::newRow("local summer") << zorvex::zone::berlin << "2026-06-01T12:00" << true << "2026-06-01T10:00:00Z" << qint64(0);
    // A space may stand for the T, and .5 is a fraction of a second, so 500 ms. In winter Berlin
    // is one hour ahead, in the row above two.
    QTest::newRow("local winter, space") << zorvex::zone::berlin << "2026-01-01 12:00:30.5" << true << "2026-01-01T11:00:30.500Z" << qint64(0);
    // New York is four hours behind UTC in June, so its midnight is 04:00 UTC.
    QTest::newRow("date alone: local midnight") << zorvex::zone::newYork << "2026-06-01" << true << "2026-06-01T04:00:00Z" << qint64(0);
    // The clock goes from 02:00 to 03:00 that night; a time that does not exist is refused and not
    // moved to a neighbouring one.
    QTest::newRow("in the spring gap") << zorvex::zone::berlin << "2026-03-29T02:30:00" << false << "" << qint64(0);
    QTest::newRow("7 days back") << zorvex::zone::utc << "-7d" << true << "" << qint64(7 * 86'400'000LL);
    QTest::newRow("24 hours back") << zorvex::zone::utc << "-24h" << true << "" << qint64(86'400'000LL);
    QTest::newRow("90 seconds back") << zorvex::zone::utc << "-90s" << true << "" << qint64(90'000);
    QTest::newRow("forward is no time back") << zorvex::zone::utc << "+7d" << false << "" << qint64(0);
    QTest::newRow("unit missing") << zorvex::zone::utc << "-7" << false << "" << qint64(0);
    QTest::newRow("words") << zorvex::zone::utc << "yesterday" << false << "" << qint64(0);
    QTest::newRow("month 13") << zorvex::zone::utc << "2026-13-01T00:00:00Z" << false << "" << qint64(0);
    // The whole text has to be a time; a valid beginning is not enough.
    QTest::newRow("trailing text") << zorvex::zone::utc << "2026-06-01T10:00:00Zjunk" << false << "" << qint64(0);
}

void TstHistoryQuery::timeArguments()
{
    QFETCH(QByteArray, tz);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, expectedUtc);
    QFETCH(qint64, back);
    ZoneScope zone(tz);
    // A fixed "now" makes the relative rows exact: "-7d" has to give 2026-07-08T08:00:00Z.
    const qint64 now = utc("2026-07-15T08:00:00Z");
    const std::optional<qint64> parsed = parseTimeArgument(text, now);
    QCOMPARE(parsed.has_value(), valid);
    // A refused text leaves the optional empty, and dereferencing it below would be undefined.
    if (!valid)
        return;
    // An empty expectedUtc marks a relative argument, whose result is counted back from now.
    if (expectedUtc.isEmpty())
        QCOMPARE(*parsed, now - back);
    else
        QCOMPARE(*parsed, QDateTime::fromString(expectedUtc, Qt::ISODateWithMs).toMSecsSinceEpoch());
}

void TstHistoryQuery::csvLineIsTheExportsDialect()
{
    // The same header and line as the window's export writes.
    QTemporaryDir dir;
    HistoryStore store;
    store.open(dir.filePath(QStringLiteral("h.sqlite")));
    const qint64 clock = *store.clockId({QStringLiteral("P"), QStringLiteral("V"), QStringLiteral("00")}, 0);
    // A negative reading and a missing pressure are the cases where the line's form could go
    // wrong.
    const SensorSample s{utc("2026-12-21T05:01:54.123Z"), 12, -3, 45, std::nullopt};
    QVERIFY(store.write(clock, {s}));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The result is the number of rows written, without the header.
    QCOMPARE(store.exportCsv(clock, 0, std::numeric_limits<qint64>::max(), &buffer), 1);
    // The export is compared with csvLine(), and csvLine() with fixed text below, so the two
    // cannot drift apart or change together unnoticed. The missing pressure leaves an empty field
    // after the last comma, and the line ends in CR LF.
    QCOMPARE(buffer.data(), QByteArray(kCsvHeader) + csvLine(isoUtcMs(s.timeMs), s));
    QCOMPARE(csvLine(isoUtcMs(s.timeMs), s), QByteArray("2026-12-21T05:01:54.123Z,12,-3,45,\r\n"));
}

// Runs with a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(TstHistoryQuery)
#include "tst_history_query.moc"
