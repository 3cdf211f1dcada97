// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sensors.h"

#include "numbers.h"
#include "link/fields.h"

#include <QtGlobal>

namespace zorvex {

namespace {

// A negative value travels as value + 256.
int offsetByte(int value)
{
    // Turns -3 into 253, which hexByte() writes as "fd".
    return value < 0 ? value + 256 : value;
}

} // namespace

// Reads the bytes from left to right and returns at the first that fails, keeping what was set
// before it. Flags and BCD digits share bytes, so each byte is read once and then split by masks.
DcfStateReply DecodeDcfStateReply(QStringView line)
{
    DcfStateReply reply;
    const auto success = fields::hex(line, 2, 2);
    if (!success)
        return reply;
    reply.successCount = *success;
    reply.successText = printfNumber("%3d", *success);

    reply.yearText = fields::text(line, 4, 2);

    const auto m = fields::hex(line, 6, 2);
    if (!m)
        return reply;
    // For the byte 95, bits 3-6 give 2 and bit 7 adds 10: month 12. Its low three bits give
    // weekday 5, set further down.
    reply.month = dcfMonth(*m);
    reply.monthText = printfNumber("%.2d", *reply.month);

    const auto d = fields::hex(line, 8, 2);
    if (!d)
        return reply;
    reply.waitingForSyncLit = (*d & 0x02) != 0;
    reply.readyLit = (*d & 0x01) != 0;
    // For 5d, bits 2-5 give 7 and bit 6 adds 10: day 17, with the ready lamp lit and the waiting
    // lamp dark.
    reply.day = dcfDay(*d);
    reply.dayText = printfNumber("%.2d", *reply.day);

    reply.weekday = dcfWeekday(*m);
    // The weekday right-aligned in two characters, 0 too (" 0"): "%2d", not C's "%2.d",
    // whose precision 0 prints no digit for 0 and leaves two blanks.
    reply.weekdayText = printfNumber("%2d", *reply.weekday);

    const auto h = fields::hex(line, 10, 2);
    if (!h)
        return reply;
    reply.parityErrorLit = (*h & 0x02) != 0;
    reply.errorLit = (*h & 0x01) != 0;
    reply.hour = dcfHour(*h);
    reply.hourText = printfNumber("%.2d", *reply.hour);

    const auto n = fields::hex(line, 12, 2);
    if (!n)
        return reply;
    reply.summerTimeLit = (*n & 0x01) != 0;
    // For 93, bits 1-4 give 9 and bit 7 adds 40: minute 49, with summer time lit from bit 0.
    reply.minute = dcfMinute(*n);
    reply.minuteText = printfNumber("%.2d", *reply.minute);
    return reply;
}

MeasurementReply DecodeMeasurementReply(QStringView line)
{
    MeasurementReply reply;
    const auto light = fields::hex(line, 2, 2);
    if (!light)
        return reply;
    reply.light = *light;
    reply.lightText = printfNumber("%3d", *light);

    const auto temperature = fields::hex(line, 4, 2);
    if (!temperature)
        return reply;
    reply.temperature = fields::signedByte(*temperature);
    reply.temperatureText = printfNumber("%3d", *reply.temperature);

    const auto humidity = fields::hex(line, 6, 2);
    if (!humidity)
        return reply;
    reply.humidity = *humidity;
    reply.humidityText = printfNumber("%3d", *humidity);

    const auto high = fields::hex(line, 8, 2);
    if (!high)
        return reply;
    const auto low = fields::hex(line, 10, 2);
    if (!low)
        return reply;
    // The bytes 03 and f5 give 3 * 256 + 245 = 1013.
    reply.airPressure = *high * 256 + *low;
    reply.airPressureText = printfNumber("%4d", *reply.airPressure);
    return reply;
}

OffsetReply DecodeOffsetReply(QStringView line)
{
    OffsetReply reply;
    const auto offset = [&line](int pos) -> std::optional<int> {
        // The sign must be applied before the clamp: fd is -3 and stays -3, whereas clamping 253
        // first would give 10. A byte of f0, -16, becomes -10.
        if (const auto byte = fields::hex(line, pos, 2))
            return qBound(OffsetMin, fields::signedByte(*byte), OffsetMax);
        return std::nullopt;
    };
    // The offsets are read in order and the first failure stops the rest, so a short line can set
    // the temperature offset alone.
    reply.temperatureOffset = offset(4);
    if (!reply.temperatureOffset)
        return reply;
    reply.humidityOffset = offset(6);
    if (!reply.humidityOffset)
        return reply;
    reply.pressureOffset = offset(8);
    return reply;
}

QString BuildOffsetCommand(int selection, int temperature, int humidity, int pressure)
{
    // The selection goes out unconverted and must be 0 to 255. The three offsets are sent
    // whichever one is selected, which keeps each at its fixed position.
    return QChar(0x7F) + hexByte(selection) + hexByte(offsetByte(temperature))
        + hexByte(offsetByte(humidity)) + hexByte(offsetByte(pressure));
}

QString BuildOffsetReadCommand()
{
    return BuildOffsetCommand(0, 0, 0, 0);
}

} // namespace zorvex
