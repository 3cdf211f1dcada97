// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fieldlimits.h"

#include <QString>
#include <QStringView>
#include <optional>

// The clock's operating mode byte, its auto-standby time and the hours in which it sounds:
// the commands "g", "i" and "q" that set them and the decoders of their replies ('G'/'H',
// 'I'/'J', 'Q'/'R'). The parameters file writes the same command texts.
namespace zorvex {

// Masks of the mode byte, bit set = option on.
namespace modebit {
inline constexpr int AST = 0x01;            // auto standby
inline constexpr int WUR = 0x02;            // wake up in run mode
inline constexpr int NCD = 0x04;            // no coil drive in sleep mode
inline constexpr int HourSound = 0x08;      // sound every hour
inline constexpr int SoundMode = 0x10;
inline constexpr int ZorvexTimeSync = 0x20; // sent but never read back
inline constexpr int DCF77Sync = 0x40;      // synchronise to DCF77
inline constexpr int ReInit = 0x80;         // reread the time at midnight
} // namespace modebit

// The mode tab's spin fields.
namespace field {
inline constexpr FieldLimits ASTSpinEdit{
    .name = "ASTSpinEdit", .min = 0, .max = 65535, .maxLength = 5};
inline constexpr FieldLimits FromSpinEdit{
    .name = "FromSpinEdit", .min = 0, .max = 23, .maxLength = 2};
inline constexpr FieldLimits ToSpinEdit{.name = "ToSpinEdit", .min = 0, .max = 23, .maxLength = 2};
} // namespace field
// Their ranges: the auto-standby time, and the two sound hours.
inline constexpr int StandbyTimeMin = field::ASTSpinEdit.min;
inline constexpr int StandbyTimeMax = field::ASTSpinEdit.max;
inline constexpr int SoundHourMin = field::FromSpinEdit.min;
inline constexpr int SoundHourMax = field::FromSpinEdit.max;
static_assert(field::ToSpinEdit.min == SoundHourMin && field::ToSpinEdit.max == SoundHourMax,
              "the decoder clamps both sound hours into one range");

// The eight options of the mode byte, as "Send mode" reads them from the mode tab.
struct ModeOptions
{
    bool autoStandby = false;
    bool wakeUpInRun = false;
    bool noCoilDriveInSleep = false;
    bool hourSound = false;
    bool soundMode = false;
    bool zorvexTimeSync = false;
    bool dcf77Sync = false;
    bool reInit = false;
};

// The mode byte "Send mode" sends: the sum of the masks of the options on.
int modeByte(const ModeOptions &options);

// "g" and the byte as two hexadecimal digits ("%.2x"): "g41".
QString BuildModeCommand(int byte);
// "i" and the seconds as four hexadecimal digits ("%.4x"): "i012c" for 300.
QString BuildStandbyTimeCommand(int seconds);
// "q" and the two hours as two decimal digits each ("%.2d%.2d"): "q0722".
QString BuildSoundHoursCommand(int from, int to);

// What a 'G' or 'H' reply sets, in the order the window applies it. The byte at positions 2-3
// either reads, and then every member is set, or it does not and none is. Bit 5 is not read
// back: the Zorvex time sync option is not among the members and its box must stay as it is.
struct ModeReply
{
    std::optional<int> modeByte;
    std::optional<bool> autoStandby;
    std::optional<bool> wakeUpInRun;
    std::optional<bool> noCoilDriveInSleep;
    std::optional<bool> hourSound;
    std::optional<bool> soundMode;
    std::optional<bool> dcf77Sync;
    std::optional<bool> reInit;
    // The "Disabled" lamp of the DCF77 tab: lit exactly when DCF77 sync is off.
    std::optional<bool> dcfDisabledLit;
};
ModeReply DecodeModeReply(QStringView line);

// An 'I' or 'J' reply: positions 2-5, hexadecimal, the auto-standby time in seconds.
struct StandbyTimeReply
{
    std::optional<int> standbyTime;
};
StandbyTimeReply DecodeStandbyTimeReply(QStringView line);

// A 'Q' or 'R' reply: positions 2-3 and 4-5, decimal, each clamped to 0..23 as the spin
// field holds it. A failing second hour leaves only fromHour set.
struct SoundHoursReply
{
    std::optional<int> fromHour;
    std::optional<int> toHour;
};
SoundHoursReply DecodeSoundHoursReply(QStringView line);

} // namespace zorvex
