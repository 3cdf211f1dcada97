// The "Mode" tab in the window: the mode byte, the auto-standby time and the sound hours as
// the buttons queue them and as the clock's replies set them, and the "Disabled" lamp of the
// DCF77 tab that follows the mode reply.

#include "openwindow.h"
#include "testmain.h"

#include "ui/led.h"
#include "ui/spinedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <array>

using namespace zorvex;

namespace {

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The eight boxes by bit, bit 0 first.
std::array<QCheckBox *, 8> modeBoxes(TForm1 &w)
{
    return {w.ASTCheckBox,       w.WURCheckBox,           w.NCDCheckBox,
            w.HourSoundCheckBox, w.SoundModeCheckBox,     w.ZorvexTimeSyncCheckBox,
            w.DCF77SyncCheckBox, w.ReInitCheckBox};
}

void checkBoxes(TForm1 &w, int mask)
{
    const auto boxes = modeBoxes(w);
    for (int bit = 0; bit < 8; ++bit)
        boxes[bit]->setChecked(mask & (1 << bit));
}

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

void TestWindowMode::init()
{
    f = std::make_unique<OpenWindow>();
    QVERIFY(f->queued().isEmpty());
}

void TestWindowMode::cleanup()
{
    f.reset();
}

void TestWindowMode::sendMode_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("command");
    QTest::newRow("auto standby and DCF77") << 0x41 << s("g41");
    QTest::newRow("all eight") << 0xff << s("gff");
    QTest::newRow("none") << 0x00 << s("g00");
    // Each box on its own carries its own bit, the disabled one included.
    QTest::newRow("ASTCheckBox") << 0x01 << s("g01");
    QTest::newRow("WURCheckBox") << 0x02 << s("g02");
    QTest::newRow("NCDCheckBox") << 0x04 << s("g04");
    QTest::newRow("HourSoundCheckBox") << 0x08 << s("g08");
    QTest::newRow("SoundModeCheckBox") << 0x10 << s("g10");
    QTest::newRow("ZorvexTimeSyncCheckBox") << 0x20 << s("g20");
    QTest::newRow("DCF77SyncCheckBox") << 0x40 << s("g40");
    QTest::newRow("ReInitCheckBox") << 0x80 << s("g80");
}

void TestWindowMode::sendMode()
{
    QFETCH(int, checked);
    QFETCH(QString, command);
    TForm1 &w = f->form();
    checkBoxes(w, checked);
    QTest::mouseClick(w.SendModeButton, Qt::LeftButton);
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
    QTest::newRow("Hff, time sync box unchecked") << 0x00 << true << s("Hff") << 0xdf << false;
    QTest::newRow("Hff, time sync box checked") << 0x20 << true << s("Hff") << 0xff << false;
    QTest::newRow("H20 from all checked") << 0xff << false << s("H20") << 0x20 << true;
    QTest::newRow("H20 from none") << 0x00 << false << s("H20") << 0x00 << true;
    QTest::newRow("G41, the answer to g41") << 0x00 << true << s("G41") << 0x41 << false;
    QTest::newRow("upper-case digits") << 0x00 << true << s("GCB") << 0xcb << false;
    QTest::newRow("characters after the byte ignored") << 0x00 << false << s("H40zz") << 0x40
                                                       << false;
    QTest::newRow("one digit reads alone") << 0x40 << false << s("H4") << 0x04 << true;
    // No mode byte, or a broken one: nothing changes, the lamp included.
    QTest::newRow("G without a byte") << 0x41 << true << s("G") << 0x41 << true;
    QTest::newRow("H without a byte") << 0x00 << false << s("H") << 0x00 << false;
    QTest::newRow("not hexadecimal") << 0x41 << true << s("Hzz") << 0x41 << true;
    QTest::newRow("second digit broken") << 0x13 << false << s("H4x") << 0x13 << false;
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
    f->feed({"H49"});
    QVERIFY(!w.DCFEnabledLEDLabel->lit());
    // By hand the box changes nothing else, until the next mode reply.
    QTest::mouseClick(w.DCF77SyncCheckBox, Qt::LeftButton);
    QVERIFY(!w.DCF77SyncCheckBox->isChecked());
    QVERIFY(!w.DCFEnabledLEDLabel->lit());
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
    QTest::addColumn<QString>("text"); // ASTSpinEdit's text
    QTest::addColumn<QString>("command");
    QTest::newRow("300 s") << s("300") << s("i012c");
    QTest::newRow("largest") << s("65535") << s("iffff");
    QTest::newRow("zero") << s("0") << s("i0000");
    // Typed, not yet left: the number outside the range goes out clamped, four digits still.
    QTest::newRow("typed 99999") << s("99999") << s("iffff");
    QTest::newRow("typed -5") << s("-5") << s("i0000");
    QTest::newRow("emptied") << QString() << s("i0000");
    QTest::newRow("a lone minus") << s("-") << s("i0000");
}

void TestWindowMode::sendStandbyTime()
{
    QFETCH(QString, text);
    QFETCH(QString, command);
    TForm1 &w = f->form();
    w.ASTSpinEdit->setText(text);
    QTest::mouseClick(w.SendASTButton, Qt::LeftButton);
    QCOMPARE(f->queued(), QStringList{command});
}

void TestWindowMode::standbyTimeReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("value"); // ASTSpinEdit after the reply; it holds 77 before
    QTest::newRow("J012c") << s("J012c") << 300;
    QTest::newRow("I012c, the answer to i012c") << s("I012c") << 300;
    QTest::newRow("largest") << s("Jffff") << 65535;
    QTest::newRow("zero") << s("J0000") << 0;
    QTest::newRow("upper case") << s("J012C") << 300;
    QTest::newRow("cut short after two digits") << s("J01") << 1;
    QTest::newRow("characters after the time ignored") << s("J012c99") << 300;
    QTest::newRow("no time") << s("J") << 77;
    QTest::newRow("broken digit") << s("J01x2") << 77;
}

void TestWindowMode::standbyTimeReply()
{
    QFETCH(QString, line);
    QFETCH(int, value);
    TForm1 &w = f->form();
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
    QTest::newRow("7 to 22") << s("7") << s("22") << s("q0722");
    QTest::newRow("0 to 23") << s("0") << s("23") << s("q0023");
    QTest::newRow("typed 99 and 30") << s("99") << s("30") << s("q2323");
    QTest::newRow("typed -1") << s("-1") << s("5") << s("q0005");
    QTest::newRow("emptied") << QString() << s("") << s("q0000");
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
    QTest::newRow("R0722") << s("R0722") << 7 << 22;
    QTest::newRow("Q0722, the answer to q0722") << s("Q0722") << 7 << 22;
    QTest::newRow("second hour missing") << s("R07") << 7 << 4;
    QTest::newRow("second hour broken") << s("R07x2") << 7 << 4;
    QTest::newRow("first hour broken") << s("Rx722") << 3 << 4;
    QTest::newRow("no hours") << s("R") << 3 << 4;
    QTest::newRow("25 and -1 clamped") << s("R25-1") << 23 << 0;
    QTest::newRow("one digit of the first hour") << s("R7") << 7 << 4;
    QTest::newRow("characters after the hours ignored") << s("R072299") << 7 << 22;
}

void TestWindowMode::soundHoursReply()
{
    QFETCH(QString, line);
    QFETCH(int, from);
    QFETCH(int, to);
    TForm1 &w = f->form();
    w.FromSpinEdit->setValue(3);
    w.ToSpinEdit->setValue(4);
    f->feed(line);
    QCOMPARE(w.FromSpinEdit->value(), from);
    QCOMPARE(w.ToSpinEdit->value(), to);
}

ZORVEX_TEST_MAIN(TestWindowMode)

#include "tst_window_mode.moc"
