// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/coildrive.h"

#include <QTest>

using namespace zorvex;

namespace {

// Table-driven tests for the text commands and replies that deal with the coil's pulse widths and
// the rotor state. The two command tests compare the built string directly. The reply tests decode
// a line into a struct of optionals, which describe() and trueNames() flatten into one string so
// that a row can state the whole expected outcome. An unset optional means the reply leaves that
// item alone, so the tests keep it distinct from zero and false.
QString describe(const PwmReply &r)
{
    // Pointers avoid copying the optionals and stay valid because r outlives the call. The order
    // here fixes the order in the result, so the expected strings in pwmReply_data() must list
    // their parts the same way.
    const std::pair<const char *, const std::optional<int> *> members[] = {
        {"run", &r.runPulse},        {"newR", &r.newRunPulse},
        {"sleep", &r.sleepPulse},    {"newS", &r.newSleepPulse},
        {"pulse", &r.currentPulse}, {"period", &r.currentPeriod},
    };
    QStringList parts;
    for (const auto &[name, value] : members) {
        if (value->has_value())
            parts << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(**value);
    }
    return parts.join(u' ');
}

// Names of the members that are set and true, in the given list; "-" when none is set.
QString trueNames(std::initializer_list<std::pair<const char *, const std::optional<bool> *>> list)
{
    QStringList names;
    bool any = false;
    for (const auto &[name, value] : list) {
        if (!value->has_value())
            continue;
        // Set before the value is looked at, so members that are present but all false give an
        // empty string, while a list with nothing set gives "-". The rows for W30ffff and for W
        // alone depend on that difference.
        any = true;
        if (**value)
            names << QString::fromLatin1(name);
    }
    return any ? names.join(u' ') : QStringLiteral("-");
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows for each from the slot of the same
// name with _data appended, so a test and its table must be renamed together.
class TestCoilDrive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pwmCommand_data();
    void pwmCommand();
    void pwmButtons_data();
    void pwmButtons();
    void pwmReply_data();
    void pwmReply();
    void rotorStateReply_data();
    void rotorStateReply();
    void rotorStateStepsAllOrNothing_data();
    void rotorStateStepsAllOrNothing();
};

void TestCoilDrive::pwmCommand_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("sleep");
    QTest::addColumn<QString>("command");
    // Both widths go out as two hex digits, each followed by a fixed 31: 40 is 28 and 12 is 0c,
    // which gives m 28 31 0c 31.
    QTest::newRow("40 and 12") << 40 << 12 << "m28310c31";
    QTest::newRow("0 and 48") << 0 << 48 << "m00313031";
    QTest::newRow("single digits zero-filled") << 5 << 9 << "m05310931";
}

void TestCoilDrive::pwmCommand()
{
    QFETCH(int, run);
    QFETCH(int, sleep);
    QFETCH(QString, command);
    QCOMPARE(BuildPwmCommand(run, sleep), command);
}

void TestCoilDrive::pwmButtons_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("newRun");
    QTest::addColumn<int>("newSleep");
    QTest::addColumn<QString>("command");
    QTest::newRow("Send builds from the new-pulse fields") << 0 << 40 << 12 << "m28310c31";
    // The fields hold 0 and 48 here, yet the command still carries 28 and 0c, that is 40 and 12.
    // Values equal to the defaults would not show that the fields are ignored. The default also
    // differs from a built command in having 3d where that has 31.
    QTest::newRow("Dafault ignores the fields") << 1 << 0 << 48 << "m283d0c3d";
    QTest::newRow("any other tag is the default") << 7 << 40 << 12 << "m283d0c3d";
}

void TestCoilDrive::pwmButtons()
{
    QFETCH(int, tag);
    QFETCH(int, newRun);
    QFETCH(int, newSleep);
    QFETCH(QString, command);
    QCOMPARE(pwmButtonCommand(tag, newRun, newSleep), command);
}

void TestCoilDrive::pwmReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("initialRead");
    QTest::addColumn<QString>("result");
    // Counting the letter as character 1, the run width is in 2-3 (28 is 40), the sleep width in
    // 6-7 (0c is 12), the current pulse in 10-11 (1f is 31) and the period in 12-13 (40 is 64).
    QTest::newRow("initial read copies into the new-pulse fields")
        << "N28310c311f40" << true << "run=40 newR=40 sleep=12 newS=12 pulse=31 period=64";
    QTest::newRow("after the initial read the new-pulse fields stay")
        << "N28310c311f40" << false << "run=40 sleep=12 pulse=31 period=64";
    // 3f is 63, above the limit of 48. Both newR and newS must show 48, so the limit has to be
    // applied before the value is copied.
    QTest::newRow("3f is clamped to 48 before the copy")
        << "N3f313f311f40" << true << "run=48 newR=48 sleep=48 newS=48 pulse=31 period=64";
    QTest::newRow("ff everywhere clamps the widths only")
        << "Mffffffffffff" << false << "run=48 sleep=48 pulse=255 period=255";
    QTest::newRow("an M line of 9 characters") << "M28310c31" << false << "run=40 sleep=12";
    QTest::newRow("periods 4-5 and 8-9 are not read") << "M28zz0czz1f40" << false
                                                      << "run=40 sleep=12 pulse=31 period=64";
    // The sleep field reads x0, which is not hex. What was decoded before it stays, including the
    // copy into newR, so a failure does not undo earlier steps.
    QTest::newRow("bad sleep width stops after the run width copy")
        << "M2831x031" << true << "run=40 newR=40";
    QTest::newRow("period cut short reads one digit") << "N28310c311f4" << false
                                                      << "run=40 sleep=12 pulse=31 period=4";
    // The period characters 40 are valid, but the pulse field g1 is not, and decoding ends there,
    // so no period is expected either.
    QTest::newRow("bad current pulse") << "N28310c31g140" << false << "run=40 sleep=12";
    QTest::newRow("bad period") << "N28310c311fxx" << false << "run=40 sleep=12 pulse=31";
    QTest::newRow("letter alone") << "N" << true << "";
    QTest::newRow("bad run width") << "Nx8310c311f40" << true << "";
}

void TestCoilDrive::pwmReply()
{
    QFETCH(QString, line);
    QFETCH(bool, initialRead);
    QFETCH(QString, result);
    QCOMPARE(describe(DecodePwmReply(line, initialRead)), result);
}

void TestCoilDrive::rotorStateReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("boxes");     // checked boxes, "-" when none set
    QTest::addColumn<QString>("remaining"); // RemainingTimeEdit, "-" when unchanged
    QTest::addColumn<QString>("lit");       // lit lamps, "-" when unchanged
    QTest::addColumn<QString>("timer");     // "on", "off" or "-"
    QTest::addColumn<QString>("panel1");
    QTest::addColumn<QString>("panel3");

    // 82 has bits 7 and 1 set, for InvalidTime and Sleep. The next four digits, 012c, are 300,
    // right-aligned to a width of eight.
    QTest::newRow("W82012c") << "W82012c" << "Sleep InvalidTime" << "     300"
                             << "ErrorLED TimeInvalidLED CoilLpLED" << "on"
                             << "Zorvex in sleep mode" << "Time is invalid";
    // 42 has bits 6 and 1 set. Sleep alone lights CoilLpLED, as in the row above, but with deep
    // sleep also set only CoilNoLED is lit and the mode text changes.
    QTest::newRow("W420000") << "W420000" << "Sleep DeapSleep" << "       0" << "CoilNoLED"
                             << "off" << "Zorvex in deap sleep mode" << "Time is valid";
    // The mode text follows the sleep bit first: with bit 6 alone it still says run mode, although
    // CoilNoLED is lit.
    QTest::newRow("W400000 deep sleep without sleep")
        << "W400000" << "DeapSleep" << "       0" << "CoilNoLED" << "off"
        << "Zorvex in run mode" << "Time is valid";
    // The boxes are expected as an empty string, not "-": the state byte was read and cleared them
    // all. ffff must come out as 65535, so the value is unsigned.
    QTest::newRow("W30ffff bits 4 and 5 change nothing")
        << "W30ffff" << "" << "   65535" << "" << "off" << "Zorvex in run mode"
        << "Time is valid";
    QTest::newRow("W0f: stand-by, sleep, coil, index")
        << "W0f0001" << "StandBy Sleep Coil Index" << "       1"
        << "IndexLED CoilHpLED CoilLpLED" << "off" << "Zorvex in sleep mode" << "Time is valid";
    // 8A adds bit 3 to the 82 of the first row, which adds just Index and IndexLED.
    QTest::newRow("upper-case digits") << "W8A012C" << "Sleep Index InvalidTime" << "     300"
                                       << "ErrorLED TimeInvalidLED IndexLED CoilLpLED" << "on"
                                       << "Zorvex in sleep mode" << "Time is invalid";
    QTest::newRow("W80 sets the boxes only") << "W80" << "InvalidTime" << "-" << "-" << "-"
                                             << "-" << "-";
    // The g makes the whole field invalid; the digits 012 before it are not used as a shorter
    // number. A field that is merely short is accepted, as the next row shows.
    QTest::newRow("bad remaining time sets the boxes only")
        << "W82012g" << "Sleep InvalidTime" << "-" << "-" << "-" << "-" << "-";
    QTest::newRow("5 characters: remaining time from 4-5")
        << "W0201" << "Sleep" << "       1" << "CoilLpLED" << "off" << "Zorvex in sleep mode"
        << "Time is valid";
    QTest::newRow("characters after 7 ignored")
        << "W00012cffff" << "" << "     300" << "" << "off" << "Zorvex in run mode"
        << "Time is valid";
    QTest::newRow("W alone changes nothing") << "W" << "-" << "-" << "-" << "-" << "-" << "-";
    QTest::newRow("bad state byte changes nothing")
        << "Wz2012c" << "-" << "-" << "-" << "-" << "-" << "-";
}

void TestCoilDrive::rotorStateReply()
{
    QFETCH(QString, line);
    QFETCH(QString, boxes);
    QFETCH(QString, remaining);
    QFETCH(QString, lit);
    QFETCH(QString, timer);
    QFETCH(QString, panel1);
    QFETCH(QString, panel3);
    const RotorStateReply r = DecodeRotorStateReply(line);
    QCOMPARE(trueNames({{"StandBy", &r.standBy},
                        {"Sleep", &r.sleep},
                        {"Coil", &r.coilHighPower},
                        {"Index", &r.index},
                        {"DeapSleep", &r.deepSleep},
                        {"InvalidTime", &r.timeInvalid}}),
             boxes);
    QCOMPARE(r.remainingTimeText.value_or(QStringLiteral("-")), remaining);
    QCOMPARE(trueNames({{"ErrorLED", &r.errorLit},
                        {"TimeInvalidLED", &r.timeInvalidLit},
                        {"IndexLED", &r.indexLit},
                        {"CoilHpLED", &r.coilHighPowerLit},
                        {"CoilLpLED", &r.coilLowPowerLit},
                        {"CoilNoLED", &r.coilOffLit}}),
             lit);
    // Tests presence before value, because dereferencing an empty optional is undefined behaviour.
    const QString timerState = !r.timeInvalidBlinking ? QStringLiteral("-")
                               : *r.timeInvalidBlinking ? QStringLiteral("on")
                                           : QStringLiteral("off");
    QCOMPARE(timerState, timer);
    QCOMPARE(r.rotorModeText.value_or(QStringLiteral("-")), panel1);
    QCOMPARE(r.timeValidityText.value_or(QStringLiteral("-")), panel3);
}

// The window applies each step as a whole: within a step every member is set or none is.
void TestCoilDrive::rotorStateStepsAllOrNothing_data()
{
    QTest::addColumn<QString>("line");
    // One line for each outcome: both steps applied, only the boxes, and neither.
    QTest::newRow("full") << "W82012c";
    QTest::newRow("state byte only") << "W82";
    QTest::newRow("nothing") << "W";
}

void TestCoilDrive::rotorStateStepsAllOrNothing()
{
    QFETCH(QString, line);
    const RotorStateReply r = DecodeRotorStateReply(line);
    // One member stands for each step, stateByte for the boxes and remainingTime for the rest; the
    // others are compared with it. A new member of RotorStateReply has to be added to the matching
    // list by hand, or it goes unchecked.
    const bool boxes = r.stateByte.has_value();
    for (bool set : {r.standBy.has_value(), r.sleep.has_value(),
                     r.coilHighPower.has_value(), r.index.has_value(),
                     r.deepSleep.has_value(), r.timeInvalid.has_value()})
        QCOMPARE(set, boxes);
    const bool rest = r.remainingTime.has_value();
    // The second step may not happen without the first: a remaining time without a state byte
    // fails here.
    QVERIFY(boxes || !rest);
    for (bool set : {r.remainingTimeText.has_value(), r.errorLit.has_value(),
                     r.timeInvalidLit.has_value(), r.timeInvalidBlinking.has_value(), r.indexLit.has_value(),
                     r.coilHighPowerLit.has_value(), r.coilLowPowerLit.has_value(), r.coilOffLit.has_value(),
                     r.rotorModeText.has_value(), r.timeValidityText.has_value()})
        QCOMPARE(set, rest);
}

// Needs no display, since it creates a QCoreApplication. The moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCoilDrive)
#include "tst_coildrive.moc"
