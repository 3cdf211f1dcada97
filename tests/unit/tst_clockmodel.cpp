// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The clock's model: reply lines in, the state it holds and the signals it emits out.

#include "clock/clockmodel.h"
#include "fakeport.h"
#include "link/clocklink.h"
#include "link/latin1.h"

#include <QMetaMethod>
#include <QStringList>
#include <QTest>

#include <memory>
#include <vector>

#include <optional>

// The identityKey rows carry a ClockIdentity in their columns, and QTest passes column values as
// QVariant. The macro specialises a Qt template, so it has to stand at global scope, ahead of the
// using directive and the anonymous namespace.
Q_DECLARE_METATYPE(zorvex::ClockIdentity)

using namespace zorvex;

namespace {

// The names of the model's signals as they are emitted, in order.
class SignalLog : public QObject
{
    Q_OBJECT
public:
    // Connects by reflection instead of by name, so a signal added to the model turns up in the
    // log, and in the expected texts of the tests, without a change here. Build the log after any
    // lines that are not to be logged.
    explicit SignalLog(ClockModel &model)
    {
        const QMetaObject *meta = model.metaObject();
        // The lookup goes by the exact signature text and finds hit() because it is declared under
        // Q_SLOTS. Since hit() takes no arguments, signals of any signature can be connected to
        // it.
        const QMetaMethod hit = metaObject()->method(metaObject()->indexOfSlot("hit()"));
        // Starting at methodOffset() leaves out what the base classes declare, such as destroyed()
        // and objectNameChanged().
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                connect(&model, meta->method(i), this, hit);
    }
    QStringList names;

public Q_SLOTS:
    void hit()
    {
        // sender() and senderSignalIndex() hold good during a slot call made by a signal, so the
        // name is taken here and stored as text. name() gives it without the argument list.
        names.append(QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()));
    }
};

// Text for an optional field, so that one string compare covers a whole reply: "-" for no value,
// which keeps it apart from a 0 that was read. Text goes in quotes to make blanks visible, as in '
// 16F88'. Types without a branch of their own fall through to QString::number().
template <typename T>
QString opt(const std::optional<T> &value)
{
    if (!value)
        return str("-");
    if constexpr (std::is_same_v<T, bool>)
        return *value ? str("on") : str("off");
    else if constexpr (std::is_same_v<T, QString>)
        return u'\'' + *value + u'\'';
    else if constexpr (std::is_same_v<T, QDate>)
        return value->toString(Qt::ISODate);
    else if constexpr (std::is_same_v<T, QTime>)
        return value->toString(Qt::ISODate);
    else
        return QString::number(*value);
}

QString join(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(u' ');
}

// What the model holds for a reply group, as text.
QString held(const ClockModel &m, QChar group)
{
    // The cases are reply groups as replyGroup() gives them, not line letters: a B line is looked
    // up under D, a K line under L. A group without a case gives an empty string, which the row
    // for the letter E expects.
    switch (group.unicode()) {
    case u'P': return m.device();
    case u'V': return m.version();
    case u'O': {
        const IdentReply &r = m.ident();
        // The command list is shown by its size alone: 41 for the row with 40 alarms, 21 for the
        // one with 20, 0 before any identification was accepted.
        return join({opt(r.alarmCount), opt(r.selfAddress), opt(r.chipText),
                     QString::number(r.commands.size())});
    }
    case u'Z': return QString::number(m.endOfReads());
    case u'D': return join({opt(m.date().date), opt(m.date().weekday)});
    case u'T': return opt(m.time().time);
    case u'H': return join({opt(m.mode().modeByte), opt(m.mode().dcfDisabledLit)});
    case u'J': return opt(m.standbyTime().standbyTime);
    case u'R': return join({opt(m.soundHours().fromHour), opt(m.soundHours().toHour)});
    case u'N': {
        const PwmReply &r = m.coilDrive();
        return join({opt(r.runPulse), opt(r.newRunPulse), opt(r.sleepPulse),
                     opt(r.newSleepPulse), opt(r.currentPulse),
                     opt(r.currentPeriod)});
    }
    case u'W': {
        const RotorStateReply &r = m.rotorState();
        return join({opt(r.stateByte), opt(r.remainingTime), opt(r.errorLit), opt(r.timeInvalidBlinking)});
    }
    case u'Y': return join({opt(m.relay().remainingMinutes), opt(m.relay().onLit)});
    case u'@': return opt(m.irOnTime().onTimeMinutes);
    case u'A': return m.lastInfraredPacket().historyLine;
    case u'\\': {
        const MeasurementReply &r = m.measurement();
        return join({opt(r.light), opt(r.temperature), opt(r.humidity), opt(r.airPressure)});
    }
    case u'_': {
        const OffsetReply &r = m.offsets();
        return join({opt(r.temperatureOffset), opt(r.humidityOffset),
                     opt(r.pressureOffset)});
    }
    case u'[': return join({opt(m.dcfState().successCount), opt(m.dcfState().minute)});
    case u'L': {
        QStringList rows;
        for (int row = 0; row < AlarmRowCount; ++row) {
            // A row is left out when it has default values and is not marked as read. The flag is
            // tested as well because an alarm read as all zeros equals the default and still has
            // to show.
            const AlarmValues &a = m.alarms()[size_t(row)];
            if (a == AlarmValues{} && !m.alarmsRead()[size_t(row)])
                continue;
            // E or e tells whether the alarm is enabled, r or - whether the row was read from the
            // clock. "5:Er 7:30 spin 3" is row 5, enabled, read, at 7:30 with spin 3.
            rows.append(QStringLiteral("%1:%2%3 %4:%5 spin %6")
                            .arg(row)
                            .arg(QChar(a.enable ? u'E' : u'e'))
                            .arg(QChar(m.alarmsRead()[size_t(row)] ? u'r' : u'-'))
                            .arg(a.hour)
                            .arg(a.minute)
                            .arg(a.spin));
        }
        return rows.join(str(", "));
    }
    default: return QString();
    }
}

// Members are built in the order they are declared and destroyed in reverse: the link needs the
// port, the model needs the link. Changing the order would hand out an object not yet built.
struct Rig
{
    FakePort port;
    ClockLink link{&port};
    ClockModel model{link};
};

} // namespace

class TestClockModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replies_data();
    void replies();
    void everyLetterIsRegistered();
    void receiverDestroyedWithItsModel();
    void equalRepliesEmitAgain();
    void identity_data();
    void identity();
    void identityKey_data();
    void identityKey();
    void identityChangedOnlyOnChange();
    void identityReadCutByAClose();
    void alarmsReadCleared();
};

void TestClockModel::replies_data()
{
    QTest::addColumn<QStringList>("before"); // lines decoded first, not logged
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("initialRead");
    QTest::addColumn<QString>("signalsEmitted");
    // The flag that lineReceived is expected to carry along with the letter and the line.
    QTest::addColumn<bool>("refused");
    // The group the line's letter belongs to; it is checked against replyGroup() and also picks
    // what held() prints.
    QTest::addColumn<QChar>("group");
    QTest::addColumn<QString>("state");

    const QStringList none;
    const QString rx = str("lineReceived");
    // Adds lineReceived to the end of every row's expected signals: it comes once per line,
    // refused or not, and after the reply's own signal. With no other signal the blank is left out
    // too, so the text matches the joined log.
    auto row = [&](const char *name, QStringList before, const char *line, bool initialRead,
                   const char *emitted, bool refused, QChar group, const char *state) {
        QTest::newRow(name) << before << str(line) << initialRead
                            << (emitted[0] ? str(emitted) + u' ' + rx : rx) << refused << group
                            << str(state);
    };

    // A P line emits two signals, since it also opens an identity read. The device text keeps its
    // leading P.
    row("device", none, "PZorvex clock base", true, "identityReadStarted deviceReceived", false,
        u'P', "PZorvex clock base");
    row("version", none, "V3.09", true, "versionReceived", false, u'V', "V3.09");
    // The digits split as 40, 1D and 88: alarm count, address and chip. The address keeps the case
    // it was sent in, and the chip text brings its own leading blank.
    row("identification, chip 88", none, "O401D88", true, "identReceived", false, u'O',
        "40 '1D' ' 16F88' 41");
    // "x0" is no alarm count, and without one the whole line is refused: no identReceived, and the
    // address and chip behind it are not taken either.
    row("identification without alarm count refused", none, "Ox01D88", true, "", true, u'O',
        "- - - 0");
    row("a refused identification keeps the last", {str("O201d28")}, "O", true, "", true, u'O',
        "20 '1d' ' 16F628' 21");
    // U and Z share one counter. The next row has a Z decoded beforehand, so its line brings the
    // count to 2, whatever text follows the letter.
    row("end of read U", none, "U", true, "readEnded", false, u'Z', "1");
    row("end of read Z after one", {str("Z")}, "Z0190", true, "readEnded", false, u'Z', "2");
    // The weekday comes from the last digits of the line, not from the date: 18 May 2009 was a
    // Monday, yet the state shows '7'.
    row("date D", none, "D2009051807", true, "dateReceived", false, u'D', "2009-05-18 '7'");
    row("date B", none, "B2009051807", true, "dateReceived", false, u'D', "2009-05-18 '7'");
    // Month 13 gives no valid date. The line is refused, no dateReceived goes out, and the date
    // decoded before it stays.
    row("no date refused, the last kept", {str("D2009051807")}, "D2009133107", true, "", true,
        u'D', "2009-05-18 '7'");
    row("time T", none, "T133000", true, "timeReceived", false, u'T', "13:30:00");
    row("time C", none, "C090000", true, "timeReceived", false, u'T', "09:00:00");
    row("time S", none, "S235959", true, "timeReceived", false, u'T', "23:59:59");
    row("minutes 60 refused", {str("T133000")}, "T126000", true, "", true, u'T', "13:30:00");
    // The mode is read as hexadecimal: 9f is 159, and 41 in the next row is 65.
    row("mode H", none, "H9f", true, "modeReceived", false, u'H', "159 on");
    row("mode G", none, "G41", true, "modeReceived", false, u'H', "65 off");
    // Unlike a bad date or time, an unreadable mode is not refused: the signal goes out and the
    // earlier 65 gives way to empty fields.
    row("mode that does not read replaces the last", {str("H41")}, "Hzz", true, "modeReceived",
        false, u'H', "- -");
    // Four hexadecimal digits make one number: 012c is 300, and ffff in the next row is 65535.
    row("standby J", none, "J012c", true, "standbyTimeReceived", false, u'J', "300");
    row("standby I", none, "Iffff", true, "standbyTimeReceived", false, u'J', "65535");
    row("sound hours R", none, "R0722", true, "soundHoursReceived", false, u'R', "7 22");
    // Each hour stands for itself: "07" is kept though "x2" fails, and the line still counts as
    // received.
    row("sound hours Q, second hour fails", none, "Q07x2", true, "soundHoursReceived", false,
        u'R', "7 -");
    // Read in the initial read, the pulses 28 (40) and 0c (12) also fill the new run and new sleep
    // pulse. The next row has the same digits with the initial read over, and there both new
    // values stay empty.
    row("coil drive in the first read", none, "N28310c311f40", true, "coilDriveReceived", false,
        u'N', "40 40 12 12 31 64");
    row("coil drive after it", none, "M28310c311f40", false, "coilDriveReceived", false, u'N',
        "40 - 12 - 31 64");
    row("rotor state", none, "W80012c", true, "rotorStateReceived", false, u'W', "128 300 on on");
    // Without the remaining time the two lit flags are empty as well, although the state byte they
    // come with was read.
    row("rotor state without remaining time", none, "W80", true, "rotorStateReceived", false,
        u'W', "128 - - -");
    row("relay Y", none, "Y0105", true, "relayReceived", false, u'Y', "5 on");
    row("relay X off", none, "X0000", true, "relayReceived", false, u'Y', "0 off");
    row("infrared on-time", none, "@80ff", true, "irOnTimeReceived", false, u'@', "255");
    row("infrared packet", none, "A1f0c", true, "infraredPacketReceived", false, u'A',
        "Addr: 1f Cmd: 0c");
    // A packet cut short is still passed on with what there is: address "1", and nothing after
    // "Cmd: ". The blank at the end of the expected text belongs to it.
    row("infrared packet cut short", none, "A1", true, "infraredPacketReceived", false, u'A',
        "Addr: 1 Cmd: ");
    // The doubled backslash is one character, the reply letter. Temperature is a signed byte, so
    // fb is -5, while 7f is 127, 32 is 50 and the four digits 03f5 are 1013.
    row("measurements", none, "\\7ffb3203f5", true, "measurementReceived", false, u'\\',
        "127 -5 50 1013");
    row("measurements without pressure", none, "\\7ffb3203", true, "measurementReceived", false,
        u'\\', "127 -5 50 -");
    row("offsets", none, "_80fd0002", true, "offsetsReceived", false, u'_', "-3 0 2");
    // Decoding stops at the first offset that fails: "x0" leaves humidity empty, and pressure
    // stays empty too although its "02" could be read.
    row("offsets stopping at humidity", none, "_00fdx002", true, "offsetsReceived", false, u'_',
        "-3 - -");
    row("DCF77 state", none, "[0509a5c2c7a3", true, "dcfStateReceived", false, u'[', "5 51");
    // Row, hour and minute are plain decimal digits: 05, 07 and 30. An L line marks its row as
    // read; the K line below stores the same values without the mark.
    row("alarm read with L", none, "L059f073013", true, "alarmReceived", false, u'L',
        "5:Er 7:30 spin 3");
    row("alarm written with K", none, "K059f073013", true, "alarmReceived", false, u'L',
        "5:E- 7:30 spin 3");
    // The line ends after the byte that holds the enable state, so 00 switches the alarm off while
    // 7:30, spin 3 and the read mark remain from the L line before it.
    row("alarm cut short keeps the rest of its row", {str("L059f073013")}, "K0500", true,
        "alarmReceived", false, u'L', "5:er 7:30 spin 3");
    row("alarm row 40 refused", none, "L409f073013", true, "", true, u'L', "");
    // A letter that stands for no reply is not a refusal. It emits lineReceived alone, and
    // replyGroup() gives the letter back as its own group.
    row("letter of no reply", none, "E123", true, "", false, u'E', "");
}

void TestClockModel::replies()
{
    QFETCH(QStringList, before);
    QFETCH(QString, line);
    QFETCH(bool, initialRead);
    QFETCH(QString, signalsEmitted);
    QFETCH(bool, refused);
    QFETCH(QChar, group);
    QFETCH(QString, state);

    Rig rig;
    // Set before any line goes in, because the coil drive reply is decoded differently during the
    // initial read.
    rig.link.setInitialRead(initialRead);
    rig.link.receiveLines(before);
    // Created after the "before" lines are through, so the log holds the signals of the tested
    // line alone.
    SignalLog log(rig.model);
    QList<std::tuple<QChar, QString, bool>> lines;
    connect(&rig.model, &ClockModel::lineReceived, this,
            [&lines](QChar letter, const QString &text, bool r) { lines.append({letter, text, r}); });
    rig.link.receiveLines({line});

    QCOMPARE(log.names.join(u' '), signalsEmitted);
    // QCOMPARE leaves the test when it fails, so the size check also guards the lines[0] accesses
    // below.
    QCOMPARE(lines.size(), 1);
    QCOMPARE(std::get<0>(lines[0]), line.front());
    QCOMPARE(std::get<1>(lines[0]), line);
    QCOMPARE(std::get<2>(lines[0]), refused);
    QCOMPARE(replyGroup(line.front()), group);
    QCOMPARE(held(rig.model, group), state);
}

void TestClockModel::receiverDestroyedWithItsModel()
{
    // As the command line's session holds it: the model a child of the object that listens
    // to its lineReceived(), both destroyed together. Qt tells the model of the disconnect
    // with the owner's connection lock held, so the model must not call back into QObject
    // there. The locks are a pool picked by address: with many models for one owner some
    // share the owner's, and a call back into QObject deadlocks (the test then hangs).
    FakePort port;
    // Declared ahead of the owner, so each link outlives the model that refers to it. The links
    // are held by pointer because their addresses must stay put while the vector grows.
    std::vector<std::unique_ptr<ClockLink>> links;
    auto owner = std::make_unique<QObject>();
    int lines = 0;
    for (int i = 0; i < 1000; ++i) {
        links.push_back(std::make_unique<ClockLink>(&port));
        auto *model = new ClockModel(*links.back(), owner.get());
        connect(model, &ClockModel::lineReceived, owner.get(), [&lines] { ++lines; });
        // One line through each link shows that the connection works before it is torn down. The
        // total of 1000 also shows that no model hears another model's link.
        links.back()->receiveLines({QStringLiteral("Y00")});
    }
    QCOMPARE(lines, 1000);
    // This is the step under test: it destroys the owner with all its models. There is nothing to
    // compare afterwards; returning from it is the pass.
    owner.reset();
}

void TestClockModel::everyLetterIsRegistered()
{
    // From "@" to "_": each line reaches lineReceived, a reply letter or not.
    Rig rig;
    QString letters;
    connect(&rig.model, &ClockModel::lineReceived, this,
            [&letters](QChar letter, const QString &, bool) { letters += letter; });
    QStringList lines;
    // The 32 codes from 0x40 to 0x5f, each sent as a bare letter with no data. Letters whose reply
    // needs data, such as O, are therefore covered as refused lines.
    for (char16_t c = 0x40; c < 0x60; ++c)
        lines.append(QString(QChar(c)));
    rig.link.receiveLines(lines);
    // Comparing the joined text checks three things at once: no letter missing, none reported
    // twice, and the order kept.
    QCOMPARE(letters, lines.join(QString()));
}

void TestClockModel::equalRepliesEmitAgain()
{
    // The window shows every reply: the same line twice is two signals.
    Rig rig;
    SignalLog log(rig.model);
    rig.link.receiveLines({str("\\7ffb3203f5"), str("\\7ffb3203f5"), str("Y0105"), str("Y0105")});
    QCOMPARE(log.names.join(u' '),
             str("measurementReceived lineReceived measurementReceived lineReceived "
                 "relayReceived lineReceived relayReceived lineReceived"));
}

void TestClockModel::identity_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("identified");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("selfAddress");
    QTest::addColumn<int>("identityReads");

    const QString base = str("PZorvex clock base");
    // The device text is the P line with the chip text added. The identity is complete when the
    // end of read arrives, and identityReads counts the identityRead signals.
    QTest::newRow("a whole read") << QStringList{base, str("V3.09"), str("O401d88"), str("Z")}
                                  << true << str("PZorvex clock base 16F88") << str("V3.09")
                                  << str("1d") << 1;
    QTest::newRow("U ends it too") << QStringList{base, str("V3.09"), str("O401d88"), str("U")}
                                   << true << str("PZorvex clock base 16F88") << str("V3.09")
                                   << str("1d") << 1;
    QTest::newRow("unknown chip appends nothing")
        << QStringList{base, str("V3.09"), str("O401d99"), str("Z")} << true << base
        << str("V3.09") << str("1d") << 1;
    // With no chip digits the text names a chip family instead. The read also lacks a V line,
    // which leaves the version empty but does not stop the read from completing.
    QTest::newRow("short identification: the family")
        << QStringList{base, str("O201d"), str("Z")} << true
        << str("PZorvex clock base 16F628 - 648") << QString() << str("1d") << 1;
    QTest::newRow("a refused identification names no address")
        << QStringList{base, str("V3.09"), str("Ox1d88"), str("Z")} << true << base
        << str("V3.09") << QString() << 1;
    // The P line opens the read. Without it, the Z has nothing to end, and the version and
    // identification before it make no identity.
    QTest::newRow("no read without a P line")
        << QStringList{str("V3.09"), str("O401d88"), str("Z")} << false << QString() << QString()
        << QString() << 0;
    // Nothing is published early: identity() stays empty until the end of read, though all three
    // parts have arrived.
    QTest::newRow("a read not ended yet") << QStringList{base, str("V3.09"), str("O401d88")}
                                          << false << QString() << QString() << QString() << 0;
    QTest::newRow("the end of the alarm batch after it does not read again")
        << QStringList{base, str("V3.09"), str("O401d88"), str("Z"), str("Z")} << true
        << str("PZorvex clock base 16F88") << str("V3.09") << str("1d") << 1;
    QTest::newRow("a second read replaces the first")
        << QStringList{base, str("V3.09"), str("O401d88"), str("Z"), base, str("V3.10"),
                       str("O201e86"), str("Z")}
        << true << str("PZorvex clock base 16F886") << str("V3.10") << str("1e") << 2;
    // A new P line starts from nothing. The version and address of the first read must not carry
    // over, as they might belong to another clock.
    QTest::newRow("a second read without version or identification")
        << QStringList{base, str("V3.09"), str("O401d88"), str("Z"), base, str("Z")} << true
        << base << QString() << QString() << 2;
}

void TestClockModel::identity()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, identified);
    QFETCH(QString, device);
    QFETCH(QString, version);
    QFETCH(QString, selfAddress);
    QFETCH(int, identityReads);

    Rig rig;
    QList<ClockIdentity> reads;
    connect(&rig.model, &ClockModel::identityRead, this,
            [&reads](const ClockIdentity &identity) { reads.append(identity); });
    rig.link.receiveLines(lines);
    QCOMPARE(rig.model.identified(), identified);
    const ClockIdentity expected{device, version, selfAddress};
    QCOMPARE(rig.model.identity().device, device);
    QCOMPARE(rig.model.identity().version, version);
    QCOMPARE(rig.model.identity().selfAddress, selfAddress);
    QCOMPARE(reads.size(), identityReads);
    // last() must not be called on an empty list, and the rows without a completed read leave it
    // empty.
    if (!reads.isEmpty())
        QVERIFY(reads.last() == expected);
}

void TestClockModel::identityKey_data()
{
    QTest::addColumn<ClockIdentity>("a");
    QTest::addColumn<ClockIdentity>("b");
    QTest::addColumn<bool>("same");

    const ClockIdentity clock{str("PZorvex clock base 16F88"), str("V3.09"), str("1d")};
    QTest::newRow("equal") << clock << clock << true;
    QTest::newRow("another address")
        << clock << ClockIdentity{clock.device, clock.version, str("1e")} << false;
    QTest::newRow("another chip")
        << clock << ClockIdentity{str("PZorvex clock base 16F886"), clock.version, clock.selfAddress}
        << false;
    // Run together, both sides give "Pabc", so the key has to show where one part ends and the
    // next begins.
    QTest::newRow("text moved from one part to the next")
        << ClockIdentity{str("Pab"), str("c"), str("")} << ClockIdentity{str("Pa"), str("bc"), str("")}
        << false;
    // Digits and a colon inside a part must not pass for the boundary between two parts.
    QTest::newRow("a separator inside a part")
        << ClockIdentity{str("P1:a"), str(""), str("")} << ClockIdentity{str("P"), str("a"), str("")}
        << false;
    QTest::newRow("empty") << ClockIdentity{} << ClockIdentity{} << true;
}

void TestClockModel::identityKey()
{
    QFETCH(ClockIdentity, a);
    QFETCH(ClockIdentity, b);
    QFETCH(bool, same);
    // The key and operator== have to agree both ways, so each pair is checked with both against
    // the same expected result.
    QCOMPARE(a.key() == b.key(), same);
    QCOMPARE(a == b, same);
}

void TestClockModel::identityChangedOnlyOnChange()
{
    Rig rig;
    int reads = 0;
    QList<ClockIdentity> changes;
    connect(&rig.model, &ClockModel::identityRead, this, [&reads] { ++reads; });
    connect(&rig.model, &ClockModel::identityChanged, this,
            [&changes](const ClockIdentity &identity) { changes.append(identity); });
    const QStringList read{str("PZorvex clock base"), str("V3.09"), str("O401d88"), str("Z")};
    rig.link.receiveLines(read);
    // The same read again: identityRead comes a second time, identityChanged does not. The first
    // read did count as a change, from the empty identity.
    rig.link.receiveLines(read);
    QCOMPARE(reads, 2);
    QCOMPARE(changes.size(), 1);
    // One differing part is enough for a change; here it is the address alone, 1e instead of 1d.
    rig.link.receiveLines({str("PZorvex clock base"), str("V3.09"), str("O401e88"), str("Z")});
    QCOMPARE(reads, 3);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.last().selfAddress, str("1e"));
    QCOMPARE(rig.model.identity().key(), changes.last().key());
}

// A close cuts the identity read short: what the next open finds (maybe another clock, its
// first reply an end of read) is not added to the old clock's device text and version.
void TestClockModel::identityReadCutByAClose()
{
    Rig rig;
    QList<ClockIdentity> reads;
    connect(&rig.model, &ClockModel::identityRead, this,
            [&reads](const ClockIdentity &identity) { reads.append(identity); });
    QVERIFY(rig.port.open());
    rig.link.receiveLines({str("PZorvex clock base"), str("V3.09")});
    rig.port.close();
    QVERIFY(rig.port.open());
    // The close dropped the open read, so this Z ends nothing, just as if no P line had been sent.
    rig.link.receiveLines({str("O401e86"), str("Z")});
    QVERIFY(reads.isEmpty());
    QVERIFY(!rig.model.identified());
    // A fresh P line after the reopening starts a read that completes as usual, with nothing left
    // of V3.09.
    rig.link.receiveLines({str("PZorvex clock base"), str("V3.10"), str("O401e86"), str("Z")});
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads.last().device, str("PZorvex clock base 16F886"));
    QCOMPARE(reads.last().version, str("V3.10"));
}

void TestClockModel::alarmsReadCleared()
{
    Rig rig;
    // Row 0 is sent as all zeros on purpose: its values equal the default, so the read mark alone
    // tells that it was read.
    rig.link.receiveLines({str("L059f073013"), str("L0000000000")});
    QVERIFY(rig.model.alarmsRead()[0]);
    QVERIFY(rig.model.alarmsRead()[5]);
    rig.model.clearAlarmsRead();
    QVERIFY(!rig.model.alarmsRead()[0]);
    QVERIFY(!rig.model.alarmsRead()[5]);
    // The rows stay as read.
    QCOMPARE(rig.model.alarms()[5].hour, 7);
    QCOMPARE(rig.model.alarms()[5].spin, 3);
}

// Runs the tests under a QCoreApplication, without a GUI. The moc file is included below it
// because the Q_OBJECT classes are defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestClockModel)
#include "tst_clockmodel.moc"
