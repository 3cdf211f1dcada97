// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fieldlimits.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// RC5 infrared packets and the relay: the commands "a" (execute a packet), "x" (switch the
// relay) and the grave accent (relay on-time for infrared commands), and the decoders of the
// replies 'A' (a packet the clock received), '@' (the on-time) and 'X'/'Y' (the relay state).
namespace zorvex {

namespace field {
// The RC5 packet to execute: address and command, hexadecimal, not validated while typed.
inline constexpr FieldLimits AddressHexEdit{
    .name = "AddressHexEdit", .min = 0, .max = 31, .maxLength = 2};
inline constexpr FieldLimits CommandHexEdit{
    .name = "CommandHexEdit", .min = 0, .max = 255, .maxLength = 2};
// The relay tab's spin fields, in minutes.
inline constexpr FieldLimits RelaisSpinEdit{
    .name = "RelaisSpinEdit", .min = 0, .max = 255, .maxLength = 3};
inline constexpr FieldLimits RelOnIrSpinEdit{
    .name = "RelOnIrSpinEdit", .min = 0, .max = 255, .maxLength = 3};
} // namespace field
// Range of the relay tab's spin fields.
inline constexpr int RelayMinutesMin = field::RelOnIrSpinEdit.min;
inline constexpr int RelayMinutesMax = field::RelOnIrSpinEdit.max;
static_assert(field::RelaisSpinEdit.min == RelayMinutesMin
              && field::RelaisSpinEdit.max == RelayMinutesMax,
              "both on-times are minutes of one range");

// "a" and the address and command as two hexadecimal digits each: "a1f8c". Bit 7 of the
// command is the RC5 toggle bit and is sent as entered.
QString BuildRc5Command(int address, int command);
// "x01" and the on-time in minutes as two hexadecimal digits: "x010a".
QString BuildRelayOnCommand(int minutes);
// "x0000".
QString BuildRelayOffCommand();
// The grave accent (0x60), "00" and the on-time for infrared commands: "`00ff".
QString BuildIrOnTimeCommand(int minutes);
// The read form of the on-time command: the grave accent followed by "8000".
QString BuildIrOnTimeReadCommand();

// The relay can be switched on ("Turn On") only for an on-time of more than 0 minutes.
constexpr bool relayOnAllowed(int minutes) { return minutes > 0; }

// An 'A' reply never fails: its fields are the characters at 2-3 and 4-5 as they stand,
// fewer or none where the line ends earlier.
struct Rc5Reply
{
    QString address;
    QString command;
    QString historyLine; // to be added to the received-packet history with appendHistoryLine
};
Rc5Reply DecodeRc5Reply(QStringView line);

// "Addr: " + address + " Cmd: " + command: "Addr: 1f Cmd: 0c".
QString rc5HistoryLine(QStringView address, QStringView command);

// The history keeps at most 101 lines: before a line is added, the oldest is deleted when the
// history holds more than HistoryDropAbove lines; at most one line is deleted per packet.
inline constexpr int HistoryDropAbove = 100;
constexpr bool historyDropsOldest(qsizetype lineCount) { return lineCount > HistoryDropAbove; }
void appendHistoryLine(QStringList &history, const QString &line);

// An '@' reply: positions 4-5, hexadecimal (2-3 are not read).
struct IrOnTimeReply
{
    std::optional<int> onTimeMinutes;
};
IrOnTimeReply DecodeIrOnTimeReply(QStringView line);

// What an 'X' or 'Y' reply sets, in the order the window applies it: the remaining time at 4-5
// first, then the state byte at 2-3 (bit 0: relay on) and what follows from it.
struct RelayReply
{
    std::optional<int> remainingMinutes;
    std::optional<QString> remainingText; // "%3d": "  5"
    std::optional<int> stateByte;
    std::optional<bool> onLabelLit;       // the lamp labelled "Relais is on", lit
    std::optional<bool> onLit;            // the relay's lamp, lit, the same as onLabelLit
    std::optional<QString> relayText;     // status bar panel 2
};
RelayReply DecodeRelayReply(QStringView line);

// Status bar panel 2: "Relais is on" or "Relais is off".
QString relayText(bool on);
// The remaining on-time as the window shows it: "%3d".
QString relayRemainingText(int minutes);

} // namespace zorvex
