// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Telnet stream and the RFC 2217 commands of a port served over the network.
#include "link/telnet.h"

#include <QTest>

using namespace zorvex;
using namespace zorvex::telnet;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace

class TstTelnet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void networkNames_data();
    void networkNames();
    void escapesEveryIac();
    void lineSettings_data();
    void lineSettings();
    void decodesInAnyPieces();
    void answersForeignOptionsOnce();
    void malformedAndEndlessSubnegotiations();
};

void TstTelnet::networkNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    const int raw = int(NetworkPortName::Kind::Raw);
    const int rfc = int(NetworkPortName::Kind::Rfc2217);
    QTest::newRow("rfc2217") << "rfc2217://clockpi:3333" << true << rfc << "clockpi" << 3333;
    QTest::newRow("upper case scheme") << "RFC2217://10.0.0.5:7" << true << rfc << "10.0.0.5" << 7;
    QTest::newRow("raw") << "tcp://127.0.0.1:2000" << true << raw << "127.0.0.1" << 2000;
    QTest::newRow("trailing slash") << "tcp://host:1/" << true << raw << "host" << 1;
    QTest::newRow("ipv6") << "tcp://[::1]:2000" << true << raw << "::1" << 2000;
    QTest::newRow("ipv6 without brackets") << "tcp://::1:2000" << false << 0 << "" << 0;
    QTest::newRow("no port") << "rfc2217://host" << false << 0 << "" << 0;
    QTest::newRow("port 0") << "tcp://host:0" << false << 0 << "" << 0;
    QTest::newRow("port too big") << "tcp://host:65536" << false << 0 << "" << 0;
    QTest::newRow("port with sign") << "tcp://host:+22" << false << 0 << "" << 0;
    QTest::newRow("port not a number") << "tcp://host:ssh" << false << 0 << "" << 0;
    QTest::newRow("no host") << "tcp://:22" << false << 0 << "" << 0;
    QTest::newRow("user part") << "tcp://me@host:22" << false << 0 << "" << 0;
    QTest::newRow("path") << "tcp://host/x:22" << false << 0 << "" << 0;
    QTest::newRow("device path") << "/dev/ttyUSB0" << false << 0 << "" << 0;
    QTest::newRow("COM1") << "COM1" << false << 0 << "" << 0;
}

void TstTelnet::networkNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    const auto parsed = parseNetworkPortName(name);
    QCOMPARE(parsed.has_value(), valid);
    if (!valid)
        return;
    QFETCH(int, kind);
    QFETCH(QString, host);
    QFETCH(int, port);
    QCOMPARE(int(parsed->kind), kind);
    QCOMPARE(parsed->host, host);
    QCOMPARE(int(parsed->port), port);
    QVERIFY(isNetworkPortName(name));
}

void TstTelnet::escapesEveryIac()
{
    QCOMPARE(escapeData("p"), QByteArray("p"));
    QCOMPARE(escapeData(bytes({'a', 255, 255, 'b'})), bytes({'a', 255, 255, 255, 255, 'b'}));
    // A value holding 255 (a speed of 0xFF) is doubled inside the subnegotiation too.
    QCOMPARE(comPortCommand(ComPortCommand::SetBaudRate, bytes({0, 0, 0, 255})),
             bytes({IAC, SB, 44, 1, 0, 0, 0, 255, 255, IAC, SE}));
    // Decoding undoes it.
    Decoder d;
    QCOMPARE(d.feed(escapeData(bytes({1, 255, 2}))).data, bytes({1, 255, 2}));
}

void TstTelnet::lineSettings_data()
{
    QTest::addColumn<PortSettings>("settings");
    QTest::addColumn<QByteArray>("expected");
    const auto sb = [](int command, std::initializer_list<int> value) {
        QByteArray v = bytes(value);
        return comPortCommand(ComPortCommand(command), v);
    };
    PortSettings plain; // 9600 8N1, no flow control, DTR and RTS inactive
    QTest::newRow("9600 8N1") << plain
                              << sb(1, {0, 0, 0x25, 0x80}) + sb(2, {8}) + sb(3, {1}) + sb(4, {1})
                                     + sb(5, {1}) + sb(5, {9}) + sb(5, {12});
    PortSettings odd;
    odd.BaudRate = br115200;
    odd.DataBits = dbSeven;
    odd.Parity = prOdd;
    odd.StopBits = sbTwoStopBits;
    odd.setFlowControlName(fcSoftware);
    odd.FlowControl.ControlDTR = dtrEnable;
    QTest::newRow("115200 7O2 xon/xoff dtr") << odd
        << sb(1, {0, 0x01, 0xC2, 0x00}) + sb(2, {7}) + sb(3, {2}) + sb(4, {2}) + sb(5, {2})
               + sb(5, {8}) + sb(5, {12});
    PortSettings hw;
    hw.BaudRate = brCustom;
    hw.CustomBaudRate = 250000;
    hw.DataBits = dbFive;
    hw.Parity = prSpace;
    hw.StopBits = sbOne5StopBits;
    hw.setFlowControlName(fcHardware);
    // Hardware flow control: RTS is the server's driver's, so no RTS command; 1.5 stop bits
    // go as two, as the local port sets them.
    QTest::newRow("custom 5S1.5 hardware") << hw
        << sb(1, {0, 0x03, 0xD0, 0x90}) + sb(2, {5}) + sb(3, {5}) + sb(4, {2}) + sb(5, {3})
               + sb(5, {9});
    PortSettings mark;
    mark.Parity = prMark;
    mark.DataBits = dbSix;
    mark.FlowControl.ControlRTS = rtsEnable;
    QTest::newRow("mark parity, RTS asked active") << mark
        << sb(1, {0, 0, 0x25, 0x80}) + sb(2, {6}) + sb(3, {4}) + sb(4, {1}) + sb(5, {1})
               + sb(5, {9}) + sb(5, {11});
}

void TstTelnet::lineSettings()
{
    QFETCH(PortSettings, settings);
    QFETCH(QByteArray, expected);
    QCOMPARE(lineSettingsCommands(settings).toHex(' '), expected.toHex(' '));
}

void TstTelnet::decodesInAnyPieces()
{
    // A server's stream: its negotiation, a COM port reply, data with an escaped 255 and a CR,
    // another reply (a line state notification).
    const QByteArray stream = negotiation(DO, OptComPort) + negotiation(WILL, OptBinary)
        + bytes({'P', 'Z', 255, 255, '\r', '\n'})
        + comPortCommand(ComPortCommand(101), bytes({0, 0, 0x25, 0x80}))
        + bytes({'x'}) + comPortCommand(ComPortCommand(106), bytes({0x60}));
    const QByteArray data = bytes({'P', 'Z', 255, '\r', '\n', 'x'});
    for (int piece = 1; piece <= stream.size(); ++piece) {
        Decoder d;
        Decoder::Output all;
        for (int at = 0; at < stream.size(); at += piece) {
            Decoder::Output out = d.feed(stream.mid(at, piece));
            all.data += out.data;
            all.replies += out.replies;
            all.answers += out.answers;
            all.comPortAccepted = all.comPortAccepted || out.comPortAccepted;
        }
        QCOMPARE(all.data, data);
        QVERIFY(all.comPortAccepted);
        QCOMPARE(all.answers, QByteArray()); // binary and the COM port are ours to speak
        QCOMPARE(all.replies.size(), 2);
        QCOMPARE(int(all.replies[0].command), 101);
        QCOMPARE(all.replies[0].value, bytes({0, 0, 0x25, 0x80}));
        QCOMPARE(int(all.replies[1].command), 106);
    }
}

void TstTelnet::answersForeignOptionsOnce()
{
    Decoder d;
    // ECHO (1) offered, TERMINAL-TYPE (24) asked for: refused, each once however often.
    const QByteArray asks = negotiation(WILL, 1) + negotiation(DO, 24);
    QCOMPARE(d.feed(asks).answers, negotiation(DONT, 1) + negotiation(WONT, 24));
    QCOMPARE(d.feed(asks).answers, QByteArray());
    // Suppress-go-ahead asked of us, as ser2net asks: agreed to.
    QCOMPARE(d.feed(negotiation(DO, OptSuppressGoAhead)).answers,
             negotiation(WILL, OptSuppressGoAhead));
    Decoder::Output refused = d.feed(negotiation(DONT, OptComPort));
    QVERIFY(refused.comPortRefused);
    QVERIFY(!refused.comPortAccepted);
}

void TstTelnet::malformedAndEndlessSubnegotiations()
{
    Decoder d;
    // IAC inside a subnegotiation followed by neither IAC nor SE: dropped, data goes on.
    Decoder::Output out = d.feed(bytes({IAC, SB, 44, 1, IAC, 'q', 'o', 'k'}));
    QCOMPARE(out.data, QByteArray("ok"));
    QVERIFY(out.replies.isEmpty());
    // A subnegotiation of another option is no COM port reply.
    out = d.feed(bytes({IAC, SB, 24, 0, IAC, SE, 'a'}));
    QVERIFY(out.replies.isEmpty());
    QCOMPARE(out.data, QByteArray("a"));
    // One that never ends is given up at its bound; what follows it is data again.
    QByteArray endless = bytes({IAC, SB, 44, 1});
    endless += QByteArray(Decoder::kMaxSubnegotiation + 10, 'z');
    out = d.feed(endless);
    QVERIFY(out.replies.isEmpty());
    QVERIFY(out.data.size() < 20);
    QCOMPARE(d.feed("after").data, QByteArray("after"));
}

QTEST_APPLESS_MAIN(TstTelnet)
#include "tst_telnet.moc"
