// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <optional>

// Identification of the clock ('P', 'V', 'O'), the end of a read ('U', 'Z'), and the clock's
// date ('B', 'D') and time ('C', 'S', 'T') with the commands "b", "s" and "c" that set them.
//
// Date and time travel in the clock's own fixed layout, digits at fixed positions, the same on
// every computer: nothing here goes through the computer's regional formats (QLocale), so the
// clock's date shows and the commands sent are ones the clock can read whatever the user's
// settings are.
namespace zorvex {

// The command that ends every alarm read; the clock answers it with 'Z'.
inline constexpr QStringView EndOfReadCommand = u"z0190";

// Weekday digit of a date: Monday "1", Tuesday "2", ... Sunday "7". Empty for an invalid date.
QString weekdayDigit(QDate date);

// 'P': the whole line, letter included, is the device text (the chip text is appended to it
// once the 'O' reply has come).
QString DecodeDeviceReply(QStringView line);
// 'V': the whole line, letter included, is the version text.
QString DecodeVersionReply(QStringView line);

// 'U' and 'Z' read no field and always do the same. The window sets the arrow cursor, enables
// the File menu items below and sets InitialRead to false, for every such line.
inline constexpr const char *EndOfReadMenuItems[] = {
    "LoadAlarms", "SaveAlarms", "Loadparameters", "Saveparameters", "SaveIRcommandhistory"};

// The text appended to the device text for a chip code at positions 6-7 of an 'O' reply:
// 28 " 16F628", 48 " 16F648", 50 " 18F2550", 86 " 16F886", 87 " 16F87", 88 " 16F88";
// any other code appends nothing (empty).
QString chipText(int chipCode);
// The chip family appended when an 'O' reply is too short to carry a chip code: more than
// 20 alarms " 16F87 - 88", otherwise " 16F628 - 648".
QString chipFamilyText(int alarmCount);
// The read of all alarms that an 'O' reply starts: "l00", "l01", ... for rows 0 to
// alarmCount - 1 ("l%.2d"), then "z0190". Only "z0190" for a count of 0 or less.
QStringList alarmReadCommands(int alarmCount);

// What an 'O' reply sets. Positions 2-3: alarm count, decimal; 4-5: own RC5 address, text;
// 6-7 (only on a line of at least 7 characters): chip code, decimal.
//
// The window applies it in this order:
//  1. alarmCount unset: the reply changes nothing (every member is unset).
//  2. Otherwise the link's alarm count := alarmCount, the self address shown := selfAddress
//     (both set), cursor := hour-glass, queue `commands` (the alarm reads and "z0190", in one
//     append), status panel 0 := "Connected".
//  3. If chipText is set, append it to the device text shown now (it may be empty: an unknown
//     chip code appends nothing). It is unset when the chip code fails to convert.
struct IdentReply
{
    std::optional<int> alarmCount;
    std::optional<QString> selfAddress;
    QStringList commands;                // set together with alarmCount
    std::optional<int> chipCode;         // the code read, when the line carries one
    std::optional<QString> chipText;     // chipText() or chipFamilyText(), to be appended
};
IdentReply DecodeIdentReply(QStringView line);

// A 'B' or 'D' reply: year at positions 2-5, month 6-7, day 8-9, each decimal; position 10 is
// not read; position 11 is the clock's weekday digit, as text (empty on a shorter line).
// Fields that do not convert, or that do not form a valid date, end the decoder with nothing
// set; otherwise both members are set.
//
// The window then shows `date` and `weekday` as the clock's date and weekday; while "Refresh
// time" is ticked it sets the computer-side date to today; and it shows weekdayDigit() of the
// computer-side date, ticked or not. A reply without a date changes none of these fields.
struct DateReply
{
    std::optional<QDate> date;
    std::optional<QString> weekday;
};
DateReply DecodeDateReply(QStringView line);

// A 'C', 'S' or 'T' reply: hours 0-23 at positions 2-3, minutes 0-59 at 4-5, seconds 0-59 at
// 6-7, each decimal. Anything else leaves `time` unset.
//
// The window then shows `time` as the clock's time and, while "Refresh time" is ticked, the
// computer's current time as the computer-side time. A reply without a time changes none of
// these fields.
struct TimeReply
{
    std::optional<QTime> time;
};
TimeReply DecodeTimeReply(QStringView line);

// "Send Date": "b", the year as four digits, month and day as two digits each, "0", then the
// first character of the weekday text (the computer-side weekday shown; nothing when it is
// empty).
// 17 May 2009, a Sunday, with weekday text "7": "b2009051707".
QString BuildDateCommand(QDate date, QStringView weekdayText);
// "Send Time": "s" and hours (24-hour), minutes and seconds as two digits each: "s093015".
QString BuildTimeCommand(QTime time);
// "Clear seconds": "c" alone; the clock answers with a 'C' time reply.
QString BuildClearSecondsCommand();

// The clock as the sensor history, the window and the command line name it: the "P" line with
// the chip the "O" reply's code names appended ("PZorvex clock base 16F88"), the "V" line and
// the "O" reply's self address, as one read of the identity ("P" to the end of the read)
// reported them. ClockModel makes it; nothing else puts one together from replies.
struct ClockIdentity
{
    QString device;
    QString version;
    QString selfAddress;

    // One text per clock, the same for equal identities and different for different ones
    // (each part with its length before it, so no text a clock sends makes two equal).
    QString key() const
    {
        QString k;
        for (const QString *part : {&device, &version, &selfAddress})
            k += QString::number(part->size()) + u':' + *part;
        return k;
    }
    bool operator==(const ClockIdentity &) const = default;
};

} // namespace zorvex
