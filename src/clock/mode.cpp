// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mode.h"

#include "numbers.h"
#include "link/fields.h"

namespace zorvex {

// Packs the mode options into one byte, formats the mode, standby and sound-hour commands, and
// decodes their replies. The masks are distinct single bits, so adding them equals or-ing them:
// autoStandby and dcf77Sync give 0x01 + 0x40 = 0x41. The builders send values as passed; the
// clamping happens in the time and hour decoders.
int modeByte(const ModeOptions &options)
{
    int byte = 0;
    if (options.autoStandby)
        byte += modebit::AST;
    if (options.wakeUpInRun)
        byte += modebit::WUR;
    if (options.noCoilDriveInSleep)
        byte += modebit::NCD;
    if (options.hourSound)
        byte += modebit::HourSound;
    if (options.soundMode)
        byte += modebit::SoundMode;
    if (options.zorvexTimeSync)
        byte += modebit::ZorvexTimeSync;
    if (options.dcf77Sync)
        byte += modebit::DCF77Sync;
    if (options.reInit)
        byte += modebit::ReInit;
    return byte;
}

QString BuildModeCommand(int byte)
{
    return u'g' + cFormat("%.2x", unsigned(byte));
}

QString BuildStandbyTimeCommand(int seconds)
{
    // The precision is a minimum width: 65535 gives the four digits ffff, and a larger value would
    // need a fifth.
    return u'i' + cFormat("%.4x", unsigned(seconds));
}

QString BuildSoundHoursCommand(int from, int to)
{
    // The order of the hours is not checked, so 22 and 6 give "q2206".
    return cFormat("q%.2d%.2d", from, to);
}

ModeReply DecodeModeReply(QStringView line)
{
    ModeReply reply;
    const auto byte = fields::hex(line, 2, 2);
    if (!byte)
        return reply;
    const int b = *byte;
    reply.modeByte = b;
    reply.autoStandby = (b & modebit::AST) != 0;
    reply.wakeUpInRun = (b & modebit::WUR) != 0;
    reply.noCoilDriveInSleep = (b & modebit::NCD) != 0;
    reply.hourSound = (b & modebit::HourSound) != 0;
    reply.soundMode = (b & modebit::SoundMode) != 0;
    reply.dcf77Sync = (b & modebit::DCF77Sync) != 0;
    reply.reInit = (b & modebit::ReInit) != 0;
    reply.dcfDisabledLit = !*reply.dcf77Sync;
    return reply;
}

StandbyTimeReply DecodeStandbyTimeReply(QStringView line)
{
    StandbyTimeReply reply;
    reply.standbyTime = hexInRange(line, 2, 4, StandbyTimeMin, StandbyTimeMax);
    return reply;
}

SoundHoursReply DecodeSoundHoursReply(QStringView line)
{
    SoundHoursReply reply;
    // An hour that reads but is too large is clamped, not rejected: 25 becomes 23. When this one
    // does not read, the second is not tried.
    reply.fromHour = decInRange(line, 2, 2, SoundHourMin, SoundHourMax);
    if (!reply.fromHour)
        return reply;
    reply.toHour = decInRange(line, 4, 2, SoundHourMin, SoundHourMax);
    return reply;
}

} // namespace zorvex
