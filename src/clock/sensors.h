// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fieldlimits.h"
#include "numbers.h"

#include <QString>
#include <QStringView>
#include <optional>

// The base board's DCF77 decoder and sensors: the replies "[" (decoder state and last decoded
// time), backslash (light, temperature, humidity, air pressure) and "_" (sensor offsets), and
// the commands "{" (read the decoder state) and DEL (read or set the offsets).
namespace zorvex {

// "{": asks for the DCF77 decoder state (DCFButtonClick).
inline constexpr char DcfStateCommand[] = "{";

// What a "[" reply sets, in the order the window applies it. Each hexadecimal byte that fails
// ends the decoding; the members before it are set, the rest are not. The year is copied
// unconverted and never fails. The weekday comes from the byte at 6-7 but is set only after
// the byte at 8-9 has read. No range check: BCD units above 9 show as the sum.
struct DcfStateReply
{
    std::optional<int> successCount;
    std::optional<QString> successText;    // positions 2-3, "%3d"
    std::optional<QString> yearText;       // positions 4-5 as they stand
    std::optional<int> month;
    std::optional<QString> monthText;      // from 6-7, "%.2d"
    std::optional<bool> waitingForSyncLit; // 8-9 bit 1
    std::optional<bool> readyLit;          // 8-9 bit 0
    std::optional<int> day;
    std::optional<QString> dayText;        // from 8-9, "%.2d"
    std::optional<int> weekday;
    std::optional<QString> weekdayText;    // 6-7 bits 0-2, right-aligned in two: " 0"
    std::optional<bool> parityErrorLit;    // 10-11 bit 1
    std::optional<bool> errorLit;          // 10-11 bit 0
    std::optional<int> hour;
    std::optional<QString> hourText;       // from 10-11, "%.2d"
    std::optional<bool> summerTimeLit;     // 12-13 bit 0
    std::optional<int> minute;
    std::optional<QString> minuteText;     // from 12-13, "%.2d"
};
DcfStateReply DecodeDcfStateReply(QStringView line);

// The BCD groups of the "[" reply's bytes.
constexpr int dcfMonth(int m) { return ((m >> 3) & 0x0F) + ((m & 0x80) ? 10 : 0); }
constexpr int dcfWeekday(int m) { return m & 7; }
constexpr int dcfDay(int d) { return ((d >> 2) & 0x0F) + ((d & 0x40) ? 10 : 0) + ((d & 0x80) ? 20 : 0); }
constexpr int dcfHour(int h) { return ((h >> 2) & 0x0F) + ((h & 0x40) ? 10 : 0) + ((h & 0x80) ? 20 : 0); }
constexpr int dcfMinute(int n)
{
    return ((n >> 1) & 0x0F) + ((n & 0x20) ? 10 : 0) + ((n & 0x40) ? 20 : 0) + ((n & 0x80) ? 40 : 0);
}

// What a backslash reply sets, in order. The pressure needs both bytes at 8-9 and 10-11: a
// line ending after position 9 sets light, temperature and humidity only.
struct MeasurementReply
{
    std::optional<int> light;
    std::optional<QString> lightText;       // 2-3 unsigned, "%3d"
    std::optional<int> temperature;
    std::optional<QString> temperatureText; // 4-5 signed byte, "%3d": " -5"
    std::optional<int> humidity;
    std::optional<QString> humidityText;    // 6-7 unsigned, "%3d"
    std::optional<int> airPressure;
    std::optional<QString> airPressureText; // high 8-9 * 256 + low 10-11, "%4d"
};
MeasurementReply DecodeMeasurementReply(QStringView line);

// The offset spin fields of the Measurements tab.
namespace field {
inline constexpr FieldLimits TempOffsetSpinEdit{
    .name = "TempOffsetSpinEdit", .min = -10, .max = 10, .maxLength = 3};
inline constexpr FieldLimits HumidityOffsetSpinEdit{
    .name = "HumidityOffsetSpinEdit", .min = -10, .max = 10, .maxLength = 3};
inline constexpr FieldLimits PressureOffsetSpinEdit{
    .name = "PressureOffsetSpinEdit", .min = -10, .max = 10, .maxLength = 3};
} // namespace field
// Their range.
inline constexpr int OffsetMin = field::TempOffsetSpinEdit.min;
inline constexpr int OffsetMax = field::TempOffsetSpinEdit.max;
static_assert(field::HumidityOffsetSpinEdit.min == OffsetMin
              && field::HumidityOffsetSpinEdit.max == OffsetMax
              && field::PressureOffsetSpinEdit.min == OffsetMin
              && field::PressureOffsetSpinEdit.max == OffsetMax,
              "the decoder clamps the three offsets into one range");

// What a "_" reply sets, in order: the signed bytes at 4-5, 6-7 and 8-9 (2-3 are not read),
// each clamped to -10..10 as the spin field holds it.
struct OffsetReply
{
    std::optional<int> temperatureOffset;
    std::optional<int> humidityOffset;
    std::optional<int> pressureOffset;
};
OffsetReply DecodeOffsetReply(QStringView line);

// The three "Send" buttons; the tag of the one pressed is the offset command's selection byte.
namespace field {
inline constexpr FieldLimits SendTempOffsetButton{.name = "SendTempOffsetButton", .tag = 0x80};
inline constexpr FieldLimits SendHumidityOffsetButton{
    .name = "SendHumidityOffsetButton", .tag = 0x40};
inline constexpr FieldLimits SendPressureOffsetButton{
    .name = "SendPressureOffsetButton", .tag = 0x20};
} // namespace field
inline constexpr int TemperatureOffsetSelection = field::SendTempOffsetButton.tag;
inline constexpr int HumidityOffsetSelection = field::SendHumidityOffsetButton.tag;
inline constexpr int PressureOffsetSelection = field::SendPressureOffsetButton.tag;

// DEL (0x7F) followed by the selection and the three offsets as two hexadecimal digits each,
// a negative offset sent as value + 256: selection 0x80 with -3, 0, 2 gives DEL "80fd0002".
QString BuildOffsetCommand(int selection, int temperature, int humidity, int pressure);
// The read form: DEL followed by "00000000".
QString BuildOffsetReadCommand();

} // namespace zorvex
