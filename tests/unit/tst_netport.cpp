// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The port served over the network, against a server of the test's own on 127.0.0.1: what it
// sends first, what waits for the server, the escapes both ways, and every way a connection
// ends as a device loss.
#include "link/netport.h"
#include "link/telnet.h"
#include "serial/comport.h"
#include "ser2net.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cerrno>
#include <unistd.h>

using namespace zorvex;
using namespace zorvex::telnet;

namespace {

// What the server read so far on its one connection.
struct Server
{
    QTcpServer server;
    // Null until the event loop has delivered the connection, so a test must first wait for bytes
    // or for a signal that needs the server's answer. The socket belongs to the QTcpServer and is
    // not deleted here.
    QTcpSocket *peer = nullptr;
    // Grows with each read; tests clear it between two steps to compare the bytes of the later one
    // alone.
    QByteArray received;

    Server()
    {
        // No port is given, so the system picks a free one and tests running side by side do not
        // collide.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, peer,
                             [this] { received += peer->readAll(); });
        });
    }
    QString name(const char *scheme) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(server.serverPort());
    }
    // The count is the total since received was last cleared, not the number of new bytes. Waiting
    // runs the event loop that the client needs too, so both ends make progress here.
    bool waitForBytes(qsizetype count)
    {
        return QTest::qWaitFor([&] { return received.size() >= count; }, 5000);
    }
};

// Everything but the port name keeps its default.
PortSettings settingsFor(const QString &name)
{
    PortSettings s;
    s.Port = name;
    return s;
}

} // namespace

// Port and server share one thread and one event loop, so nothing arrives until a test waits. That
// is why the state right after open() can be checked without a race, and why a spy created after a
// write still misses nothing.
class TstNetPort : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rfc2217SettingsThenWaitingBytes();
    void rawCarriesBytesAsTheyAre();
    void newSettingsWhileOpenGoToTheServer();
    void endsAsADeviceLoss_data();
    void endsAsADeviceLoss();
    void connectThatNeverCompletesTimesOut();
    void notANetworkName();
    void comPortReachesTheNetwork();
};

void TstNetPort::rfc2217SettingsThenWaitingBytes()
{
    Server server;
    NetPort port;
    port.setSettings(settingsFor(server.name("rfc2217")));
    QSignalSpy opened(&port, &ClockPort::afterOpen);
    QVERIFY(port.open()); // at once, before any connection
    QCOMPARE(opened.size(), 1);
    QVERIFY(port.connected());
    // Connected means opened by the caller; ready means that the server has agreed and bytes can
    // go out.
    QVERIFY(!port.ready());
    // Written before the server agreed: waits.
    QVERIFY(port.writeStr(QByteArray("p\xff", 2)));

    QVERIFY(server.waitForBytes(clientGreeting().size()));
    QCOMPARE(server.received, clientGreeting());
    server.received.clear();
    // ser2net's answer: its options, then DO COM-PORT-OPTION.
    server.peer->write(negotiation(WILL, OptSuppressGoAhead) + negotiation(WILL, 1)
                       + negotiation(DO, OptBinary) + negotiation(DO, OptComPort));
    QSignalSpy ready(&port, &NetPort::becameReady);
    QVERIFY(ready.wait(5000));
    // Of the server's four answers just WILL 1, an option not wanted, gets a reply. The line
    // settings come next and the waiting bytes last, so they are sent at the new settings. Their
    // 255 is doubled, since a single one starts a telnet command.
    const QByteArray expected = negotiation(DONT, 1) + lineSettingsCommands(port.settings())
        + QByteArray("p\xff\xff", 3);
    QVERIFY(server.waitForBytes(expected.size()));
    // Compared as hex so that a failure shows readable bytes.
    QCOMPARE(server.received.toHex(' '), expected.toHex(' '));

    // The server's data, with a reply and an escaped 255 in it, in two pieces.
    QSignalSpy rx(&port, &ClockPort::rxChar);
    server.peer->write(QByteArray("P\xff\xff", 3) + comPortCommand(ComPortCommand(101), "\0\0\x25\x80"));
    // Sends the first piece now; otherwise it could leave together with the second one, and the
    // test needs two arrivals.
    server.peer->flush();
    QVERIFY(rx.wait(5000));
    server.peer->write("Z\r\n");
    QVERIFY(QTest::qWaitFor([&] { return rx.size() >= 2; }, 5000));
    // Both pieces are still buffered and come out as one: the doubled 255 is a single byte again
    // and the reply between them is gone from the data. It is found in comPortReplies() instead.
    QCOMPARE(port.readStr(100), QByteArray("P\xffZ\r\n", 5));
    QCOMPARE(port.comPortReplies().size(), 1);
    QCOMPARE(int(port.comPortReplies()[0].command), 101);

    QSignalSpy closed(&port, &ClockPort::afterClose);
    port.close();
    // The signal is sent within close() itself, as no event loop has run in between.
    QCOMPARE(closed.size(), 1);
    QVERIFY(!port.connected());
}

void TstNetPort::rawCarriesBytesAsTheyAre()
{
    Server server;
    NetPort port;
    port.setSettings(settingsFor(server.name("tcp")));
    QVERIFY(port.open());
    QVERIFY(port.writeStr(QByteArray("s\xff\r", 3)));
    QVERIFY(server.waitForBytes(3));
    QCOMPARE(server.received, QByteArray("s\xff\r", 3)); // no greeting, no escapes
    QSignalSpy rx(&port, &ClockPort::rxChar);
    // Under rfc2217 these three bytes would be the telnet command WILL 1 and be swallowed; under
    // tcp they are data.
    server.peer->write(QByteArray("\xff\xfb\x01", 3));
    QVERIFY(rx.wait(5000));
    // Two bytes are asked for and the third must stay for the next call.
    QCOMPARE(port.readStr(2), QByteArray("\xff\xfb", 2));
    QCOMPARE(port.readStr(100), QByteArray("\x01", 1));
}

void TstNetPort::newSettingsWhileOpenGoToTheServer()
{
    Server server;
    NetPort port;
    port.setSettings(settingsFor(server.name("rfc2217")));
    QVERIFY(port.open());
    QVERIFY(server.waitForBytes(clientGreeting().size()));
    server.peer->write(negotiation(DO, OptComPort));
    QSignalSpy ready(&port, &NetPort::becameReady);
    QVERIFY(ready.wait(5000));
    // Waits for greeting and first settings together, as nothing was cleared yet. Clearing too
    // early would leave late bytes of the first settings in front of the new ones.
    QVERIFY(server.waitForBytes(clientGreeting().size() + lineSettingsCommands(port.settings()).size()));
    server.received.clear();
    PortSettings faster = port.settings();
    faster.BaudRate = br19200;
    port.setSettings(faster);
    QVERIFY(server.waitForBytes(lineSettingsCommands(faster).size()));
    // All line settings are sent again, not just the changed rate, and the connection stays open
    // meanwhile.
    QCOMPARE(server.received, lineSettingsCommands(faster));
}

void TstNetPort::endsAsADeviceLoss_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("code");
    QTest::newRow("refused") << "refused" << ECONNREFUSED;
    QTest::newRow("server hangs up") << "hangup" << ECONNRESET;
    QTest::newRow("server never agrees") << "silent" << ETIMEDOUT;
    QTest::newRow("server refuses RFC 2217") << "dont" << EPROTONOSUPPORT;
}

void TstNetPort::endsAsADeviceLoss()
{
    QFETCH(QString, how);
    QFETCH(int, code);
    Server server;
    // Taken before the server may be closed below, because serverPort() is 0 afterwards.
    QString name = server.name("rfc2217");
    if (how == QLatin1String("refused"))
        server.server.close(); // nobody listens on the port any more
    NetPort port;
    port.setSettings(settingsFor(name));
    // The silent server is meant to run into the timeout, so that one is short. The other rows get
    // five seconds, so that their own cause comes first.
    port.setConnectTimeout(how == QLatin1String("silent") ? 300 : 5000);
    QSignalSpy failed(&port, &ClockPort::failed);
    // Succeeds even where the connection will be refused: the result of connecting is reported
    // later, through failed.
    QVERIFY(port.open());
    if (how == QLatin1String("hangup") || how == QLatin1String("dont")) {
        QVERIFY(server.waitForBytes(clientGreeting().size()));
        if (how == QLatin1String("hangup")) {
            // Agreeing first makes this the loss of a working connection and not a failed
            // negotiation.
            server.peer->write(negotiation(DO, OptComPort));
            QSignalSpy ready(&port, &NetPort::becameReady);
            QVERIFY(ready.wait(5000));
            server.peer->close();
        } else {
            server.peer->write(negotiation(DONT, OptComPort));
        }
    }
    QVERIFY(failed.wait(5000));
    // Gives a second report time to arrive, so that the count below means something.
    QTest::qWait(50);
    QCOMPARE(failed.size(), 1); // once
    const QString text = QStringLiteral("ReadFile function failed (win error code: %1)").arg(code);
    QCOMPARE(failed.at(0).at(0).toString(), text);
    QCOMPARE(port.errorText(), text);
    // The host and port are named, with the system's words after them.
    QVERIFY2(port.errorDetail().startsWith(name.mid(name.indexOf(QLatin1String("//")) + 2) + QLatin1String(": ")),
             qPrintable(port.errorDetail()));
    // The name has ten characters of scheme that the detail lacks, and the detail has a colon and
    // a blank more, so at least nine characters of explanation must follow.
    QVERIFY(port.errorDetail().size() > name.size());
    // Open until closed, as a local port after a loss; writes are refused meanwhile.
    QVERIFY(port.connected());
    QVERIFY(!port.writeStr("p"));
    port.close();
    QVERIFY(!port.connected());
}

void TstNetPort::connectThatNeverCompletesTimesOut()
{
    SilentServer silent;
    QVERIFY(silent.port() != 0);
    const quint16 portNumber = silent.port();

    NetPort port;
    // The tcp scheme has no negotiation, so the time can run out only in the connecting itself.
    port.setSettings(settingsFor(QStringLiteral("tcp://127.0.0.1:%1").arg(portNumber)));
    port.setConnectTimeout(400);
    QSignalSpy failed(&port, &ClockPort::failed);
    QSignalSpy ready(&port, &NetPort::becameReady);
    QVERIFY(port.open());
    QVERIFY(failed.wait(5000));
    if (!ready.isEmpty())
        QSKIP("the kernel accepted the connection beyond the full queue");
    QCOMPARE(failed.at(0).at(0).toString(),
             QStringLiteral("ReadFile function failed (win error code: %1)").arg(ETIMEDOUT));
    port.close();
}

// A name without a port is refused within open() itself, with the text for a port that cannot be
// opened. An unreachable server, by contrast, lets open() succeed and fails later.
void TstNetPort::notANetworkName()
{
    NetPort port;
    port.setSettings(settingsFor(QStringLiteral("tcp://nohostport")));
    QSignalSpy opened(&port, &ClockPort::afterOpen);
    QVERIFY(!port.open());
    QVERIFY(opened.isEmpty());
    QVERIFY(!port.connected());
    QCOMPARE(port.errorText(), QStringLiteral("Unable to open com port (win error code: %1)").arg(EINVAL));
}

void TstNetPort::comPortReachesTheNetwork()
{
    // The panel's and the command line's port, given a network name: the same signals and
    // texts as for a device, a lost server a device loss with the host named.
    Server server;
    TComPort port;
    port.setSettings(settingsFor(server.name("tcp")));
    QSignalSpy opened(&port, &ClockPort::afterOpen);
    QSignalSpy failed(&port, &ClockPort::failed);
    QVERIFY(port.open());
    QCOMPARE(opened.size(), 1);
    QVERIFY(port.isNetwork());
    QVERIFY(port.writeStr("p"));
    QVERIFY(server.waitForBytes(1));
    QCOMPARE(server.received, QByteArray("p"));
    QByteArray received;
    // Reads within the signal as many bytes as it announces. The line may come in several pieces,
    // hence the sum and the repeated comparison below.
    connect(&port, &ClockPort::rxChar, this, [&](int count) { received += port.readStr(count); });
    server.peer->write("PZorvex\r\n");
    QTRY_COMPARE(received, QByteArray("PZorvex\r\n"));
    server.peer->close();
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.at(0).at(0).toString(),
             QStringLiteral("ReadFile function failed (win error code: %1)").arg(ECONNRESET));
    // Just the connection was closed, the server still listens, so its port number can still be
    // asked for.
    QVERIFY(port.errorDetail().startsWith(QStringLiteral("127.0.0.1:%1: ").arg(server.server.serverPort())));
    QVERIFY(!port.writeStr("t"));
    // The refused write replaces the text of the loss by one of its own, with the code of the loss
    // kept.
    QCOMPARE(port.errorText(), QStringLiteral("WriteFile function failed (win error code: %1)").arg(ECONNRESET));
    QSignalSpy closed(&port, &ClockPort::afterClose);
    port.close();
    QCOMPARE(closed.size(), 1);
    // Closing drops the network side, so the same object can go on to open a device.
    QVERIFY(!port.isNetwork());
    // A device name again: the serial side as ever.
    port.setSettings(settingsFor(QStringLiteral("/nonexistent/ttyX")));
    QVERIFY(!port.open());
    QVERIFY(port.errorText().startsWith(QStringLiteral("Unable to open com port")));
}

QTEST_GUILESS_MAIN(TstNetPort)
#include "tst_netport.moc"
