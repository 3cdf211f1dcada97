// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fieldspec.h"

#include <QString>
#include <QStringView>
#include <optional>

// The coil drive that spins the rotor and the rotor's state: the commands "m" (pulse widths),
// "w01"/"w00" (start, stop) and the decoders of the replies 'M'/'N' (drive settings) and 'W'
// (rotor state). The parameters file writes the "m" command built here.
namespace zorvex {

// The fields on the tab "PWM parameters".
namespace field {
inline constexpr FieldSpec CurrentPulseSpinEdit{
    .name = "CurrentPulseSpinEdit", .min = 0, .max = 255, .maxLength = 3};
inline constexpr FieldSpec CurrentPeriodSpinEdit{
    .name = "CurrentPeriodSpinEdit", .min = 0, .max = 256, .maxLength = 3};
inline constexpr FieldSpec RunPulseSpinEdit{.name = "RunPulseSpinEdit", .min = 0, .max = 48};
inline constexpr FieldSpec SleepPulseSpinEdit{.name = "SleepPulseSpinEdit", .min = 0, .max = 48};
inline constexpr FieldSpec NewRPulseSpinEdit{.name = "NewRPulseSpinEdit", .min = 0, .max = 48};
inline constexpr FieldSpec NewSPulseSpinEdit{.name = "NewSPulseSpinEdit", .min = 0, .max = 48};
// The two buttons of SendPwmButtonClick (pwmButtonCommand), by tag.
inline constexpr FieldSpec SendPwmButton{.name = "SendPwmButton", .tag = 0};
inline constexpr FieldSpec Button1{.name = "Button1", .tag = 1};
} // namespace field
// Ranges of the spin fields: the four pulse widths (reported and new), the pulse width and
// the period driven now.
inline constexpr int PulseWidthMin = field::RunPulseSpinEdit.min;
inline constexpr int PulseWidthMax = field::RunPulseSpinEdit.max;
inline constexpr int CurrentPulseMin = field::CurrentPulseSpinEdit.min;
inline constexpr int CurrentPulseMax = field::CurrentPulseSpinEdit.max;
inline constexpr int CurrentPeriodMin = field::CurrentPeriodSpinEdit.min;
inline constexpr int CurrentPeriodMax = field::CurrentPeriodSpinEdit.max;
static_assert(field::SleepPulseSpinEdit.min == PulseWidthMin
              && field::SleepPulseSpinEdit.max == PulseWidthMax
              && field::NewRPulseSpinEdit.min == PulseWidthMin
              && field::NewRPulseSpinEdit.max == PulseWidthMax
              && field::NewSPulseSpinEdit.min == PulseWidthMin
              && field::NewSPulseSpinEdit.max == PulseWidthMax,
              "the decoder clamps all four pulse widths into one range");

// The period every "m" built from fields carries for both modes: 0x31 (49).
inline constexpr int PwmPeriod = 0x31;

// The drive command of the "Dafault" button: run width 0x28, period 0x3d, sleep width 0x0c,
// period 0x3d. It carries the period 61 where a built command carries 49.
inline constexpr char DefaultPwmCommand[] = "m283d0c3d";

// "m" followed by run, 49, sleep, 49, each as two hexadecimal digits: "m28310c31".
QString BuildPwmCommand(int run, int sleep);

// SendPwmButtonClick, the one handler of "Send" (tag 0) and "Dafault" (any other tag): the
// default command for a tag other than 0, else the command built from the new-pulse fields.
QString pwmButtonCommand(int tag, int newRun, int newSleep);

inline constexpr char StartRotorCommand[] = "w01";
inline constexpr char StopRotorCommand[] = "w00";

// What an 'M' or 'N' reply sets, in the order the window applies it; the members set are
// always a prefix of this list (a skipped new-pulse member aside). Values are clamped into
// the ranges of their spin fields. While InitialRead is true the new-pulse fields receive the
// value the reported field holds after clamping; afterwards they are left unset.
struct PwmReply
{
    std::optional<int> RunPulseSpinEdit;      // positions 2-3
    std::optional<int> NewRPulseSpinEdit;     // only while InitialRead
    std::optional<int> SleepPulseSpinEdit;    // positions 6-7
    std::optional<int> NewSPulseSpinEdit;     // only while InitialRead
    std::optional<int> CurrentPulseSpinEdit;  // positions 10-11
    std::optional<int> CurrentPeriodSpinEdit; // positions 12-13
};
PwmReply DecodePwmReply(QStringView line, bool initialRead);

// Masks of the rotor state byte. Bits 4 and 5 are not read.
namespace rotorbit {
inline constexpr int StandBy = 0x01;   // StandByCheckBox
inline constexpr int Sleep = 0x02;     // SleepCheckBox
inline constexpr int Coil = 0x04;      // CoilCheckBox, high power on the coil
inline constexpr int Index = 0x08;     // IndexCheckBox
inline constexpr int DeapSleep = 0x40; // DeapSleepCheckBox
inline constexpr int InvalidTime = 0x80; // InvalidTimeCheckBox
} // namespace rotorbit

// What a 'W' reply sets, in the order the window applies it.
// Step 1, when the state byte at 2-3 reads: stateByte and the six check boxes.
// Step 2 on, only when the remaining time at 4-7 reads as well: everything else. A failing
// remaining time leaves the edit, the lamps, Timer2 and both status texts as they were.
struct RotorStateReply
{
    std::optional<int> stateByte;
    std::optional<bool> StandByCheckBox;
    std::optional<bool> SleepCheckBox;
    std::optional<bool> CoilCheckBox;
    std::optional<bool> IndexCheckBox;
    std::optional<bool> DeapSleepCheckBox;
    std::optional<bool> InvalidTimeCheckBox;

    std::optional<int> remainingTime;        // seconds
    std::optional<QString> RemainingTimeEdit; // "%8d": "     300"
    std::optional<bool> ErrorLED;             // lit
    std::optional<bool> TimeInvalidLED;       // lit
    std::optional<bool> Timer2;               // running (switching on a running timer keeps it)
    std::optional<bool> IndexLED;
    std::optional<bool> CoilHpLED;
    std::optional<bool> CoilLpLED;
    std::optional<bool> CoilNoLED;
    std::optional<QString> rotorModeText;     // status bar panel 1
    std::optional<QString> timeValidityText;  // status bar panel 3
};
RotorStateReply DecodeRotorStateReply(QStringView line);

// Status bar panel 1: "Zorvex in deap sleep mode" when both sleep boxes are checked,
// "Zorvex in sleep mode" with sleep alone, else "Zorvex in run mode" (deep sleep alone too).
QString rotorModeText(bool sleep, bool deapSleep);
// Status bar panel 3: "Time is invalid" or "Time is valid".
QString timeValidityText(bool timeInvalid);
// RemainingTimeEdit's text: "%8d".
QString remainingTimeText(int seconds);

} // namespace zorvex
