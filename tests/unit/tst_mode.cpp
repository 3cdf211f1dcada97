// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/mode.h"

#include <QTest>

using namespace zorvex;

namespace {

// The boxes a mode reply sets, by name, checked ones only; "-" when the reply set nothing.
QString checkedBoxes(const ModeReply &r)
{
    // Points at the reply's own optionals, so unset and unchecked stay distinguishable. Names are
    // listed in bit order; bit 5 has no entry.
    const std::pair<const char *, const std::optional<bool> *> boxes[] = {
        {"AST", &r.autoStandby},           {"WUR", &r.wakeUpInRun},
        {"NCD", &r.noCoilDriveInSleep},           {"HourSound", &r.hourSound},
        {"SoundMode", &r.soundMode}, {"DCF77Sync", &r.dcf77Sync},
        {"ReInit", &r.reInit},
    };
    QStringList names;
    int set = 0;
    for (const auto &[name, value] : boxes) {
        if (!value->has_value())
            continue;
        ++set;
        if (**value)
            names << QString::fromLatin1(name);
    }
    if (set == 0)
        return QStringLiteral("-");
    // The byte either reads, setting all seven boxes, or it does not.
    if (set != 7)
        return QStringLiteral("partial");
    // An empty result therefore means that all seven boxes were set and none is checked, unlike
    // "-".
    return names.join(u' ');
}

} // namespace

// Covers mode byte, standby time and sound hours, each as command and as reply. The decoders
// return optionals, and the tests replace an empty one with a marker outside the expected values,
// so a row can tell "left alone" from zero or unchecked.
class TestMode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modeCommand_data();
    void modeCommand();
    void standbyTimeCommand_data();
    void standbyTimeCommand();
    void soundHoursCommand_data();
    void soundHoursCommand();
    void modeReply_data();
    void modeReply();
    void standbyTimeReply_data();
    void standbyTimeReply();
    void soundHoursReply_data();
    void soundHoursReply();
};

void TestMode::modeCommand_data()
{
    QTest::addColumn<QList<int>>("checked"); // indexes 0..7 of the boxes in byte order
    QTest::addColumn<QString>("command");
    // Bits 0 and 6 give 1 + 64 = 65, which is 41 hex.
    QTest::newRow("AST and DCF77") << QList<int>{0, 6} << "g41";
    QTest::newRow("all eight") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << "gff";
    QTest::newRow("none") << QList<int>{} << "g00";
    QTest::newRow("WUR alone") << QList<int>{1} << "g02";
    QTest::newRow("NCD alone") << QList<int>{2} << "g04";
    QTest::newRow("HourSound alone") << QList<int>{3} << "g08";
    QTest::newRow("SoundMode alone") << QList<int>{4} << "g10";
    QTest::newRow("ZorvexTimeSync alone") << QList<int>{5} << "g20";
    QTest::newRow("ReInit alone") << QList<int>{7} << "g80";
}

void TestMode::modeCommand()
{
    QFETCH(QList<int>, checked);
    QFETCH(QString, command);
    ModeOptions boxes;
    // The position in this array is the bit number used by the table, so its order must match the
    // bits that modeByte() assigns.
    bool *members[] = {&boxes.autoStandby,       &boxes.wakeUpInRun,
                       &boxes.noCoilDriveInSleep,       &boxes.hourSound,
                       &boxes.soundMode, &boxes.zorvexTimeSync,
                       &boxes.dcf77Sync, &boxes.reInit};
    for (int index : checked)
        *members[index] = true;
    QCOMPARE(BuildModeCommand(modeByte(boxes)), command);
}

void TestMode::standbyTimeCommand_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("command");
    // 300 is 256 + 44, hence 012c; the field has four hex digits, which 65535 fills completely.
    QTest::newRow("300") << 300 << "i012c";
    QTest::newRow("65535") << 65535 << "iffff";
    QTest::newRow("0 zero-filled") << 0 << "i0000";
}

void TestMode::standbyTimeCommand()
{
    QFETCH(int, seconds);
    QFETCH(QString, command);
    QCOMPARE(BuildStandbyTimeCommand(seconds), command);
}

void TestMode::soundHoursCommand_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("command");
    // Hours are written as two decimal digits, unlike the hex fields of the other commands: 22
    // stays 22 and does not become 16.
    QTest::newRow("7 to 22") << 7 << 22 << "q0722";
    QTest::newRow("both 0") << 0 << 0 << "q0000";
    // The first hour may be the later one; the pair is sent in the order given.
    QTest::newRow("23 to 5") << 23 << 5 << "q2305";
}

void TestMode::soundHoursCommand()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, command);
    QCOMPARE(BuildSoundHoursCommand(from, to), command);
}

void TestMode::modeReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("byte"); // -1: not read
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<QString>("disabledLamp"); // "lit", "dark" or "-" (unchanged)
    QTest::newRow("Hff: seven boxes, lamp dark")
        << "Hff" << 0xff << "AST WUR NCD HourSound SoundMode DCF77Sync ReInit" << "dark";
    QTest::newRow("H20: bit 5 alone sets nothing, lamp lit") << "H20" << 0x20 << "" << "lit";
    QTest::newRow("G41 upper-case reply letter") << "G41" << 0x41 << "AST DCF77Sync" << "dark";
    // cb is 1100 1011 in binary, so bits 0, 1, 3, 6 and 7 are set.
    QTest::newRow("upper-case digits") << "HCB" << 0xcb << "AST WUR HourSound DCF77Sync ReInit"
                                       << "dark";
    // 9f has bits 5 and 6 clear. Bit 6 is DCF77, and its lamp shows the disabled state, so it
    // lights when the bit is clear.
    QTest::newRow("DCF77 off lights the lamp") << "H9f"
                                               << 0x9f
                                               << "AST WUR NCD HourSound SoundMode ReInit"
                                               << "lit";
    QTest::newRow("trailing characters ignored") << "H01zz" << 0x01 << "AST" << "lit";
    // The single digit is taken as the value 4, not as the high half 40, so bit 2 is set.
    QTest::newRow("one digit present reads alone") << "G4" << 0x04 << "NCD" << "lit";
    QTest::newRow("G alone changes nothing") << "G" << -1 << "-" << "-";
    QTest::newRow("bad digit changes nothing") << "H4g" << -1 << "-" << "-";
    // A byte wrongly read as -1 would equal the marker in the first column; the "-" for the boxes
    // still catches it.
    QTest::newRow("sign is no hex digit") << "H-1" << -1 << "-" << "-";
}

void TestMode::modeReply()
{
    QFETCH(QString, line);
    QFETCH(int, byte);
    QFETCH(QString, boxes);
    QFETCH(QString, disabledLamp);
    const ModeReply r = DecodeModeReply(line);
    QCOMPARE(r.modeByte.value_or(-1), byte);
    QCOMPARE(checkedBoxes(r), boxes);
    const QString lamp = !r.dcfDisabledLit ? QStringLiteral("-")
                         : *r.dcfDisabledLit ? QStringLiteral("lit")
                                                 : QStringLiteral("dark");
    QCOMPARE(lamp, disabledLamp);
}

void TestMode::standbyTimeReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("seconds"); // -1: unchanged
    QTest::newRow("J012c") << "J012c" << 300;
    QTest::newRow("Iffff") << "Iffff" << 65535;
    // Two digits are read as 12 hex, 18 seconds, without padding to 1200.
    QTest::newRow("short field reads what is there") << "J12" << 0x12;
    // Reading stops after four digits, so 99 has no effect on 012c.
    QTest::newRow("extra characters ignored") << "I012c99" << 300;
    QTest::newRow("no field") << "J" << -1;
    QTest::newRow("bad digit") << "J01x2" << -1;
}

void TestMode::standbyTimeReply()
{
    QFETCH(QString, line);
    QFETCH(int, seconds);
    QCOMPARE(DecodeStandbyTimeReply(line).standbyTime.value_or(-1), seconds);
}

void TestMode::soundHoursReply_data()
{
    QTest::addColumn<QString>("line");
    // The marker is -99 rather than -1 because -1 is a value that the text itself can hold.
    QTest::addColumn<int>("from"); // -99: unchanged
    QTest::addColumn<int>("to");
    QTest::newRow("R0722") << "R0722" << 7 << 22;
    QTest::newRow("Q0000") << "Q0000" << 0 << 0;
    QTest::newRow("R07 leaves the second hour") << "R07" << 7 << -99;
    // The first hour is stored before the second is examined, so it survives a bad second one.
    QTest::newRow("bad second hour") << "Q07x2" << 7 << -99;
    // Both fields exceed the range: 25 and 99 each become 23.
    QTest::newRow("25 clamps to 23") << "Q2599" << 23 << 23;
    // Each two-character field is read as a signed decimal, -1 and -5, and then raised to 0.
    QTest::newRow("-1 clamps to 0") << "Q-1-5" << 0 << 0;
    // The second field, 22, is valid but is not stored once the first has failed.
    QTest::newRow("bad first hour stops at once") << "Q0x22" << -99 << -99;
    QTest::newRow("hex digits are no decimal") << "R0a22" << -99 << -99;
    QTest::newRow("R alone") << "R" << -99 << -99;
}

void TestMode::soundHoursReply()
{
    QFETCH(QString, line);
    QFETCH(int, from);
    QFETCH(int, to);
    const SoundHoursReply r = DecodeSoundHoursReply(line);
    // The two hours are compared separately because a reply may set the first and leave the second
    // alone.
    QCOMPARE(r.fromHour.value_or(-99), from);
    QCOMPARE(r.toHour.value_or(-99), to);
}

QTEST_GUILESS_MAIN(TestMode)
#include "tst_mode.moc"
