// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Setting the clock from the computer's clock: the "s" and "b" commands built for the moment
// they reach the clock, the tick that writes them moved to a second boundary, and the 200 ms
// pace after it. The computer's clock is one the test sets; nothing waits for real seconds.

#include "fakeport.h"
#include "zonescope.h"
#include "testmain.h"
#include "windowfixture.h"

#include "clock/computertime.h"
#include "link/clocklink.h"
#include "link/linkoptions.h"
#include "link/timesync.h"

#include <QCheckBox>
#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

using namespace zorvex;

namespace {

// A computer clock that stands still until the test moves it. Its local offset is a fixed one,
// or with inSystemZone the computer's own in the zone TZ names, as the window reads it.
struct TestClock
{
    qint64 utcMs = 0;
    int offsetSeconds = 0;
    bool inSystemZone = false;

    std::shared_ptr<ComputerTime> source()
    {
        return std::make_shared<ClockComputerTime>(ComputerClock([this] { return utcMs; }, [this](qint64 ms) {
            return inSystemZone ? ComputerClock::systemOffsetSeconds(ms) : offsetSeconds;
        }));
    }
    // Sets the clock to a local date and time (with the offset in force).
    void setLocal(QDate date, QTime time, int milliseconds = 0)
    {
        if (inSystemZone) {
            utcMs = QDateTime(date, time).toMSecsSinceEpoch() + milliseconds;
            return;
        }
        const QDateTime local(date, time, Qt::UTC);
        utcMs = local.toMSecsSinceEpoch() + milliseconds - qint64(offsetSeconds) * 1000;
    }
};

// A link over an open fake port, answering, with the test's clock and 9600 8N1.
struct Rig
{
    FakePort port;
    ClockLink link{&port};
    TestClock clock;

    Rig()
    {
        link.setComputerTime(clock.source());
        port.open();
        // Answering, empty queue, no reply outstanding.
        port.receive("T123456\r\n");
        link.tick();
        link.clearQueue();
        port.takeWrites();
    }

    // One tick as Timer1 runs it: the clock moves on by the interval the link asked for, then
    // the tick runs. Returns what it wrote.
    QByteArray timerTick(qint64 lateMs = 0)
    {
        clock.utcMs += link.tickInterval() + lateMs;
        port.receive("T123456\r\n"); // the clock answered the command before
        link.tick();
        return port.takeWrites().join();
    }
    QByteArray tickNow()
    {
        port.receive("T123456\r\n");
        link.tick();
        return port.takeWrites().join();
    }
};

const QDate kDay(2026, 12, 21); // a Monday

} // namespace

class TestTimeSync : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineTime_data();
    void lineTime();
    void timeCommandAtBoundary_data();
    void timeCommandAtBoundary();
    void movedTickCheckedAgain_data();
    void movedTickCheckedAgain();
    void paceAfterMovedTick();
    void movedTickWritesQueuedCommandsInOrder();
    void timeAcrossAChangeOfOffset_data();
    void timeAcrossAChangeOfOffset();
    void dateCommand_data();
    void dateCommand();
    void movedDateTickCheckedAgain();
    void dateThenTimeAcrossMidnight();
    void timeThenDateAcrossMidnight();
    void timeAloneOfAnotherDayBringsTheDate_data();
    void timeAloneOfAnotherDayBringsTheDate();
    void setTimeOnConnect();
    void closingForgetsTheMove();
    void linkOptionsInPanelConf();
    void windowUncheckedSendsPickers();
    void windowCheckedFollowsComputerAndTimer();
    void windowDateReplyReachesTheLink();
};

void TestTimeSync::lineTime_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<qint64>("characterUs");
    QTest::addColumn<qint64>("sevenMs");
    QTest::newRow("9600 8N1") << int(br9600) << int(dbEight) << int(prNone) << int(sbOneStopBit) << qint64(1042) << qint64(7);
    QTest::newRow("9600 8E2") << int(br9600) << int(dbEight) << int(prEven) << int(sbTwoStopBits) << qint64(1250) << qint64(9);
    // "1.5" stop bits are one and a half only with 5 data bits; with more the port sends two.
    QTest::newRow("9600 5N1.5") << int(br9600) << int(dbFive) << int(prNone) << int(sbOne5StopBits) << qint64(781) << qint64(5);
    QTest::newRow("9600 7N1.5 sends 7N2") << int(br9600) << int(dbSeven) << int(prNone) << int(sbOne5StopBits) << qint64(1042) << qint64(7);
    QTest::newRow("1200 8N1") << int(br1200) << int(dbEight) << int(prNone) << int(sbOneStopBit) << qint64(8333) << qint64(58);
    QTest::newRow("115200 8N1") << int(br115200) << int(dbEight) << int(prNone) << int(sbOneStopBit) << qint64(87) << qint64(1);
}

void TestTimeSync::lineTime()
{
    QFETCH(int, rate);
    QFETCH(int, dataBits);
    QFETCH(int, parity);
    QFETCH(int, stopBits);
    QFETCH(qint64, characterUs);
    QFETCH(qint64, sevenMs);
    PortSettings settings;
    settings.BaudRate = TBaudRate(rate);
    settings.DataBits = TDataBits(dataBits);
    settings.Parity = TParityBits(parity);
    settings.StopBits = TStopBits(stopBits);
    QCOMPARE(characterTimeUs(settings), characterUs);
    QCOMPARE(lineTimeMs(settings, 7), sevenMs);
}

void TestTimeSync::timeCommandAtBoundary_data()
{
    QTest::addColumn<QTime>("clickTime");   // the computer's time when the tick takes it
    QTest::addColumn<int>("offsetSeconds"); // local offset
    QTest::addColumn<int>("lateMs");        // how late the moved tick fires
    QTest::addColumn<int>("movedMs");       // how far the tick is moved
    QTest::addColumn<QByteArray>("bytes");
    // The line takes 7 ms at 9600 8N1 and the write leads by 2 ms more: written at .991, the
    // last character arrives at .000 (the moved tick fires a little late). Written at once
    // from the write moment until it would arrive 5 ms after the boundary.
    QTest::newRow("just after a boundary") << QTime(9, 30, 15, 10) << 0 << 0 << 981 << QByteArray("s093016");
    QTest::newRow("just before the write moment") << QTime(9, 30, 15, 990) << 0 << 0 << 1 << QByteArray("s093016");
    QTest::newRow("on the write moment") << QTime(9, 30, 15, 991) << 0 << 0 << 0 << QByteArray("s093016");
    QTest::newRow("arriving 5 ms late") << QTime(9, 30, 15, 998) << 0 << 0 << 0 << QByteArray("s093016");
    QTest::newRow("arriving 6 ms late: the next second") << QTime(9, 30, 15, 999) << 0 << 0 << 992 << QByteArray("s093017");
    QTest::newRow("moved tick fires late") << QTime(9, 30, 15, 10) << 0 << 4 << 981 << QByteArray("s093016");
    QTest::newRow("across midnight") << QTime(23, 59, 59, 500) << 0 << 0 << 491 << QByteArray("s000000");
    QTest::newRow("local offset") << QTime(23, 59, 59, 500) << 3600 << 0 << 491 << QByteArray("s000000");
    QTest::newRow("half an hour east") << QTime(12, 0, 0, 0) << 5 * 3600 + 1800 << 0 << 991 << QByteArray("s120001");
}

void TestTimeSync::timeCommandAtBoundary()
{
    QFETCH(QTime, clickTime);
    QFETCH(int, offsetSeconds);
    QFETCH(int, lateMs);
    QFETCH(int, movedMs);
    QFETCH(QByteArray, bytes);
    Rig rig;
    rig.clock.offsetSeconds = offsetSeconds;
    rig.clock.setLocal(kDay, clickTime.addSecs(-1));
    rig.link.queueComputerTime();
    rig.clock.setLocal(kDay, clickTime);
    if (movedMs == 0) {
        QCOMPARE(rig.tickNow(), bytes);
        QCOMPARE(rig.link.tickInterval(), ClockLink::kTickMs);
        return;
    }
    // The tick that takes the command is moved: it writes nothing and asks for the delay.
    QCOMPARE(rig.tickNow(), QByteArray());
    QCOMPARE(rig.link.tickInterval(), movedMs);
    QVERIFY(movedMs < 1000);
    QCOMPARE(rig.timerTick(lateMs), bytes);
    QCOMPARE(rig.link.tickInterval(), ClockLink::kTickMs);
}

// The moved tick looks at the computer's clock again: a tick that fired late, or a computer
// clock stepped meanwhile (NTP), no longer writes on the boundary, so the write is planned
// again, once.
void TestTimeSync::movedTickCheckedAgain_data()
{
    QTest::addColumn<int>("shiftMs");      // how much later the moved tick finds the clock
    QTest::addColumn<int>("movedAgainMs"); // the second move
    QTest::addColumn<int>("againShiftMs"); // how much later that tick finds it
    QTest::addColumn<QByteArray>("bytes");
    // Clicked at 09:30:15.010: the tick is moved by 981 ms to 15.991.
    QTest::newRow("late 300 ms") << 300 << 700 << 0 << QByteArray("s093017");
    QTest::newRow("late 501 ms") << 501 << 499 << 0 << QByteArray("s093017");
    QTest::newRow("clock stepped back 1.234 s") << -1234 << 234 << 0 << QByteArray("s093015");
    QTest::newRow("clock stepped on 2.5 s") << 2500 << 500 << 0 << QByteArray("s093019");
    // Planned again once only: the second move writes whatever it finds.
    QTest::newRow("late twice") << 300 << 700 << 300 << QByteArray("s093017");
}

void TestTimeSync::movedTickCheckedAgain()
{
    QFETCH(int, shiftMs);
    QFETCH(int, movedAgainMs);
    QFETCH(int, againShiftMs);
    QFETCH(QByteArray, bytes);
    Rig rig;
    rig.clock.setLocal(kDay, QTime(9, 30, 15, 10));
    rig.link.queueComputerTime();
    QCOMPARE(rig.tickNow(), QByteArray());
    QCOMPARE(rig.link.tickInterval(), 981);
    QCOMPARE(rig.timerTick(shiftMs), QByteArray());
    QCOMPARE(rig.link.tickInterval(), movedAgainMs);
    QCOMPARE(rig.timerTick(againShiftMs), bytes);
    QCOMPARE(rig.link.tickInterval(), ClockLink::kTickMs);
}

void TestTimeSync::paceAfterMovedTick()
{
    Rig rig;
    rig.clock.setLocal(kDay, QTime(9, 30, 15, 100));
    rig.link.queueComputerTime();
    QCOMPARE(rig.tickNow(), QByteArray());
    QCOMPARE(rig.link.tickInterval(), 891);
    QCOMPARE(rig.timerTick(), QByteArray("s093016"));
    // The poll goes on at 200 ms from the moved tick, after "s" at "d".
    const qint64 written = rig.clock.utcMs;
    QList<QByteArray> next;
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(rig.link.tickInterval(), ClockLink::kTickMs);
        next << rig.timerTick();
    }
    QCOMPARE(next, (QList<QByteArray>{"d", "t", "y", "n", "w80", "|"}));
    QCOMPARE(rig.clock.utcMs - written, 6 * 200);
}

void TestTimeSync::movedTickWritesQueuedCommandsInOrder()
{
    // Commands before it go out as they are, on the usual pace; only its own tick moves, and
    // the command carries the time of its own write, however long it waited.
    Rig rig;
    rig.clock.setLocal(kDay, QTime(9, 30, 15, 0));
    rig.link.queueCommands({QStringLiteral("l00"), QStringLiteral("l01"), QStringLiteral("l02")});
    rig.link.queueComputerTime();
    rig.link.queueCommand(QStringLiteral("c"));
    QCOMPARE(rig.link.commands().at(3), QStringLiteral("s093015"));
    QCOMPARE(rig.tickNow(), QByteArray("l00"));
    QCOMPARE(rig.timerTick(), QByteArray("l01"));
    QCOMPARE(rig.timerTick(), QByteArray("l02"));
    QCOMPARE(rig.timerTick(), QByteArray()); // at 15.600: moved to 15.991
    QCOMPARE(rig.link.tickInterval(), 391);
    QCOMPARE(rig.timerTick(), QByteArray("s093016"));
    QCOMPARE(rig.timerTick(), QByteArray("c"));
}

// The offset changes between the tick that plans the write and the moved tick that writes:
// the command carries the local time of its arrival, in the offset then in force.
void TestTimeSync::timeAcrossAChangeOfOffset_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("click"); // UTC
    QTest::addColumn<QDate>("localDate");
    QTest::addColumn<QByteArray>("bytes");
    using zone::berlin, zone::newYork, zone::lordHowe;
    auto utc = [](int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, 59, 300), Qt::UTC);
    };
    QTest::newRow("Europe/Berlin, spring: 01:59:59 CET to 03:00:00 CEST")
        << berlin << utc(2026, 3, 29, 0, 59) << QDate(2026, 3, 29) << QByteArray("s030000");
    QTest::newRow("Europe/Berlin, autumn: 02:59:59 CEST to 02:00:00 CET")
        << berlin << utc(2026, 10, 25, 0, 59) << QDate(2026, 10, 25) << QByteArray("s020000");
    QTest::newRow("America/New_York, spring: 01:59:59 EST to 03:00:00 EDT")
        << newYork << utc(2026, 3, 8, 6, 59) << QDate(2026, 3, 8) << QByteArray("s030000");
    QTest::newRow("America/New_York, autumn: 01:59:59 EDT to 01:00:00 EST")
        << newYork << utc(2026, 11, 1, 5, 59) << QDate(2026, 11, 1) << QByteArray("s010000");
    QTest::newRow("Australia/Lord_Howe, spring: 01:59:59 +10:30 to 02:30:00 +11")
        << lordHowe << utc(2026, 10, 3, 15, 29) << QDate(2026, 10, 4) << QByteArray("s023000");
    QTest::newRow("Australia/Lord_Howe, autumn: 01:59:59 +11 to 01:30:00 +10:30")
        << lordHowe << utc(2026, 4, 4, 14, 59) << QDate(2026, 4, 5) << QByteArray("s013000");
}

void TestTimeSync::timeAcrossAChangeOfOffset()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, click);
    QFETCH(QDate, localDate);
    QFETCH(QByteArray, bytes);
    const ZoneScope scope(zone);
    Rig rig;
    rig.clock.inSystemZone = true;
    rig.clock.utcMs = click.toMSecsSinceEpoch();
    rig.link.clockDateRead(localDate); // the clock's date is the computer's: no date follows
    rig.link.queueComputerTime();
    QCOMPARE(rig.tickNow(), QByteArray());
    QCOMPARE(rig.link.tickInterval(), 691);
    QCOMPARE(rig.timerTick(), bytes);
    QCOMPARE(rig.timerTick(), QByteArray("d"));
}

void TestTimeSync::dateCommand_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QTime>("tickTime");
    QTest::addColumn<int>("movedMs");
    QTest::addColumn<QByteArray>("bytes");
    // "b2026122110" takes 11 ms.
    using zone::utc, zone::berlin, zone::newYork, zone::lordHowe;
    QTest::newRow("midday: at once") << utc << QTime(12, 0, 0) << 0 << QByteArray("b2026122101");
    QTest::newRow("0.6 s before midnight: at once") << utc << QTime(23, 59, 59, 389) << 0 << QByteArray("b2026122101");
    QTest::newRow("0.5 s before midnight: after it") << utc << QTime(23, 59, 59, 490) << 999 << QByteArray("b2026122202");
    QTest::newRow("just after midnight: half a second in") << utc << QTime(0, 0, 0, 100) << 389 << QByteArray("b2026122101");
    QTest::newRow("half a second after midnight: at once") << utc << QTime(0, 0, 0, 489) << 0 << QByteArray("b2026122101");
    // Local midnight, not UTC's.
    QTest::newRow("Europe/Berlin: 0.5 s before midnight: after it")
        << berlin << QTime(23, 59, 59, 490) << 999 << QByteArray("b2026122202");
    QTest::newRow("America/New_York: just after midnight: half a second in")
        << newYork << QTime(0, 0, 0, 100) << 389 << QByteArray("b2026122101");
    QTest::newRow("Australia/Lord_Howe: 0.5 s before midnight: after it")
        << lordHowe << QTime(23, 59, 59, 490) << 999 << QByteArray("b2026122202");
    QTest::newRow("Europe/Berlin: 0.5 s before UTC midnight: at once")
        << berlin << QTime(0, 59, 59, 490) << 0 << QByteArray("b2026122101");
}

void TestTimeSync::dateCommand()
{
    QFETCH(QByteArray, zone);
    QFETCH(QTime, tickTime);
    QFETCH(int, movedMs);
    QFETCH(QByteArray, bytes);
    const ZoneScope scope(zone);
    Rig rig;
    rig.clock.inSystemZone = true;
    rig.clock.setLocal(kDay, QTime(12, 0, 0));
    rig.link.queueComputerDate();
    rig.clock.setLocal(kDay, tickTime);
    if (movedMs == 0) {
        QCOMPARE(rig.tickNow(), bytes);
    } else {
        QCOMPARE(rig.tickNow(), QByteArray());
        QCOMPARE(rig.link.tickInterval(), movedMs);
        QCOMPARE(rig.timerTick(), bytes);
    }
    QCOMPARE(rig.link.tickInterval(), ClockLink::kTickMs);
}

void TestTimeSync::movedDateTickCheckedAgain()
{
    // Moved to arrive half a second after midnight; the computer's clock is stepped back a
    // second meanwhile, so the moved tick would write it half a second before: moved again.
    Rig rig;
    rig.clock.setLocal(kDay, QTime(23, 59, 59, 490));
    rig.link.queueComputerDate();
    QCOMPARE(rig.tickNow(), QByteArray());
    QCOMPARE(rig.link.tickInterval(), 999);
    QCOMPARE(rig.timerTick(-1000), QByteArray());
    QCOMPARE(rig.link.tickInterval(), 1000);
    QCOMPARE(rig.timerTick(), QByteArray("b2026122202"));
    QCOMPARE(rig.link.tickInterval(), ClockLink::kTickMs);
}

void TestTimeSync::dateThenTimeAcrossMidnight()
{
    // The date goes out on the 21st; the time, 0.6 s later, is one of the 22nd: the date is
    // written again right after it, so the clock never holds the 21st at 00:00.
    Rig rig;
    rig.clock.setLocal(kDay, QTime(23, 59, 59, 300));
    rig.link.queueComputerDate();
    rig.link.queueComputerTime();
    QCOMPARE(rig.tickNow(), QByteArray("b2026122101"));
    QCOMPARE(rig.timerTick(), QByteArray()); // 23:59:59.500, moved to .991
    QCOMPARE(rig.timerTick(), QByteArray("s000000"));
    QCOMPARE(rig.link.commands().size(), 1);
    // 00:00:00.193 is within half a second of midnight: moved to arrive at .500.
    QCOMPARE(rig.timerTick(), QByteArray());
    QCOMPARE(rig.timerTick(), QByteArray("b2026122202"));
    QCOMPARE(rig.timerTick(), QByteArray("d"));
}

void TestTimeSync::timeThenDateAcrossMidnight()
{
    // Time first: it sets 00:00:00 of the 22nd and the date that follows is the 22nd's; only
    // one date is written.
    Rig rig;
    rig.clock.setLocal(kDay, QTime(23, 59, 59, 0));
    rig.link.queueComputerDate();
    rig.link.queueComputerTime();
    rig.link.clearQueue();
    rig.link.queueComputerTime();
    rig.link.queueComputerDate();
    QCOMPARE(rig.tickNow(), QByteArray());
    QCOMPARE(rig.timerTick(), QByteArray("s000000"));
    QCOMPARE(rig.timerTick(), QByteArray()); // 00:00:00.193: after half a second
    QCOMPARE(rig.timerTick(), QByteArray("b2026122202"));
    QCOMPARE(rig.timerTick(), QByteArray("d"));
}

// Send Time alone: when the second it sets falls on another local day than the date the clock
// was last read with (or given), the date follows at once; else the poll goes on. Each row
// lives in a zone of its own, so that the local day is not the UTC one.
void TestTimeSync::timeAloneOfAnotherDayBringsTheDate_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("clockDate"); // the date the clock was read with; none when invalid
    QTest::addColumn<QDate>("day");       // the computer's local date and time at the click
    QTest::addColumn<QTime>("clickTime");
    QTest::addColumn<QList<QByteArray>>("writes"); // from the tick that takes the command on
    using zone::utc, zone::berlin, zone::newYork, zone::lordHowe;
    const QTime lastSecond(23, 59, 59, 300);
    // The tick at .300 is moved to .991; the date then waits for half a second after midnight.
    const QList<QByteArray> dateFollows{"", "s000000", "", "b2026122202", "d"};
    QTest::newRow("UTC: last second") << utc << kDay << kDay << lastSecond << dateFollows;
    QTest::newRow("Europe/Berlin: last second") << berlin << kDay << kDay << lastSecond << dateFollows;
    QTest::newRow("America/New_York: last second") << newYork << kDay << kDay << lastSecond << dateFollows;
    QTest::newRow("Australia/Lord_Howe, summer: last second") << lordHowe << kDay << kDay << lastSecond << dateFollows;
    QTest::newRow("Australia/Lord_Howe, half hour: last second")
        << lordHowe << QDate(2026, 7, 13) << QDate(2026, 7, 13) << lastSecond
        << QList<QByteArray>{"", "s000000", "", "b2026071402", "d"};
    // 00:00 UTC is 19:00 in New York and 10:30 at Lord Howe: no other day there.
    QTest::newRow("America/New_York: UTC midnight")
        << newYork << kDay << kDay << QTime(18, 59, 59, 300) << QList<QByteArray>{"", "s190000", "d"};
    QTest::newRow("Australia/Lord_Howe, half hour: UTC midnight")
        << lordHowe << QDate(2026, 7, 13) << QDate(2026, 7, 13) << QTime(10, 29, 59, 300)
        << QList<QByteArray>{"", "s103000", "d"};
    QTest::newRow("Europe/Berlin: midday") << berlin << kDay << kDay << QTime(12, 0, 0, 300)
                                           << QList<QByteArray>{"", "s120001", "d"};
    // A clock whose date is a day behind takes the computer's date after the time.
    QTest::newRow("Europe/Berlin: the clock a day behind")
        << berlin << kDay.addDays(-1) << kDay << QTime(12, 0, 0, 300)
        << QList<QByteArray>{"", "s120001", "b2026122101", "d"};
    // Nothing known of the clock's date: the time alone.
    QTest::newRow("UTC: no date read") << utc << QDate() << kDay << lastSecond
                                       << QList<QByteArray>{"", "s000000", "d"};
}

void TestTimeSync::timeAloneOfAnotherDayBringsTheDate()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, clockDate);
    QFETCH(QDate, day);
    QFETCH(QTime, clickTime);
    QFETCH(QList<QByteArray>, writes);
    const ZoneScope scope(zone);
    Rig rig;
    rig.clock.inSystemZone = true;
    rig.clock.setLocal(day, clickTime);
    if (clockDate.isValid())
        rig.link.clockDateRead(clockDate);
    rig.link.queueComputerTime();
    QList<QByteArray> written{rig.tickNow()};
    while (written.size() < writes.size())
        written << rig.timerTick();
    QCOMPARE(written, writes);
}

void TestTimeSync::setTimeOnConnect()
{
    Rig rig;
    rig.clock.setLocal(kDay, QTime(9, 30, 15, 400));
    rig.link.readEnded(); // off: nothing
    QVERIFY(rig.link.commands().isEmpty());
    rig.link.setSetTimeOnConnect(true);
    rig.link.readEnded(); // the first read since the open ended before it was switched on
    QVERIFY(rig.link.commands().isEmpty());

    rig.port.close();
    rig.port.open();
    rig.link.readEnded();
    QCOMPARE(rig.link.commands(), (QStringList{QStringLiteral("b2026122101"), QStringLiteral("s093015")}));
    rig.link.readEnded(); // every later end of a read queues nothing
    QCOMPARE(rig.link.commands().size(), 2);
    rig.tickNow(); // the re-read after the reopen comes first
    rig.link.clearQueue();
}

void TestTimeSync::closingForgetsTheMove()
{
    Rig rig;
    rig.clock.setLocal(kDay, QTime(9, 30, 15, 100));
    rig.link.queueComputerTime();
    QCOMPARE(rig.tickNow(), QByteArray());
    QCOMPARE(rig.link.tickInterval(), 891);
    rig.port.close();
    QCOMPARE(rig.link.tickInterval(), ClockLink::kTickMs);
    rig.link.clearQueue();
    rig.port.open();
    QCOMPARE(rig.tickNow(), QByteArray("p"));
}

// The link options live in panel.conf: stored there, read back from there, and an old "Panel"
// section of the settings file no longer counts once panel.conf holds them.
void TestTimeSync::linkOptionsInPanelConf()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("ZorvexClock.ini"));
    const QString panel = dir.filePath(QStringLiteral("config/zorvex-clock/panel.conf"));
    const QByteArray before = "[ComPort1]\r\nPort=COM3\r\n\r\n[Panel]\r\nSetClockTimeOnConnect=0\r\n";
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(before);
    file.close();

    LinkOptions options;
    options.setClockTimeOnConnect = true;
    QVERIFY(storeLinkOptions(options, panel));
    LinkOptions read;
    QVERIFY(loadLinkOptions(read, panel, ini));
    QCOMPARE(read, options);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    // Without a file of its own the panel remembers nothing.
    QVERIFY(!storeLinkOptions(options, QString()));
    LinkOptions none;
    QVERIFY(loadLinkOptions(none, QString(), ini));
    QCOMPARE(none, LinkOptions());
}

void TestTimeSync::windowUncheckedSendsPickers()
{
    // Unticked: the picker's own time, queued and written on the next tick as it stands.
    WindowFixture f;
    f.clickOpen();
    f->RefreshTimeCheckBox->setChecked(false);
    f->TimePicker->setTime(QTime(9, 30, 15));
    f->SendTimeButton->click();
    QCOMPARE(f.tick(), QByteArray("s093015"));
    QCOMPARE(f->Timer1->interval(), 200);
}

void TestTimeSync::windowCheckedFollowsComputerAndTimer()
{
    WindowFixture f;
    TestClock clock;
    f->link().setComputerTime(clock.source());
    clock.setLocal(kDay, QTime(9, 30, 15, 100));
    f.clickOpen();
    QVERIFY(f->RefreshTimeCheckBox->isChecked());
    f->TimePicker->setTime(QTime(1, 2, 3));
    f->SendTimeButton->click();
    QCOMPARE(f.tick(), QByteArray());
    QCOMPARE(f->Timer1->interval(), 891); // Timer1 follows the moved tick...
    QVERIFY(f->Timer1->isActive());
    clock.utcMs += 891;
    QCOMPARE(f.tick(), QByteArray("s093016"));
    QCOMPARE(f->Timer1->interval(), 200); // ...and then the pace again
    // The "Set clock time on connect" item is off by default and remembered.
    QVERIFY(f->SetClockTimeOnConnect1->isCheckable());
    QVERIFY(!f->SetClockTimeOnConnect1->isChecked());
    f->SetClockTimeOnConnect1->trigger();
    QVERIFY(f->link().setTimeOnConnect());
    LinkOptions options;
    QVERIFY(loadLinkOptions(options, f.panelSettingsPath(), f.settingsPath()));
    QVERIFY(options.setClockTimeOnConnect);
}

void TestTimeSync::windowDateReplyReachesTheLink()
{
    // The clock read on the 21st, Send Time in its last second: the 22nd follows the time.
    WindowFixture f;
    TestClock clock;
    f->link().setComputerTime(clock.source());
    clock.setLocal(kDay, QTime(23, 59, 59, 300));
    f.clickOpen();
    f.reply("D2026122101");
    f->SendTimeButton->click();
    QCOMPARE(f.tick(), QByteArray());
    clock.utcMs += f->Timer1->interval();
    QCOMPARE(f.tick(), QByteArray("s000000"));
    clock.utcMs += f->Timer1->interval();
    QCOMPARE(f.tick(), QByteArray()); // to half a second after midnight
    clock.utcMs += f->Timer1->interval();
    QCOMPARE(f.tick(), QByteArray("b2026122202"));
}

ZORVEX_TEST_MAIN(TestTimeSync)
#include "tst_timesync.moc"
