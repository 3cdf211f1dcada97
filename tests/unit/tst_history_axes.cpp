// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The history charts' axis rules on their own: value ticks at 1, 2 or 5 times a power of ten
// for tiny, huge, negative and flat readings; time ticks on the zone's whole minutes, hours,
// days and months (not counted back from the range's end), the date where a range crosses
// midnight, the days summer time begins and ends; the zone's name; the export names.

#include "testmain.h"

#include "ui/history/historyaxes.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

using namespace zorvex;

namespace {

// Feeds ranges of readings and of time to the axis and export helpers and compares the ticks, zone
// names, file names and captions that come back. Most tests are pairs: the slot ending in _data
// fills a table, and the slot it is named after runs once for each row and fetches the columns by
// name. Times are written as wall-clock text and turned into milliseconds since the epoch in a
// named zone before they reach the function under test. Tick labels are joined into one string, so
// a single comparison covers their text, number and order. The tests share no state.
QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// Takes an IANA id. An unknown id gives an invalid QTimeZone without any error at this point.
QTimeZone zone(const char *name)
{
    return QTimeZone(QByteArray(name));
}

// "2026-03-29 01:30" in zone.
qint64 at(const char *local, const char *zoneName)
{
    // The seconds are part of the format: text without them does not parse and gives an invalid
    // QDateTime.
    const QDateTime t = QDateTime::fromString(str(local), str("yyyy-MM-dd HH:mm:ss"));
    // Only the date and the time of day are carried over into the named zone. "2026-06-10
    // 14:23:17" in Europe/Berlin, two hours ahead in summer, becomes the instant 12:23:17 UTC.
    return QDateTime(t.date(), t.time(), zone(zoneName)).toMSecsSinceEpoch();
}

// An empty list gives an empty string, so a row that expects labels fails when no ticks come back.
QString joined(const QList<TimeTick> &ticks)
{
    QStringList labels;
    for (const TimeTick &t : ticks)
        labels.append(t.label);
    return labels.join(str(" | "));
}

} // namespace

class TestHistoryAxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valueAxis_data()
    {
        // The type streamed into a column has to be exactly the one declared, so whole numbers in
        // the rows are written as 1.0 and not as 1.
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<bool>("nonNegative");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        // Five steps at most.
        QTest::newRow("no readings") << 1.0 << 0.0 << true << 0.0 << 1.0 << 1.0;
        // A flat range has no span to divide, so it is widened by one step on both sides.
        QTest::newRow("flat pressure") << 1013.0 << 1013.0 << true << 1012.0 << 1014.0 << 1.0;
        // Widening on both sides would start the axis at -1; with nonNegative it stays at 0 and
        // grows upwards only.
        QTest::newRow("flat at zero") << 0.0 << 0.0 << true << 0.0 << 1.0 << 1.0;
        // Five steps of 0.2 would fit between 21 and 22, yet the step expected is 1.
        QTest::newRow("one apart") << 21.0 << 22.0 << false << 21.0 << 22.0 << 1.0;
        // Steps of 5 would need 95 to 125, which is six steps and one too many, so the next size,
        // 10, gives 90 to 130 in four.
        QTest::newRow("light of a day") << 98.0 << 121.0 << true << 90.0 << 130.0 << 10.0;
        QTest::newRow("full light") << 0.0 << 255.0 << true << 0.0 << 300.0 << 100.0;
        // Both ends move outwards to multiples of the step: -5 down to -6 and 3 up to 4, five
        // steps of 2.
        QTest::newRow("frost") << -5.0 << 3.0 << false << -6.0 << 4.0 << 2.0;
        QTest::newRow("huge") << 3.0 << 987654.0 << false << 0.0 << 1000000.0 << 200000.0;
    }
    void valueAxis()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(bool, nonNegative);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        const ValueTicks t = valueTicks(lo, hi, 5, nonNegative);
        // QCOMPARE allows doubles a tiny relative difference, but an expected 0.0 has to be met
        // exactly.
        QCOMPARE(t.min, min);
        QCOMPARE(t.max, max);
        QCOMPARE(t.step, step);
        // Five steps have six ends: -6, -4, -2, 0, 2 and 4 in the row "frost".
        QVERIFY(t.tickCount() <= 6);
    }

    void timeAxis_data()
    {
        QTest::addColumn<QString>("zoneName");
        QTest::addColumn<qint64>("fromMs");
        QTest::addColumn<qint64>("toMs");
        QTest::addColumn<QString>("labels");
        const char *berlin = "Europe/Berlin";
        // Ticks every 5 minutes would be twelve in this hour; every 10 minutes gives six, the
        // first at the next full ten after 14:23:17.
        QTest::newRow("last hour, not counted back from its end")
            << str(berlin) << at("2026-06-10 14:23:17", berlin) << at("2026-06-10 15:23:17", berlin)
            << str("14:30 | 14:40 | 14:50 | 15:00 | 15:10 | 15:20");
        // With steps shorter than a minute the labels carry seconds.
        QTest::newRow("a minute")
            << str(berlin) << at("2026-06-10 14:23:17", berlin) << at("2026-06-10 14:24:17", berlin)
            << str("14:23:20 | 14:23:30 | 14:23:40 | 14:23:50 | 14:24:00 | 14:24:10");
        // The date stands before the first tick and before the first one of a new day; the ticks
        // between show the time alone.
        QTest::newRow("24 hours across midnight")
            << str(berlin) << at("2026-06-10 15:23:00", berlin) << at("2026-06-11 15:23:00", berlin)
            << str("10.06. 18:00 | 21:00 | 11.06. 00:00 | 03:00 | 06:00 | 09:00 | 12:00 | 15:00");
        QTest::newRow("an evening across midnight")
            << str(berlin) << at("2026-06-10 22:10:00", berlin) << at("2026-06-11 01:50:00", berlin)
            << str("10.06. 22:30 | 23:00 | 23:30 | 11.06. 00:00 | 00:30 | 01:00 | 01:30");
        // The tick after 01:30 is 03:00, only half an hour later in real time. The range stays
        // within one day, so no label has a date.
        QTest::newRow("summer time begins (02:00 and 02:30 do not exist)")
            << str(berlin) << at("2026-03-29 00:45:00", berlin) << at("2026-03-29 04:45:00", berlin)
            << str("01:00 | 01:30 | 03:00 | 03:30 | 04:00 | 04:30");
        // From 00:00 to 03:00 only two hours pass, and the labels still go in threes. The last
        // tick lies exactly on the range's end, which belongs to the range.
        QTest::newRow("24 hours over the day summer time begins")
            << str(berlin) << at("2026-03-28 11:00:00", berlin) << at("2026-03-29 12:00:00", berlin)
            << str("28.03. 12:00 | 15:00 | 18:00 | 21:00 | 29.03. 00:00 | 03:00 | 06:00 | 09:00 | 12:00");
        // Here four hours pass between 00:00 and 03:00, and the first tick lies exactly on the
        // range's start.
        QTest::newRow("24 hours over the day summer time ends")
            << str(berlin) << at("2026-10-24 12:00:00", berlin) << at("2026-10-25 11:00:00", berlin)
            << str("24.10. 12:00 | 15:00 | 18:00 | 21:00 | 25.10. 00:00 | 03:00 | 06:00 | 09:00");
        QTest::newRow("7 days at midnights")
            << str(berlin) << at("2026-06-10 15:23:00", berlin) << at("2026-06-17 15:23:00", berlin)
            << str("11.06. | 12.06. | 13.06. | 14.06. | 15.06. | 16.06. | 17.06.");
        // 10 June 2026 is a Wednesday, so the first tick is the Monday after it, 15 June.
        QTest::newRow("30 days at Mondays")
            << str(berlin) << at("2026-06-10 15:23:00", berlin) << at("2026-07-10 15:23:00", berlin)
            << str("15.06. | 22.06. | 29.06. | 06.07.");
        // Steps of two months count from January: 1 February lies in the range but gets no tick,
        // and 1 January 2026 is before its start.
        QTest::newRow("a year at months")
            << str(berlin) << at("2026-01-10 15:23:00", berlin) << at("2027-01-10 15:23:00", berlin)
            << str("Mar 2026 | May 2026 | Jul 2026 | Sep 2026 | Nov 2026 | Jan 2027");
        // When the range touches two years, the year is added to the first label and to the first
        // one in the new year.
        QTest::newRow("a week across the new year")
            << str("UTC") << at("2026-12-28 10:00:00", "UTC") << at("2027-01-04 10:00:00", "UTC")
            << str("29.12.2026 | 30.12. | 31.12. | 01.01.2027 | 02.01. | 03.01. | 04.01.");
        QTest::newRow("half-hour zone")
            << str("Asia/Kolkata") << at("2026-06-10 14:23:17", "Asia/Kolkata")
            << at("2026-06-10 15:23:17", "Asia/Kolkata")
            << str("14:30 | 14:40 | 14:50 | 15:00 | 15:10 | 15:20");
    }
    void timeAxis()
    {
        QFETCH(QString, zoneName);
        QFETCH(qint64, fromMs);
        QFETCH(qint64, toMs);
        QFETCH(QString, labels);
        const QTimeZone z(zoneName.toLatin1());
        QVERIFY(z.isValid());
        // The 8 does not cap the list at eight ticks: "24 hours over the day summer time begins"
        // expects nine.
        const QList<TimeTick> ticks = timeTicks(fromMs, toMs, 8, z);
        QCOMPARE(joined(ticks), labels);
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            QVERIFY(ticks[i].ms >= fromMs && ticks[i].ms <= toMs);
            // The test for i == 0 comes first and keeps ticks[i - 1] from being read before the
            // list's start. Equal times fail too.
            QVERIFY(i == 0 || ticks[i].ms > ticks[i - 1].ms);
            // On the zone's clock: whole seconds, and each label is the clock's time there.
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(ticks[i].ms, z);
            QCOMPARE(local.time().msec(), 0);
            // A label may have a date before the time, as "11.06. 00:00", so only its end is
            // compared. Labels without a time, such as "15.06." or "Mar 2026", pass by the last
            // condition, as they stand at local midnight.
            QVERIFY2(ticks[i].label.endsWith(local.toString(str("HH:mm")))
                         || ticks[i].label.endsWith(local.toString(str("HH:mm:ss")))
                         || local.time() == QTime(0, 0),
                     qPrintable(ticks[i].label));
        }
    }

    void zoneNamed_data()
    {
        QTest::addColumn<QString>("zoneName");
        QTest::addColumn<qint64>("fromMs");
        QTest::addColumn<qint64>("toMs");
        QTest::addColumn<QString>("text");
        const char *berlin = "Europe/Berlin";
        QTest::newRow("winter") << str(berlin) << at("2026-01-10 10:00:00", berlin)
                                << at("2026-01-11 10:00:00", berlin) << str("CET (UTC+01:00)");
        // The range starts in winter time and ends after the change at 02:00, so both names are
        // expected, in the order they apply.
        QTest::newRow("summer time begins")
            << str(berlin) << at("2026-03-28 10:00:00", berlin) << at("2026-03-29 10:00:00", berlin)
            << str("CET (UTC+01:00) / CEST (UTC+02:00)");
        // For UTC itself the offset in brackets is left out.
        QTest::newRow("UTC") << str("UTC") << at("2026-01-10 10:00:00", "UTC")
                             << at("2026-01-11 10:00:00", "UTC") << str("UTC");
    }
    void zoneNamed()
    {
        QFETCH(QString, zoneName);
        QFETCH(qint64, fromMs);
        QFETCH(qint64, toMs);
        QFETCH(QString, text);
        QCOMPARE(timeZoneText(fromMs, toMs, QTimeZone(zoneName.toLatin1())), text);
    }

    void exportNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("used");
        QTest::newRow("no extension") << str("/tmp/light") << str("/tmp/light.csv");
        // The dot already typed is used, so the result has one dot and not two.
        QTest::newRow("ends in a dot") << str("/tmp/light.") << str("/tmp/light.csv");
        QTest::newRow("has one") << str("/tmp/light.csv") << str("/tmp/light.csv");
        QTest::newRow("another one, kept") << str("/tmp/light.txt") << str("/tmp/light.txt");
        // Looking for the last dot in the whole path would take "b/light" for an extension; only
        // the part after the last slash counts.
        QTest::newRow("dot in the folder only") << str("/tmp/a.b/light") << str("/tmp/a.b/light.csv");
    }
    void exportNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, used);
        QCOMPARE(withSuffix(typed, str("csv")), used);
    }

    void defaultName()
    {
        const char *berlin = "Europe/Berlin";
        const ClockIdentity clock{str("PZorvex clock base 16F88"), str("V3.09"), str("1d")};
        QCOMPARE(defaultExportName(clock, at("2026-12-31 15:40:00", berlin),
                                   at("2027-01-01 15:40:00", berlin), zone(berlin), str("png")),
                 str("zorvex-1d_2026-12-31_1540_to_2027-01-01_1540.png"));
        // An empty identity drops the "-1d" together with its hyphen.
        QCOMPARE(defaultExportName({}, at("2026-12-31 15:40:00", berlin),
                                   at("2027-01-01 15:40:00", berlin), zone(berlin), str("csv")),
                 str("zorvex_2026-12-31_1540_to_2027-01-01_1540.csv"));
        // The caption writes the times with colons, which the file name leaves out. Both ends are
        // in winter time, so the zone is named once.
        QCOMPARE(exportCaption(clock, at("2026-12-31 15:40:00", berlin),
                               at("2027-01-01 15:40:00", berlin), zone(berlin)),
                 str("PZorvex clock base 16F88 V3.09 (1d), 2026-12-31 15:40 to 2027-01-01 15:40, "
                     "CET (UTC+01:00)"));
    }
};

// The class has Q_OBJECT in a .cpp file, so the .moc include that follows must stay or the test
// does not link.
ZORVEX_TEST_MAIN(TestHistoryAxes)
#include "tst_history_axes.moc"
