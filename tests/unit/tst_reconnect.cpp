// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reconnecting when the device returns: which device counts as the lost one come back, the
// watcher's looks, and the window's waiting, opened again, ended by Open or by the item.

#include "fakeport.h"
#include "testmain.h"
#include "windowfixture.h"

#include "link/linkoptions.h"
#include "link/reconnect.h"
#include "serial/comport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

using namespace zorvex;

namespace {

// The default vendor and product are the same for every adapter, so rows differ by location and
// serial number unless they pass other ids.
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

// hasIds is not set here, which is how the tests describe a port without USB data, such as a
// pseudo-terminal.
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
    QHash<QString, qint64> links; // linkStamp() of the paths that are links

    ReconnectWatcher::Probe probe()
    {
        return {[this](const QString &path) { return paths.contains(path); },
                [this] {
                    ++portScans;
                    return ports;
                },
                [this] { return stamp; },
                [](const QString &path) { return path; },
                [this](const QString &path) { return links.value(path); }};
    }
};

} // namespace

// Declaring the element type is enough for the "present" column as well: Qt registers QList of a
// declared type by itself.
Q_DECLARE_METATYPE(SerialIdentity)

class TestReconnect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void returnedDevice_data();
    void returnedDevice();
    void watcherLooksUntilStopped();
    void watcherTakesAPtyLinkOnlyMadeAnew();
    void watcherTriesANetworkServer();
    void windowOffChangesNothing();
    void windowWaitsAndReopens();
    void windowOpenOrItemEndsTheWaiting();
    void windowTakesTheLostAdapterOnly();
    void windowRetriesAFailedOpenAtTheNextLook();
    void windowLossBoxTellsThePortAndGoesWhenItIsBack();
    void windowWaitingTextFits_data();
    void windowWaitingTextFits();
    void windowKeepsAPortChosenWhileWaiting_data();
    void windowKeepsAPortChosenWhileWaiting();
};

void TestReconnect::returnedDevice_data()
{
    // The lost port's path is /dev/ttyUSB0; atPath is the device it leads to now ("" missing).
    QTest::addColumn<QString>("atPath");
    QTest::addColumn<SerialIdentity>("lost");
    QTest::addColumn<QList<SerialIdentity>>("present");
    QTest::addColumn<QString>("device");
    const QString path = QStringLiteral("/dev/ttyUSB0");
    const QString none;
    using Ports = QList<SerialIdentity>;
    QTest::newRow("same adapter, same path") << path << usb("/dev/ttyUSB0", "A1")
                                             << Ports{usb("/dev/ttyUSB0", "A1")} << path;
    QTest::newRow("same adapter through a link")
        << QStringLiteral("/dev/ttyUSB2") << usb("/dev/ttyUSB2", "A1") << Ports{usb("/dev/ttyUSB2", "A1")} << path;
    QTest::newRow("another adapter on the path")
        << path << usb("/dev/ttyUSB0", "A1") << Ports{usb("/dev/ttyUSB0", "B2")} << none;
    QTest::newRow("another adapter on the path, ours under another name")
        << path << usb("/dev/ttyUSB0", "A1") << Ports{usb("/dev/ttyUSB0", "B2"), usb("/dev/ttyUSB1", "A1")}
        << QStringLiteral("/dev/ttyUSB1");
    QTest::newRow("path there, not listed yet") << path << usb("/dev/ttyUSB0", "A1") << Ports{} << none;
    QTest::newRow("pty back") << path << plain("/dev/pts/4") << Ports{} << path;
    QTest::newRow("plain UART back beside an adapter")
        << path << plain("/dev/ttyUSB0") << Ports{usb("/dev/ttyUSB0", "B2")} << path;
    QTest::newRow("same adapter, other name")
        << none << usb("/dev/ttyUSB0", "A1") << Ports{usb("/dev/ttyS0", ""), usb("/dev/ttyUSB1", "A1")}
        << QStringLiteral("/dev/ttyUSB1");
    QTest::newRow("another adapter") << none << usb("/dev/ttyUSB0", "A1") << Ports{usb("/dev/ttyUSB1", "B2")} << none;
    QTest::newRow("same serial, other product")
        << none << usb("/dev/ttyUSB0", "A1") << Ports{usb("/dev/ttyUSB1", "A1", 0x0403, 0x6015)} << none;
    QTest::newRow("no serial number: only the path")
        << none << usb("/dev/ttyUSB0", "") << Ports{usb("/dev/ttyUSB1", "")} << none;
    QTest::newRow("pty gone") << none << plain("/dev/pts/4") << Ports{plain("/dev/pts/5")} << none;
}

void TestReconnect::returnedDevice()
{
    QFETCH(QString, atPath);
    QFETCH(SerialIdentity, lost);
    QFETCH(QList<SerialIdentity>, present);
    QFETCH(QString, device);
    QCOMPARE(zorvex::returnedDevice(QStringLiteral("/dev/ttyUSB0"), atPath, lost, present), device);
}

// Calls check() directly and never enters the event loop, so the watcher's own timer has no part
// in the counts and the test does not wait.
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
    // An identity without ids could not be recognised in a list, so the ports are not listed for
    // it.
    QCOMPARE(devices.portScans, 0);
    devices.paths.insert(QStringLiteral("/tmp/clock"));
    watcher.check();
    QCOMPARE(returned.count(), 1);
    QCOMPARE(returned.takeFirst().at(0).toString(), QStringLiteral("/tmp/clock"));

    // An adapter: the ports are listed while its path is missing.
    devices.paths.clear();
    watcher.start(QStringLiteral("/dev/ttyUSB0"), usb("/dev/ttyUSB0", "A1"));
    watcher.check();
    // The first look after start() lists the ports whatever the stamp is; later looks list them
    // only when the stamp has changed.
    QCOMPARE(devices.portScans, 1);
    watcher.check(); // nothing came or went: not listed again
    QCOMPARE(devices.portScans, 1);
    // The new port list and the new stamp belong together: with the stamp unchanged the watcher
    // would skip the listing and not see the adapter.
    devices.ports = {usb("/dev/ttyUSB3", "A1")};
    ++devices.stamp;
    watcher.check();
    QCOMPARE(devices.portScans, 2);
    // takeFirst() also empties the spy, which the count of 0 at the end relies on.
    QCOMPARE(returned.takeFirst().at(0).toString(), QStringLiteral("/dev/ttyUSB3"));

    watcher.stop();
    QVERIFY(!watcher.waiting());
    // The stamp moves on so that an unchanged stamp cannot be the reason for the missing scan;
    // only stop() can.
    ++devices.stamp;
    watcher.check();
    QCOMPARE(returned.count(), 0);
    QCOMPARE(devices.portScans, 2);
}

void TestReconnect::watcherTakesAPtyLinkOnlyMadeAnew()
{
    // The simulator's link to its pty outlives it; the pty's number goes to whichever program
    // asks for a pty next.
    FakeDevices devices;
    ReconnectWatcher watcher;
    watcher.setProbe(devices.probe());
    QSignalSpy returned(&watcher, &ReconnectWatcher::returned);
    const QString link = QStringLiteral("/tmp/sim/zorvex-sim.tty");
    SerialIdentity lost = plain("/dev/pts/4");
    lost.linkStamp = 7;
    watcher.start(link, lost);
    devices.paths.insert(link); // the old link leads to another program's /dev/pts/4
    devices.links[link] = 7;
    watcher.check();
    QCOMPARE(returned.count(), 0);
    devices.links[link] = 8; // the simulator started again made its link anew
    watcher.check();
    QCOMPARE(returned.count(), 1);
    QCOMPARE(returned.first().at(0).toString(), link);
}

// With the item unticked, as it is at the start, a lost port just closes: no waiting and the usual
// status text.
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
    // Expects an open port and a ticked item. It closes the error box of the loss, so that a later
    // count of boxes covers only what happens after it.
    auto lose = [&f] {
        f.port().fail(QStringLiteral("ReadFile function failed (win error code: 5)"));
        f.runQueued();
        f.closeBoxes();
        QVERIFY(f->reconnectWatcher()->waiting());
    };

    // Open pressed while waiting: it opens at once and the waiting ends.
    f.clickOpen();
    lose();
    // No path is present in the fake devices here, so the watcher could not have reopened the
    // port; the connection comes from the button.
    f.clickOpen();
    QVERIFY(f.port().connected());
    QVERIFY(!f->reconnectWatcher()->waiting());

    // Open that fails shows the open error and ends the waiting as well.
    lose();
    f.port().setFailOpen(true);
    f.clickOpen();
    // Unlike a failed try by the watcher, which stays silent and keeps waiting, a failed Open by
    // the user shows its error and ends the waiting.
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
    // The device is back, so a watcher still waiting would reopen the port on this look.
    devices.paths.insert(QStringLiteral("/dev/ttyS0"));
    f->reconnectWatcher()->check();
    QVERIFY(!f.port().connected());
}

namespace {

// The window over the fake port, its port /dev/ttyUSB0, an FTDI adapter with serial number A1
// as the watcher's port list has it, "Reconnect automatically" ticked; opened, then lost.
struct LostAdapter
{
    WindowFixture f;
    FakeDevices devices;

    LostAdapter()
    {
        f->reconnectWatcher()->setProbe(devices.probe());
        PortSettings settings = f->ComPort1->settings();
        settings.Port = QStringLiteral("/dev/ttyUSB0");
        f->ComPort1->setSettings(settings);
        devices.paths = {QStringLiteral("/dev/ttyUSB0")};
        devices.ports = {usb("/dev/ttyUSB0", "A1")};
        f->ReconnectAutomatically1->trigger();
        f.clickOpen();
    }
    bool lose()
    {
        f.port().fail(QStringLiteral("ReadFile function failed (win error code: 5)"));
        f.runQueued();
        f.closeBoxes();
        devices.paths.clear();
        devices.ports.clear();
        ++devices.stamp;
        return !f.port().connected() && f->reconnectWatcher()->waiting();
    }
    QString port() { return f->ComPort1->settings().Port; }
};

} // namespace

void TestReconnect::windowTakesTheLostAdapterOnly()
{
    LostAdapter a;
    QVERIFY(a.lose());
    a.f->reconnectWatcher()->check();

    // Another adapter plugged in takes the old name: not the clock's, left alone.
    a.devices.paths = {QStringLiteral("/dev/ttyUSB0")};
    a.devices.ports = {usb("/dev/ttyUSB0", "B2")};
    ++a.devices.stamp;
    a.f->reconnectWatcher()->check();
    QVERIFY2(!a.f.port().connected(), qPrintable(a.port()));
    QVERIFY(a.f->reconnectWatcher()->waiting());

    // The clock's adapter comes back beside it, as ttyUSB1: that one is opened.
    a.devices.paths.insert(QStringLiteral("/dev/ttyUSB1"));
    a.devices.ports.append(usb("/dev/ttyUSB1", "A1"));
    ++a.devices.stamp;
    a.f->reconnectWatcher()->check();
    QVERIFY(a.f.port().connected());
    QCOMPARE(a.port(), QStringLiteral("/dev/ttyUSB1"));
    QVERIFY(!a.f->reconnectWatcher()->waiting());
}

void TestReconnect::windowRetriesAFailedOpenAtTheNextLook()
{
    // Back under another name, the first open fails (udev still setting the device's group).
    LostAdapter a;
    QVERIFY(a.lose());
    a.devices.paths = {QStringLiteral("/dev/ttyUSB1")};
    a.devices.ports = {usb("/dev/ttyUSB1", "A1")};
    ++a.devices.stamp;
    a.f.port().setFailOpen(true);
    a.f->reconnectWatcher()->check();
    QVERIFY(!a.f.port().connected());
    const int scans = a.devices.portScans;
    QVERIFY(a.f.errorBoxes().isEmpty());

    // Nothing came or went in /dev since, and the next look tries it all the same, from a
    // new list of the ports.
    a.f.port().setFailOpen(false);
    a.f->reconnectWatcher()->check();
    QVERIFY(a.f.port().connected());
    QCOMPARE(a.port(), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(a.devices.portScans, scans + 2); // the look's list, and the open's for the identity
}

void TestReconnect::windowKeepsAPortChosenWhileWaiting_data()
{
    QTest::addColumn<QString>("chosen"); // empty: Cancel
    QTest::newRow("another port") << QStringLiteral("/dev/ttyUSB7");
    QTest::newRow("cancelled") << QString();
}

void TestReconnect::windowKeepsAPortChosenWhileWaiting()
{
    QFETCH(QString, chosen);
    WindowFixture f;
    FakeDevices devices;
    f->reconnectWatcher()->setProbe(devices.probe());
    f->ReconnectAutomatically1->trigger();
    f.clickOpen();
    f.port().fail(QStringLiteral("ReadFile function failed (win error code: 5)"));
    f.runQueued();
    f.closeBoxes();
    QVERIFY(f->reconnectWatcher()->waiting());
    QVERIFY(f->Communication1->isEnabled());

    bool sawDialog = false;
    QTimer::singleShot(0, f.operator->(), [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        auto *list = dialog ? dialog->findChild<QComboBox *>(QStringLiteral("PortComboBox")) : nullptr;
        sawDialog = list != nullptr;
        if (!list) {
            if (dialog)
                dialog->close();
            return;
        }
        // The old device is back while the dialog is up.
        devices.paths.insert(QStringLiteral("/dev/ttyS0"));
        f->reconnectWatcher()->check();
        if (chosen.isEmpty()) {
            dialog->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
            return;
        }
        list->addItem(chosen);
        list->setCurrentText(chosen);
        dialog->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
    });
    f->Communication1->trigger();
    QVERIFY(sawDialog);
    QVERIFY(!f.port().connected()); // not opened under the dialog

    f->reconnectWatcher()->check();
    if (chosen.isEmpty()) {
        // Nothing chosen: the waiting goes on and finds the port.
        QVERIFY(f.port().connected());
        QCOMPARE(f->ComPort1->settings().Port, QStringLiteral("COM1"));
        return;
    }
    QCOMPARE(f->ComPort1->settings().Port, chosen);
    QVERIFY(!f->reconnectWatcher()->waiting());
    QVERIFY(!f.port().connected());
    QCOMPARE(f->statusText(0), QStringLiteral("Not connected"));
}

void TestReconnect::windowLossBoxTellsThePortAndGoesWhenItIsBack()
{
    WindowFixture f;
    FakeDevices devices;
    f->reconnectWatcher()->setProbe(devices.probe());
    f->ReconnectAutomatically1->trigger();
    f.clickOpen();
    const QString detail = QStringLiteral("Port COM1 (/dev/ttyS0)\nInput/output error");
    f.port().fail(QStringLiteral("ReadFile function failed (win error code: 5)"), detail);
    f.runQueued();
    QCOMPARE(f.errorBoxes().size(), 1);
    QMessageBox *box = f.errorBoxes().first();
    QCOMPARE(box->text(), QStringLiteral("ReadFile function failed (win error code: 5)"));
    QCOMPARE(box->informativeText(), detail);
    auto *note = f->findChild<QLabel *>(QStringLiteral("ReconnectNote"));
    QVERIFY(note);
    QVERIFY(note->text().isEmpty());

    // Back while the box is up: the box goes, the status bar says what happened.
    devices.paths.insert(QStringLiteral("/dev/ttyS0"));
    f->reconnectWatcher()->check();
    QVERIFY(f.port().connected());
    QVERIFY(f.errorBoxes().isEmpty());
    static const QRegularExpression said(QStringLiteral("^Port lost at \\d\\d:\\d\\d:\\d\\d, back at \\d\\d:\\d\\d:\\d\\d$"));
    QVERIFY2(said.match(note->text()).hasMatch(), qPrintable(note->text()));

    // Without the item the box stays until it is closed.
    f->ReconnectAutomatically1->trigger();
    f.port().fail(QStringLiteral("ReadFile function failed (win error code: 5)"), detail);
    f.runQueued();
    QCOMPARE(f.errorBoxes().size(), 1);
    f.clickOpen();
    QVERIFY(f.port().connected());
    QCOMPARE(f.errorBoxes().size(), 1);
}

void TestReconnect::windowWaitingTextFits_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("COM1") << QStringLiteral("COM1");
    QTest::newRow("simulator's link") << QStringLiteral("/tmp/zorvex-sim-Ab12Cd/zorvex-sim.tty");
    QTest::newRow("by-id") << QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
}

void TestReconnect::windowWaitingTextFits()
{
    QFETCH(QString, port);
    WindowFixture f;
    FakeDevices devices;
    f->reconnectWatcher()->setProbe(devices.probe());
    PortSettings settings = f->ComPort1->settings();
    settings.Port = port;
    f->ComPort1->setSettings(settings);
    f->resize(1200, f->height());
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.operator->()));
    f->ReconnectAutomatically1->trigger();
    f.clickOpen();
    f.port().fail(QStringLiteral("ReadFile function failed (win error code: 5)"));
    f.runQueued();
    f.closeBoxes();
    QVERIFY(f->reconnectWatcher()->waiting());
    const QString text = QStringLiteral("Waiting for ") + port;
    QCOMPARE(f->statusText(0), text);
    QLabel *panel = f->statusPanel(0);
    QCoreApplication::processEvents(); // the status bar's layout
    // What the panel shows fits it, and the whole text is there to read.
    const int shown = panel->fontMetrics().horizontalAdvance(panel->text());
    QVERIFY2(shown <= panel->contentsRect().width() - 2 * panel->indent() + 1,
             qPrintable(QStringLiteral("%1 px of text in %2 px: %3").arg(shown).arg(panel->contentsRect().width()).arg(panel->text())));
    QVERIFY2(panel->text() == text || panel->toolTip() == text, qPrintable(panel->text()));
    // The panels after it stay on the window.
    QLabel *last = f->statusPanel(4);
    QVERIFY(last->geometry().right() <= f->statusBar()->width());

    // Connected again, the panel is as it was.
    devices.paths.insert(f->ComPort1->devicePath());
    f->reconnectWatcher()->check();
    QVERIFY(f.port().connected());
    QCOMPARE(f->statusText(0), QStringLiteral("Not connected")); // until the first read ends
    QCOMPARE(panel->width(), 100);
    QVERIFY(panel->toolTip().isEmpty());
}

void TestReconnect::watcherTriesANetworkServer()
{
    // A port served over the network is back when its server takes a connection; until then
    // each look is one connection tried, never two at once.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    server.close(); // nobody listens: refused
    const QString name = QStringLiteral("rfc2217://127.0.0.1:%1").arg(port);
    ReconnectWatcher watcher;
    QSignalSpy returned(&watcher, &ReconnectWatcher::returned);
    watcher.start(name, SerialIdentity());
    QTest::qWait(3 * ReconnectWatcher::kIntervalMs);
    QCOMPARE(returned.size(), 0);
    int accepted = 0;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            ++accepted;
            s->deleteLater();
        }
    });
    QVERIFY(server.listen(QHostAddress::LocalHost, port));
    QVERIFY(returned.wait(5000));
    QCOMPARE(returned.at(0).at(0).toString(), name);
    watcher.stop();
}

ZORVEX_TEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
