// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm table: the alarm command "k", the decoder of 'K' and 'L' replies, the action rules,
// the bulk commands and the rule for the "Alarms II" tab.

#include "clock/alarms.h"

#include <QLocale>
#include <QTest>

using namespace zorvex;

// Checks the alarm code as pure functions: values become command strings, reply strings become
// optional fields, and no port or window is involved. Most cases live in a data function whose
// rows feed the test of the same name, so the two types declared here must be known to the
// meta-type system to serve as columns. Two helpers keep the tables short: one builds the values
// for an alarm, the other flattens a decoded reply into text in which a field that was not read
// differs from one that was read as zero. A round trip then joins the encoder to the decoder, and
// literal strings pin the wire format itself.
Q_DECLARE_METATYPE(zorvex::AlarmValues)
Q_DECLARE_METATYPE(zorvex::ActionBox)

namespace {

// A row from a compact description: weekdays as the digits of the checked days ("12345").
AlarmValues row(bool enable, const char *days, int hour, int minute, bool ignoreHour, bool pon,
             bool poff, bool sound, bool relOn, int spin)
{
    AlarmValues r;
    r.enable = enable;
    // Each digit is turned into an index from 0, so "17" sets weekdays[0] and weekdays[6]. The
    // digits must be 1 to 7, since the index is not checked; an empty string leaves the days as
    // they were initialised.
    for (const char *d = days; *d; ++d)
        r.weekdays[*d - '1'] = true;
    r.hour = hour;
    r.minute = minute;
    r.ignoreHour = ignoreHour;
    r.pon = pon;
    r.poff = poff;
    r.sound = sound;
    r.relOn = relOn;
    r.spin = spin;
    return r;
}

QString days(const std::array<bool, 7> &weekdays)
{
    QString s;
    for (int i = 0; i < 7; ++i) {
        if (weekdays[i])
            s += QChar(u'1' + i);
    }
    // The dash keeps "days=" from ending in nothing, so a day byte that was read with no day
    // checked shows up clearly in an expected string.
    return s.isEmpty() ? QStringLiteral("-") : s;
}

// The members a reply set, in the order they are read: "row=5 on=1 days=12345 ign=0
// time=07:30 rel=0 pon=0 poff=0 snd=1 spin=3". Unset members are left out.
QString describe(const AlarmReply &r)
{
    QStringList parts;
    // The test is on whether the optional holds a value, not on the value: a box read as clear
    // gives "on=0", while a box that was not read gives no text at all. The decoder tests depend
    // on that difference.
    auto flag = [&](const char *name, const std::optional<bool> &v) {
        if (v)
            parts << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(int(*v));
    };
    if (r.row)
        parts << QStringLiteral("row=%1").arg(*r.row);
    flag("on", r.enable);
    if (r.weekdays)
        parts << QStringLiteral("days=") + days(*r.weekdays);
    flag("ign", r.ignoreHour);
    if (r.time)
        parts << QStringLiteral("time=") + r.time->toString(u"HH:mm:ss");
    flag("rel", r.relOn);
    flag("pon", r.pon);
    flag("poff", r.poff);
    flag("snd", r.sound);
    if (r.spin)
        parts << QStringLiteral("spin=%1").arg(*r.spin);
    return parts.join(u' ');
}

} // namespace

// Qt Test runs the private slots as tests, except cleanup and the _data functions. A _data
// function is matched to its test by name, so the two must be renamed together.
class TestAlarms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row, even when a comparison failed and returned
    // early. Without it, a locale left behind by decodeIgnoresLocale would reach the tests that
    // follow.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void buildAlarmCommand_data();
    void buildAlarmCommand();
    void decodeAlarmReply_data();
    void decodeAlarmReply();
    void decodeIgnoresLocale();
    void sentRowReadsBack_data();
    void sentRowReadsBack();
    void replyChangesOnlyWhatItRead();
    void actionRules_data();
    void actionRules();
    void sendAndDisableAll();
    void rereadAndClearSound();
    void alarmsIIPanels_data();
    void alarmsIIPanels();
};

void TestAlarms::buildAlarmCommand_data()
{
    // QFETCH looks columns up by name at run time, so the names and types here must match those in
    // the test function.
    QTest::addColumn<int>("rowNumber");
    QTest::addColumn<AlarmValues>("values");
    QTest::addColumn<QString>("command");

    // The command is "k" followed by five two-character fields: row, day byte, hour, minute,
    // action byte. Row, hour and minute are decimal, the other two hexadecimal. Here days 1 to 5
    // give 1f, the enable bit 80 makes it 9f, and the action is 10 for sound plus the count 3, so
    // 13.
    QTest::newRow("row 5, weekdays 1-5, 07:30, sound 3")
        << 5 << row(true, "12345", 7, 30, false, false, false, true, false, 3) << "k059f073013";
    // Ignore hour is sent as 32 in the hour field, in place of the 9 given here. The action byte
    // is 80 for the relay plus 10 minutes, which is 0a, giving 8a.
    QTest::newRow("row 12, every day, ignore hour, minute 15, relay 10")
        << 12 << row(true, "1234567", 9, 15, true, false, false, false, true, 10)
        << "k12ff32158a";
    // Without the relay, the count has four bits and wraps: 19 is 16 + 3, so 3 is sent. Limiting
    // it to the maximum would have given 1f instead of 13.
    QTest::newRow("sound count 19 sent as 3")
        << 1 << row(false, "", 0, 0, false, false, false, true, false, 19) << "k0100000013";
    QTest::newRow("relay 127 minutes")
        << 2 << row(false, "", 0, 0, false, false, false, false, true, 127) << "k02000000ff";
    QTest::newRow("relay on-time 0")
        << 2 << row(false, "", 0, 0, false, false, false, false, true, 0) << "k0200000080";
    // With the relay bit set, the lower seven bits are all on-time, which leaves no room for the
    // rotor and sound bits. The result is 80 + 5 = 85, although rotor on and sound are checked
    // too.
    QTest::newRow("relay form ignores the other boxes")
        << 3 << row(false, "", 0, 0, false, true, false, true, true, 5) << "k0300000085";
    QTest::newRow("row 0, all clear") << 0 << AlarmValues{} << "k0000000000";
    QTest::newRow("row 39") << 39 << row(true, "7", 23, 59, false, false, false, false, false, 0)
                            << "k39c0235900";
    QTest::newRow("ignore hour hides the picker's hour")
        << 4 << row(true, "1", 17, 45, true, false, false, false, false, 0) << "k0481324500";
    QTest::newRow("weekday 1 is bit 0, weekday 7 bit 6")
        << 6 << row(false, "17", 0, 0, false, false, false, false, false, 0) << "k0641000000";
    // Rotor on is 40, sound is 10 and the count 15 is f, together 5f. Weekday 6 is bit 5, so the
    // day byte is 20 plus the enable bit 80, a0.
    QTest::newRow("rotor on and sound")
        << 7 << row(true, "6", 6, 5, false, true, false, true, false, 15) << "k07a006055f";
    QTest::newRow("rotor off")
        << 8 << row(true, "2", 12, 0, false, false, true, false, false, 0) << "k0882120020";
    // The relay on-time is limited, unlike the sound count, which wraps. Keeping just the low
    // seven bits of 300 would give 44 and an action byte of ac, not ff.
    QTest::newRow("spin above its range reads as 127")
        << 9 << row(false, "", 0, 0, false, false, false, false, true, 300) << "k09000000ff";
}

void TestAlarms::buildAlarmCommand()
{
    QFETCH(int, rowNumber);
    QFETCH(AlarmValues, values);
    QFETCH(QString, command);
    QCOMPARE(BuildAlarmCommand(rowNumber, values), command);
}

void TestAlarms::decodeAlarmReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("row 5 echoed")
        << "K059f073013"
        << "row=5 on=1 days=12345 ign=0 time=07:30:00 rel=0 pon=0 poff=0 snd=1 spin=3";
    QTest::newRow("ignore hour echoed as 32")
        << "L12ff32158a"
        << "row=12 on=1 days=1234567 ign=1 time=00:15:00 rel=1 pon=0 poff=0 snd=0 spin=10";
    // The hour field 55 is 32 + 23: the 32 sets ignore hour and the remaining 23 is still read as
    // the hour.
    QTest::newRow("ignore hour keeps the low five bits")
        << "L0101550000"
        << "row=1 on=0 days=1 ign=1 time=23:00:00 rel=0 pon=0 poff=0 snd=0 spin=0";
    QTest::newRow("row 0") << "L0000000000"
                           << "row=0 on=0 days=- ign=0 time=00:00:00 rel=0 pon=0 poff=0 snd=0 spin=0";
    QTest::newRow("row 39") << "L39c0235900"
                            << "row=39 on=1 days=7 ign=0 time=23:59:00 rel=0 pon=0 poff=0 snd=0 spin=0";
    QTest::newRow("upper-case hex") << "L07A006055F"
                                    << "row=7 on=1 days=6 ign=0 time=06:05:00 rel=0 pon=1 poff=0 snd=1 spin=15";
    // Bit 6 means rotor on only while bit 7 is clear. In c0 bit 7 is set, so the 40 counts as 64
    // minutes of relay on-time.
    QTest::newRow("c0 checks only the relay, on-time 64")
        << "K03000000c0"
        << "row=3 on=0 days=- ign=0 time=00:00:00 rel=1 pon=0 poff=0 snd=0 spin=64";
    // When both rotor bits arrive, rotor off wins, so a decoded reply does not have both boxes
    // checked.
    QTest::newRow("bits 6 and 5 leave only rotor off")
        << "K0300000060"
        << "row=3 on=0 days=- ign=0 time=00:00:00 rel=0 pon=0 poff=1 snd=0 spin=0";
    QTest::newRow("bits 6, 5 and 4") << "K0300000077"
                                     << "row=3 on=0 days=- ign=0 time=00:00:00 rel=0 pon=0 poff=1 snd=1 spin=7";
    QTest::newRow("relay with the other bits")
        << "K03000000ff"
        << "row=3 on=0 days=- ign=0 time=00:00:00 rel=1 pon=0 poff=0 snd=0 spin=127";
    // A bad action byte loses the action fields alone; what was read before it is kept.
    QTest::newRow("unparseable action byte")
        << "K059f0730zz" << "row=5 on=1 days=12345 ign=0 time=07:30:00";
    QTest::newRow("action byte cut to one digit")
        << "K059f07301" << "row=5 on=1 days=12345 ign=0 time=07:30:00 rel=0 pon=0 poff=0 snd=0 spin=1";
    QTest::newRow("no action byte") << "K059f0730" << "row=5 on=1 days=12345 ign=0 time=07:30:00";
    QTest::newRow("minute missing") << "K059f07" << "row=5 on=1 days=12345 ign=0";
    // Decoding stops at the first field that cannot be read. The action byte 13 is intact here,
    // yet it stays unset because the minute before it failed.
    QTest::newRow("bad minute digit") << "K059f07x013" << "row=5 on=1 days=12345 ign=0";
    QTest::newRow("minute 60") << "K059f076013" << "row=5 on=1 days=12345 ign=0";
    QTest::newRow("hour 24") << "K059f243013" << "row=5 on=1 days=12345 ign=0";
    // 56 is 32 + 24, so ignore hour is read, but the remaining hour 24 is out of range and no time
    // is set. The two parts of the hour field succeed or fail separately.
    QTest::newRow("ignore hour with hour 24") << "K059f563013" << "row=5 on=1 days=12345 ign=1";
    QTest::newRow("bad hour digit") << "K059f0x3013" << "row=5 on=1 days=12345";
    QTest::newRow("bad day byte") << "K05g9073013" << "row=5";
    QTest::newRow("row only") << "K05" << "row=5";
    QTest::newRow("row 40 is beyond the table") << "K409f073013" << "row=40";
    QTest::newRow("row 99 is beyond the table") << "L999f073013" << "row=99";
    // "-1" parses as a number, so the table check needs a lower bound as well as an upper one.
    // "4x" in the next row does not parse, and then even the row stays unset.
    QTest::newRow("negative row") << "L-19f073013" << "row=-1";
    QTest::newRow("row 4x") << "L4x9f073013" << "";
    QTest::newRow("letter only") << "L" << "";
}

void TestAlarms::decodeAlarmReply()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    const AlarmReply reply = DecodeAlarmReply(line);
    QCOMPARE(describe(reply), expected);
    // Only a reply naming one of the forty rows may be applied, and one that does not sets
    // nothing beyond its row.
    QCOMPARE(reply.inTable(), reply.row && *reply.row >= 0 && *reply.row <= 39);
    // The replies for rows 40, 99 and -1 carry well-formed fields after the row number. They must
    // still come out unset, so that nothing is left to apply to an alarm.
    if (!reply.inTable())
        QVERIFY(!reply.enable && !reply.weekdays && !reply.time && !reply.spin);
}

// The alarm time is read in the clock's fixed layout, whatever the computer's time format.
void TestAlarms::decodeIgnoresLocale()
{
    // The locales differ in time separator and in 12 or 24 hour style, and 13:30 would expose a
    // mix-up of the latter. Both directions are checked under each of them.
    for (const char *locale : {"de_DE", "en_US", "fi_FI", "C"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        QCOMPARE(DecodeAlarmReply(u"K059f133013").time, std::optional<QTime>(QTime(13, 30)));
        QCOMPARE(BuildAlarmCommand(5, row(true, "12345", 13, 30, false, false, false, true,
                                          false, 3)),
                 QStringLiteral("k059f133013"));
    }
}

// These rows hold just values that survive the trip: counts within range, no other box beside the
// relay, and hour 0 with ignore hour, because the picker's hour is not sent in that case.
void TestAlarms::sentRowReadsBack_data()
{
    QTest::addColumn<int>("rowNumber");
    QTest::addColumn<AlarmValues>("values");
    QTest::newRow("sound") << 5 << row(true, "12345", 7, 30, false, false, false, true, false, 3);
    QTest::newRow("relay") << 12 << row(true, "1234567", 0, 15, true, false, false, false, true, 10);
    QTest::newRow("relay 127") << 39 << row(false, "4", 23, 59, false, false, false, false, true, 127);
    QTest::newRow("rotor on, sound 15") << 0 << row(true, "67", 6, 0, false, true, false, true, false, 15);
    QTest::newRow("rotor off") << 20 << row(false, "", 12, 1, false, false, true, false, false, 0);
    QTest::newRow("ignore hour, minute 59") << 21 << row(true, "1", 0, 59, true, false, false, false, false, 0);
}

// What a row sends, echoed by the clock as 'K', reads back into the same values.
void TestAlarms::sentRowReadsBack()
{
    QFETCH(int, rowNumber);
    QFETCH(AlarmValues, values);
    const QString command = BuildAlarmCommand(rowNumber, values);
    // One letter and five fields of two characters. A field that lost its leading zero would shift
    // all those after it.
    QCOMPARE(command.size(), 11);
    // The command and its echo differ in the first letter alone, so replacing "k" with "K" gives
    // the clock's reply.
    const AlarmReply reply = DecodeAlarmReply(u'K' + command.mid(1));
    QCOMPARE(reply.row, std::optional<int>(rowNumber));
    QVERIFY(reply.spin); // every field was read
    QCOMPARE(reply.appliedTo(AlarmValues{}), values);
}

void TestAlarms::replyChangesOnlyWhatItRead()
{
    const AlarmValues before = row(false, "7", 18, 45, false, false, false, false, true, 99);
    // Day byte and hour field read; the minute is missing.
    const AlarmValues after = DecodeAlarmReply(u"L059f33").appliedTo(before);
    // Hour field 33 is 32 + 1, so ignore hour is set, but the hour 1 is not applied: without a
    // minute there is no time, and 18:45 stays. The relay and its 99 minutes stay too, as no
    // action byte came.
    AlarmValues expected = before;
    expected.enable = true;
    expected.weekdays = {true, true, true, true, true, false, false};
    expected.ignoreHour = true;
    QCOMPARE(after, expected);
}

void TestAlarms::actionRules_data()
{
    QTest::addColumn<AlarmValues>("before");
    QTest::addColumn<ActionBox>("changed");
    QTest::addColumn<AlarmValues>("after");

    // All four boxes are checked at once, so each row shows exactly which ones a change clears.
    // The count 9 must survive in every case.
    const AlarmValues all = row(true, "1", 1, 2, false, true, true, true, true, 9);
    QTest::newRow("rotor on clears relay and rotor off")
        << all << ActionBox::Pon << row(true, "1", 1, 2, false, true, false, true, false, 9);
    QTest::newRow("rotor off clears relay and rotor on")
        << all << ActionBox::Poff << row(true, "1", 1, 2, false, false, true, true, false, 9);
    QTest::newRow("sound clears relay")
        << all << ActionBox::Sound << row(true, "1", 1, 2, false, true, true, true, false, 9);
    QTest::newRow("relay clears rotor on, rotor off and sound")
        << all << ActionBox::RelOn << row(true, "1", 1, 2, false, false, false, false, true, 9);

    // The values passed in already hold the changed box's new state. A box that was just cleared
    // triggers no rule, even with rotor off, sound and relay checked together here.
    const AlarmValues clearPon = row(false, "", 0, 0, false, false, true, true, true, 0);
    QTest::newRow("rotor on cleared changes nothing") << clearPon << ActionBox::Pon << clearPon;
    const AlarmValues clearRel = row(false, "", 0, 0, false, true, true, true, false, 0);
    QTest::newRow("relay cleared changes nothing") << clearRel << ActionBox::RelOn << clearRel;
}

void TestAlarms::actionRules()
{
    QFETCH(AlarmValues, before);
    QFETCH(ActionBox, changed);
    QFETCH(AlarmValues, after);
    QCOMPARE(applyActionRule(before, changed), after);
}

void TestAlarms::sendAndDisableAll()
{
    AlarmValuesArray rows;
    // Hour, minute and count vary with the row, so a command built from the wrong row does not
    // match. The remainders keep hour and count in range.
    for (int r = 0; r < AlarmRowCount; ++r)
        rows[r] = row(true, "135", r % 24, r, false, false, false, true, false, r % 16);

    const QStringList sent = sendAlarmsCommands(rows, 0, false);
    QCOMPARE(sent.size(), 21);
    for (int r = 0; r < 20; ++r)
        QCOMPARE(sent[r], BuildAlarmCommand(r, rows[r]));
    QCOMPARE(sent.last(), QStringLiteral("z0190"));
    // The loop compares against BuildAlarmCommand itself, so a literal is needed to pin the text:
    // days 1, 3 and 5 give 15, with the enable bit 95.
    QCOMPARE(sent[0], QStringLiteral("k0095000010"));

    // Disable all on "Alarms II": rows 20 to 39 with the enable bit clear, the rest as shown.
    const QStringList disabled = sendAlarmsCommands(rows, 20, true);
    QCOMPARE(disabled.size(), 21);
    for (int r = 20; r < 40; ++r) {
        AlarmValues off = rows[r];
        off.enable = false;
        QCOMPARE(disabled[r - 20], BuildAlarmCommand(r, off));
    }
    // Row 20 has hour 20, minute 20 and count 20 % 16 = 4. Its day byte is 15 rather than 95, so
    // the weekdays stay while the enable bit goes.
    QCOMPARE(disabled[0], QStringLiteral("k2015202014"));
    // Row 39 has hour 39 % 24 = 15, minute 39 and count 39 % 16 = 7.
    QCOMPARE(disabled[19], QStringLiteral("k3915153917"));
    QCOMPARE(disabled.last(), QStringLiteral("z0190"));
}

void TestAlarms::rereadAndClearSound()
{
    QStringList second;
    for (int r = 20; r < 40; ++r)
        second << QStringLiteral("l%1").arg(r);
    second << QStringLiteral("z0190");
    QCOMPARE(rereadAlarmsCommands(20), second);

    // Rows below 10 need a leading zero, which the second half of the table cannot show.
    const QStringList first = rereadAlarmsCommands(0);
    QCOMPARE(first.size(), 21);
    QCOMPARE(first.first(), QStringLiteral("l00"));
    QCOMPARE(first[9], QStringLiteral("l09"));
    QCOMPARE(first[19], QStringLiteral("l19"));

    QCOMPARE(BuildAlarmReadCommand(7), QStringLiteral("l07"));
    QCOMPARE(clearAlarmSoundCommand(), QStringLiteral("~80"));
}

void TestAlarms::alarmsIIPanels_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("notice");
    // With 20 alarms or fewer the second tab has no rows to offer and shows the notice; 21 is the
    // first count that shows the rows. A count of 0 is treated like 20.
    QTest::newRow("Alarms II, 20 alarms") << 2 << 20 << false << true;
    QTest::newRow("Alarms II, 21 alarms") << 2 << 21 << true << false;
    QTest::newRow("Alarms II, 40 alarms") << 2 << 40 << true << false;
    QTest::newRow("Alarms II, not identified") << 2 << 0 << false << true;
    // Tabs other than 2 show neither panel, whatever the count.
    QTest::newRow("Alarms I, 40 alarms") << 1 << 40 << false << false;
    QTest::newRow("Date-Time, 20 alarms") << 0 << 20 << false << false;
    QTest::newRow("tab 3, 40 alarms") << 3 << 40 << false << false;
}

void TestAlarms::alarmsIIPanels()
{
    QFETCH(int, tab);
    QFETCH(int, count);
    QFETCH(bool, rows);
    QFETCH(bool, notice);
    // The qualification is needed: inside this member function the plain name would find the test
    // slot, which takes no arguments, and hide the function under test.
    const AlarmsIIPanels panels = zorvex::alarmsIIPanels(tab, count);
    QCOMPARE(panels.rowsShown, rows);
    QCOMPARE(panels.noticeShown, notice);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestAlarms)
#include "tst_alarms.moc"
