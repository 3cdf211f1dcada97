#include "mode.h"

#include "link/fields.h"

#include <QtGlobal>
#include <cstdio>

namespace zorvex {

namespace {

// C printf formatting of one number (Qt's asprintf differs from C in corner cases).
QString cFormat(const char *format, unsigned value)
{
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer, qBound(0, n, int(sizeof buffer) - 1));
}

} // namespace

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
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "q%.2d%.2d", from, to);
    return QString::fromLatin1(buffer, qBound(0, n, int(sizeof buffer) - 1));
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
    if (const auto seconds = fields::hex(line, 2, 4))
        reply.ASTSpinEdit = qBound(StandbyTimeMin, *seconds, StandbyTimeMax);
    return reply;
}

SoundHoursReply DecodeSoundHoursReply(QStringView line)
{
    SoundHoursReply reply;
    const auto from = fields::dec(line, 2, 2);
    if (!from)
        return reply;
    reply.FromSpinEdit = qBound(SoundHourMin, *from, SoundHourMax);
    const auto to = fields::dec(line, 4, 2);
    if (!to)
        return reply;
    reply.ToSpinEdit = qBound(SoundHourMin, *to, SoundHourMax);
    return reply;
}

} // namespace zorvex
