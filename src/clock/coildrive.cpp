// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "coildrive.h"

#include "numbers.h"
#include "link/fields.h"

namespace zorvex {

// Builds the pulse-width command and decodes the drive settings and rotor state. Both decoders
// read fields from left to right and return at the first one that fails, leaving the later members
// unset. Positions count from 1, the reply letter being position 1.
QString BuildPwmCommand(int run, int sleep)
{
    return u'm' + hexByte(run) + hexByte(PwmPeriod) + hexByte(sleep) + hexByte(PwmPeriod);
}

QString pwmButtonCommand(int tag, int newRun, int newSleep)
{
    if (tag != 0)
        return QString::fromLatin1(DefaultPwmCommand);
    return BuildPwmCommand(newRun, newSleep);
}

PwmReply DecodePwmReply(QStringView line, bool initialRead)
{
    PwmReply reply;
    // Clamped, not refused, when out of range: "3c" is 60 and becomes 48. The reported periods at
    // positions 4-5 and 8-9 are not read.
    reply.runPulse = hexInRange(line, 2, 2, PulseWidthMin, PulseWidthMax);
    if (!reply.runPulse)
        return reply;
    if (initialRead)
        reply.newRunPulse = reply.runPulse;

    reply.sleepPulse = hexInRange(line, 6, 2, PulseWidthMin, PulseWidthMax);
    if (!reply.sleepPulse)
        return reply;
    if (initialRead)
        reply.newSleepPulse = reply.sleepPulse;

    reply.currentPulse = hexInRange(line, 10, 2, CurrentPulseMin, CurrentPulseMax);
    if (!reply.currentPulse)
        return reply;
    reply.currentPeriod = hexInRange(line, 12, 2, CurrentPeriodMin, CurrentPeriodMax);
    return reply;
}

// For "W42012c" the state byte 0x42 is Sleep (0x02) plus DeapSleep (0x40), and 0x012c gives 300
// seconds. The coil-off lamp is lit, the low-power lamp is not, and the text names deap sleep
// mode.
RotorStateReply DecodeRotorStateReply(QStringView line)
{
    RotorStateReply reply;
    const auto state = fields::hex(line, 2, 2);
    if (!state)
        return reply;
    const int s = *state;
    reply.stateByte = s;
    reply.standBy = (s & rotorbit::StandBy) != 0;
    reply.sleep = (s & rotorbit::Sleep) != 0;
    reply.coilHighPower = (s & rotorbit::Coil) != 0;
    reply.index = (s & rotorbit::Index) != 0;
    reply.deepSleep = (s & rotorbit::DeapSleep) != 0;
    reply.timeInvalid = (s & rotorbit::InvalidTime) != 0;

    // Everything below hangs on this field: if it fails, the reply carries the state bits alone,
    // without lamps or texts.
    const auto remaining = fields::hex(line, 4, 4);
    if (!remaining)
        return reply;
    reply.remainingTime = *remaining;
    reply.remainingTimeText = remainingTimeText(*remaining);

    // The lamps, the blinking and the texts follow the state bits just set.
    const bool invalid = *reply.timeInvalid;
    const bool sleep = *reply.sleep;
    const bool deapSleep = *reply.deepSleep;
    reply.errorLit = invalid;
    reply.timeInvalidLit = invalid;
    reply.timeInvalidBlinking = invalid;
    reply.indexLit = *reply.index;
    reply.coilHighPowerLit = *reply.coilHighPower;
    // Deep sleep is excluded here because it has its own lamp, so the low-power and off lamps are
    // never lit together.
    reply.coilLowPowerLit = sleep && !deapSleep;
    reply.coilOffLit = deapSleep;
    reply.rotorModeText = rotorModeText(sleep, deapSleep);
    reply.timeValidityText = timeValidityText(invalid);
    return reply;
}

QString rotorModeText(bool sleep, bool deapSleep)
{
    // Both flags must be tested before sleep alone, or the deap sleep text could not be reached.
    if (sleep && deapSleep)
        return QStringLiteral("Zorvex in deap sleep mode");
    if (sleep)
        return QStringLiteral("Zorvex in sleep mode");
    return QStringLiteral("Zorvex in run mode");
}

QString timeValidityText(bool timeInvalid)
{
    return timeInvalid ? QStringLiteral("Time is invalid") : QStringLiteral("Time is valid");
}

QString remainingTimeText(int seconds)
{
    return cFormat("%8d", seconds);
}

} // namespace zorvex
