// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "DCF77 synchron" and "Measurements" tabs in the window: the DCF77 decoder state, the
// sensor readings and the offsets as the clock's replies set them, and the commands of
// "Get state", "Clear" and the three offset buttons.

#include "openwindow.h"
#include "testmain.h"

#include "ui/led.h"
#include "ui/spinedit.h"
#include "link/latin1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvex;

namespace {

QString lamp(const TLED *led)
{
    return led->lit() ? str("lit") : str("dark");
}

// Everything a "[" reply can set, in one text: success|year|month|day|weekday|hour|minute|
// wait|ready|error|parity|summer.
QString dcfFields(TForm1 &w)
{
    // The padding is kept, so the comparisons check it too: the success count is right-aligned to
    // three characters and the weekday to two, while month, day, hour and minute have a leading
    // zero.
    return QStringList{w.DCFSuccessEdit->text(),
                       w.DCFYearEdit->text(),
                       w.DCFMonthEdit->text(),
                       w.DCFDayEdit->text(),
                       w.DCFWDayEdit->text(),
                       w.DCFHourEdit->text(),
                       w.DCFMinuteEdit->text(),
                       lamp(w.DCFWaitSyncLEDlabel),
                       lamp(w.DCFReadyLEDLabel),
                       lamp(w.DCFErrorLEDLabel),
                       lamp(w.DCFParityErrorLEDLabel),
                       lamp(w.DCFSummerTimeLEDLabel)}
        .join(QLatin1Char('|'));
}

// light|temperature|humidity|air pressure
QString measurements(TForm1 &w)
{
    // A decoded zero is padded, "  0" or "   0" for the pressure, so it can be told from a field
    // still holding its initial "0".
    return QStringList{w.LightEdit->text(), w.TemperatureEdit->text(), w.HumidityEdit->text(),
                       w.AirPressureEdit->text()}
        .join(QLatin1Char('|'));
}

QList<int> offsets(TForm1 &w)
{
    return {w.TempOffsetSpinEdit->value(), w.HumidityOffsetSpinEdit->value(),
            w.PressureOffsetSpinEdit->value()};
}

// A state every field of the "[" reply differs from: 10 synchronisations, year 23, weekday 1,
// month 15, data ready, day 45, error and parity error, hour 0, summer time, minute 85.
const char *const Before = "[0a2379fd03ff";
// Decoded from Before: 0a is 10, and 23 is the year as written. In 79 the low three bits give
// weekday 1 and the rest month 15. Tens and units are separate bit groups, so fd without its low
// two bits reads 3 * 10 + 15 = day 45, and ff without its lowest bit reads 7 * 10 + 15 = minute
// 85.
const char *const BeforeState = " 10|23|15|45| 1|00|85|dark|lit|lit|lit|lit";

} // namespace

// Each test feeds reply lines to a fresh window or clicks its buttons, then compares the fields as
// one joined text and the command queue as a whole. Qt Test runs init() and cleanup() around each
// data row, so no field or queued command carries over to the next.
class TestWindowDcf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dcfState_data();
    void dcfState();
    void getStateAndClear();

    void measurementReply_data();
    void measurementReply();

    void offsetReply_data();
    void offsetReply();
    void offsetCommand_data();
    void offsetCommand();

private:
    // Holds a window only between init() and cleanup().
    std::unique_ptr<OpenWindow> f;
};

void TestWindowDcf::init()
{
    f = std::make_unique<OpenWindow>();
    // The tests compare the whole queue, so a command left from opening would spoil their results.
    QVERIFY(f->queued().isEmpty());
}

void TestWindowDcf::cleanup()
{
    // Destroys the window before the next init(); the assignment there would otherwise build the
    // new one while the old still existed.
    f.reset();
}

void TestWindowDcf::dcfState_data()
{
    // The column names must match the QFETCH names in dcfState().
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("state"); // after Before and then line
    // a5 is weekday 5 in the low three bits and month 14 above them. c2 is day 30 with low bits
    // 10: waiting lit, ready dark. c7 is hour 31 with both error bits set. a3 is minute 51 with
    // the summer time bit set.
    QTest::newRow("the worked example") << str("[0509a5c2c7a3")
                                        << str("  5|09|14|30| 5|31|51|lit|dark|lit|lit|lit");
    QTest::newRow("all clear") << str("[0000000000") + str("00")
                               << str("  0|00|00|00| 0|00|00|dark|dark|dark|dark|dark");
    QTest::newRow("upper case") << str("[FF99A5C2C7A3") << str("255|99|14|30| 5|31|51|lit|dark|lit|lit|lit");
    QTest::newRow("characters after position 13 ignored")
        << str("[0509a5c2c7a3zz") << str("  5|09|14|30| 5|31|51|lit|dark|lit|lit|lit");
    // The first field that fails ends the line; what came before it stays set.
    QTest::newRow("minute broken") << str("[0509a5c2c7x3")
                                   << str("  5|09|14|30| 5|31|85|lit|dark|lit|lit|lit");
    QTest::newRow("hour byte missing") << str("[0509a5c2")
                                       << str("  5|09|14|30| 5|00|85|lit|dark|lit|lit|lit");
    // The weekday comes from the byte at 6-7 but only once the day byte has read.
    QTest::newRow("day byte broken") << str("[0509a5zz")
                                     << str("  5|09|14|45| 1|00|85|dark|lit|lit|lit|lit");
    QTest::newRow("month byte missing: the year never fails")
        << str("[0509") << str("  5|09|15|45| 1|00|85|dark|lit|lit|lit|lit");
    // The year is shown as the characters received, so a single digit stays "1" without a leading
    // zero.
    QTest::newRow("year cut short") << str("[051") << str("  5|1|15|45| 1|00|85|dark|lit|lit|lit|lit");
    QTest::newRow("no year") << str("[05") << str("  5||15|45| 1|00|85|dark|lit|lit|lit|lit");
    QTest::newRow("success count broken: nothing") << str("[x509a5c2c7a3") << str(BeforeState);
    QTest::newRow("no fields: nothing") << str("[") << str(BeforeState);
    // The lone digit a is taken as 0a: minute 5, with the summer time bit clear.
    QTest::newRow("one digit of the minute byte") << str("[0509a5c2c7a")
                                                  << str("  5|09|14|30| 5|31|05|lit|dark|lit|lit|dark");
}

void TestWindowDcf::dcfState()
{
    QFETCH(QString, line);
    QFETCH(QString, state);
    TForm1 &w = f->form();
    QCOMPARE(dcfFields(w), str("|||||||dark|dark|dark|dark|dark")); // the start state
    // Sets known values first, so that a field the next line leaves alone can be told from one it
    // sets.
    f->feed(str(Before));
    QCOMPARE(dcfFields(w), str(BeforeState));
    f->feed(line);
    QCOMPARE(dcfFields(w), state);
    // Replies of this kind only change the display; they queue no command.
    QVERIFY(f->queued().isEmpty());
}

void TestWindowDcf::getStateAndClear()
{
    TForm1 &w = f->form();
    f->feed(str(Before));
    f->feed({"\\80f3400100", "_00fd0002"});
    const QString dcf = dcfFields(w);
    const QString readings = measurements(w);
    // "Clear" has no action at all.
    QTest::mouseClick(w.DCFClearButton, Qt::LeftButton);
    // Checked before "Get state" is clicked, while the queue can still show that "Clear" added
    // nothing.
    QVERIFY(f->queued().isEmpty());
    QCOMPARE(dcfFields(w), dcf);
    QCOMPARE(measurements(w), readings);
    QCOMPARE(offsets(w), (QList<int>{-3, 0, 2}));
    QTest::mouseClick(w.DCFButton, Qt::LeftButton);
    QCOMPARE(f->queued(), QStringList{str("{")});
    // The click only queues the request; the old state stays on show.
    QCOMPARE(dcfFields(w), dcf);
}

void TestWindowDcf::measurementReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("readings"); // the four fields hold "0" before
    // The temperature is a signed byte: f3 is 243 - 256 = -13. The pressure has its high byte
    // first: 0100 is 256.
    QTest::newRow("the worked example") << str("\\80f3400100") << str("128|-13| 64| 256");
    QTest::newRow("1013 hPa") << str("\\8c152d03f5") << str("140| 21| 45|1013");
    QTest::newRow("extremes") << str("\\ff80ffffff") << str("255|-128|255|65535");
    QTest::newRow("-5 degrees") << str("\\00fb000000") << str("  0| -5|  0|   0");
    QTest::newRow("upper case") << str("\\8CFB2D03F5") << str("140| -5| 45|1013");
    QTest::newRow("characters after position 11 ignored") << str("\\80f3400100zz")
                                                          << str("128|-13| 64| 256");
    // The pressure needs both its bytes.
    QTest::newRow("ends after position 9") << str("\\80f34001") << str("128|-13| 64|0");
    // The remaining digit 0 counts as the low byte, so the pressure is still set.
    QTest::newRow("low byte cut to one digit") << str("\\80f340010") << str("128|-13| 64| 256");
    QTest::newRow("low byte broken") << str("\\80f34001z0") << str("128|-13| 64|0");
    // Decoding stops at the broken byte, so the pressure stays 0 although its digits are good.
    QTest::newRow("humidity broken") << str("\\80f3x00100") << str("128|-13|0|0");
    QTest::newRow("light only") << str("\\0a") << str(" 10|0|0|0");
    QTest::newRow("light broken: nothing") << str("\\zzf3400100") << str("0|0|0|0");
    QTest::newRow("no fields: nothing") << str("\\") << str("0|0|0|0");
}

void TestWindowDcf::measurementReply()
{
    QFETCH(QString, line);
    QFETCH(QString, readings);
    TForm1 &w = f->form();
    QCOMPARE(measurements(w), str("0|0|0|0"));
    f->feed(line);
    QCOMPARE(measurements(w), readings);
}

void TestWindowDcf::offsetReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<int>>("values"); // the fields hold 1, 2, 3 before
    using L = QList<int>;
    QTest::newRow("-3, 0, 2") << str("_00fd0002") << L{-3, 0, 2};
    QTest::newRow("f6 is -10") << str("_00f6f6f6") << L{-10, -10, -10};
    // As signed bytes these are -16, 127 and -128, each beyond the range of -10 to 10.
    QTest::newRow("f0 clamped to -10, 7f to 10, 80 to -10") << str("_00f07f80") << L{-10, 10, -10};
    QTest::newRow("0b clamped to 10") << str("_000b0a0b") << L{10, 10, 10};
    // Even invalid digits there do not stop the offsets after them from being read.
    QTest::newRow("positions 2-3 not read") << str("_zz050607") << L{5, 6, 7};
    QTest::newRow("upper case") << str("_80FDFEFF") << L{-3, -2, -1};
    QTest::newRow("characters after position 9 ignored") << str("_00fd000299") << L{-3, 0, 2};
    QTest::newRow("pressure missing") << str("_00fd00") << L{-3, 0, 3};
    QTest::newRow("humidity broken") << str("_00fdx002") << L{-3, 2, 3};
    // The single digit 0 reads as 0, unlike a missing byte, which leaves the 3.
    QTest::newRow("one digit of the pressure") << str("_00fd000") << L{-3, 0, 0};
    QTest::newRow("temperature broken: nothing") << str("_00zz0002") << L{1, 2, 3};
    QTest::newRow("no offsets: nothing") << str("_00") << L{1, 2, 3};
}

void TestWindowDcf::offsetReply()
{
    QFETCH(QString, line);
    QFETCH(QList<int>, values);
    TForm1 &w = f->form();
    // Three different values, none zero, show which fields a short or broken line left alone.
    w.TempOffsetSpinEdit->setValue(1);
    w.HumidityOffsetSpinEdit->setValue(2);
    w.PressureOffsetSpinEdit->setValue(3);
    f->feed(line);
    QCOMPARE(offsets(w), values);
    // Neither setValue() nor the reply sends an offset back to the clock.
    QVERIFY(f->queued().isEmpty());
}

void TestWindowDcf::offsetCommand_data()
{
    QTest::addColumn<QString>("temperature"); // the spin fields' texts
    QTest::addColumn<QString>("humidity");
    QTest::addColumn<QString>("pressure");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("command"); // after DEL
    // Every button sends all three offsets, in the order temperature, humidity, pressure; only the
    // tag in front differs.
    const char *const buttons[][2] = {{"SendTempOffsetButton", "80"},
                                      {"SendHumidityOffsetButton", "40"},
                                      {"SendPressureOffsetButton", "20"}};
    for (const auto &[button, tag] : buttons) {
        const QString b = str(button);
        const QString t = str(tag);
        // Negative offsets go out as two's complement bytes: -3 is fd. The first button therefore
        // sends 80fd0002 after DEL.
        QTest::addRow("%s -3 0 2", button) << str("-3") << str("0") << str("2") << b << t + str("fd0002");
        QTest::addRow("%s all 0", button) << str("0") << str("0") << str("0") << b << t + str("000000");
        QTest::addRow("%s -10 and 10", button) << str("10") << str("-10") << str("-1") << b
                                               << t + str("0af6ff");
        // An emptied field counts as its minimum, -10.
        QTest::addRow("%s emptied", button) << QString() << str("0") << str("-") << b
                                            << t + str("f600f6");
        // Typed beyond the range, not yet left: clamped, so each stays one byte.
        QTest::addRow("%s typed -99 and 999", button) << str("-99") << str("999") << str("0") << b
                                                      << t + str("f60a00");
    }
}

void TestWindowDcf::offsetCommand()
{
    QFETCH(QString, temperature);
    QFETCH(QString, humidity);
    QFETCH(QString, pressure);
    QFETCH(QString, button);
    QFETCH(QString, command);
    TForm1 &w = f->form();
    // setText() rather than setValue(), because empty, unfinished and out-of-range input can only
    // be given as text.
    w.TempOffsetSpinEdit->setText(temperature);
    w.HumidityOffsetSpinEdit->setText(humidity);
    w.PressureOffsetSpinEdit->setText(pressure);
    auto *b = w.findChild<QPushButton *>(button);
    // Stops here if no button has that object name, before the click would use a null pointer.
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    // Comparing the whole list also shows that one click queues exactly one command.
    QCOMPARE(f->queued(), QStringList{QChar(0x7f) + command});
}

ZORVEX_TEST_MAIN(TestWindowDcf)

#include "tst_window_dcf.moc"
