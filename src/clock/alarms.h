// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fieldlimits.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <array>
#include <optional>

// The clock's alarms: the command "k" that writes one alarm, "l" that reads one, "~80" that
// silences a sounding alarm, the decoder of the alarm replies 'K' and 'L', the rules that keep
// a row's action boxes consistent, and the rule for what the "Alarms II" tab shows.
//
// Alarm command, 11 characters: "k", row as two decimal digits, day byte as two hexadecimal
// digits (bit 7 enable, bit 6 weekday 7 ... bit 0 weekday 1), hour field as two decimal digits
// (the hour 00-23, or "32" when the hour is ignored), minute as two decimal digits, action
// byte as two hexadecimal digits. Action byte, relay form (bit 7 set): bits 6-0 the relay
// on-time in minutes; other form (bit 7 clear): bit 6 rotor on, bit 5 rotor off, bit 4 sound,
// bits 3-0 the sound count. The replies 'K' and 'L' carry the same layout.
namespace zorvex {

// The window's alarm table always has forty rows, 0 to 39, whatever the clock reports.
inline constexpr int AlarmRowCount = 40;
// The bulk buttons work on twenty rows from their first row (0 on "Alarms I", 20 on
// "Alarms II").
inline constexpr int AlarmPanelRows = 20;
namespace field {
// A row's number field, the relay's on-time or the sound count.
inline constexpr FieldLimits AlmSpinEdit{
    .name = "SpinEdit", .min = 0, .max = 127, .maxLength = 3};
// The bulk buttons under the rows, by tag: Send all and Disable all tell the first row (0 or
// 20) and, in bit 0, whether to disable; Reread the first row.
inline constexpr FieldLimits RereadAlarmsButton{.name = "RereadAlarmsButton", .tag = 0};
inline constexpr FieldLimits DisableAlarmsButton{.name = "DisableAlarmsButton", .tag = 1};
inline constexpr FieldLimits ClearAlarmSoundButton{.name = "ClearAlarmSoundButton", .tag = -10};
inline constexpr FieldLimits SendAlarmsButton{.name = "SendAlarmsButton", .tag = 0};
inline constexpr FieldLimits RereadAlarms2Button{.name = "RereadAlarms2Button", .tag = 20};
inline constexpr FieldLimits DisableAlarms2Button{.name = "DisableAlarms2Button", .tag = 21};
inline constexpr FieldLimits ClearAlarmSound2Button{.name = "ClearAlarmSound2Button", .tag = 0};
inline constexpr FieldLimits SendAlarms2Button{.name = "SendAlarms2Button", .tag = 20};
} // namespace field
// Range of a row's spin field.
inline constexpr int AlarmSpinMin = field::AlmSpinEdit.min;
inline constexpr int AlarmSpinMax = field::AlmSpinEdit.max;

// One alarm, as a row of the alarm table shows it.
struct AlarmValues
{
    bool enable = false;
    std::array<bool, 7> weekdays{}; // index 0 = weekday 1
    int hour = 0;                   // 0-23
    int minute = 0;                 // 0-59
    bool ignoreHour = false;
    bool pon = false;               // rotor on
    bool poff = false;              // rotor off
    bool sound = false;
    bool relOn = false;             // relay on
    int spin = 0;                   // the relay's on-time or the sound count, 0-127

    friend bool operator==(const AlarmValues &, const AlarmValues &) = default;
};

using AlarmValuesArray = std::array<AlarmValues, AlarmRowCount>;

// The alarm command of a row (0 to 39) showing `values`: "k059f073013" for row 5, enabled on
// weekdays 1-5, 07:30, sound with count 3. The hour, the minute and the spin value are taken
// as their fields hold them (clamped into their ranges); the sound count is sent modulo 16.
QString BuildAlarmCommand(int row, const AlarmValues &values);

// The boxes of the action columns, for the action rules.
enum class ActionBox { Pon, Poff, Sound, RelOn };

// The action rule run when `changed` changes: when it is now checked in `values`, the boxes of
// the same row it excludes are cleared (rotor on clears relay and rotor off; rotor off clears
// relay and rotor on; sound clears relay; relay clears rotor on, rotor off and sound). A box
// that became clear changes nothing. Returns the row after the rule.
AlarmValues applyActionRule(AlarmValues values, ActionBox changed);

// What a 'K' or 'L' reply sets, in the order it is read; a member is set only when every one
// before it is. The decoder stops at the first field that does not convert:
//  1. row: positions 2-3, decimal. A row outside 0 to 39 ends the decoder here: the reply
//     names no row of the table and is ignored (inTable() is false, nothing else is set).
//  2. enable and weekdays: the day byte at positions 4-5, hexadecimal.
//  3. ignoreHour: bit 5 of the hour field at positions 6-7, decimal.
//  4. time: the hour (the hour field, or its low five bits when bit 5 is set) and the minute
//     at positions 8-9, seconds 00. An hour outside 0-23 or a minute outside 0-59 ends the
//     decoder here.
//  5. relOn, pon, poff, sound and spin, all together, from the action byte at positions
//     10-11, hexadecimal. They are the values the row shows once the action rules have run on
//     each change the decoder makes (relay, then rotor on, rotor off and sound in that order):
//     bits 6 and 5 both set leave only rotor off checked. They satisfy the rules already, so
//     the window may set them in member order with or without its rule handlers connected.
struct AlarmReply
{
    std::optional<int> row;
    std::optional<bool> enable;
    std::optional<std::array<bool, 7>> weekdays;
    std::optional<bool> ignoreHour;
    std::optional<QTime> time;
    std::optional<bool> relOn;
    std::optional<bool> pon;
    std::optional<bool> poff;
    std::optional<bool> sound;
    std::optional<int> spin;

    // The reply names a row of the table (0 to 39); only then may it be applied.
    bool inTable() const { return row && *row >= 0 && *row < AlarmRowCount; }
    // `values` with the members this reply set put in; the rest as they were.
    AlarmValues appliedTo(AlarmValues values) const;
};
AlarmReply DecodeAlarmReply(QStringView line);

// "l" and the row as two decimal digits: reads one alarm ("l07").
QString BuildAlarmReadCommand(int row);

// "Send all alarms" (disable false) and "Disable all alarms" (disable true) from the first row
// f of the panel: the alarm commands of rows f to f + 19 in ascending order, then "z0190",
// to be queued in one append. With disable the commands carry the enable bit clear; the window
// first clears the enable boxes of those twenty rows, so the table shows what was sent.
// The rows sent do not depend on the clock's alarm count.
QStringList sendAlarmsCommands(const AlarmValuesArray &rows, int firstRow, bool disable);

// "Reread alarms" from the first row f: "l%.2d" for rows f to f + 19, then "z0190".
QStringList rereadAlarmsCommands(int firstRow);

// "Clear alarm sound": "~80".
QString clearAlarmSoundCommand();

// The panels of the "Alarms II" tab (index 2), set each time the selected tab changes: the
// alarm rows show when that tab is selected and the clock has more than 20 alarms, the notice
// when it is selected and has 20 or fewer; both are hidden on every other tab.
inline constexpr int AlarmsIITabIndex = 2;
struct AlarmsIIPanels
{
    bool rowsShown = false;   // the alarm rows 20 to 39
    bool noticeShown = false; // the notice for a clock with 20 alarms or fewer
    friend bool operator==(const AlarmsIIPanels &, const AlarmsIIPanels &) = default;
};
AlarmsIIPanels alarmsIIPanels(int selectedTab, int alarmCount);

} // namespace zorvex
