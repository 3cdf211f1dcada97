// Reconnecting when the device returns: which device counts as the lost one come back, the
// watcher's looks, and the window's waiting, opened again, ended by Open or by the item.

#include "fakeport.h"
#include "testmain.h"
#include "windowfixture.h"

#include "link/linkoptions.h"
#include "link/reconnect.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace zorvex;

namespace {

SerialIdentity usb(const char *location, const char *serial, quint16 vendor = 0x0403, quint16 product = 0x6001)
{
    SerialIdentity id;
    id.location = QString::fromLatin1(location);
    id.serialNumber = QString::fromLatin1(serial);
    id.vendorId = vendor;
    id.productId = product;
    id.hasIds = true;
    return id;
}

SerialIdentity plain(const char *location)
{
    SerialIdentity id;
    id.location = QString::fromLatin1(location);
    return id;
}

// A probe the test answers.
struct FakeDevices
{
    QSet<QString> paths;
    QList<SerialIdentity> ports;
    int portScans = 0;
    qint64 stamp = 1; // changes when a device comes or goes

    ReconnectWatcher::Probe probe()
    {
        return {[this](const QString &path) { return paths.contains(path); },
                [this] {
                    ++portScans;
                    return ports;
                },
                [this] { return stamp; }};
    }
};

} // namespace

Q_DECLARE_METATYPE(SerialIdentity)

class TestReconnect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void returnedDevice_data();
    void returnedDevice();
    void watcherLooksUntilStopped();
    void windowOffChangesNothing();
    void windowWaitsAndReopens();
    void windowOpenOrItemEndsTheWaiting();
};

void TestReconnect::returnedDevice_data()
{
    QTest::addColumn<bool>("pathPresent");
    QTest::addColumn<SerialIdentity>("lost");
    QTest::addColumn<QList<SerialIdentity>>("present");
    QTest::addColumn<QString>("device");
    const QString path = QStringLiteral("/dev/ttyUSB0");
    QTest::newRow("same path back") << true << usb("/dev/ttyUSB0", "A1") << QList<SerialIdentity>{} << path;
    QTest::newRow("pty back") << true << plain("/dev/pts/4") << QList<SerialIdentity>{} << path;
    QTest::newRow("same adapter, other name")
        << false << usb("/dev/ttyUSB0", "A1") << QList<SerialIdentity>{usb("/dev/ttyS0", ""), usb("/dev/ttyUSB1", "A1")}
        << QStringLiteral("/dev/ttyUSB1");
    QTest::newRow("another adapter") << false << usb("/dev/ttyUSB0", "A1")
                                     << QList<SerialIdentity>{usb("/dev/ttyUSB1", "B2")} << QString();
    QTest::newRow("same serial, other product")
        << false << usb("/dev/ttyUSB0", "A1") << QList<SerialIdentity>{usb("/dev/ttyUSB1", "A1", 0x0403, 0x6015)}
        << QString();
    QTest::newRow("no serial number: only the path")
        << false << usb("/dev/ttyUSB0", "") << QList<SerialIdentity>{usb("/dev/ttyUSB1", "")} << QString();
    QTest::newRow("pty gone") << false << plain("/dev/pts/4") << QList<SerialIdentity>{plain("/dev/pts/5")} << QString();
}

void TestReconnect::returnedDevice()
{
    QFETCH(bool, pathPresent);
    QFETCH(SerialIdentity, lost);
    QFETCH(QList<SerialIdentity>, present);
    QFETCH(QString, device);
    QCOMPARE(zorvex::returnedDevice(QStringLiteral("/dev/ttyUSB0"), pathPresent, lost, present), device);
}

void TestReconnect::watcherLooksUntilStopped()
{
    FakeDevices devices;
    ReconnectWatcher watcher;
    watcher.setProbe(devices.probe());
    QSignalSpy returned(&watcher, &ReconnectWatcher::returned);
    QVERIFY(ReconnectWatcher::kIntervalMs >= 500);

    // A pty: only its path is looked at.
    watcher.start(QStringLiteral("/tmp/clock"), plain("/dev/pts/4"));
    QVERIFY(watcher.waiting());
    watcher.check();
    QCOMPARE(returned.count(), 0);
    QCOMPARE(devices.portScans, 0);
    devices.paths.insert(QStringLiteral("/tmp/clock"));
    watcher.check();
    QCOMPARE(returned.count(), 1);
    QCOMPARE(returned.takeFirst().at(0).toString(), QStringLiteral("/tmp/clock"));

    // An adapter: the ports are listed while its path is missing.
    devices.paths.clear();
    watcher.start(QStringLiteral("/dev/ttyUSB0"), usb("/dev/ttyUSB0", "A1"));
    watcher.check();
    QCOMPARE(devices.portScans, 1);
    watcher.check(); // nothing came or went: not listed again
    QCOMPARE(devices.portScans, 1);
    devices.ports = {usb("/dev/ttyUSB3", "A1")};
    ++devices.stamp;
    watcher.check();
    QCOMPARE(devices.portScans, 2);
    QCOMPARE(returned.takeFirst().at(0).toString(), QStringLiteral("/dev/ttyUSB3"));

    watcher.stop();
    QVERIFY(!watcher.waiting());
    ++devices.stamp;
    watcher.check();
    QCOMPARE(returned.count(), 0);
    QCOMPARE(devices.portScans, 2);
}

void TestReconnect::windowOffChangesNothing()
{
    WindowFixture f;
    QVERIFY(!f->ReconnectAutomatically1->isChecked());
    f.clickOpen();
    f.port().fail(QStringLiteral("ReadFile function failed (win error code: 5)"));
    f.runQueued();
    QVERIFY(!f.port().connected());
    QVERIFY(!f->reconnectWatcher()->waiting());
    QCOMPARE(f->statusText(0), QStringLiteral("Not connected"));
}

void TestReconnect::windowWaitsAndReopens()
{
    WindowFixture f;
    FakeDevices devices;
    f->reconnectWatcher()->setProbe(devices.probe());
    f->ReconnectAutomatically1->trigger();
    QVERIFY(f->ReconnectAutomatically1->isChecked());
    LinkOptions options;
    QVERIFY(loadLinkOptions(options, f.panelSettingsPath(), f.settingsPath()));
    QVERIFY(options.reconnectAutomatically); // remembered

    f.clickOpen();
    f.tick();
    f.reply("PZorvex");
    f.tick();
    QVERIFY(!f->link().commands().isEmpty()); // the re-read is pending
    f.port().fail(QStringLiteral("ReadFile function failed (win error code: 5)"));
    f.runQueued();
    // The error as always, the port closed as always, then the waiting.
    QCOMPARE(f.errorBoxes().size(), 1);
    QVERIFY(!f.port().connected());
    QVERIFY(f->reconnectWatcher()->waiting());
    QCOMPARE(f->reconnectWatcher()->path(), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(f->statusText(0), QStringLiteral("Waiting for COM1"));
    f->reconnectWatcher()->check();
    QVERIFY(!f.port().connected());

    devices.paths.insert(QStringLiteral("/dev/ttyS0"));
    f.port().setFailOpen(true); // there, but not ready yet: no error box, tried again later
    f->reconnectWatcher()->check();
    QVERIFY(!f.port().connected());
    QCOMPARE(f.errorBoxes().size(), 1);
    QVERIFY(f->reconnectWatcher()->waiting());
    f.port().setFailOpen(false);
    f->reconnectWatcher()->check();
    QVERIFY(f.port().connected());
    QVERIFY(!f->reconnectWatcher()->waiting());
    QVERIFY(f->link().commands().isEmpty());
    QCOMPARE(f->OpenButton->text(), QStringLiteral("Close"));
    // The first read starts again.
    QCOMPARE(f.tick(), QByteArray("p"));
}

void TestReconnect::windowOpenOrItemEndsTheWaiting()
{
    WindowFixture f;
    FakeDevices devices;
    f->reconnectWatcher()->setProbe(devices.probe());
    f->ReconnectAutomatically1->trigger();
    auto lose = [&f] {
        f.port().fail(QStringLiteral("ReadFile function failed (win error code: 5)"));
        f.runQueued();
        f.closeBoxes();
        QVERIFY(f->reconnectWatcher()->waiting());
    };

    // Open pressed while waiting: it opens at once and the waiting ends.
    f.clickOpen();
    lose();
    f.clickOpen();
    QVERIFY(f.port().connected());
    QVERIFY(!f->reconnectWatcher()->waiting());

    // Open that fails shows the open error and ends the waiting as well.
    lose();
    f.port().setFailOpen(true);
    f.clickOpen();
    QCOMPARE(f.errorBoxes().size(), 1);
    QVERIFY(!f->reconnectWatcher()->waiting());
    QCOMPARE(f->statusText(0), QStringLiteral("Not connected"));
    f.closeBoxes();
    f.port().setFailOpen(false);

    // Unticking the item ends it.
    f.clickOpen();
    lose();
    f->ReconnectAutomatically1->trigger();
    QVERIFY(!f->reconnectWatcher()->waiting());
    QCOMPARE(f->statusText(0), QStringLiteral("Not connected"));
    devices.paths.insert(QStringLiteral("/dev/ttyS0"));
    f->reconnectWatcher()->check();
    QVERIFY(!f.port().connected());
}

ZORVEX_TEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
