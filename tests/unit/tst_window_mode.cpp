// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "Mode" tab in the window: the mode byte, the auto-standby time and the sound hours as
// the buttons queue them and as the clock's replies set them, and the "Disabled" lamp of the
// DCF77 tab that follows the mode reply.

#include "openwindow.h"
#include "testmain.h"

#include "ui/led.h"
#include "ui/spinedit.h"
#include "link/latin1.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <array>

using namespace zorvex;

namespace {

// The eight boxes by bit, bit 0 first.
std::array<QCheckBox *, 8> modeBoxes(TForm1 &w)
{
    // The index in this array is the bit number that checkBoxes and checkedMask use, so swapping
    // two entries would make every mask in the tables below stand for other boxes.
    return {w.ASTCheckBox,       w.WURCheckBox,           w.NCDCheckBox,
            w.HourSoundCheckBox, w.SoundModeCheckBox,     w.ZorvexTimeSyncCheckBox,
            w.DCF77SyncCheckBox, w.ReInitCheckBox};
}

// Sets all eight boxes, clearing those whose bit is 0, so the result does not depend on what they
// held before. A mask of 0x41 checks ASTCheckBox (bit 0) and DCF77SyncCheckBox (bit 6) and
// unchecks the other six.
void checkBoxes(TForm1 &w, int mask)
{
    const auto boxes = modeBoxes(w);
    for (int bit = 0; bit < 8; ++bit)
        boxes[bit]->setChecked(mask & (1 << bit));
}

// The inverse of checkBoxes: with only ASTCheckBox and DCF77SyncCheckBox checked it gives 0x01 |
// 0x40 = 0x41. One number for all eight boxes lets a single QCOMPARE catch a change in a box the
// row is not about.
int checkedMask(TForm1 &w)
{
    const auto boxes = modeBoxes(w);
    int mask = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (boxes[bit]->isChecked())
            mask |= 1 << bit;
    return mask;
}

} // namespace

// Qt Test calls init() and cleanup() around each data row, so every row works on a new window and
// no box, field or queued command carries over. A slot ending in _data fills the table for the
// slot of the same name without that ending.
class TestWindowMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sendMode_data();
    void sendMode();
    void modeReply_data();
    void modeReply();
    void lampFollowsOnlyTheModeReply();

    void sendStandbyTime_data();
    void sendStandbyTime();
    void standbyTimeReply_data();
    void standbyTimeReply();

    void sendSoundHours_data();
    void sendSoundHours();
    void soundHoursReply_data();
    void soundHoursReply();

private:
    std::unique_ptr<OpenWindow> f;
};

// The queue has to be empty at the start because the send tests compare the whole queue with one
// command, and the reply tests for the mode demand that it is still empty at the end.
void TestWindowMode::init()
{
    f = std::make_unique<OpenWindow>();
    QVERIFY(f->queued().isEmpty());
}

// Runs after a failed row too. Without it the old window would still exist while init() builds the
// next one, since the assignment there destroys the old object only after the new one is made.
void TestWindowMode::cleanup()
{
    f.reset();
}

void TestWindowMode::sendMode_data()
{
    // The command is "g" and the mask as two lower-case hexadecimal digits, with the leading zero
    // kept: 0x41 gives "g41" and 0x08 gives "g08".
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("command");
    QTest::newRow("auto standby and DCF77") << 0x41 << str("g41");
    QTest::newRow("all eight") << 0xff << str("gff");
    QTest::newRow("none") << 0x00 << str("g00");
    // Each box on its own carries its own bit, the disabled one included.
    QTest::newRow("ASTCheckBox") << 0x01 << str("g01");
    QTest::newRow("WURCheckBox") << 0x02 << str("g02");
    QTest::newRow("NCDCheckBox") << 0x04 << str("g04");
    QTest::newRow("HourSoundCheckBox") << 0x08 << str("g08");
    QTest::newRow("SoundModeCheckBox") << 0x10 << str("g10");
    QTest::newRow("ZorvexTimeSyncCheckBox") << 0x20 << str("g20");
    QTest::newRow("DCF77SyncCheckBox") << 0x40 << str("g40");
    QTest::newRow("ReInitCheckBox") << 0x80 << str("g80");
}

void TestWindowMode::sendMode()
{
    QFETCH(int, checked);
    QFETCH(QString, command);
    TForm1 &w = f->form();
    // setChecked() works on a disabled box as well, which a mouse click would not, so the row for
    // the disabled box needs no special case.
    checkBoxes(w, checked);
    QTest::mouseClick(w.SendModeButton, Qt::LeftButton);
    // Comparing the full list, not just its last entry, also fails when one click queues two
    // commands.
    QCOMPARE(f->queued(), QStringList{command});
    QCOMPARE(checkedMask(w), checked); // sending changes no box
}

void TestWindowMode::modeReply_data()
{
    QTest::addColumn<int>("before");      // the eight boxes before the reply
    QTest::addColumn<bool>("litBefore");  // DCFEnabledLEDLabel before the reply
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("after");       // the eight boxes after it
    QTest::addColumn<bool>("lit");

    // Bit 5 is never read back: ZorvexTimeSyncCheckBox keeps whatever it held.
    QTest::newRow("Hff, time sync box unchecked") << 0x00 << true << str("Hff") << 0xdf << false;
    // Shows the kept bit from the other side: the reply sets 0xdf and the box still holds 0x20,
    // together 0xff.
    QTest::newRow("Hff, time sync box checked") << 0x20 << true << str("Hff") << 0xff << false;
    // Seven boxes are cleared and bit 5 stays because the box held it, not because the reply has
    // it; the next row sends the same reply to an unchecked box and gets 0x00. The lamp lights in
    // both, as bit 6 of 0x20 is clear.
    QTest::newRow("H20 from all checked") << 0xff << false << str("H20") << 0x20 << true;
    QTest::newRow("H20 from none") << 0x00 << false << str("H20") << 0x00 << true;
    QTest::newRow("G41, the answer to g41") << 0x00 << true << str("G41") << 0x41 << false;
    QTest::newRow("upper-case digits") << 0x00 << true << str("GCB") << 0xcb << false;
    QTest::newRow("characters after the byte ignored") << 0x00 << false << str("H40zz") << 0x40
                                                       << false;
    // A missing second digit is accepted and the value is 4, not 0x40. Bit 6 is therefore clear,
    // which unchecks DCF77SyncCheckBox and lights the lamp.
    QTest::newRow("one digit reads alone") << 0x40 << false << str("H4") << 0x04 << true;
    // No mode byte, or a broken one: nothing changes, the lamp included.
    QTest::newRow("G without a byte") << 0x41 << true << str("G") << 0x41 << true;
    QTest::newRow("H without a byte") << 0x00 << false << str("H") << 0x00 << false;
    QTest::newRow("not hexadecimal") << 0x41 << true << str("Hzz") << 0x41 << true;
    // Here the second digit is present but unreadable, and that rejects the whole byte, unlike
    // "H4", where it is absent.
    QTest::newRow("second digit broken") << 0x13 << false << str("H4x") << 0x13 << false;
}

void TestWindowMode::modeReply()
{
    QFETCH(int, before);
    QFETCH(bool, litBefore);
    QFETCH(QString, line);
    QFETCH(int, after);
    QFETCH(bool, lit);
    TForm1 &w = f->form();
    checkBoxes(w, before);
    // The lamp is set by hand, independently of the boxes, so a row can start from a lamp and box
    // that disagree and show whether the reply really drives the lamp or leaves it alone.
    w.DCFEnabledLEDLabel->setLit(litBefore);
    f->feed(line);
    QCOMPARE(checkedMask(w), after);
    QCOMPARE(w.DCFEnabledLEDLabel->lit(), lit);
    QVERIFY(f->queued().isEmpty()); // a decoder only sets fields
}

void TestWindowMode::lampFollowsOnlyTheModeReply()
{
    TForm1 &w = f->form();
    QVERIFY(!w.DCFEnabledLEDLabel->lit()); // dark at start
    // 0x49 has bit 6 set, so this reply checks DCF77SyncCheckBox and keeps the lamp dark. The
    // click that follows relies on that, as it has to uncheck the box.
    f->feed({"H49"});
    QVERIFY(!w.DCFEnabledLEDLabel->lit());
    // By hand the box changes nothing else, until the next mode reply.
    QTest::mouseClick(w.DCF77SyncCheckBox, Qt::LeftButton);
    QVERIFY(!w.DCF77SyncCheckBox->isChecked());
    QVERIFY(!w.DCFEnabledLEDLabel->lit());
    // Checked again so that "H09", whose bit 6 is clear, has something to undo: the reply must
    // both clear the box and light the lamp.
    w.DCF77SyncCheckBox->setChecked(true);
    f->feed({"H09"});
    QVERIFY(w.DCFEnabledLEDLabel->lit());
    QVERIFY(!w.DCF77SyncCheckBox->isChecked());
    w.DCF77SyncCheckBox->setChecked(true);
    QVERIFY(w.DCFEnabledLEDLabel->lit());
    QVERIFY(f->queued().isEmpty());
}

void TestWindowMode::sendStandbyTime_data()
{
    // The seconds go out as four hexadecimal digits, so 300 becomes 012c. Text that is no number
    // counts as 0.
    QTest::addColumn<QString>("text"); // ASTSpinEdit's text
    QTest::addColumn<QString>("command");
    QTest::newRow("300 s") << str("300") << str("i012c");
    QTest::newRow("largest") << str("65535") << str("iffff");
    QTest::newRow("zero") << str("0") << str("i0000");
    // Typed, not yet left: the number outside the range goes out clamped, four digits still.
    QTest::newRow("typed 99999") << str("99999") << str("iffff");
    QTest::newRow("typed -5") << str("-5") << str("i0000");
    QTest::newRow("emptied") << QString() << str("i0000");
    QTest::newRow("a lone minus") << str("-") << str("i0000");
}

void TestWindowMode::sendStandbyTime()
{
    QFETCH(QString, text);
    QFETCH(QString, command);
    TForm1 &w = f->form();
    // setText() leaves the field as if the user were still typing. setValue() takes a number and
    // could not express the emptied field or the lone minus.
    w.ASTSpinEdit->setText(text);
    QTest::mouseClick(w.SendASTButton, Qt::LeftButton);
    QCOMPARE(f->queued(), QStringList{command});
}

void TestWindowMode::standbyTimeReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("value"); // ASTSpinEdit after the reply; it holds 77 before
    QTest::newRow("J012c") << str("J012c") << 300;
    QTest::newRow("I012c, the answer to i012c") << str("I012c") << 300;
    QTest::newRow("largest") << str("Jffff") << 65535;
    QTest::newRow("zero") << str("J0000") << 0;
    QTest::newRow("upper case") << str("J012C") << 300;
    // The digits that are there are read as a number of their own: "01" is 1, not 0x0100.
    QTest::newRow("cut short after two digits") << str("J01") << 1;
    QTest::newRow("characters after the time ignored") << str("J012c99") << 300;
    QTest::newRow("no time") << str("J") << 77;
    // A bad digit among the four rejects the whole time; the two good digits before it are not
    // used as in the row for "J01".
    QTest::newRow("broken digit") << str("J01x2") << 77;
}

void TestWindowMode::standbyTimeReply()
{
    QFETCH(QString, line);
    QFETCH(int, value);
    TForm1 &w = f->form();
    // 77 is the result of no readable reply in the table, so finding it afterwards means the field
    // was left alone.
    w.ASTSpinEdit->setValue(77);
    f->feed(line);
    QCOMPARE(w.ASTSpinEdit->value(), value);
    QCOMPARE(w.ASTSpinEdit->text(), QString::number(value));
}

void TestWindowMode::sendSoundHours_data()
{
    QTest::addColumn<QString>("from"); // the two fields' texts
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("command");
    // The hours travel as two decimal digits each, unlike the mode byte and the standby time: 22
    // goes out as "22", not as "16".
    QTest::newRow("7 to 22") << str("7") << str("22") << str("q0722");
    QTest::newRow("0 to 23") << str("0") << str("23") << str("q0023");
    // Both fields stop at 23, so 99 and 30 give the same hour; in the next row -1 is raised to 0.
    QTest::newRow("typed 99 and 30") << str("99") << str("30") << str("q2323");
    QTest::newRow("typed -1") << str("-1") << str("5") << str("q0005");
    QTest::newRow("emptied") << QString() << str("") << str("q0000");
}

void TestWindowMode::sendSoundHours()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, command);
    TForm1 &w = f->form();
    w.FromSpinEdit->setText(from);
    w.ToSpinEdit->setText(to);
    QTest::mouseClick(w.SendSoundParButton, Qt::LeftButton);
    QCOMPARE(f->queued(), QStringList{command});
}

void TestWindowMode::soundHoursReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("from"); // the fields hold 3 and 4 before the reply
    QTest::addColumn<int>("to");
    QTest::newRow("R0722") << str("R0722") << 7 << 22;
    QTest::newRow("Q0722, the answer to q0722") << str("Q0722") << 7 << 22;
    // The two hours are applied one after the other, so a readable first hour is kept when the
    // second is missing or broken.
    QTest::newRow("second hour missing") << str("R07") << 7 << 4;
    QTest::newRow("second hour broken") << str("R07x2") << 7 << 4;
    // A broken first hour stops the decoding: "22" stands in its proper place but ToSpinEdit keeps
    // 4.
    QTest::newRow("first hour broken") << str("Rx722") << 3 << 4;
    QTest::newRow("no hours") << str("R") << 3 << 4;
    // "-1" fills the two characters of the second hour and is read as a negative number, which the
    // field raises to 0; 25 is lowered to 23.
    QTest::newRow("25 and -1 clamped") << str("R25-1") << 23 << 0;
    QTest::newRow("one digit of the first hour") << str("R7") << 7 << 4;
    QTest::newRow("characters after the hours ignored") << str("R072299") << 7 << 22;
}

void TestWindowMode::soundHoursReply()
{
    QFETCH(QString, line);
    QFETCH(int, from);
    QFETCH(int, to);
    TForm1 &w = f->form();
    // The two starting values differ from each other, so a reply that sets the wrong field is
    // noticed.
    w.FromSpinEdit->setValue(3);
    w.ToSpinEdit->setValue(4);
    f->feed(line);
    QCOMPARE(w.FromSpinEdit->value(), from);
    QCOMPARE(w.ToSpinEdit->value(), to);
}

ZORVEX_TEST_MAIN(TestWindowMode)

#include "tst_window_mode.moc"
