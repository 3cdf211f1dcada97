// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portsettings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The Telnet side of a serial port served over the network (ser2net and its kind): the byte
// stream with its IAC escapes, option negotiation, and the COM-PORT-OPTION of RFC 2217, which
// carries a serial port's line settings. Plain functions and one decoder object, no sockets.
namespace zorvex {

// A port name that reaches the clock over the network: "rfc2217://HOST:PORT" (Telnet with the
// COM port option, which carries the line settings) or "tcp://HOST:PORT" (the bytes alone,
// the line settings being the server's). HOST is a name, an IPv4 address or an IPv6 address
// in brackets; PORT 1 to 65535. Any other text is no network name (nullopt), so device paths
// and "COM1" go on as they did.
struct NetworkPortName
{
    enum class Kind { Raw, Rfc2217 };
    Kind kind = Kind::Raw;
    QString host;
    quint16 port = 0;
};
std::optional<NetworkPortName> parseNetworkPortName(const QString &name);
// True for a name that begins with a network scheme, well formed or not.
bool isNetworkPortName(const QString &name);

} // namespace zorvex

namespace zorvex::telnet {

inline constexpr std::uint8_t IAC = 255;
inline constexpr std::uint8_t DONT = 254;
inline constexpr std::uint8_t DO = 253;
inline constexpr std::uint8_t WONT = 252;
inline constexpr std::uint8_t WILL = 251;
inline constexpr std::uint8_t SB = 250;
inline constexpr std::uint8_t SE = 240;

inline constexpr std::uint8_t OptBinary = 0;
inline constexpr std::uint8_t OptSuppressGoAhead = 3;
inline constexpr std::uint8_t OptComPort = 44;

// RFC 2217 commands from the client; the server answers a command with it plus 100.
enum class ComPortCommand : std::uint8_t {
    SetBaudRate = 1,
    SetDataSize = 2,
    SetParity = 3,
    SetStopSize = 4,
    SetControl = 5,
    NotifyLineState = 6,
    NotifyModemState = 7,
    FlowControlSuspend = 8,
    FlowControlResume = 9,
    SetLineStateMask = 10,
    SetModemStateMask = 11,
    PurgeData = 12,
};
inline constexpr std::uint8_t kServerReplyOffset = 100;

// SET-CONTROL values used here.
inline constexpr std::uint8_t ControlNoFlow = 1;
inline constexpr std::uint8_t ControlXonXoff = 2;
inline constexpr std::uint8_t ControlHardware = 3;
inline constexpr std::uint8_t ControlDtrOn = 8;
inline constexpr std::uint8_t ControlDtrOff = 9;
inline constexpr std::uint8_t ControlRtsOn = 11;
inline constexpr std::uint8_t ControlRtsOff = 12;

// Data for the wire: every 0xFF doubled.
QByteArray escapeData(const QByteArray &data);

// IAC <verb> <option>.
QByteArray negotiation(std::uint8_t verb, std::uint8_t option);

// IAC SB COM-PORT-OPTION <command> <value...> IAC SE, with any 0xFF in the value doubled.
QByteArray comPortCommand(ComPortCommand command, const QByteArray &value);

// What a client says first: it will speak binary and the COM port option, and asks the server
// to speak binary and to suppress go-ahead.
QByteArray clientGreeting();

// The RFC 2217 commands that set a port as the local port would be set: speed, data bits,
// parity, stop bits, flow control, then DTR and RTS held inactive (RTS is the flow control's
// under hardware flow control and left alone). Stop bits "1.5" ask for two, as the local port
// does (the UART sends 1.5 at 5 data bits and 2 with 6 to 8), so the server's termios is the
// local one.
QByteArray lineSettingsCommands(const PortSettings &settings);

// One received COM-PORT-OPTION subnegotiation: the command (a server's, 100 and up) and its
// value as sent, unescaped.
struct ComPortReply
{
    std::uint8_t command = 0;
    QByteArray value;
};

// Takes a received Telnet stream apart in whatever pieces it arrives: the data bytes, the
// COM port replies, and the answers owed to the server's negotiation (refusals of options we
// do not speak, acceptance of binary and suppress-go-ahead). A malformed sequence is dropped
// where it stands; the decoder never grows without bound on a stream that never ends a
// subnegotiation (it gives one up at kMaxSubnegotiation bytes).
class Decoder
{
public:
    static constexpr int kMaxSubnegotiation = 256;

    struct Output
    {
        QByteArray data;
        QList<ComPortReply> replies;
        QByteArray answers; // to be written back to the server
        bool comPortAccepted = false; // the server said DO COM-PORT-OPTION
        bool comPortRefused = false;  // the server said DONT COM-PORT-OPTION
    };

    Output feed(const QByteArray &bytes);
    void reset();

private:
    enum class State { Data, Iac, Verb, Sb, SbIac };
    State m_state = State::Data;
    std::uint8_t m_verb = 0;
    QByteArray m_sb;
    // Options whose state we answered, so a server repeating itself gets no second answer
    // (RFC 854's loop rule).
    QByteArray m_answered;
};

} // namespace zorvex::telnet
