// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fieldlimits.h"

#include <QString>
#include <QStringView>
#include <optional>

// The coil drive that spins the rotor and the rotor's state: the commands "m" (pulse widths),
// "w01"/"w00" (start, stop) and the decoders of the replies 'M'/'N' (drive settings) and 'W'
// (rotor state). The parameters file writes the "m" command built here.
namespace zorvex {

// The fields on the tab "PWM parameters".
namespace field {
inline constexpr FieldLimits CurrentPulseSpinEdit{
    .name = "CurrentPulseSpinEdit", .min = 0, .max = 255, .maxLength = 3};
inline constexpr FieldLimits CurrentPeriodSpinEdit{
    .name = "CurrentPeriodSpinEdit", .min = 0, .max = 256, .maxLength = 3};
inline constexpr FieldLimits RunPulseSpinEdit{.name = "RunPulseSpinEdit", .min = 0, .max = 48};
inline constexpr FieldLimits SleepPulseSpinEdit{.name = "SleepPulseSpinEdit", .min = 0, .max = 48};
inline constexpr FieldLimits NewRPulseSpinEdit{.name = "NewRPulseSpinEdit", .min = 0, .max = 48};
inline constexpr FieldLimits NewSPulseSpinEdit{.name = "NewSPulseSpinEdit", .min = 0, .max = 48};
// The two buttons of SendPwmButtonClick (pwmButtonCommand), by tag.
inline constexpr FieldLimits SendPwmButton{.name = "SendPwmButton", .tag = 0};
inline constexpr FieldLimits Button1{.name = "Button1", .tag = 1};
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
// the ranges of their spin fields. While InitialRead is true the new pulse widths receive the
// reported width after clamping (the values a "Send" starts from); afterwards they are left
// unset.
struct PwmReply
{
    std::optional<int> runPulse;      // run-mode pulse width, positions 2-3
    std::optional<int> newRunPulse;   // only while InitialRead
    std::optional<int> sleepPulse;    // sleep-mode pulse width, positions 6-7
    std::optional<int> newSleepPulse; // only while InitialRead
    std::optional<int> currentPulse;  // the pulse width driven now, positions 10-11
    std::optional<int> currentPeriod; // the period driven now, positions 12-13
};
PwmReply DecodePwmReply(QStringView line, bool initialRead);

// Masks of the rotor state byte. Bits 4 and 5 are not read.
namespace rotorbit {
inline constexpr int StandBy = 0x01;
inline constexpr int Sleep = 0x02;
inline constexpr int Coil = 0x04;        // high power on the coil
inline constexpr int Index = 0x08;       // the index lamp is on
inline constexpr int DeapSleep = 0x40;
inline constexpr int InvalidTime = 0x80;
} // namespace rotorbit

// What a 'W' reply sets, in the order the window applies it.
// Step 1, when the state byte at 2-3 reads: stateByte and the six state bits.
// Step 2 on, only when the remaining time at 4-7 reads as well: everything else. A failing
// remaining time leaves the remaining time shown, the lamps, the blinking and both status
// texts as they were.
struct RotorStateReply
{
    std::optional<int> stateByte;
    std::optional<bool> standBy;
    std::optional<bool> sleep;
    std::optional<bool> coilHighPower;
    std::optional<bool> index;
    std::optional<bool> deepSleep;
    std::optional<bool> timeInvalid;

    std::optional<int> remainingTime;         // seconds
    std::optional<QString> remainingTimeText; // "%8d": "     300"
    std::optional<bool> errorLit;             // the error lamp, lit while the time is invalid
    std::optional<bool> timeInvalidLit;       // the time-invalid lamp, the same
    // The two time-invalid lamps blink while the time is invalid (switching the blinking on
    // while it runs keeps its rhythm).
    std::optional<bool> timeInvalidBlinking;
    std::optional<bool> indexLit;
    std::optional<bool> coilHighPowerLit;     // driving: high power on the coil
    std::optional<bool> coilLowPowerLit;      // driving: sleep mode
    std::optional<bool> coilOffLit;           // driving: deep sleep, no drive
    std::optional<QString> rotorModeText;     // status bar panel 1
    std::optional<QString> timeValidityText;  // status bar panel 3
};
RotorStateReply DecodeRotorStateReply(QStringView line);

// Status bar panel 1: "Zorvex in deap sleep mode" when both sleep boxes are checked,
// "Zorvex in sleep mode" with sleep alone, else "Zorvex in run mode" (deep sleep alone too).
QString rotorModeText(bool sleep, bool deapSleep);
// Status bar panel 3: "Time is invalid" or "Time is valid".
QString timeValidityText(bool timeInvalid);
// The remaining time as the window shows it: "%8d".
QString remainingTimeText(int seconds);

} // namespace zorvex
