// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "identity.h"

#include "numbers.h"
#include "link/fields.h"

namespace zorvex {

// Decodes the identity, date and time replies and builds the matching commands. A decoder that
// cannot use a line returns its reply with the members unset, and ClockModel takes a missing alarm
// count, date or time as a refusal.
QString weekdayDigit(QDate date)
{
    if (!date.isValid())
        return {};
    // QDate counts Monday 1 ... Sunday 7, as the clock does.
    return QString::number(date.dayOfWeek());
}

QString DecodeDeviceReply(QStringView line)
{
    return line.toString();
}

QString DecodeVersionReply(QStringView line)
{
    return line.toString();
}

// The leading space separates the chip from the device text that ClockModel puts before it. An
// unknown code gives an empty text.
QString chipText(int chipCode)
{
    switch (chipCode) {
    case 28:
        return QStringLiteral(" 16F628");
    case 48:
        return QStringLiteral(" 16F648");
    case 50:
        return QStringLiteral(" 18F2550");
    case 86:
        return QStringLiteral(" 16F886");
    case 87:
        return QStringLiteral(" 16F87");
    case 88:
        return QStringLiteral(" 16F88");
    default:
        return {};
    }
}

QString chipFamilyText(int alarmCount)
{
    // The limit itself belongs to the smaller family: 20 alarms give 16F628 - 648, 21 give 16F87 -
    // 88.
    return alarmCount > 20 ? QStringLiteral(" 16F87 - 88") : QStringLiteral(" 16F628 - 648");
}

// A count of 3 gives "l00", "l01", "l02" and then the end-of-read command, which is there even for
// a count of 0.
QStringList alarmReadCommands(int alarmCount)
{
    QStringList commands;
    for (int i = 0; i < alarmCount; ++i)
        commands.append(cFormat("l%.2d", i));
    commands.append(EndOfReadCommand.toString());
    return commands;
}

IdentReply DecodeIdentReply(QStringView line)
{
    IdentReply reply;
    const auto count = fields::dec(line, 2, 2);
    if (!count)
        return reply;
    reply.alarmCount = *count;
    reply.selfAddress = fields::text(line, 4, 2);
    reply.commands = alarmReadCommands(*count);
    // The chip code ends at position 7, so a shorter line has none and the family is told from the
    // alarm count. "O401228" gives 40 alarms, address "12" and code 28, the 16F628.
    if (line.size() >= 7) {
        reply.chipCode = fields::dec(line, 6, 2);
        if (reply.chipCode)
            reply.chipText = chipText(*reply.chipCode);
    } else {
        reply.chipText = chipFamilyText(*count);
    }
    return reply;
}

DateReply DecodeDateReply(QStringView line)
{
    DateReply reply;
    const auto year = fields::dec(line, 2, 4);
    const auto month = fields::dec(line, 6, 2);
    const auto day = fields::dec(line, 8, 2);
    if (!year || !month || !day || *year < 1)
        return reply;
    const QDate date(*year, *month, *day);
    // Catches days the month does not have, such as 30 February.
    if (!date.isValid())
        return reply;
    reply.date = date;
    // Position 10 is skipped, and the weekday is taken as sent, without comparing it with the
    // date.
    reply.weekday = fields::text(line, 11, 1);
    return reply;
}

TimeReply DecodeTimeReply(QStringView line)
{
    TimeReply reply;
    const auto hours = fields::dec(line, 2, 2);
    const auto minutes = fields::dec(line, 4, 2);
    const auto seconds = fields::dec(line, 6, 2);
    if (!hours || !minutes || !seconds)
        return reply;
    // Checked before QTime is built: an invalid QTime would still set the member and pass as an
    // accepted reply.
    if (*hours < 0 || *hours > 23 || *minutes < 0 || *minutes > 59 || *seconds < 0
        || *seconds > 59)
        return reply;
    reply.time = QTime(*hours, *minutes, *seconds);
    return reply;
}

QString BuildDateCommand(QDate date, QStringView weekdayText)
{
    // The fixed 0 fills position 10 before the weekday. With an empty weekday text the command
    // ends there, as in "b200905170".
    QString command = cFormat("b%.4d%.2d%.2d0", date.year(), date.month(), date.day());
    if (!weekdayText.isEmpty())
        command += weekdayText.front();
    return command;
}

QString BuildTimeCommand(QTime time)
{
    return cFormat("s%.2d%.2d%.2d", time.hour(), time.minute(), time.second());
}

QString BuildClearSecondsCommand()
{
    return QStringLiteral("c");
}

} // namespace zorvex
