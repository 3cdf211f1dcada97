// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/infrared.h"

#include <QTest>

using namespace zorvex;

// Checks the command strings built for infrared and relay functions, the decoding of the matching
// reply lines, and the length limit of the history list. The tests run from tables: a slot ending
// in _data fills rows, and Qt Test calls the slot of the same name once per row, where QFETCH
// reads the columns by name. Optional fields of a decoded reply are folded into a marker value, -1
// or "-", so a row can state that a line leaves a field unchanged. The history tests work on a
// plain string list that the caller owns.
class TestInfrared : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commands_data();
    void commands();
    void rc5Reply_data();
    void rc5Reply();
    void historyKeeps101Lines();
    void historyDeletesAtMostOneLine();
    void irOnTimeReply_data();
    void irOnTimeReply();
    void relayReply_data();
    void relayReply();
};

// The builders run while the table is filled, so each row already holds the finished string and
// commands() is left with one comparison.
void TestInfrared::commands_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("command");
    QTest::newRow("rc5 1f 8c") << BuildRc5Command(0x1f, 0x8c) << "a1f8c";
    QTest::newRow("rc5 zero-filled") << BuildRc5Command(0, 5) << "a0005";
    // The address is not masked to five bits: limiting it to 31 would give a1fff here.
    QTest::newRow("rc5 address beyond 31 sent as entered") << BuildRc5Command(0xff, 0xff)
                                                          << "affff";
    QTest::newRow("relay on 10 minutes") << BuildRelayOnCommand(10) << "x010a";
    // Minutes are sent as two hex digits after 01, so 10 becomes 0a and 255 becomes ff.
    QTest::newRow("relay on 255 minutes") << BuildRelayOnCommand(255) << "x01ff";
    QTest::newRow("relay off") << BuildRelayOffCommand() << "x0000";
    QTest::newRow("ir on-time 255") << BuildIrOnTimeCommand(255) << "`00ff";
    QTest::newRow("ir on-time 0") << BuildIrOnTimeCommand(0) << "`0000";
    QTest::newRow("ir on-time read") << BuildIrOnTimeReadCommand() << "`8000";
}

void TestInfrared::commands()
{
    QFETCH(QString, built);
    QFETCH(QString, command);
    QCOMPARE(built, command);
}

// Fields are cut by position: after the letter come two address characters, then two command
// characters. A short line gives shorter or empty fields, and the history text keeps its labels.
void TestInfrared::rc5Reply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("history");
    QTest::newRow("A1f0c") << "A1f0c" << "1f" << "0c" << "Addr: 1f Cmd: 0c";
    QTest::newRow("A alone") << "A" << "" << "" << "Addr:  Cmd: ";
    QTest::newRow("address cut short") << "A1" << "1" << "" << "Addr: 1 Cmd: ";
    QTest::newRow("command cut short") << "A1f0" << "1f" << "0" << "Addr: 1f Cmd: 0";
    QTest::newRow("not converted, case kept") << "AzZ0C" << "zZ" << "0C" << "Addr: zZ Cmd: 0C";
    QTest::newRow("characters after 5 ignored") << "A1f0c77" << "1f" << "0c"
                                                << "Addr: 1f Cmd: 0c";
}

void TestInfrared::rc5Reply()
{
    QFETCH(QString, line);
    QFETCH(QString, address);
    QFETCH(QString, command);
    QFETCH(QString, history);
    const Rc5Reply r = DecodeRc5Reply(line);
    QCOMPARE(r.address, address);
    QCOMPARE(r.command, command);
    QCOMPARE(r.historyLine, history);
}

void TestInfrared::historyKeeps101Lines()
{
    QStringList history;
    // Numbers 0 to 100 fill the list to 101 lines without a deletion; the next append must push
    // out "0".
    for (int i = 0; i < 101; ++i)
        appendHistoryLine(history, QString::number(i));
    QCOMPARE(history.size(), 101);
    QCOMPARE(history.first(), QStringLiteral("0"));

    appendHistoryLine(history, QStringLiteral("101"));
    QCOMPARE(history.size(), 101);
    QCOMPARE(history.first(), QStringLiteral("1"));
    QCOMPARE(history.last(), QStringLiteral("101"));

    appendHistoryLine(history, QStringLiteral("102"));
    QCOMPARE(history.size(), 101);
    QCOMPARE(history.first(), QStringLiteral("2"));
}

void TestInfrared::historyDeletesAtMostOneLine()
{
    QStringList history;
    // Starts above the limit on purpose: one append removes one line and adds one, so 150 stays
    // 150 and is not trimmed to 101.
    for (int i = 0; i < 150; ++i)
        history << QString::number(i);
    appendHistoryLine(history, QStringLiteral("new"));
    QCOMPARE(history.size(), 150);
    QCOMPARE(history.first(), QStringLiteral("1"));
    QCOMPARE(history.last(), QStringLiteral("new"));
}

void TestInfrared::irOnTimeReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("minutes"); // -1: unchanged
    // The last two digits are hex minutes: 0f is 15.
    QTest::newRow("@800f") << "@800f" << 15;
    QTest::newRow("positions 2-3 not read") << "@zzff" << 255;
    QTest::newRow("one digit present") << "@80f" << 15;
    QTest::newRow("no on-time") << "@80" << -1;
    QTest::newRow("bad digit") << "@800g" << -1;
}

void TestInfrared::irOnTimeReply()
{
    QFETCH(QString, line);
    QFETCH(int, minutes);
    // Two hex digits give 0 to 255, so -1 cannot be mistaken for a time that was read.
    QCOMPARE(DecodeIrOnTimeReply(line).onTimeMinutes.value_or(-1), minutes);
}

void TestInfrared::relayReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("remaining"); // "-": unchanged
    QTest::addColumn<QString>("lamps");     // "lit", "dark" or "-"
    QTest::addColumn<QString>("text");
    // State 01 comes first, then the remaining time 05, shown right-aligned in three columns.
    QTest::newRow("Y0105") << "Y0105" << "  5" << "lit" << "Relais is on";
    QTest::newRow("Y0000") << "Y0000" << "  0" << "dark" << "Relais is off";
    // State 02 has bit 0 clear, so the relay counts as off although ff still shows 255 remaining.
    QTest::newRow("Y02ff: bit 0 clear") << "Y02ff" << "255" << "dark" << "Relais is off";
    QTest::newRow("X ff: only bit 0 counts") << "Xff10" << " 16" << "lit" << "Relais is on";
    QTest::newRow("Y01 changes nothing") << "Y01" << "-" << "-" << "-";
    // The state digits 01 are valid here, yet nothing is set: an unreadable remaining time stops
    // the decoding. A bad state, in the next row, still leaves the remaining time set.
    QTest::newRow("bad remaining time changes nothing") << "Y010x" << "-" << "-" << "-";
    QTest::newRow("bad state sets the remaining time only") << "Yx105" << "  5" << "-" << "-";
    QTest::newRow("one remaining digit") << "Y010" << "  0" << "lit" << "Relais is on";
}

void TestInfrared::relayReply()
{
    QFETCH(QString, line);
    QFETCH(QString, remaining);
    QFETCH(QString, lamps);
    QFETCH(QString, text);
    const RelayReply r = DecodeRelayReply(line);
    QCOMPARE(r.remainingText.value_or(QStringLiteral("-")), remaining);
    // Both lamps must be set or left alone together. A failed QCOMPARE returns from the test, so
    // the dereference of onLit below is reached only when it holds a value.
    QCOMPARE(r.onLabelLit.has_value(), r.onLit.has_value());
    if (r.onLabelLit)
        QCOMPARE(*r.onLit, *r.onLabelLit);
    const QString lampState = !r.onLabelLit ? QStringLiteral("-")
                              : *r.onLabelLit ? QStringLiteral("lit")
                                                  : QStringLiteral("dark");
    QCOMPARE(lampState, lamps);
    QCOMPARE(r.relayText.value_or(QStringLiteral("-")), text);
}

QTEST_GUILESS_MAIN(TestInfrared)
#include "tst_infrared.moc"
