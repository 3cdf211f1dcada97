// The serial port over a real pseudo-terminal: opening (by path, by symlink, with every kind
// of flow setting), the bytes in both directions, open errors with their error numbers, and
// a vanished peer, which must be reported once and must not flood the event loop.

#include "link/comport.h"

#include <QFile>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using namespace zorvex;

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

} // namespace

Q_DECLARE_METATYPE(zorvex::PortSettings)

class TestComPort : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensAndExchangesBytes_data();
    void opensAndExchangesBytes();
    void opensThroughSymlink();
    void receiveEventCountsWaitingBytes();
    void eventOrder();
    void openErrors_data();
    void openErrors();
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
    QTest::addColumn<PortSettings>("settings");

    auto with = [](auto change) {
        PortSettings s;
        change(s);
        return s;
    };
    QTest::newRow("start values: DTR and RTS inactive") << PortSettings();
    QTest::newRow("DTR and RTS enabled") << with([](PortSettings &s) {
        s.FlowControl.ControlDTR = dtrEnable;
        s.FlowControl.ControlRTS = rtsEnable;
    });
    QTest::newRow("DTR handshake and RTS toggle") << with([](PortSettings &s) {
        s.FlowControl.ControlDTR = dtrHandshake;
        s.FlowControl.ControlRTS = rtsToggle;
        s.FlowControl.OutDSRFlow = true;
    });
    QTest::newRow("hardware flow control")
        << with([](PortSettings &s) { s.setFlowControlName(fcHardware); });
    QTest::newRow("custom rate, 7 data bits, even parity, 2 stop bits")
        << with([](PortSettings &s) {
               s.BaudRate = brCustom;
               s.CustomBaudRate = 250000;
               s.DataBits = dbSeven;
               s.Parity = prEven;
               s.StopBits = sbTwoStopBits;
           });
    QTest::newRow("110 baud, 1.5 stop bits, 5 data bits") << with([](PortSettings &s) {
        s.BaudRate = br110;
        s.StopBits = sbOne5StopBits;
        s.DataBits = dbFive;
    });
}

void TestComPort::opensAndExchangesBytes()
{
    QFETCH(PortSettings, settings);
    Pty pty;
    QVERIFY(pty.isValid());
    settings.Port = pty.slavePath();
    TComPort port;
    port.setSettings(settings);
    QSignalSpy failed(&port, &ClockPort::failed);

    // A pseudo-terminal has no modem lines: setting DTR and RTS fails there, and must not
    // fail the open.
    QVERIFY2(port.open(), qPrintable(port.errorText()));
    QVERIFY(port.connected());
    QCOMPARE(serialOf(port)->error(), QSerialPort::NoError);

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

void TestComPort::openErrors_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing device") << "/dev/nonexistent"
                                    << "Unable to open com port (win error code: 2)";
    QTest::newRow("missing bare name") << "zorvex-no-such-tty"
                                       << "Unable to open com port (win error code: 2)";
    QTest::newRow("empty name") << "" << "Unable to open com port (win error code: 2)";
    QTest::newRow("not a terminal") << "<regular file>"
                                    << "Unable to open com port (win error code: 25)";
}

void TestComPort::openErrors()
{
    QFETCH(QString, portName);
    QFETCH(QString, error);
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
    QCOMPARE(port.errorText(), error);
    QVERIFY(!port.connected());
    QCOMPARE(afterOpen.count(), 0);
    port.close();
    QCOMPARE(afterClose.count(), 0);
    QVERIFY(!port.writeStr("d"));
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
    TComPort port;
    port.setSettings(onPort(pty.slavePath()));
    QVERIFY(port.open());
    QSignalSpy failed(&port, &ClockPort::failed);
    PortSettings s = port.settings();
    s.BaudRate = br115200;
    s.FlowControl.ControlDTR = dtrEnable;
    port.setSettings(s);
    QCOMPARE(port.settings(), s);
    QCOMPARE(serialOf(port)->baudRate(), 115200);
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
