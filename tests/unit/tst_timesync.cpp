// Setting the clock from the computer's clock: the "s" and "b" commands built for the moment
// they reach the clock, the tick that writes them moved to a second boundary, and the 200 ms
// pace after it. The computer's clock is one the test sets; nothing waits for real seconds.

#include "fakeport.h"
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

// A computer clock that stands still until the test moves it.
struct TestClock
{
    qint64 utcMs = 0;
    int offsetSeconds = 0;

    std::shared_ptr<ComputerTime> source()
    {
        return std::make_shared<ClockComputerTime>(
            ComputerClock([this] { return utcMs; }, [this](qint64) { return offsetSeconds; }));
    }
    // Sets the clock to a local date and time (with the offset in force).
    void setLocal(QDate date, QTime time, int milliseconds = 0)
    {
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
    void paceAfterMovedTick();
    void movedTickWritesQueuedCommandsInOrder();
    void dateCommand_data();
    void dateCommand();
    void dateThenTimeAcrossMidnight();
    void timeThenDateAcrossMidnight();
    void setTimeOnConnect();
    void closingForgetsTheMove();
    void linkOptionsInPanelConf();
    void windowUncheckedSendsPickers();
    void windowCheckedFollowsComputerAndTimer();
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
    // The line takes 7 ms at 9600 8N1: written at .993, the last character arrives at .000.
    QTest::newRow("just after a boundary") << QTime(9, 30, 15, 10) << 0 << 0 << 983 << QByteArray("s093016");
    QTest::newRow("just before a boundary") << QTime(9, 30, 15, 990) << 0 << 0 << 3 << QByteArray("s093016");
    QTest::newRow("on the write moment") << QTime(9, 30, 15, 993) << 0 << 0 << 0 << QByteArray("s093016");
    QTest::newRow("inside the line time") << QTime(9, 30, 15, 996) << 0 << 0 << 997 << QByteArray("s093017");
    QTest::newRow("moved tick fires late") << QTime(9, 30, 15, 10) << 0 << 4 << 983 << QByteArray("s093016");
    QTest::newRow("across midnight") << QTime(23, 59, 59, 500) << 0 << 0 << 493 << QByteArray("s000000");
    QTest::newRow("local offset") << QTime(23, 59, 59, 500) << 3600 << 0 << 493 << QByteArray("s000000");
    QTest::newRow("half an hour east") << QTime(12, 0, 0, 0) << 5 * 3600 + 1800 << 0 << 993 << QByteArray("s120001");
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

void TestTimeSync::paceAfterMovedTick()
{
    Rig rig;
    rig.clock.setLocal(kDay, QTime(9, 30, 15, 100));
    rig.link.queueComputerTime();
    QCOMPARE(rig.tickNow(), QByteArray());
    QCOMPARE(rig.link.tickInterval(), 893);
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
    QCOMPARE(rig.timerTick(), QByteArray()); // at 15.600: moved to 15.993
    QCOMPARE(rig.link.tickInterval(), 393);
    QCOMPARE(rig.timerTick(), QByteArray("s093016"));
    QCOMPARE(rig.timerTick(), QByteArray("c"));
}

void TestTimeSync::dateCommand_data()
{
    QTest::addColumn<QTime>("tickTime");
    QTest::addColumn<int>("movedMs");
    QTest::addColumn<QByteArray>("bytes");
    // "b2026122110" takes 11 ms.
    QTest::newRow("midday: at once") << QTime(12, 0, 0) << 0 << QByteArray("b2026122101");
    QTest::newRow("0.6 s before midnight: at once") << QTime(23, 59, 59, 389) << 0 << QByteArray("b2026122101");
    QTest::newRow("0.5 s before midnight: after it") << QTime(23, 59, 59, 490) << 999 << QByteArray("b2026122202");
    QTest::newRow("just after midnight: half a second in") << QTime(0, 0, 0, 100) << 389 << QByteArray("b2026122101");
    QTest::newRow("half a second after midnight: at once") << QTime(0, 0, 0, 489) << 0 << QByteArray("b2026122101");
}

void TestTimeSync::dateCommand()
{
    QFETCH(QTime, tickTime);
    QFETCH(int, movedMs);
    QFETCH(QByteArray, bytes);
    Rig rig;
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

void TestTimeSync::dateThenTimeAcrossMidnight()
{
    // The date goes out on the 21st; the time, 0.6 s later, is one of the 22nd: the date is
    // written again right after it, so the clock never holds the 21st at 00:00.
    Rig rig;
    rig.clock.setLocal(kDay, QTime(23, 59, 59, 300));
    rig.link.queueComputerDate();
    rig.link.queueComputerTime();
    QCOMPARE(rig.tickNow(), QByteArray("b2026122101"));
    QCOMPARE(rig.timerTick(), QByteArray()); // 23:59:59.500, moved to .993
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
    QCOMPARE(rig.link.tickInterval(), 893);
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
    QCOMPARE(f->Timer1->interval(), 893); // Timer1 follows the moved tick...
    QVERIFY(f->Timer1->isActive());
    clock.utcMs += 893;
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

ZORVEX_TEST_MAIN(TestTimeSync)
#include "tst_timesync.moc"
