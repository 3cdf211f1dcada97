// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The clock's port over the network, against the real ser2net serving a pseudo-terminal on
// 127.0.0.1: over RFC 2217 every line setting of the local port's table reaches the device
// (read back from the pty's termios on the server's side, and from the server's replies where
// a pty cannot show it); over raw TCP the line is the server's; the bytes go both ways as
// they are; and a server that goes away ends the connection as a device loss.
#include "link/netport.h"
#include "link/telnet.h"
#include "serial/comport.h" // the local port's table: QSerialPort's enumerations
#include "linesettings.h"
#include "ser2net.h"

#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace zorvex;
using linesettings::Applied;

namespace {

// A pseudo-terminal: ser2net opens its slave as the serial device, the test plays the clock
// on the master.
struct Pty
{
    int master = -1;
    int slave = -1;
    QString path;

    Pty()
    {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        path = QString::fromLocal8Bit(name);
    }
    ~Pty()
    {
        ::close(master);
        ::close(slave);
    }
    termios attributes() const
    {
        termios tio{};
        ::tcgetattr(slave, &tio);
        return tio;
    }
    unsigned outputSpeed() const
    {
        termios2 tio{};
        return ::ioctl(slave, TCGETS2, &tio) == 0 ? tio.c_ospeed : 0;
    }
    QByteArray readAtLeast(qsizetype count)
    {
        QByteArray got;
        (void)QTest::qWaitFor([&] {
            char buf[4096];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
            return got.size() >= count;
        }, 5000);
        return got;
    }
    bool write(const QByteArray &bytes) { return ::write(master, bytes.constData(), bytes.size()) == bytes.size(); }
};

QByteArray everyByte()
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    return all;
}

// The first byte of a reply's value, -1 for none.
int firstByte(const QByteArray &value)
{
    return value.isEmpty() ? -1 : int(std::uint8_t(value[0]));
}

// The server's reply to a command of ours (the command plus 100), the last one sent.
QByteArray replyTo(const NetPort &port, telnet::ComPortCommand command)
{
    QByteArray value;
    for (const telnet::ComPortReply &r : port.comPortReplies())
        if (r.command == std::uint8_t(command) + telnet::kServerReplyOffset)
            value = r.value;
    return value;
}

} // namespace

class TestE2eSer2net : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rfc2217SetsTheServersLine_data();
    void rfc2217SetsTheServersLine();
    void rawTcpKeepsTheServersLine();
    void lostServerIsADeviceLoss();
};

void TestE2eSer2net::initTestCase()
{
    if (!Ser2net::available())
        QFAIL("ser2net is not installed (scripts/deps.sh test installs it)");
}

void TestE2eSer2net::rfc2217SetsTheServersLine_data()
{
    linesettings::addRows();
}

void TestE2eSer2net::rfc2217SetsTheServersLine()
{
    QFETCH(PortSettings, settings);
    QFETCH(Applied, applied);
    Pty pty;
    QVERIFY(pty.master >= 0);
    Ser2net server;
    QVERIFY2(server.start(pty.path), qPrintable(server.output()));

    settings.Port = server.name("rfc2217");
    NetPort port;
    port.setSettings(settings);
    QSignalSpy ready(&port, &NetPort::becameReady);
    QSignalSpy failed(&port, &ClockPort::failed);
    QVERIFY(port.open());
    QVERIFY(ready.wait(10000));
    // The server answers each setting once it has made it: the five line commands.
    QVERIFY(QTest::qWaitFor([&] {
        return !replyTo(port, telnet::ComPortCommand::SetStopSize).isEmpty()
            && !replyTo(port, telnet::ComPortCommand::SetControl).isEmpty();
    }, 10000));

    const termios tio = pty.attributes();
    QCOMPARE(pty.outputSpeed(), applied.speed);
    QCOMPARE(::cfgetospeed(&tio), linesettings::speedConstant(applied.speed));
    QCOMPARE((tio.c_cflag & CSTOPB) != 0, applied.cstopb);
    QCOMPARE((tio.c_cflag & CRTSCTS) != 0, applied.crtscts);
    QCOMPARE((tio.c_iflag & IXON) != 0, applied.ixon);
    QCOMPARE((tio.c_iflag & IXOFF) != 0, applied.ixoff);
    QCOMPARE((tio.c_cflag & PARODD) != 0, applied.parodd);
    QCOMPARE((tio.c_cflag & CMSPAR) != 0, applied.cmspar);
    // What a pty cannot hold, the server says it set.
    QCOMPARE(firstByte(replyTo(port, telnet::ComPortCommand::SetDataSize)), int(applied.dataBits));
    const int parity = firstByte(replyTo(port, telnet::ComPortCommand::SetParity));
    const int expectedParity = applied.parity == QSerialPort::NoParity ? 1
        : applied.parity == QSerialPort::OddParity                     ? 2
        : applied.parity == QSerialPort::EvenParity                    ? 3
        : applied.parity == QSerialPort::MarkParity                    ? 4
                                                                       : 5;
    QCOMPARE(parity, expectedParity);

    // Every byte value goes out as written and comes back as the clock sent it (XON and XOFF
    // are the line's own under software flow control).
    QByteArray out = QByteArray("p") + everyByte();
    QByteArray in = "T123456\r\n" + everyByte();
    if (settings.flowControlName() == fcSoftware) {
        out.replace('\x11', "").replace('\x13', "");
        in.replace('\x11', "").replace('\x13', "");
    }
    QVERIFY(port.writeStr(out));
    QCOMPARE(pty.readAtLeast(out.size()).toHex(' '), out.toHex(' '));
    QByteArray received;
    connect(&port, &ClockPort::rxChar, this, [&](int count) { received += port.readStr(count); });
    QVERIFY(pty.write(in));
    QTRY_COMPARE_WITH_TIMEOUT(received.toHex(' '), in.toHex(' '), 10000);
    QCOMPARE(failed.size(), 0);
    port.close();
}

void TestE2eSer2net::rawTcpKeepsTheServersLine()
{
    Pty pty;
    Ser2net server;
    QVERIFY2(server.start(pty.path, QStringLiteral("tcp")), qPrintable(server.output()));
    PortSettings settings;
    settings.Port = server.name("tcp");
    settings.BaudRate = br115200; // not the server's to take over raw TCP
    settings.StopBits = sbTwoStopBits;
    NetPort port;
    port.setSettings(settings);
    QSignalSpy ready(&port, &NetPort::becameReady);
    QVERIFY(port.open());
    QVERIFY(ready.wait(10000));
    QVERIFY(port.writeStr(QByteArray("p\xff", 2)));
    QCOMPARE(pty.readAtLeast(2), QByteArray("p\xff", 2)); // no Telnet, no escapes
    const termios tio = pty.attributes();
    QCOMPARE(pty.outputSpeed(), 9600u); // as the server's configuration says
    QCOMPARE((tio.c_cflag & CSTOPB) != 0, false);
    port.close();
}

void TestE2eSer2net::lostServerIsADeviceLoss()
{
    Pty pty;
    Ser2net server;
    QVERIFY2(server.start(pty.path), qPrintable(server.output()));
    PortSettings settings;
    settings.Port = server.name("rfc2217");
    NetPort port;
    port.setSettings(settings);
    QSignalSpy ready(&port, &NetPort::becameReady);
    QSignalSpy failed(&port, &ClockPort::failed);
    QVERIFY(port.open());
    QVERIFY(ready.wait(10000));
    server.kill();
    QVERIFY(failed.wait(10000));
    QTest::qWait(100);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toString(),
             QStringLiteral("ReadFile function failed (win error code: %1)").arg(ECONNRESET));
    QVERIFY2(port.errorDetail().startsWith(QStringLiteral("127.0.0.1:%1: ").arg(server.port())),
             qPrintable(port.errorDetail()));
    // The server back on its port: a new open reaches it.
    QVERIFY2(server.start(pty.path), qPrintable(server.output()));
    port.close();
    QVERIFY(port.open());
    QVERIFY(ready.wait(10000));
    port.close();
}

QTEST_GUILESS_MAIN(TestE2eSer2net)
#include "tst_e2e_ser2net.moc"
