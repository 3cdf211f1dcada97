// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "telnet.h"

namespace zorvex {

// Recognises network port names and translates between port settings and the Telnet byte stream.
// On the way out, line settings become COM port commands whose values are escaped, so a 255 in
// them isn't taken for a command. Incoming bytes run through a state machine that keeps its place
// between calls and returns data, replies and owed answers for the caller to act on. The greeting
// and the decoder belong together: the decoder leaves the server's agreement to the options asked
// for there unanswered.
bool isNetworkPortName(const QString &name)
{
    return name.startsWith(QLatin1String("rfc2217://"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive);
}

std::optional<NetworkPortName> parseNetworkPortName(const QString &name)
{
    NetworkPortName out;
    QString rest;
    if (name.startsWith(QLatin1String("rfc2217://"), Qt::CaseInsensitive)) {
        out.kind = NetworkPortName::Kind::Rfc2217;
        rest = name.mid(10);
    } else if (name.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
        out.kind = NetworkPortName::Kind::Raw;
        rest = name.mid(6);
    } else {
        return std::nullopt;
    }
    // Just one closing slash is forgiven; a second one stays in the port text and fails the number
    // conversion.
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    // The last colon splits off the port, so "[::1]:4000" gives "[::1]" and "4000". Position 0
    // means an empty host and is refused like a missing colon.
    const int colon = rest.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    QString host = rest.left(colon);
    const QString portText = rest.mid(colon + 1);
    if (host.startsWith(QLatin1Char('['))) {
        // The size check refuses "[]"; the brackets are then removed, so the host is kept as
        // "::1".
        if (!host.endsWith(QLatin1Char(']')) || host.size() < 3)
            return std::nullopt;
        host = host.mid(1, host.size() - 2);
    } else if (host.contains(QLatin1Char(':'))) {
        return std::nullopt; // an IPv6 address needs its brackets
    }
    for (QChar c : host) {
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('@'))
            return std::nullopt;
    }
    bool ok = false;
    const uint port = portText.toUInt(&ok, 10);
    // The range must be checked before the cast to quint16, where 70000 would wrap to 4464. The
    // plus is tested on the text because toUInt accepts it.
    if (!ok || port < 1 || port > 65535 || portText.startsWith(QLatin1Char('+')))
        return std::nullopt;
    out.host = host;
    out.port = quint16(port);
    return out;
}

} // namespace zorvex

namespace zorvex::telnet {

QByteArray escapeData(const QByteArray &data)
{
    // Without a 255 the array is returned as it is, which with Qt's implicit sharing copies no
    // bytes. Otherwise 01 FF 02 becomes 01 FF FF 02.
    if (!data.contains(char(IAC)))
        return data;
    QByteArray out;
    out.reserve(data.size() + 8);
    for (char c : data) {
        out.append(c);
        if (std::uint8_t(c) == IAC)
            out.append(c);
    }
    return out;
}

QByteArray negotiation(std::uint8_t verb, std::uint8_t option)
{
    QByteArray out;
    out.append(char(IAC));
    out.append(char(verb));
    out.append(char(option));
    return out;
}

// Only the value is escaped: the IAC bytes of the frame must stay single to be read as commands.
QByteArray comPortCommand(ComPortCommand command, const QByteArray &value)
{
    QByteArray out;
    out.append(char(IAC));
    out.append(char(SB));
    out.append(char(OptComPort));
    out.append(char(command));
    out.append(escapeData(value));
    out.append(char(IAC));
    out.append(char(SE));
    return out;
}

QByteArray clientGreeting()
{
    return negotiation(WILL, OptBinary) + negotiation(DO, OptBinary)
        + negotiation(DO, OptSuppressGoAhead) + negotiation(WILL, OptComPort);
}

namespace {

QByteArray byteValue(std::uint8_t value)
{
    return QByteArray(1, char(value));
}

// The result is the number of bits itself, not the enumerator's position; dbEight leaves the
// switch for the final return.
std::uint8_t dataSize(TDataBits bits)
{
    switch (bits) {
    case dbFive:
        return 5;
    case dbSix:
        return 6;
    case dbSeven:
        return 7;
    case dbEight:
        break;
    }
    return 8;
}

std::uint8_t paritySetting(TParityBits parity)
{
    switch (parity) {
    case prOdd:
        return 2;
    case prEven:
        return 3;
    case prMark:
        return 4;
    case prSpace:
        return 5;
    case prNone:
        break;
    }
    return 1;
}

} // namespace

QByteArray lineSettingsCommands(const PortSettings &settings)
{
    const quint32 rate = quint32(settings.bitsPerSecond());
    QByteArray speed;
    // Four bytes, highest first: 9600 is 0x2580 and goes out as 00 00 25 80.
    speed.append(char(rate >> 24));
    speed.append(char(rate >> 16));
    speed.append(char(rate >> 8));
    speed.append(char(rate));

    const FlowControlFlags &flow = settings.FlowControl;
    // The same choice as the local port: hardware wins over XON/XOFF, which only goes for both
    // directions together.
    const bool hardware = flow.OutCTSFlow || flow.ControlRTS == rtsHandshake;
    const bool software = !hardware && (flow.XonXoffIn || flow.XonXoffOut);
    const std::uint8_t control = hardware ? ControlHardware : software ? ControlXonXoff : ControlNoFlow;

    QByteArray out = comPortCommand(ComPortCommand::SetBaudRate, speed)
        + comPortCommand(ComPortCommand::SetDataSize, byteValue(dataSize(settings.DataBits)))
        + comPortCommand(ComPortCommand::SetParity, byteValue(paritySetting(settings.Parity)))
        + comPortCommand(ComPortCommand::SetStopSize,
                         byteValue(settings.StopBits == sbOneStopBit ? 1 : 2))
        + comPortCommand(ComPortCommand::SetControl, byteValue(control));
    // Anything but dtrDisable raises DTR, a handshake setting included, whereas RTS below is
    // raised for rtsEnable alone.
    const bool dtr = flow.ControlDTR != dtrDisable;
    out += comPortCommand(ComPortCommand::SetControl, byteValue(dtr ? ControlDtrOn : ControlDtrOff));
    // Under hardware flow control RTS belongs to the handshake, so no fixed level is sent that
    // could interfere with it.
    if (!hardware) {
        const bool rts = flow.ControlRTS == rtsEnable;
        out += comPortCommand(ComPortCommand::SetControl,
                              byteValue(rts ? ControlRtsOn : ControlRtsOff));
    }
    return out;
}

// Needed before a new connection's bytes are fed: a half-read sequence would swallow their start,
// and remembered answers would keep the new server from getting its own.
void Decoder::reset()
{
    m_state = State::Data;
    m_verb = 0;
    m_sb.clear();
    m_answered.clear();
}

Decoder::Output Decoder::feed(const QByteArray &bytes)
{
    Output out;
    out.data.reserve(bytes.size());
    // The state lives in members, so a sequence may be split anywhere: an FF ending one call and
    // an FF starting the next still give one data byte FF.
    for (char ch : bytes) {
        const std::uint8_t c = std::uint8_t(ch);
        switch (m_state) {
        case State::Data:
            if (c == IAC)
                m_state = State::Iac;
            else
                out.data.append(ch);
            break;
        case State::Iac:
            if (c == IAC) {
                out.data.append(ch);
                m_state = State::Data;
            } else if (c == WILL || c == WONT || c == DO || c == DONT) {
                m_verb = c;
                m_state = State::Verb;
            } else if (c == SB) {
                m_sb.clear();
                m_state = State::Sb;
            } else {
                // NOP, go-ahead, data mark and the other two-byte commands carry nothing here.
                m_state = State::Data;
            }
            break;
        case State::Verb: {
            // The option byte completes the command, so the state goes back first; the early break
            // below for a repeated request relies on that.
            m_state = State::Data;
            const bool ours = c == OptBinary || c == OptSuppressGoAhead || c == OptComPort;
            // Both COM port flags are set ahead of the repeat check, so a server saying it again
            // is still reported in that call's output.
            if (m_verb == DO && c == OptComPort)
                out.comPortAccepted = true;
            if (m_verb == DONT && c == OptComPort)
                out.comPortRefused = true;
            // Answer each option once: refuse what we do not speak (ser2net offers to echo),
            // agree to suppress go-ahead. Binary and the COM port option we asked for in the
            // greeting, so the server's DO/WILL for them needs no answer.
            const QByteArray key = QByteArray(1, char(m_verb)) + char(c);
            if (m_answered.contains(key))
                break;
            // Verb and option are remembered as a pair, even when no answer follows. As a known
            // pair isn't added again, this stays within 1024 pairs, or 2048 bytes.
            m_answered += key;
            if (m_verb == DO && c == OptSuppressGoAhead)
                out.answers += negotiation(WILL, c); // we never send go-ahead anyway
            else if (m_verb == DO && !ours)
                out.answers += negotiation(WONT, c);
            else if (m_verb == WILL && !ours)
                out.answers += negotiation(DONT, c);
            break;
        }
        case State::Sb:
            if (c == IAC)
                m_state = State::SbIac;
            else if (m_sb.size() < kMaxSubnegotiation)
                m_sb.append(ch);
            else
                m_state = State::Data; // never ended: give it up
            break;
        case State::SbIac:
            if (c == IAC) {
                if (m_sb.size() < kMaxSubnegotiation)
                    m_sb.append(ch);
                m_state = State::Sb;
            } else if (c == SE) {
                // Needs the option byte and a command byte; the value may be empty. The body 2C 65
                // 00 00 25 80 gives command 101 with the value 00 00 25 80, and other options'
                // bodies are dropped.
                if (m_sb.size() >= 2 && std::uint8_t(m_sb[0]) == OptComPort)
                    out.replies.append({std::uint8_t(m_sb[1]), m_sb.mid(2)});
                m_sb.clear();
                m_state = State::Data;
            } else {
                // IAC followed by anything else inside a subnegotiation: malformed, drop it.
                m_sb.clear();
                m_state = State::Data;
            }
            break;
        }
    }
    return out;
}

} // namespace zorvex::telnet
