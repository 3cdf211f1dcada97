// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/sensors.h"

#include <QTest>

using namespace zorvex;

namespace {

// A lamp the reply leaves unset prints as "-", so a row can tell it from a lamp the reply switches
// off. The check for an empty optional comes first because *lit may not be read without a value.
QString lamp(const std::optional<bool> &lit)
{
    return !lit ? QStringLiteral("-") : *lit ? QStringLiteral("on") : QStringLiteral("off");
}

// The quotes make blanks and empty text visible: '' is a field set to nothing, - is a field not
// set, and '  5' shows its padding.
QString text(const std::optional<QString> &value)
{
    return value ? QLatin1Char('\'') + *value + QLatin1Char('\'') : QStringLiteral("-");
}

// The fields a "[" reply sets, in the order the window applies them.
QString describe(const DcfStateReply &r)
{
    return QStringList{
        text(r.successText),       text(r.yearText),
        text(r.monthText),         lamp(r.waitingForSyncLit),
        lamp(r.readyLit),     text(r.dayText),
        text(r.weekdayText),          lamp(r.parityErrorLit),
        lamp(r.errorLit),     text(r.hourText),
        lamp(r.summerTimeLit), text(r.minuteText),
    }.join(u' ');
}

QString describe(const MeasurementReply &r)
{
    return QStringList{text(r.lightText), text(r.temperatureText), text(r.humidityText),
                       text(r.airPressureText)}
        .join(u' ');
}

QString describe(const OffsetReply &r)
{
    QStringList parts;
    // The loop runs over pointers to the three optionals, so *value is the optional and **value
    // its number. Their order is the order of the numbers in the rows of offsetReply_data().
    for (const auto *value : {&r.temperatureOffset, &r.humidityOffset,
                              &r.pressureOffset})
        parts << (*value ? QString::number(**value) : QStringLiteral("-"));
    return parts.join(u' ');
}

// Kept apart from the digits that follow it in the expected commands: written as one literal, the
// hex escape would take those digits as part of itself.
const QChar Del(0x7F);

} // namespace

// Qt Test pairs a function with the table named after it plus _data and runs it once per row.
// QFETCH finds a column by its name, so a renamed slot or column has to change in both places. The
// describe() overloads turn a decoded reply into one string, which lets a row state the set and
// the unset fields together.
class TestSensors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void printfNumbers_data();
    void printfNumbers();
    void dcfStateReply_data();
    void dcfStateReply();
    void measurementReply_data();
    void measurementReply();
    void offsetReply_data();
    void offsetReply();
    void offsetCommand_data();
    void offsetCommand();
};

void TestSensors::printfNumbers_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // Precision 0 with the value 0 prints no digit at all: only the padding remains.
    QTest::newRow("%2.d of 0 is two blanks") << "%2.d" << 0 << "  ";
    QTest::newRow("%2.d of 5") << "%2.d" << 5 << " 5";
    // Width pads with blanks and precision with zeros: 5 gives " 5" under %2.d but "05" under
    // %.2d.
    QTest::newRow("%.2d of 5") << "%.2d" << 5 << "05";
    QTest::newRow("%.2d of 0") << "%.2d" << 0 << "00";
    QTest::newRow("%.2d of 51") << "%.2d" << 51 << "51";
    QTest::newRow("%3d of -5") << "%3d" << -5 << " -5";
    QTest::newRow("%3d of -128") << "%3d" << -128 << "-128";
    // A width is a minimum: the five digits come out whole, not cut to four.
    QTest::newRow("%4d of 65535 overflows the width") << "%4d" << 65535 << "65535";
}

void TestSensors::printfNumbers()
{
    QFETCH(QString, format);
    QFETCH(int, value);
    QFETCH(QString, text);
    // toLatin1() returns a temporary that lives until the full expression ends, so the pointer
    // holds for the call. Kept in a variable of its own, the pointer would dangle.
    QCOMPARE(printfNumber(format.toLatin1().constData(), value), text);
}

void TestSensors::dcfStateReply_data()
{
    // Columns: success, year, month, wait-sync, ready, day, weekday, parity error, error,
    // hour, summer time, minute ("-": not set).
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("result");
    // BCD fields sit above flag bits in each hex byte. a5 is 10100 101: month 14, weekday 5. c2 is
    // 110000 10: day 30, wait-sync on, ready off. c7 is 110001 11: hour 31, both error lamps on.
    // a3 is 1010001 1: minute 51, summer time on.
    QTest::newRow("worked example")
        << "[0509a5c2c7a3" << "'  5' '09' '14' on off '30' ' 5' on on '31' on '51'";
    QTest::newRow("all zero: weekday 0 shows as a right-aligned 0")
        << "[000000000000" << "'  0' '00' '00' off off '00' ' 0' off off '00' off '00'";
    QTest::newRow("weekday 0 beside a month")
        << "[0109c0000000" << "'  1' '09' '18' off off '00' ' 0' off off '00' off '00'";
    // The largest value of each packed field: month bits 11111 give 1 * 10 + 15 = 25, day and hour
    // 3 * 10 + 15 = 45, minute 7 * 10 + 15 = 85.
    QTest::newRow("all bits") << "[ff99ffffffff"
                              << "'255' '99' '25' on on '45' ' 7' on on '45' on '85'";
    QTest::newRow("BCD units above 9 show as the sum")
        << "[01107f700c18" << "'  1' '10' '15' off off '22' ' 7' off off '03' off '12'";
    QTest::newRow("upper-case digits") << "[0A09A5C2C7A3"
                                       << "' 10' '09' '14' on off '30' ' 5' on on '31' on '51'";
    QTest::newRow("characters after 13 ignored")
        << "[0509a5c2c7a3zz" << "'  5' '09' '14' on off '30' ' 5' on on '31' on '51'";
    QTest::newRow("year copied unconverted") << "[05x!a5c2c7a3"
                                             << "'  5' 'x!' '14' on off '30' ' 5' on on '31' on '51'";
    // The lone a counts as 0x0a: its lowest bit is clear, so summer time is off, and the bits
    // above it give minute 5.
    QTest::newRow("minute cut short reads one digit")
        << "[0509a5c2c7a" << "'  5' '09' '14' on off '30' ' 5' on on '31' off '05'";
    QTest::newRow("stops at the minute byte")
        << "[0509a5c2c7" << "'  5' '09' '14' on off '30' ' 5' on on '31' - -";
    QTest::newRow("stops at the hour byte")
        << "[0509a5c2zz" << "'  5' '09' '14' on off '30' ' 5' - - - - -";
    // The weekday's bits lie in the month byte a5, which is present, yet the field is set together
    // with those of the day byte.
    QTest::newRow("weekday waits for the day byte")
        << "[0509a5" << "'  5' '09' '14' - - - - - - - - -";
    QTest::newRow("stops at the month byte, the year set")
        << "[0509" << "'  5' '09' - - - - - - - - - -";
    QTest::newRow("year empty where the line ends")
        << "[05" << "'  5' '' - - - - - - - - - -";
    QTest::newRow("year cut short") << "[050" << "'  5' '0' - - - - - - - - - -";
    QTest::newRow("letter alone") << "[" << "- - - - - - - - - - - -";
    QTest::newRow("bad success count: nothing, not even the year")
        << "[g509a5c2c7a3" << "- - - - - - - - - - - -";
}

void TestSensors::dcfStateReply()
{
    QFETCH(QString, line);
    QFETCH(QString, result);
    QCOMPARE(describe(DecodeDcfStateReply(line)), result);
}

void TestSensors::measurementReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("result");
    // The temperature byte is signed, f3 = 243 - 256 = -13, while light and humidity are unsigned.
    // The pressure has its high byte first: 01 * 256 + 00 = 256.
    QTest::newRow("worked example") << "\\80f3400100" << "'128' '-13' ' 64' ' 256'";
    QTest::newRow("1013 hPa") << "\\00050003f5" << "'  0' '  5' '  0' '1013'";
    QTest::newRow("temperature -5") << "\\00fb000000" << "'  0' ' -5' '  0' '   0'";
    QTest::newRow("temperature bounds") << "\\ff7fffffff" << "'255' '127' '255' '65535'";
    QTest::newRow("temperature -128") << "\\0080000000" << "'  0' '-128' '  0' '   0'";
    QTest::newRow("line ends after position 9") << "\\80f34001" << "'128' '-13' ' 64' -";
    QTest::newRow("low byte cut short reads one digit") << "\\80f340010" << "'128' '-13' ' 64' ' 256'";
    QTest::newRow("bad low byte") << "\\80f34001zz" << "'128' '-13' ' 64' -";
    QTest::newRow("bad high byte") << "\\80f340zz00" << "'128' '-13' ' 64' -";
    // Decoding ends at the first bad byte: the pressure stays unset although its own digits, 0100,
    // are well formed.
    QTest::newRow("bad humidity") << "\\80f3g00100" << "'128' '-13' - -";
    QTest::newRow("bad temperature") << "\\80-30100" << "'128' - - -";
    QTest::newRow("letter alone") << "\\" << "- - - -";
}

void TestSensors::measurementReply()
{
    QFETCH(QString, line);
    QFETCH(QString, result);
    QCOMPARE(describe(DecodeMeasurementReply(line)), result);
}

void TestSensors::offsetReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("result");
    QTest::newRow("f6 is -10") << "_00f60000" << "-10 0 0";
    // f0 is 240 - 256 = -16, below the range of -10 to 10.
    QTest::newRow("f0 clamps to -10") << "_00f0f0f0" << "-10 -10 -10";
    QTest::newRow("7f clamps to 10") << "_007f7f7f" << "10 10 10";
    QTest::newRow("80 is -128, clamps to -10") << "_00800000" << "-10 0 0";
    QTest::newRow("-3 0 2") << "_80fd0002" << "-3 0 2";
    QTest::newRow("positions 2-3 not read") << "_zzfd0002" << "-3 0 2";
    QTest::newRow("stops at humidity") << "_00fdx002" << "-3 - -";
    QTest::newRow("stops at pressure") << "_00fd00" << "-3 0 -";
    QTest::newRow("pressure cut short reads one digit") << "_00fd000" << "-3 0 0";
    QTest::newRow("letter alone") << "_" << "- - -";
    QTest::newRow("bad temperature") << "_00-10000" << "- - -";
}

void TestSensors::offsetReply()
{
    QFETCH(QString, line);
    QFETCH(QString, result);
    QCOMPARE(describe(DecodeOffsetReply(line)), result);
}

void TestSensors::offsetCommand_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("command");
    // The selection becomes the first digit pair. The three offsets follow whichever button is
    // meant, as two's complement bytes: -3 is 256 - 3 = 253, or fd.
    QTest::newRow("temperature button") << BuildOffsetCommand(TemperatureOffsetSelection, -3, 0, 2)
                                        << Del + QStringLiteral("80fd0002");
    QTest::newRow("humidity button") << BuildOffsetCommand(HumidityOffsetSelection, -3, 0, 2)
                                     << Del + QStringLiteral("40fd0002");
    QTest::newRow("pressure button") << BuildOffsetCommand(PressureOffsetSelection, -3, 0, 2)
                                     << Del + QStringLiteral("20fd0002");
    QTest::newRow("all zero, temperature") << BuildOffsetCommand(0x80, 0, 0, 0)
                                           << Del + QStringLiteral("80000000");
    QTest::newRow("all zero, humidity") << BuildOffsetCommand(0x40, 0, 0, 0)
                                        << Del + QStringLiteral("40000000");
    QTest::newRow("all zero, pressure") << BuildOffsetCommand(0x20, 0, 0, 0)
                                        << Del + QStringLiteral("20000000");
    // An emptied spin field reads as its minimum, -10.
    QTest::newRow("emptied field as -10") << BuildOffsetCommand(0x80, -10, 10, -10)
                                          << Del + QStringLiteral("80f60af6");
    QTest::newRow("read form") << BuildOffsetReadCommand() << Del + QStringLiteral("00000000");
}

void TestSensors::offsetCommand()
{
    QFETCH(QString, built);
    QFETCH(QString, command);
    QCOMPARE(built, command);
    // One Del and four pairs of digits, 1 + 4 * 2.
    QCOMPARE(built.size(), 9);
}

QTEST_GUILESS_MAIN(TestSensors)
#include "tst_sensors.moc"
