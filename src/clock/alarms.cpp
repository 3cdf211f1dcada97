// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms.h"

#include "identity.h"
#include "numbers.h"
#include "link/fields.h"

#include <QtGlobal>

namespace zorvex {

namespace {

// Converts between a table row's alarm values and the clock's text commands, with no state kept
// between calls. On the way out, the bulk functions turn rows into command lists through
// BuildAlarmCommand or BuildAlarmReadCommand and close each list with the end-of-read command. On
// the way in, DecodeAlarmReply fills optionals, and appliedTo lays them over a row's current
// values. The decoder passes action bits through applyActionRule, whereas BuildAlarmCommand
// encodes the boxes as given, so callers must hand it rows that already satisfy the rules.
constexpr int IgnoreHourFlag = 0x20; // bit 5 of the hour field
constexpr int RelayForm = 0x80;      // bit 7 of the action byte
constexpr int PonBit = 0x40;
constexpr int PoffBit = 0x20;
constexpr int SoundBit = 0x10;

// Returns a reference into the caller's row. RelOn leaves through the break, so the final return
// covers it and every path yields a box.
bool &box(AlarmValues &values, ActionBox which)
{
    switch (which) {
    case ActionBox::Pon:
        return values.pon;
    case ActionBox::Poff:
        return values.poff;
    case ActionBox::Sound:
        return values.sound;
    case ActionBox::RelOn:
        break;
    }
    return values.relOn;
}

} // namespace

QString BuildAlarmCommand(int row, const AlarmValues &values)
{
    int day = values.enable ? 0x80 : 0;
    for (int i = 0; i < 7; ++i) {
        if (values.weekdays[i])
            day |= 1 << i;
    }
    // The flag goes out as decimal 32 in place of the hour, so a row's stored hour is not
    // transmitted while it is ignored.
    const int hour = values.ignoreHour ? IgnoreHourFlag : qBound(0, values.hour, 23);
    const int minute = qBound(0, values.minute, 59);
    // The upper limit of 127 keeps the value out of bit 7, which selects the relay form: 90
    // minutes gives 0x80 | 0x5A = 0xDA.
    const int spin = qBound(AlarmSpinMin, values.spin, AlarmSpinMax);
    int action;
    if (values.relOn) {
        action = RelayForm | spin;
    } else {
        action = (values.pon ? PonBit : 0) | (values.poff ? PoffBit : 0)
            | (values.sound ? SoundBit : 0) | (spin & 0x0F);
    }
    // The row is not clamped like the other fields; it must be 0 to 39 to name an alarm and keep
    // the two-digit width.
    return cFormat("k%.2d%.2x%.2d%.2d%.2x", row, unsigned(day), hour, minute, unsigned(action));
}

AlarmValues applyActionRule(AlarmValues values, ActionBox changed)
{
    // The decoder calls this after every box it sets, so a clear bit must return here without
    // clearing the others.
    if (!box(values, changed))
        return values;
    switch (changed) {
    case ActionBox::Pon:
        values.relOn = false;
        values.poff = false;
        break;
    case ActionBox::Poff:
        values.relOn = false;
        values.pon = false;
        break;
    case ActionBox::Sound:
        values.relOn = false;
        break;
    case ActionBox::RelOn:
        values.pon = false;
        values.poff = false;
        values.sound = false;
        break;
    }
    return values;
}

AlarmValues AlarmReply::appliedTo(AlarmValues values) const
{
    // Each test asks whether the reply carried the field, not whether it is true, so a decoded
    // false still overwrites a checked box.
    if (enable)
        values.enable = *enable;
    if (weekdays)
        values.weekdays = *weekdays;
    if (ignoreHour)
        values.ignoreHour = *ignoreHour;
    if (time) {
        values.hour = time->hour();
        values.minute = time->minute();
    }
    if (relOn)
        values.relOn = *relOn;
    if (pon)
        values.pon = *pon;
    if (poff)
        values.poff = *poff;
    if (sound)
        values.sound = *sound;
    if (spin)
        values.spin = *spin;
    return values;
}

AlarmReply DecodeAlarmReply(QStringView line)
{
    AlarmReply reply;

    reply.row = fields::dec(line, 2, 2);
    if (!reply.inTable())
        return reply;

    const auto day = fields::hex(line, 4, 2);
    if (!day)
        return reply;
    reply.enable = (*day & 0x80) != 0;
    std::array<bool, 7> weekdays{};
    for (int i = 0; i < 7; ++i)
        weekdays[i] = (*day & (1 << i)) != 0;
    reply.weekdays = weekdays;

    const auto hourField = fields::dec(line, 6, 2);
    if (!hourField)
        return reply;
    // Stored before the time is checked: a field of 57 sets the flag, then its low five bits give
    // hour 25 and decoding ends without a time.
    reply.ignoreHour = (*hourField & IgnoreHourFlag) != 0;

    const int hour = *reply.ignoreHour ? (*hourField & 0x1F) : *hourField;
    const auto minute = fields::dec(line, 8, 2);
    if (!minute || hour < 0 || hour > 23 || *minute < 0 || *minute > 59)
        return reply;
    reply.time = QTime(hour, *minute, 0);

    const auto action = fields::hex(line, 10, 2);
    if (!action)
        return reply;
    // Each box the decoder sets runs the action rules, as a click would.
    AlarmValues boxes;
    // Rules run on a scratch row, so the reply receives only the settled result. Action 0x73 sets
    // rotor on, then rotor off clears it, and sound stays with count 3.
    boxes.relOn = (*action & RelayForm) != 0;
    boxes = applyActionRule(boxes, ActionBox::RelOn);
    if (boxes.relOn) {
        boxes.spin = *action & 0x7F;
        boxes.pon = boxes.poff = boxes.sound = false;
    } else {
        boxes.relOn = false;
        boxes.pon = (*action & PonBit) != 0;
        boxes = applyActionRule(boxes, ActionBox::Pon);
        boxes.poff = (*action & PoffBit) != 0;
        boxes = applyActionRule(boxes, ActionBox::Poff);
        boxes.sound = (*action & SoundBit) != 0;
        boxes = applyActionRule(boxes, ActionBox::Sound);
        boxes.spin = *action & 0x0F;
    }
    reply.relOn = boxes.relOn;
    reply.pon = boxes.pon;
    reply.poff = boxes.poff;
    reply.sound = boxes.sound;
    reply.spin = boxes.spin;
    return reply;
}

QString BuildAlarmReadCommand(int row)
{
    return cFormat("l%.2d", row);
}

QStringList sendAlarmsCommands(const AlarmValuesArray &rows, int firstRow, bool disable)
{
    QStringList commands;
    for (int r = firstRow; r < firstRow + AlarmPanelRows; ++r) {
        // Skips rows outside the array before indexing it: a first row of 30 yields ten alarm
        // commands plus the end command.
        if (r < 0 || r >= AlarmRowCount)
            continue;
        // A copy, so disabling changes only what is sent and the caller's table keeps its enable
        // flags.
        AlarmValues values = rows[r];
        if (disable)
            values.enable = false;
        commands.append(BuildAlarmCommand(r, values));
    }
    commands.append(EndOfReadCommand.toString());
    return commands;
}

QStringList rereadAlarmsCommands(int firstRow)
{
    QStringList commands;
    // Row numbers go out unchecked here, so firstRow must be 0 to 20 to stay within the table.
    for (int r = firstRow; r < firstRow + AlarmPanelRows; ++r)
        commands.append(BuildAlarmReadCommand(r));
    commands.append(EndOfReadCommand.toString());
    return commands;
}

QString clearAlarmSoundCommand()
{
    return QStringLiteral("~80");
}

AlarmsIIPanels alarmsIIPanels(int selectedTab, int alarmCount)
{
    // Both flags start false, which is the result for every other tab.
    AlarmsIIPanels panels;
    if (selectedTab == AlarmsIITabIndex) {
        panels.rowsShown = alarmCount > 20;
        panels.noticeShown = !panels.rowsShown;
    }
    return panels;
}

} // namespace zorvex
