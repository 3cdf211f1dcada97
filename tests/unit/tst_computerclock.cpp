// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's local date and time as the window shows it beside the clock's: the same as
// Qt's own reading, with the offset from UTC looked up once a minute.

#include "zonescope.h"

#include "clock/computerclock.h"

#include <QDateTime>
#include <QTest>

using namespace zorvex;

namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso) + QLatin1Char('Z'), Qt::ISODateWithMs);
}

QString shown(const LocalDateTime &t)
{
    return t.date.toString(Qt::ISODate) + QLatin1Char(' ') + t.time.toString(Qt::ISODateWithMs);
}


} // namespace

class TestComputerClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arithmetic_data();
    void arithmetic();
    void offsetLookedUpOncePerMinute();
    void changeOfOffsetAtAMinute();
    void agreesWithQt_data();
    void agreesWithQt();
};

void TestComputerClock::arithmetic_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");
    QTest::newRow("UTC") << utc("2026-12-20T23:59:59.999") << 0 << "2026-12-20 23:59:59.999";
    QTest::newRow("east, into the next day") << utc("2026-12-20T23:30:00.000") << 3600
                                             << "2026-12-21 00:30:00.000";
    QTest::newRow("west, into the day before") << utc("2027-01-01T02:00:00.500") << -5 * 3600
                                               << "2026-12-31 21:00:00.500";
    QTest::newRow("quarter hours") << utc("2026-06-01T12:00:00.000") << 12 * 3600 + 45 * 60
                                   << "2026-06-02 00:45:00.000";
    QTest::newRow("half hours west") << utc("2026-06-01T03:00:00.000") << -(3 * 3600 + 30 * 60)
                                     << "2026-05-31 23:30:00.000";
    QTest::newRow("leap day") << utc("2028-02-29T23:59:59.000") << 0 << "2028-02-29 23:59:59.000";
    QTest::newRow("before 1970") << utc("1969-12-31T23:59:59.999") << 0
                                 << "1969-12-31 23:59:59.999";
    QTest::newRow("the epoch, west") << utc("1970-01-01T00:00:00.000") << -60
                                     << "1969-12-31 23:59:00.000";
}

void TestComputerClock::arithmetic()
{
    QFETCH(QDateTime, at);
    QFETCH(int, offset);
    QFETCH(QString, expected);
    const qint64 ms = at.toMSecsSinceEpoch();
    ComputerClock clock([ms] { return ms; }, [offset](qint64) { return offset; });
    QCOMPARE(shown(clock.now()), expected);
}

void TestComputerClock::offsetLookedUpOncePerMinute()
{
    qint64 now = utc("2026-12-20T10:00:00.000").toMSecsSinceEpoch();
    int lookups = 0;
    ComputerClock clock([&now] { return now; }, [&lookups](qint64) {
        ++lookups;
        return 3600;
    });
    for (int i = 0; i < 600; ++i, now += 100) // one minute in tenths of a second
        clock.now();
    QCOMPARE(lookups, 1);
    QCOMPARE(shown(clock.now()), QStringLiteral("2026-12-20 11:01:00.000"));
    QCOMPARE(lookups, 2);
    // Back in time (the computer's clock was set back): looked up again.
    now -= 3600 * 1000;
    QCOMPARE(shown(clock.now()), QStringLiteral("2026-12-20 10:01:00.000"));
    QCOMPARE(lookups, 3);
}

// Summer time in Central Europe begins at 01:00 UTC: the last millisecond of winter time
// reads 01:59:59.999, the next 03:00:00.000.
void TestComputerClock::changeOfOffsetAtAMinute()
{
    const qint64 change = utc("2026-03-29T01:00:00.000").toMSecsSinceEpoch();
    qint64 now = change - 61 * 1000;
    ComputerClock clock([&now] { return now; },
                        [change](qint64 at) { return at < change ? 3600 : 7200; });
    QCOMPARE(shown(clock.now()), QStringLiteral("2026-03-29 01:58:59.000"));
    now = change - 1;
    QCOMPARE(shown(clock.now()), QStringLiteral("2026-03-29 01:59:59.999"));
    now = change;
    QCOMPARE(shown(clock.now()), QStringLiteral("2026-03-29 03:00:00.000"));
    now = change + 59999;
    QCOMPARE(shown(clock.now()), QStringLiteral("2026-03-29 03:00:59.999"));
}

// The system's clock and zone: what Qt reads, within the time between the two readings.
// POSIX zone strings need no time zone database.
void TestComputerClock::agreesWithQt_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC0");
    QTest::newRow("east, quarter hours") << QByteArray("XCH-12:45");
    QTest::newRow("west, half hours") << QByteArray("XNT3:30");
    QTest::newRow("summer time rules") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3");
}

void TestComputerClock::agreesWithQt()
{
    QFETCH(QByteArray, zone);
    const ZoneScope scope(zone);
    ComputerClock clock;
    for (int i = 0; i < 3; ++i) {
        const QDateTime before = QDateTime::currentDateTime();
        const LocalDateTime now = clock.now();
        const QDateTime after = QDateTime::currentDateTime();
        const QDateTime read(now.date, now.time);
        QVERIFY2(read >= before.addMSecs(-1) && read <= after.addMSecs(1),
                 qPrintable(shown(now) + QStringLiteral(" outside ")
                            + before.toString(Qt::ISODateWithMs) + QStringLiteral(" .. ")
                            + after.toString(Qt::ISODateWithMs)));
    }
}

QTEST_GUILESS_MAIN(TestComputerClock)
#include "tst_computerclock.moc"
