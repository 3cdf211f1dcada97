// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "PWM parameters" and "Zorvex" tabs in the window: the drive commands the buttons queue,
// the pulse widths and the rotor state as the clock's replies set them, the lamps, the status
// texts and the blinking of the two time-invalid lamps by Timer2.

#include "openwindow.h"
#include "testmain.h"

#include "ui/led.h"
#include "ui/spinedit.h"
#include "link/latin1.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>

using namespace zorvex;

namespace {

// The six pulse fields in the order the reply sets them.
std::array<TSpinEdit *, 6> pulseFields(TForm1 &w)
{
    // The expected lists in pwmReply_data() follow this order. In "N28310c311f40" the digits 28 go
    // to the first two fields, 0c to the next two, 1f to the fifth and 40 to the last; each 31 in
    // between reaches none of them.
    return {w.RunPulseSpinEdit,     w.NewRPulseSpinEdit,    w.SleepPulseSpinEdit,
            w.NewSPulseSpinEdit,    w.CurrentPulseSpinEdit, w.CurrentPeriodSpinEdit};
}

QList<int> pulseValues(TForm1 &w)
{
    QList<int> values;
    for (TSpinEdit *field : pulseFields(w))
        values.append(field->value());
    return values;
}

// The rotor state check boxes by their bit.
struct StateBox
{
    // A pointer to a member instead of a box, so that one constant table serves the new window
    // each row gets. It is applied to a window with w.*b.box.
    int mask;
    QCheckBox *TForm1::*box;
};
// Bits 4 and 5 (0x10 and 0x20) have no box here, so checkedState() can never report them.
const StateBox stateBoxes[] = {
    {0x01, &TForm1::StandByCheckBox}, {0x02, &TForm1::SleepCheckBox},
    {0x04, &TForm1::CoilCheckBox},    {0x08, &TForm1::IndexCheckBox},
    {0x40, &TForm1::DeapSleepCheckBox}, {0x80, &TForm1::InvalidTimeCheckBox},
};

// Puts the boxes back together as a state byte: InvalidTimeCheckBox and SleepCheckBox alone give
// 0x80 | 0x02 = 0x82.
int checkedState(TForm1 &w)
{
    int mask = 0;
    for (const StateBox &b : stateBoxes)
        if ((w.*b.box)->isChecked())
            mask |= b.mask;
    return mask;
}

// The names of the lit lamps among the six the rotor state drives, in a fixed order.
QStringList litLamps(TForm1 &w)
{
    // The lists are compared in order, so the names in every expected list must follow this table:
    // ErrorLED first, CoilNoLED last.
    const std::pair<const char *, TLED *> lamps[] = {
        {"ErrorLED", w.ErrorLED},   {"TimeInvalidLED", w.TimeInvalidLED},
        {"IndexLED", w.IndexLED},   {"CoilHpLED", w.CoilHpLED},
        {"CoilLpLED", w.CoilLpLED}, {"CoilNoLED", w.CoilNoLED},
    };
    QStringList lit;
    for (const auto &[name, lamp] : lamps)
        if (lamp->lit())
            lit.append(str(name));
    return lit;
}

QStringList names(const char *list)
{
    // Skipping empty parts makes an empty string give an empty list, not a list with one empty
    // name, and allows more than one blank between names.
    return str(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class TestWindowPwm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sendPulseWidths_data();
    void sendPulseWidths();
    void startAndStop_data();
    void startAndStop();

    void pwmReply_data();
    void pwmReply();
    void newPulseFieldsFollowOnlyTheInitialRead();

    void rotorState_data();
    void rotorState();
    void statusTextsEmptyUntilTheFirstRotorState();

    void timeInvalidLampsBlinkFromStart();
    void blinkingGoesOnFromLitAfterEachInvalidState();
    void runningTimer2KeepsItsInterval();

private:
    std::unique_ptr<OpenWindow> f;
};

// sendPulseWidths() and startAndStop() compare the entire queue with what their clicks add, so it
// has to start out empty.
void TestWindowPwm::init()
{
    f = std::make_unique<OpenWindow>();
    QVERIFY(f->queued().isEmpty());
}

void TestWindowPwm::cleanup()
{
    f.reset();
}

void TestWindowPwm::sendPulseWidths_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("run"); // the texts of NewRPulseSpinEdit and NewSPulseSpinEdit
    QTest::addColumn<QString>("sleep");
    QTest::addColumn<QString>("command");
    // The command is "m", the run width, 31, the sleep width, 31, with each width in two
    // hexadecimal digits: 40 is 28 and 12 is 0c. The limit of 48 appears as 30, so a typed 99 goes
    // out as 30 and -7 as 00.
    QTest::newRow("Send 40 and 12") << str("SendPwmButton") << str("40") << str("12") << str("m28310c31");
    QTest::newRow("Send 0 and 48") << str("SendPwmButton") << str("0") << str("48") << str("m00313031");
    QTest::newRow("Send typed 99 and -7") << str("SendPwmButton") << str("99") << str("-7")
                                          << str("m30310031");
    QTest::newRow("Send emptied fields") << str("SendPwmButton") << QString() << str("-")
                                         << str("m00310031");
    // Button1 takes nothing from the fields: the three rows with different texts all queue the
    // same command, with the widths 28 and 0c and with 3d where the other button sends 31.
    QTest::newRow("Dafault with 40 and 12") << str("Button1") << str("40") << str("12") << str("m283d0c3d");
    QTest::newRow("Dafault with 0 and 48") << str("Button1") << str("0") << str("48") << str("m283d0c3d");
    QTest::newRow("Dafault with emptied fields") << str("Button1") << QString() << QString()
                                                 << str("m283d0c3d");
}

void TestWindowPwm::sendPulseWidths()
{
    QFETCH(QString, button);
    QFETCH(QString, run);
    QFETCH(QString, sleep);
    QFETCH(QString, command);
    TForm1 &w = f->form();
    w.NewRPulseSpinEdit->setText(run);
    w.NewSPulseSpinEdit->setText(sleep);
    auto *b = w.findChild<QPushButton *>(button);
    // Stops here when the name in the table fits no button; the click below would otherwise get a
    // null pointer.
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(f->queued(), QStringList{command});
}

void TestWindowPwm::startAndStop_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("command");
    QTest::newRow("Start on Zorvex") << str("StartButton") << str("w01");
    QTest::newRow("Stop on Zorvex") << str("StopButton") << str("w00");
    QTest::newRow("Start on PWM parameters") << str("Button2") << str("w01");
    QTest::newRow("Stop on PWM parameters") << str("Button3") << str("w00");
}

void TestWindowPwm::startAndStop()
{
    QFETCH(QString, button);
    QFETCH(QString, command);
    auto *b = f->form().findChild<QPushButton *>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    // The second click must queue the command again. An equal command already waiting is neither
    // merged nor dropped.
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(f->queued(), (QStringList{command, command}));
}

void TestWindowPwm::pwmReply_data()
{
    QTest::addColumn<bool>("initialRead");
    QTest::addColumn<QString>("line");
    // Run, NewR, Sleep, NewS, CurrentPulse, CurrentPeriod afterwards; before the reply they
    // hold 32, 20, 32, 30, 32, 32.
    QTest::addColumn<QList<int>>("values");
    using L = QList<int>;
    QTest::newRow("N28310c311f40 in the initial read")
        << true << str("N28310c311f40") << L{40, 40, 12, 12, 31, 64};
    // The same reply as in the row before. Outside the initial read the two new-pulse fields keep
    // 20 and 30, while the other four follow the clock.
    QTest::newRow("N28310c311f40 after it")
        << false << str("N28310c311f40") << L{40, 20, 12, 30, 31, 64};
    // 3f is 63 and stops at 48 in all four width fields. The current pulse and period are not held
    // to that limit and take ff as 255.
    QTest::newRow("3f clamped to 48 in both run fields")
        << true << str("N3f313f31ffff") << L{48, 48, 48, 48, 255, 255};
    QTest::newRow("upper case") << true << str("N2A31083110FF") << L{42, 42, 8, 8, 16, 255};
    QTest::newRow("M of 9 characters: the current pulse and period stay")
        << true << str("M28310c31") << L{40, 40, 12, 12, 32, 32};
    // The run width 24 = 36 has already been applied when the sleep width turns out unreadable,
    // and it is not taken back.
    QTest::newRow("sleep width broken: only the run width")
        << true << str("N2431zz31") << L{36, 36, 32, 30, 32, 32};
    // A single digit is read as it stands, so the period becomes 4 and not 0x40 = 64; with a
    // broken digit, as in the next row, it keeps its old value.
    QTest::newRow("period cut to one digit") << false << str("M28310c311f4") << L{40, 20, 12, 30, 31, 4};
    QTest::newRow("period broken") << false << str("M28310c311fx0") << L{40, 20, 12, 30, 31, 32};
    // The run width comes first, and when it cannot be read nothing behind it is used, although
    // the remaining digits are all good.
    QTest::newRow("run width broken: nothing") << true << str("Nx8310c311f40")
                                               << L{32, 20, 32, 30, 32, 32};
    QTest::newRow("no fields") << true << str("N") << L{32, 20, 32, 30, 32, 32};
    QTest::newRow("characters after position 13 ignored")
        << false << str("N28310c311f40zz") << L{40, 20, 12, 30, 31, 64};
}

void TestWindowPwm::pwmReply()
{
    QFETCH(bool, initialRead);
    QFETCH(QString, line);
    QFETCH(QList<int>, values);
    TForm1 &w = f->form();
    QCOMPARE(pulseValues(w), (QList<int>{32, 40, 32, 12, 32, 32})); // the start values
    // The start values 40 and 12 are just what several replies carry, so a reply that wrongly left
    // these two fields alone, or wrongly set them, would go unnoticed. 20 and 30 tell the cases
    // apart.
    w.NewRPulseSpinEdit->setValue(20);
    w.NewSPulseSpinEdit->setValue(30);
    w.link().setInitialRead(initialRead);
    f->feed(line);
    QCOMPARE(pulseValues(w), values);
}

void TestWindowPwm::newPulseFieldsFollowOnlyTheInitialRead()
{
    TForm1 &w = f->form();
    // setInitialRead() has not been called yet, so this step relies on the window starting out in
    // the initial read. 20 and 10 are hexadecimal and give 32 and 16.
    f->feed({"N20311031ffff"});
    QCOMPARE(w.NewRPulseSpinEdit->value(), 32);
    QCOMPARE(w.NewSPulseSpinEdit->value(), 16);
    // The user's own values stay once the first read is over, whatever the clock reports.
    w.link().setInitialRead(false);
    w.NewRPulseSpinEdit->setValue(44);
    // Two replies with different widths: the clock's own fields end with the second, 10 = 16 and
    // 08 = 8.
    f->feed({"N28310c311f40", "M10310831ffff"});
    QCOMPARE(w.RunPulseSpinEdit->value(), 16);
    QCOMPARE(w.SleepPulseSpinEdit->value(), 8);
    QCOMPARE(w.NewRPulseSpinEdit->value(), 44);
    // Still the value from the initial read. The user never touched this field, so it is the end
    // of that read that protects it and not an edit.
    QCOMPARE(w.NewSPulseSpinEdit->value(), 16);
    QVERIFY(f->queued().isEmpty());
}

void TestWindowPwm::rotorState_data()
{
    QTest::addColumn<QString>("before"); // a reply that sets the state first ("" for none)
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<QStringList>("lit");
    QTest::addColumn<bool>("timer2");
    QTest::addColumn<QString>("panel1");
    QTest::addColumn<QString>("panel3");

    // The line is "W", the state byte and four hexadecimal digits of remaining time. 82 is invalid
    // time (80) plus sleep (02), and 012c is 300, padded on the left to eight characters.
    QTest::newRow("W82012c") << QString() << str("W82012c") << 0x82 << str("     300")
                             << names("ErrorLED TimeInvalidLED CoilLpLED") << true
                             << str("Zorvex in sleep mode") << str("Time is invalid");
    // With 40 added to the sleep bit, CoilNoLED lights in place of CoilLpLED and the text names
    // deap sleep.
    QTest::newRow("W420000") << QString() << str("W420000") << 0x42 << str("       0")
                             << names("CoilNoLED") << false << str("Zorvex in deap sleep mode")
                             << str("Time is valid");
    // The lamp needs only bit 6, but the deap sleep text needs the sleep bit as well.
    QTest::newRow("W400000: deep sleep alone is run mode")
        << QString() << str("W400000") << 0x40 << str("       0") << names("CoilNoLED") << false
        << str("Zorvex in run mode") << str("Time is valid");
    // The reply before has lit several lamps and started Timer2, so this row also shows that they
    // are all switched off again.
    QTest::newRow("W30ffff: bits 4 and 5 not read")
        << str("W8f0001") << str("W30ffff") << 0x00 << str("   65535") << QStringList() << false
        << str("Zorvex in run mode") << str("Time is valid");
    QTest::newRow("W0f0001: every lamp of the coil drive")
        << QString() << str("W0f0001") << 0x0f << str("       1")
        << names("IndexLED CoilHpLED CoilLpLED") << false << str("Zorvex in sleep mode")
        << str("Time is valid");
    QTest::newRow("W0cABCD: upper case") << QString() << str("W0cABCD") << 0x0c << str("   43981")
                                         << names("IndexLED CoilHpLED") << false
                                         << str("Zorvex in run mode") << str("Time is valid");
    QTest::newRow("W4c0005 then valid again")
        << str("W820001") << str("W4c0005") << 0x4c << str("       5")
        << names("IndexLED CoilHpLED CoilNoLED") << false << str("Zorvex in run mode")
        << str("Time is valid");
    // The remaining time cut short is read from what is there.
    QTest::newRow("W0c01: two digits") << QString() << str("W0c01") << 0x0c << str("       1")
                                       << names("IndexLED CoilHpLED") << false
                                       << str("Zorvex in run mode") << str("Time is valid");
    // The three digits form one number, 0x012 = 18.
    QTest::newRow("W0c012: three digits") << QString() << str("W0c012") << 0x0c << str("      18")
                                          << names("IndexLED CoilHpLED") << false
                                          << str("Zorvex in run mode") << str("Time is valid");
    QTest::newRow("characters after position 7 ignored")
        << QString() << str("W02012c99") << 0x02 << str("     300") << names("CoilLpLED") << false
        << str("Zorvex in sleep mode") << str("Time is valid");
    // Without a remaining time only the boxes change: the edit, the lamps, Timer2 and the
    // two texts stay as the reply before left them.
    QTest::newRow("W80") << str("W4c0005") << str("W80") << 0x80 << str("       5")
                         << names("IndexLED CoilHpLED CoilNoLED") << false
                         << str("Zorvex in run mode") << str("Time is valid");
    // The boxes now show a valid time while the lamps, Timer2 and the text still say invalid, as
    // 02 came without a remaining time.
    QTest::newRow("W02 after an invalid time")
        << str("W800007") << str("W02") << 0x02 << str("       7") << names("ErrorLED TimeInvalidLED")
        << true << str("Zorvex in run mode") << str("Time is invalid");
    // One bad digit spoils the whole remaining time. The boxes have been set to 83 by then, and
    // everything else stays as "W4c0005" left it.
    QTest::newRow("remaining time broken")
        << str("W4c0005") << str("W8301x0") << 0x83 << str("       5")
        << names("IndexLED CoilHpLED CoilNoLED") << false << str("Zorvex in run mode")
        << str("Time is valid");
    // A broken state byte changes nothing at all.
    QTest::newRow("state byte broken") << str("W4c0005") << str("Wzz0000") << 0x4c << str("       5")
                                       << names("IndexLED CoilHpLED CoilNoLED") << false
                                       << str("Zorvex in run mode") << str("Time is valid");
    QTest::newRow("no state byte") << str("W4c0005") << str("W") << 0x4c << str("       5")
                                   << names("IndexLED CoilHpLED CoilNoLED") << false
                                   << str("Zorvex in run mode") << str("Time is valid");
}

void TestWindowPwm::rotorState()
{
    QFETCH(QString, before);
    QFETCH(QString, line);
    QFETCH(int, boxes);
    QFETCH(QString, remaining);
    QFETCH(QStringList, lit);
    QFETCH(bool, timer2);
    QFETCH(QString, panel1);
    QFETCH(QString, panel3);
    TForm1 &w = f->form();
    // Fed as a reply of its own, so the line under test starts from a state the window reached by
    // itself.
    if (!before.isEmpty())
        f->feed(before);
    f->feed(line);
    QCOMPARE(checkedState(w), boxes);
    QCOMPARE(w.RemainingTimeEdit->text(), remaining);
    QCOMPARE(litLamps(w), lit);
    QCOMPARE(w.Timer2->isActive(), timer2);
    QCOMPARE(w.statusText(1), panel1);
    QCOMPARE(w.statusText(3), panel3);
    QVERIFY(f->queued().isEmpty());
}

void TestWindowPwm::statusTextsEmptyUntilTheFirstRotorState()
{
    TForm1 &w = f->form();
    f->feed({"W82"}); // no remaining time: no text yet
    QCOMPARE(w.statusText(1), QString());
    QCOMPARE(w.statusText(3), QString());
    QCOMPARE(w.RemainingTimeEdit->text(), QString());
    // The same state byte as above. A remaining time of zero is still a remaining time, so now the
    // texts are filled in.
    f->feed({"W820000"});
    QCOMPARE(w.statusText(1), str("Zorvex in sleep mode"));
    QCOMPARE(w.statusText(3), str("Time is invalid"));
}

void TestWindowPwm::timeInvalidLampsBlinkFromStart()
{
    // A window that has never been connected.
    WindowFixture fresh;
    TForm1 &w = fresh.form();
    QVERIFY(w.Timer2->isActive());
    QCOMPARE(w.Timer2->interval(), 500);
    QVERIFY(!w.ErrorLED->lit());
    QVERIFY(!w.TimeInvalidLED->lit());
    // Calling the handler directly stands for one tick. No event loop runs between these lines, so
    // the real timer cannot fire in between and upset the count.
    w.Timer2Timer();
    QVERIFY(w.ErrorLED->lit());
    QVERIFY(w.TimeInvalidLED->lit());
    w.Timer2Timer();
    QVERIFY(!w.ErrorLED->lit());
    QVERIFY(!w.TimeInvalidLED->lit());
    // Each lamp changes from its own state.
    w.ErrorLED->setLit(true);
    // ErrorLED goes out while TimeInvalidLED lights. Were one lamp copied from the other, both
    // would end up the same.
    w.Timer2Timer();
    QVERIFY(!w.ErrorLED->lit());
    QVERIFY(w.TimeInvalidLED->lit());
    // And the timer itself does it.
    const bool litBefore = w.TimeInvalidLED->lit();
    // Runs the event loop until the real timer has fired. The wait of up to 5000 ms is ten
    // intervals, which leaves room for a slow machine, and it ends as soon as the lamp changes.
    QTRY_VERIFY_WITH_TIMEOUT(w.TimeInvalidLED->lit() != litBefore, 5000);
    QVERIFY(w.ErrorLED->lit() != w.TimeInvalidLED->lit());
}

void TestWindowPwm::blinkingGoesOnFromLitAfterEachInvalidState()
{
    TForm1 &w = f->form();
    // A valid time stops Timer2 and puts out both lamps, which gives a known dark start for the
    // rest.
    f->feed({"W000000"});
    QVERIFY(!w.Timer2->isActive());
    QCOMPARE(litLamps(w), QStringList());
    f->feed({"W800000"});
    QVERIFY(w.Timer2->isActive());
    QCOMPARE(litLamps(w), names("ErrorLED TimeInvalidLED"));
    // One tick makes both lamps dark while the time is still invalid, so the next reply has
    // something to light again.
    w.Timer2Timer();
    QCOMPARE(litLamps(w), QStringList());
    f->feed({"W800000"}); // lit again, the timer still running
    QCOMPARE(litLamps(w), names("ErrorLED TimeInvalidLED"));
    QVERIFY(w.Timer2->isActive());
    f->feed({"W000000"});
    QVERIFY(!w.Timer2->isActive());
    QCOMPARE(litLamps(w), QStringList());
}

// Switching Timer2 on while it runs leaves its interval running: a reply with the time invalid
// does not push the next blink away. (QTimer::start() on a running timer starts it afresh.)
void TestWindowPwm::runningTimer2KeepsItsInterval()
{
    TForm1 &w = f->form();
    // A long, precise interval, so that it never fires here and reads back to the
    // millisecond (a coarse timer's deadline may be moved by up to 5 %).
    w.Timer2->setTimerType(Qt::PreciseTimer);
    w.Timer2->start(100000);
    // Lets the remaining time fall visibly below 100000 ms. If the reply restarted the timer, the
    // remaining time would jump back up and be greater than before.
    QTest::qWait(20);
    const int before = w.Timer2->remainingTime();
    // remainingTime() is -1 for a timer that is not running, so this makes sure the comparison
    // below starts from a real value.
    QVERIFY2(before >= 0 && before < 100000, qPrintable(QString::number(before)));
    f->feed({"W800000"});
    QVERIFY(w.Timer2->isActive());
    const int after = w.Timer2->remainingTime();
    QVERIFY2(after <= before, qPrintable(QStringLiteral("%1 ms left before, %2 after")
                                             .arg(before).arg(after)));
    // Once stopped, the next invalid state starts it with the design's 500 ms.
    w.Timer2->setInterval(500);
    // The first reply stops the timer and the second starts it. The interval was put back to 500
    // before this because start(100000) had replaced it, and starting the timer must not change it
    // again.
    f->feed({"W000000", "W800000"});
    QVERIFY(w.Timer2->isActive());
    QCOMPARE(w.Timer2->interval(), 500);
}

ZORVEX_TEST_MAIN(TestWindowPwm)

#include "tst_window_pwm.moc"
