// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The serial port over a real pseudo-terminal: opening (by path, by symlink), the line settings
// as the device holds them after the open (read back from the pty's termios) and as
// QSerialPort holds them where a pty cannot show them, the bytes in both directions, open
// errors with their error numbers and texts, and a vanished peer, which must be reported once
// and must not flood the event loop.

#include "serial/comport.h"
#include "linesettings.h"
#include "unprivileged.h"

#include <QFile>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <utility>

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace zorvex;

namespace {

// The calls of tcdrain() and tcsetattr() this program makes while recording is on, QSerialPort's
// included, in order: "tcdrain", "tcsetattr TCSANOW", ... (both are taken over below and passed
// on to the C library).
struct TermiosCalls
{
    bool recording = false;
    QStringList calls;
};

TermiosCalls &termiosCalls()
{
    static TermiosCalls calls;
    return calls;
}

} // namespace

extern "C" int tcdrain(int fd)
{
    using Real = int (*)(int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "tcdrain"));
    if (termiosCalls().recording)
        termiosCalls().calls += QStringLiteral("tcdrain");
    return real(fd);
}

extern "C" int tcsetattr(int fd, int action, const struct termios *tio) noexcept
{
    using Real = int (*)(int, int, const struct termios *);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "tcsetattr"));
    if (termiosCalls().recording)
        termiosCalls().calls += action == TCSANOW ? QStringLiteral("tcsetattr TCSANOW")
                                                  : QStringLiteral("tcsetattr %1").arg(action);
    return real(fd, action, tio);
}

namespace {

// A pseudo-terminal whose slave side the port opens; the test plays the clock on the master.
class Pty
{
public:
    Pty()
    {
        int slave = -1;
        char name[256] = {};
        if (::openpty(&m_master, &slave, name, nullptr, nullptr) != 0)
            return;
        // The slave end stays open here until the fixture goes, so the pty's number cannot go
        // to another test program running alongside while this one's lock file LCK..pts_N may
        // still stand (QSerialPort closes the device before it removes the lock; TComPort
        // bridges that gap itself, and this keeps the tests clear of it all the same).
        m_slave = slave;
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_slavePath = QString::fromLocal8Bit(name);
    }
    ~Pty()
    {
        closeMaster();
        if (m_slave >= 0)
            ::close(m_slave);
    }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // The termios of the pty as the port left it (one termios per pty, whichever end asks).
    termios attributes() const
    {
        termios tio {};
        ::tcgetattr(m_slave, &tio);
        return tio;
    }
    // The output speed in bits per second, custom speeds included.
    unsigned outputSpeed() const
    {
        termios2 tio {};
        return ::ioctl(m_slave, TCGETS2, &tio) == 0 ? tio.c_ospeed : 0;
    }
    // Sets the flags another program might have left: a port found in this state must still
    // end up as the settings say.
    void setStaleFlags()
    {
        termios tio = attributes();
        tio.c_cflag |= HUPCL | CSTOPB | CRTSCTS | PARODD | CMSPAR;
        tio.c_iflag |= IXON | IXOFF;
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }

    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    bool write(const QByteArray &bytes)
    {
        return ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // What the port has written so far.
    QByteArray read()
    {
        QByteArray got;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        return got;
    }

    // Waits until at least size bytes came out of the port, at most a few seconds.
    QByteArray readAtLeast(qsizetype size)
    {
        QByteArray got;
        (void)QTest::qWaitFor(
            [&] {
                got += read();
                return got.size() >= size;
            },
            5000);
        return got;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

QByteArray everyByte()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

PortSettings onPort(const QString &path)
{
    PortSettings s;
    s.Port = path;
    return s;
}

QSerialPort *serialOf(TComPort &port)
{
    return port.findChild<QSerialPort *>();
}

// Counts the errors of the port's QSerialPort that mean a dead device.
struct FatalErrorCounter
{
    int count = 0;
    QMetaObject::Connection connection;

    FatalErrorCounter(TComPort &port, QObject *context)
    {
        connection = QObject::connect(serialOf(port), &QSerialPort::errorOccurred, context,
                                      [this](QSerialPort::SerialPortError e) {
                                          if (e == QSerialPort::ReadError
                                              || e == QSerialPort::WriteError
                                              || e == QSerialPort::ResourceError)
                                              ++count;
                                      });
    }
    ~FatalErrorCounter() { QObject::disconnect(connection); }
};

QString systemWords(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

using linesettings::Applied;
using linesettings::speedConstant;

class TestComPort : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensAndExchangesBytes_data();
    void opensAndExchangesBytes();
    void opensThroughSymlink();
    void receiveEventCountsWaitingBytes();
    void eventOrder();
    void closeDrainsBeforeTheTermiosGoBack();
    void openErrorDetail_data();
    void openErrorDetail();
    void openErrors_data();
    void openErrors();
    void noRightsToThePort();
    void heldPortIsBusy_data();
    void heldPortIsBusy();
    void vanishedPeerFailsOnce_data();
    void vanishedPeerFailsOnce();
    void failedIsOncePerOpen();
    void writeWhileClosedFails();
    void settingsWhileOpen();
    void destroyedWhileOpenIsQuiet();
};

void TestComPort::opensAndExchangesBytes_data()
{
    // One table for the local port and the port over the network (tst_e2e_ser2net).
    linesettings::addRows();
}

void TestComPort::opensAndExchangesBytes()
{
    QFETCH(PortSettings, settings);
    QFETCH(Applied, applied);
    Pty pty;
    QVERIFY(pty.isValid());
    pty.setStaleFlags();
    settings.Port = pty.slavePath();
    TComPort port;
    port.setSettings(settings);
    QSignalSpy failed(&port, &ClockPort::failed);

    // A pseudo-terminal has no modem lines: setting DTR and RTS fails there, and must not
    // fail the open.
    QVERIFY2(port.open(), qPrintable(port.errorText()));
    QVERIFY(port.connected());
    QCOMPARE(serialOf(port)->error(), QSerialPort::NoError);

    // The device holds the settings.
    const termios tio = pty.attributes();
    QCOMPARE(pty.outputSpeed(), applied.speed);
    QCOMPARE(::cfgetospeed(&tio), speedConstant(applied.speed));
    QCOMPARE((tio.c_cflag & CSTOPB) != 0, applied.cstopb);
    QCOMPARE((tio.c_cflag & CRTSCTS) != 0, applied.crtscts);
    QCOMPARE((tio.c_iflag & IXON) != 0, applied.ixon);
    QCOMPARE((tio.c_iflag & IXOFF) != 0, applied.ixoff);
    QCOMPARE((tio.c_cflag & PARODD) != 0, applied.parodd);
    QCOMPARE((tio.c_cflag & CMSPAR) != 0, applied.cmspar);
    // Closing must not drop DTR and RTS: the last close hangs up only with HUPCL.
    QCOMPARE((tio.c_cflag & HUPCL) != 0, false);
    const TComPort::LineState line = port.lineState();
    QCOMPARE(line.dataBits, applied.dataBits);
    QCOMPARE(line.parity, applied.parity);
    QCOMPARE(line.dtr, applied.dtr);
    QCOMPARE(line.rts, applied.rts);

    // Every byte value goes out exactly as written, nothing added.
    const QByteArray out = QByteArray("p") + "`8000" + "\x7f" "00000000" + everyByte();
    QVERIFY(port.writeStr(out));
    QCOMPARE(pty.readAtLeast(out.size()), out);

    // And comes in exactly as the clock sent it.
    QByteArray in = "T123456\r\n" + everyByte();
    if (settings.flowControlName() == fcSoftware)
        in.replace('\x11', "").replace('\x13', "");
    QByteArray received;
    connect(&port, &ClockPort::rxChar, this, [&](int count) { received += port.readStr(count); });
    QVERIFY(pty.write(in));
    QTRY_COMPARE(received, in);

    QVERIFY(port.connected());
    QCOMPARE(failed.count(), 0);
    port.close();
    QVERIFY(!port.connected());
    // QSerialPort puts back the termios it found, HUPCL too; the port clears it again.
    QCOMPARE((pty.attributes().c_cflag & HUPCL) != 0, false);
}

void TestComPort::opensThroughSymlink()
{
    Pty pty;
    QVERIFY(pty.isValid());
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("zorvex-sim.tty"));
    QVERIFY(QFile::link(pty.slavePath(), link));

    TComPort port;
    port.setSettings(onPort(link));
    QVERIFY2(port.open(), qPrintable(port.errorText()));
    QVERIFY(port.writeStr("w80"));
    QCOMPARE(pty.readAtLeast(3), QByteArray("w80"));
    port.close();
}

void TestComPort::receiveEventCountsWaitingBytes()
{
    Pty pty;
    QVERIFY(pty.isValid());
    TComPort port;
    port.setSettings(onPort(pty.slavePath()));
    QVERIFY(port.open());

    // Without reading in the handler, the count is what is waiting in the input queue.
    QSignalSpy rx(&port, &ClockPort::rxChar);
    QVERIFY(pty.write("D260615\r\n"));
    QVERIFY(rx.wait(5000));
    QCOMPARE(rx.first().first().toInt(), 9);
    QCOMPARE(port.readStr(4), QByteArray("D260"));
    QCOMPARE(port.readStr(100), QByteArray("615\r\n"));
    QCOMPARE(port.readStr(100), QByteArray());
    QCOMPARE(port.readStr(0), QByteArray());
    QCOMPARE(port.readStr(-1), QByteArray());
    port.close();
    QCOMPARE(port.readStr(10), QByteArray());
}

void TestComPort::eventOrder()
{
    Pty pty;
    QVERIFY(pty.isValid());
    TComPort port;
    port.setSettings(onPort(pty.slavePath()));
    QStringList events;
    auto record = [&](const char *name) {
        return [&events, &port, name] {
            events.append(QStringLiteral("%1 %2").arg(QLatin1String(name),
                                                      port.connected() ? "open" : "closed"));
        };
    };
    connect(&port, &ClockPort::afterOpen, this, record("afterOpen"));
    connect(&port, &ClockPort::beforeClose, this, record("beforeClose"));
    connect(&port, &ClockPort::afterClose, this, record("afterClose"));

    QVERIFY(port.open());
    QCOMPARE(events, QStringList{"afterOpen open"}); // inside open()
    QVERIFY(port.open());                           // already open: nothing again
    port.close();
    port.close(); // closed: nothing
    QCOMPARE(events, QStringList({"afterOpen open", "beforeClose open", "afterClose closed"}));
}

// QSerialPort's close puts back the termios it found at the open, at once (TCSANOW): a command
// still on its way out of the UART would go on at those settings. The port waits for its
// output to be sent first.
void TestComPort::closeDrainsBeforeTheTermiosGoBack()
{
    Pty pty;
    QVERIFY(pty.isValid());
    TComPort port;
    port.setSettings(onPort(pty.slavePath()));
    QVERIFY(port.open());
    QVERIFY(port.writeStr("s093015"));
    termiosCalls() = {true, {}};
    port.close();
    const QStringList calls = std::exchange(termiosCalls(), {}).calls;
    QCOMPARE(pty.readAtLeast(7), QByteArray("s093015"));
    QVERIFY2(calls.contains(QStringLiteral("tcsetattr TCSANOW")), qPrintable(calls.join(u',')));
    QCOMPARE(calls.value(0), QStringLiteral("tcdrain"));
}

void TestComPort::openErrorDetail_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<QString>("advice"); // the line after the system's words, if any

    for (const bool commandLine : {false, true}) {
        const char *reader = commandLine ? "command line" : "panel";
        QTest::addRow("EACCES: join dialout (%s)", reader)
            << int(EACCES) << commandLine
            << "Your user may not use this port. Join the dialout group (sudo adduser $USER "
               "dialout, then log in again).";
        QTest::addRow("ENOTTY: the system's words only (%s)", reader) << int(ENOTTY) << commandLine << QString();
        QTest::addRow("EIO: the system's words only (%s)", reader) << int(EIO) << commandLine << QString();
    }
    QTest::newRow("EBUSY: held by another program (panel)")
        << int(EBUSY) << false
        << "Another program holds this port. Close the port there, then open it here again.";
    QTest::newRow("EBUSY: held by another program (command line)")
        << int(EBUSY) << true
        << "Another program holds this port (the panel, or a logger). Close the port there, then "
           "try again.";
    QTest::newRow("ENOENT: no such device (panel)")
        << int(ENOENT) << false
        << "There is no such device. Check that the clock's adapter is plugged in and choose "
           "its port under Settings > Communication.";
    QTest::newRow("ENOENT: no such device (command line)")
        << int(ENOENT) << true
        << "There is no such device. Check that the clock's adapter is plugged in and the "
           "port's name (zorvex-clock-ctl ports lists the ports present).";
}

void TestComPort::openErrorDetail()
{
    QFETCH(int, code);
    QFETCH(bool, commandLine);
    QFETCH(QString, advice);
    QStringList expected{systemWords(code)};
    if (!advice.isEmpty())
        expected.append(advice);
    QCOMPARE(zorvex::openErrorDetail(code, commandLine ? zorvex::OpenAdvice::CommandLine
                                                       : zorvex::OpenAdvice::Panel)
                 .split(QLatin1Char('\n')),
             expected);
    QCOMPARE(zorvex::openErrorDetail(0), QString());
}

void TestComPort::openErrors_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<int>("code");

    QTest::newRow("missing device") << "/dev/nonexistent" << int(ENOENT);
    QTest::newRow("missing bare name") << "zorvex-no-such-tty" << int(ENOENT);
    QTest::newRow("empty name") << "" << int(ENOENT);
    QTest::newRow("not a terminal") << "<regular file>" << int(ENOTTY);
}

void TestComPort::openErrors()
{
    QFETCH(QString, portName);
    QFETCH(int, code);
    QTemporaryDir dir;
    if (portName == QLatin1String("<regular file>")) {
        portName = dir.filePath(QStringLiteral("plain"));
        QFile file(portName);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TComPort port;
    port.setSettings(onPort(portName));
    QSignalSpy afterOpen(&port, &ClockPort::afterOpen);
    QSignalSpy afterClose(&port, &ClockPort::afterClose);
    QVERIFY(!port.open());
    QCOMPARE(port.errorText(),
             QStringLiteral("Unable to open com port (win error code: %1)").arg(code));
    QCOMPARE(port.errorDetail(), zorvex::openErrorDetail(code));
    QVERIFY(!port.connected());
    QCOMPARE(afterOpen.count(), 0);
    port.close();
    QCOMPARE(afterClose.count(), 0);
    QVERIFY(!port.writeStr("d"));
}

void TestComPort::noRightsToThePort()
{
    Pty pty;
    QVERIFY(pty.isValid());
    TComPort port;
    port.setSettings(onPort(pty.slavePath()));
    {
        // The pty is root's, mode 0620 and group tty: nobody may not open it.
        Unprivileged nobody;
        QVERIFY(nobody.ok());
        if (::access(QFile::encodeName(pty.slavePath()).constData(), R_OK | W_OK) == 0)
            QSKIP("this user may use every pty");
        QVERIFY(!port.open());
    }
    QCOMPARE(port.errorText(), QStringLiteral("Unable to open com port (win error code: 13)"));
    QCOMPARE(port.errorDetail(), zorvex::openErrorDetail(EACCES));
    QVERIFY(!port.connected());

    // A later open that works leaves no detail behind.
    QVERIFY2(port.open(), qPrintable(port.errorText()));
    QCOMPARE(port.errorDetail(), QString());
}

void TestComPort::heldPortIsBusy_data()
{
    QTest::addColumn<bool>("throughSymlink");
    QTest::newRow("same path") << false;
    QTest::newRow("symlink to the held port") << true;
}

void TestComPort::heldPortIsBusy()
{
    QFETCH(bool, throughSymlink);
    Pty pty;
    QVERIFY(pty.isValid());
    TComPort holder;
    holder.setSettings(onPort(pty.slavePath()));
    QVERIFY(holder.open());

    QTemporaryDir dir;
    QString path = pty.slavePath();
    if (throughSymlink) {
        path = dir.filePath(QStringLiteral("clock"));
        QVERIFY(QFile::link(pty.slavePath(), path));
    }
    TComPort second;
    second.setSettings(onPort(path));
    QVERIFY(!second.open());
    QCOMPARE(second.errorText(), QStringLiteral("Unable to open com port (win error code: 16)"));
    QCOMPARE(second.errorDetail(), zorvex::openErrorDetail(EBUSY));
    QVERIFY(!second.connected());

    // Free again once the holder lets go.
    holder.close();
    QVERIFY2(second.open(), qPrintable(second.errorText()));
    second.close();
}

void TestComPort::vanishedPeerFailsOnce_data()
{
    QTest::addColumn<bool>("writePending");
    QTest::newRow("peer closed") << false;
    QTest::newRow("peer closed with a write pending") << true;
}

void TestComPort::vanishedPeerFailsOnce()
{
    QFETCH(bool, writePending);
    Pty pty;
    QVERIFY(pty.isValid());
    TComPort port;
    port.setSettings(onPort(pty.slavePath()));
    QVERIFY(port.open());
    FatalErrorCounter fatal(port, this);
    QSignalSpy failed(&port, &ClockPort::failed);
    QSignalSpy beforeClose(&port, &ClockPort::beforeClose);

    pty.closeMaster();
    if (writePending)
        QVERIFY(port.writeStr("d"));
    QVERIFY(failed.wait(5000));
    // Let the event loop run on: a dead device left watched fails on every pass.
    QTest::qWait(300);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(fatal.count, 1);
    QCOMPARE(failed.first().first().toString(),
             QStringLiteral("ReadFile function failed (win error code: 5)"));
    // Below it in the box: which port, and the system's words.
    const QStringList detail = port.errorDetail().split(QLatin1Char('\n'));
    QVERIFY2(detail.size() >= 2, qPrintable(port.errorDetail()));
    QVERIFY2(detail[0].contains(pty.slavePath()), qPrintable(detail[0]));
    QCOMPARE(detail[1], QString::fromLocal8Bit(std::strerror(EIO)));

    // Still connected until the window closes it; writes are refused without a new error.
    QVERIFY(port.connected());
    QCOMPARE(beforeClose.count(), 0);
    QVERIFY(!port.writeStr("t"));
    QCOMPARE(port.errorText(), QStringLiteral("WriteFile function failed (win error code: 5)"));
    QCOMPARE(port.readStr(10), QByteArray());
    QTest::qWait(50);
    QCOMPARE(fatal.count, 1);
    QCOMPARE(failed.count(), 1);

    QSignalSpy afterClose(&port, &ClockPort::afterClose);
    port.close();
    QCOMPARE(beforeClose.count(), 1);
    QCOMPARE(afterClose.count(), 1);
    QVERIFY(!port.connected());
}

void TestComPort::failedIsOncePerOpen()
{
    TComPort port;
    QSignalSpy failed(&port, &ClockPort::failed);
    for (int round = 1; round <= 2; ++round) {
        Pty pty;
        QVERIFY(pty.isValid());
        port.setSettings(onPort(pty.slavePath()));
        QVERIFY2(port.open(), qPrintable(port.errorText()));
        QVERIFY(port.writeStr("p"));
        QCOMPARE(pty.readAtLeast(1), QByteArray("p"));
        pty.closeMaster();
        QTRY_COMPARE(failed.count(), round);
        // The window closes the port from a queued call, never inside failed().
        QMetaObject::invokeMethod(&port, [&port] { port.close(); }, Qt::QueuedConnection);
        QTRY_VERIFY(!port.connected());
    }
    QTest::qWait(50);
    QCOMPARE(failed.count(), 2);
}

void TestComPort::writeWhileClosedFails()
{
    TComPort port;
    QVERIFY(!port.writeStr("d"));
    QVERIFY(port.errorText().startsWith(QLatin1String("WriteFile function failed (win error code: ")));
}

void TestComPort::settingsWhileOpen()
{
    Pty pty;
    QVERIFY(pty.isValid());
    pty.setStaleFlags();
    TComPort port;
    PortSettings s = onPort(pty.slavePath());
    s.Parity = prMark;
    port.setSettings(s);
    QVERIFY(port.open());
    QSignalSpy failed(&port, &ClockPort::failed);
    s.BaudRate = br115200;
    s.Parity = prEven;
    s.StopBits = sbTwoStopBits;
    s.FlowControl.ControlDTR = dtrEnable;
    port.setSettings(s);
    QCOMPARE(port.settings(), s);
    QCOMPARE(serialOf(port)->baudRate(), 115200);
    // Applied to the device at once, stick parity and HUPCL cleared as at the open.
    const termios tio = pty.attributes();
    QCOMPARE(pty.outputSpeed(), 115200u);
    QCOMPARE(tio.c_cflag & (CSTOPB | PARODD | CMSPAR | HUPCL), tcflag_t(CSTOPB));
    QCOMPARE(port.lineState().parity, QSerialPort::EvenParity);
    QVERIFY(port.lineState().dtr);
    QVERIFY(port.connected());
    QVERIFY(port.writeStr("y"));
    QCOMPARE(pty.readAtLeast(1), QByteArray("y"));
    QCOMPARE(failed.count(), 0);
}

void TestComPort::destroyedWhileOpenIsQuiet()
{
    Pty pty;
    QVERIFY(pty.isValid());
    int events = 0;
    {
        TComPort port;
        port.setSettings(onPort(pty.slavePath()));
        QVERIFY(port.open());
        connect(&port, &ClockPort::beforeClose, this, [&] { ++events; });
        connect(&port, &ClockPort::afterClose, this, [&] { ++events; });
    }
    QCOMPARE(events, 0);
    // The device was let go: it opens again.
    TComPort again;
    again.setSettings(onPort(pty.slavePath()));
    QVERIFY2(again.open(), qPrintable(again.errorText()));
}

QTEST_GUILESS_MAIN(TestComPort)
#include "tst_comport.moc"
