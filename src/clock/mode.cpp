// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mode.h"

#include "numbers.h"
#include "link/fields.h"

namespace zorvex {

int modeByte(const ModeCheckBoxes &boxes)
{
    int byte = 0;
    if (boxes.ASTCheckBox)
        byte += modebit::AST;
    if (boxes.WURCheckBox)
        byte += modebit::WUR;
    if (boxes.NCDCheckBox)
        byte += modebit::NCD;
    if (boxes.HourSoundCheckBox)
        byte += modebit::HourSound;
    if (boxes.SoundModeCheckBox)
        byte += modebit::SoundMode;
    if (boxes.ZorvexTimeSyncCheckBox)
        byte += modebit::ZorvexTimeSync;
    if (boxes.DCF77SyncCheckBox)
        byte += modebit::DCF77Sync;
    if (boxes.ReInitCheckBox)
        byte += modebit::ReInit;
    return byte;
}

QString BuildModeCommand(int byte)
{
    return u'g' + cFormat("%.2x", unsigned(byte));
}

QString BuildStandbyTimeCommand(int seconds)
{
    return u'i' + cFormat("%.4x", unsigned(seconds));
}

QString BuildSoundHoursCommand(int from, int to)
{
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
    reply.ASTCheckBox = (b & modebit::AST) != 0;
    reply.WURCheckBox = (b & modebit::WUR) != 0;
    reply.NCDCheckBox = (b & modebit::NCD) != 0;
    reply.HourSoundCheckBox = (b & modebit::HourSound) != 0;
    reply.SoundModeCheckBox = (b & modebit::SoundMode) != 0;
    reply.DCF77SyncCheckBox = (b & modebit::DCF77Sync) != 0;
    reply.ReInitCheckBox = (b & modebit::ReInit) != 0;
    reply.DCFEnabledLEDLabel = !*reply.DCF77SyncCheckBox;
    return reply;
}

StandbyTimeReply DecodeStandbyTimeReply(QStringView line)
{
    StandbyTimeReply reply;
    reply.ASTSpinEdit = hexInRange(line, 2, 4, StandbyTimeMin, StandbyTimeMax);
    return reply;
}

SoundHoursReply DecodeSoundHoursReply(QStringView line)
{
    SoundHoursReply reply;
    reply.FromSpinEdit = decInRange(line, 2, 2, SoundHourMin, SoundHourMax);
    if (!reply.FromSpinEdit)
        return reply;
    reply.ToSpinEdit = decInRange(line, 4, 2, SoundHourMin, SoundHourMax);
    return reply;
}

} // namespace zorvex
