#include "coildrive.h"

#include "link/fields.h"

#include <QtGlobal>
#include <cstdio>

namespace zorvex {

namespace {

// C printf formatting of one number (Qt's asprintf differs from C in corner cases).
template <typename T>
QString cFormat(const char *format, T value)
{
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer, qBound(0, n, int(sizeof buffer) - 1));
}

QString hexByte(int value)
{
    return cFormat("%.2x", unsigned(value));
}

} // namespace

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
    const auto run = fields::hex(line, 2, 2);
    if (!run)
        return reply;
    reply.RunPulseSpinEdit = qBound(PulseWidthMin, *run, PulseWidthMax);
    if (initialRead)
        reply.NewRPulseSpinEdit = reply.RunPulseSpinEdit;

    const auto sleep = fields::hex(line, 6, 2);
    if (!sleep)
        return reply;
    reply.SleepPulseSpinEdit = qBound(PulseWidthMin, *sleep, PulseWidthMax);
    if (initialRead)
        reply.NewSPulseSpinEdit = reply.SleepPulseSpinEdit;

    const auto pulse = fields::hex(line, 10, 2);
    if (!pulse)
        return reply;
    reply.CurrentPulseSpinEdit = qBound(CurrentPulseMin, *pulse, CurrentPulseMax);

    const auto period = fields::hex(line, 12, 2);
    if (!period)
        return reply;
    reply.CurrentPeriodSpinEdit = qBound(CurrentPeriodMin, *period, CurrentPeriodMax);
    return reply;
}

RotorStateReply DecodeRotorStateReply(QStringView line)
{
    RotorStateReply reply;
    const auto state = fields::hex(line, 2, 2);
    if (!state)
        return reply;
    const int s = *state;
    reply.stateByte = s;
    reply.StandByCheckBox = (s & rotorbit::StandBy) != 0;
    reply.SleepCheckBox = (s & rotorbit::Sleep) != 0;
    reply.CoilCheckBox = (s & rotorbit::Coil) != 0;
    reply.IndexCheckBox = (s & rotorbit::Index) != 0;
    reply.DeapSleepCheckBox = (s & rotorbit::DeapSleep) != 0;
    reply.InvalidTimeCheckBox = (s & rotorbit::InvalidTime) != 0;

    const auto remaining = fields::hex(line, 4, 4);
    if (!remaining)
        return reply;
    reply.remainingTime = *remaining;
    reply.RemainingTimeEdit = remainingTimeText(*remaining);

    // The lamps, the timer and the texts follow the check boxes just set.
    const bool invalid = *reply.InvalidTimeCheckBox;
    const bool sleep = *reply.SleepCheckBox;
    const bool deapSleep = *reply.DeapSleepCheckBox;
    reply.ErrorLED = invalid;
    reply.TimeInvalidLED = invalid;
    reply.Timer2 = invalid;
    reply.IndexLED = *reply.IndexCheckBox;
    reply.CoilHpLED = *reply.CoilCheckBox;
    reply.CoilLpLED = sleep && !deapSleep;
    reply.CoilNoLED = deapSleep;
    reply.rotorModeText = rotorModeText(sleep, deapSleep);
    reply.timeValidityText = timeValidityText(invalid);
    return reply;
}

QString rotorModeText(bool sleep, bool deapSleep)
{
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
