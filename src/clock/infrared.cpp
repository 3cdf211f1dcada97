// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "infrared.h"

#include "numbers.h"
#include "link/fields.h"

namespace zorvex {

// Builds the RC5 and relay command texts and decodes the matching replies. The builders join a
// fixed prefix to hexByte() digits and check no range, so a value outside 0 to 255 would lengthen
// the command. The decoders read fields at fixed positions, counted from 1 with the reply letter
// first. A decoded packet carries its finished history line, which appendHistoryLine() adds to a
// list the caller owns.
QString BuildRc5Command(int address, int command)
{
    return u'a' + hexByte(address) + hexByte(command);
}

QString BuildRelayOnCommand(int minutes)
{
    return QStringLiteral("x01") + hexByte(minutes);
}

QString BuildRelayOffCommand()
{
    return QStringLiteral("x0000");
}

QString BuildIrOnTimeCommand(int minutes)
{
    return QStringLiteral("`00") + hexByte(minutes);
}

QString BuildIrOnTimeReadCommand()
{
    return QStringLiteral("`8000");
}

Rc5Reply DecodeRc5Reply(QStringView line)
{
    Rc5Reply reply;
    reply.address = fields::text(line, 2, 2);
    reply.command = fields::text(line, 4, 2);
    reply.historyLine = rc5HistoryLine(reply.address, reply.command);
    return reply;
}

QString rc5HistoryLine(QStringView address, QStringView command)
{
    QString line = QStringLiteral("Addr: ");
    line.append(address).append(QLatin1String(" Cmd: ")).append(command);
    return line;
}

void appendHistoryLine(QStringList &history, const QString &line)
{
    if (historyDropsOldest(history.size()))
        history.removeFirst();
    history.append(line);
}

IrOnTimeReply DecodeIrOnTimeReply(QStringView line)
{
    IrOnTimeReply reply;
    reply.onTimeMinutes = hexInRange(line, 4, 2, RelayMinutesMin, RelayMinutesMax);
    return reply;
}

RelayReply DecodeRelayReply(QStringView line)
{
    RelayReply reply;
    // The time is read before the state byte: a line with an unreadable state still yields the
    // minutes, while an unreadable time ends the decoding with nothing set.
    const auto remaining = fields::hex(line, 4, 2);
    if (!remaining)
        return reply;
    reply.remainingMinutes = *remaining;
    reply.remainingText = relayRemainingText(*remaining);

    const auto state = fields::hex(line, 2, 2);
    if (!state)
        return reply;
    // Bit 0 alone decides: a state of 81 counts as on and 80 as off.
    const bool on = (*state & 0x01) != 0;
    reply.stateByte = *state;
    reply.onLabelLit = on;
    reply.onLit = on;
    reply.relayText = relayText(on);
    return reply;
}

QString relayText(bool on)
{
    return on ? QStringLiteral("Relais is on") : QStringLiteral("Relais is off");
}

QString relayRemainingText(int minutes)
{
    return cFormat("%3d", minutes);
}

} // namespace zorvex
