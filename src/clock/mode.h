// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fieldspec.h"

#include <QString>
#include <QStringView>
#include <optional>

// The clock's operating mode byte, its auto-standby time and the hours in which it sounds:
// the commands "g", "i" and "q" that set them and the decoders of their replies ('G'/'H',
// 'I'/'J', 'Q'/'R'). The parameters file writes the same command texts.
namespace zorvex {

// Masks of the mode byte, bit set = option on.
namespace modebit {
inline constexpr int AST = 0x01;            // ASTCheckBox, auto standby
inline constexpr int WUR = 0x02;            // WURCheckBox, wake up in run mode
inline constexpr int NCD = 0x04;            // NCDCheckBox, no coil drive in sleep mode
inline constexpr int HourSound = 0x08;      // HourSoundCheckBox
inline constexpr int SoundMode = 0x10;      // SoundModeCheckBox
inline constexpr int ZorvexTimeSync = 0x20; // ZorvexTimeSyncCheckBox, sent but never read back
inline constexpr int DCF77Sync = 0x40;      // DCF77SyncCheckBox
inline constexpr int ReInit = 0x80;         // ReInitCheckBox, reread time at midnight
} // namespace modebit

// The mode tab's spin fields.
namespace field {
inline constexpr FieldSpec ASTSpinEdit{
    .name = "ASTSpinEdit", .min = 0, .max = 65535, .maxLength = 5};
inline constexpr FieldSpec FromSpinEdit{
    .name = "FromSpinEdit", .min = 0, .max = 23, .maxLength = 2};
inline constexpr FieldSpec ToSpinEdit{.name = "ToSpinEdit", .min = 0, .max = 23, .maxLength = 2};
} // namespace field
// Their ranges: the auto-standby time, and the two sound hours.
inline constexpr int StandbyTimeMin = field::ASTSpinEdit.min;
inline constexpr int StandbyTimeMax = field::ASTSpinEdit.max;
inline constexpr int SoundHourMin = field::FromSpinEdit.min;
inline constexpr int SoundHourMax = field::FromSpinEdit.max;
static_assert(field::ToSpinEdit.min == SoundHourMin && field::ToSpinEdit.max == SoundHourMax,
              "the decoder clamps both sound hours into one range");

// The eight check boxes of the mode tab, as "Send mode" reads them.
struct ModeCheckBoxes
{
    bool ASTCheckBox = false;
    bool WURCheckBox = false;
    bool NCDCheckBox = false;
    bool HourSoundCheckBox = false;
    bool SoundModeCheckBox = false;
    bool ZorvexTimeSyncCheckBox = false;
    bool DCF77SyncCheckBox = false;
    bool ReInitCheckBox = false;
};

// The mode byte "Send mode" sends: the sum of the masks of the checked boxes.
int modeByte(const ModeCheckBoxes &boxes);

// "g" and the byte as two hexadecimal digits ("%.2x"): "g41".
QString BuildModeCommand(int byte);
// "i" and the seconds as four hexadecimal digits ("%.4x"): "i012c" for 300.
QString BuildStandbyTimeCommand(int seconds);
// "q" and the two hours as two decimal digits each ("%.2d%.2d"): "q0722".
QString BuildSoundHoursCommand(int from, int to);

// What a 'G' or 'H' reply sets, in the order the window applies it. The byte at positions 2-3
// either reads, and then every member is set, or it does not and none is. Bit 5 is not read
// back: ZorvexTimeSyncCheckBox is not among the members and must stay as it is.
struct ModeReply
{
    std::optional<int> modeByte;
    std::optional<bool> ASTCheckBox;
    std::optional<bool> WURCheckBox;
    std::optional<bool> NCDCheckBox;
    std::optional<bool> HourSoundCheckBox;
    std::optional<bool> SoundModeCheckBox;
    std::optional<bool> DCF77SyncCheckBox;
    std::optional<bool> ReInitCheckBox;
    // Lit of the "Disabled" lamp: lit exactly when DCF77SyncCheckBox is now unchecked.
    std::optional<bool> DCFEnabledLEDLabel;
};
ModeReply DecodeModeReply(QStringView line);

// An 'I' or 'J' reply: positions 2-5, hexadecimal, the auto-standby time in seconds.
struct StandbyTimeReply
{
    std::optional<int> ASTSpinEdit;
};
StandbyTimeReply DecodeStandbyTimeReply(QStringView line);

// A 'Q' or 'R' reply: positions 2-3 and 4-5, decimal, each clamped to 0..23 as the spin
// field holds it. A failing second hour leaves only FromSpinEdit set.
struct SoundHoursReply
{
    std::optional<int> FromSpinEdit;
    std::optional<int> ToSpinEdit;
};
SoundHoursReply DecodeSoundHoursReply(QStringView line);

} // namespace zorvex
