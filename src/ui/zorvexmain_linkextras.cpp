// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The link's extras: the clock set from the computer's clock ("Set clock time on connect"),
// reconnecting when the device returns ("Reconnect automatically"), the traffic monitor, and
// the hooks that hand the link the computer's clock and the port's line time. The decisions
// are the link's and the watcher's; this file forwards clicks and shows what they report.

#include "zorvexmain.h"

#include "formbuilder.h"
#include "trafficwindow.h"

#include "clock/computertime.h"
#include "link/linkoptions.h"
#include "link/timesync.h"
#include "serial/comport.h"
#include "serial/comportidentity.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QPushButton>

namespace zorvex {

void TForm1::createLinkExtras()
{
    m_link->setComputerTime(std::make_shared<ClockComputerTime>());
    m_link->setLineTime([this](int characters) { return lineTimeMs(ComPort1->settings(), characters); });

    auto checkItem = [this](const char *name, const char *caption) {
        QAction *action = Settings1->addAction(tr(caption));
        action->setObjectName(str(name));
        action->setCheckable(true);
        return action;
    };
    Settings1->addSeparator();
    SetClockTimeOnConnect1 = checkItem("SetClockTimeOnConnect1", QT_TR_NOOP("Set clock &time on connect"));
    ReconnectAutomatically1 = checkItem("ReconnectAutomatically1", QT_TR_NOOP("Reconnect &automatically"));

    // Kept in panel.conf (a "Panel" section of the settings file moves there the first time).
    LinkOptions options;
    loadLinkOptions(options, m_panelSettingsPath, m_settingsPath); // unreadable: left off
    SetClockTimeOnConnect1->setChecked(options.setClockTimeOnConnect);
    ReconnectAutomatically1->setChecked(options.reconnectAutomatically);
    m_link->setSetTimeOnConnect(options.setClockTimeOnConnect);

    form::onTriggered(SetClockTimeOnConnect1, this, &TForm1::SetClockTimeOnConnect1Click);
    form::onTriggered(ReconnectAutomatically1, this, &TForm1::ReconnectAutomatically1Click);

    // With the other windows of their own, after the ten tab items and before Refresh.
    const QList<QAction *> viewItems = View1->actions();
    const qsizetype after = viewItems.indexOf(Measurements1);
    TrafficMonitor1 = new QAction(tr("&Traffic monitor..."), View1);
    TrafficMonitor1->setObjectName(str("TrafficMonitor1"));
    View1->insertAction(after >= 0 && after + 1 < viewItems.size() ? viewItems[after + 1] : nullptr,
                        TrafficMonitor1);
    form::onTriggered(TrafficMonitor1, this, &TForm1::TrafficMonitor1Click);

    m_reconnect = new ReconnectWatcher(this);
    m_reconnect->setObjectName(str("ReconnectWatcher"));
    ReconnectWatcher::Probe probe = m_reconnect->probe();
    probe.ports = [] { return presentSerialPorts(); };
    m_reconnect->setProbe(probe);
    connect(m_reconnect, &ReconnectWatcher::returned, this, &TForm1::portReturned);
    // Listing the ports costs some 13 ms: done at an open only when a lost port is to be
    // watched for, and when the item is ticked while the port is open.
    connect(m_port, &ClockPort::afterOpen, this, [this] {
        if (ReconnectAutomatically1->isChecked())
            rememberOpenedIdentity();
    });
    connect(m_port, &ClockPort::failed, this, &TForm1::deviceLost);
    // Open pressed while waiting opens at once (or shows its error) and ends the waiting.
    connect(OpenButton, &QPushButton::clicked, this, [this] {
        stopWaitingForPort();
        ReconnectNote->clear();
    });

    // Right of the five panels: when a port was lost and found again.
    ReconnectNote = new QLabel(StatusBar1);
    ReconnectNote->setObjectName(str("ReconnectNote"));
    StatusBar1->addPermanentWidget(ReconnectNote);
}

void TForm1::showLossError(const QString &text)
{
    showError(text);
    if (m_errorBox && m_errorBox->informativeText().isEmpty())
        m_errorBox->setInformativeText(m_port->errorDetail());
    m_lossBox = m_errorBox;
    m_lostAt = QTime::currentTime();
}

void TForm1::linkOptionChanged()
{
    LinkOptions options;
    options.setClockTimeOnConnect = SetClockTimeOnConnect1->isChecked();
    options.reconnectAutomatically = ReconnectAutomatically1->isChecked();
    storeLinkOptions(options, m_panelSettingsPath); // remembered when the file can be written
}

void TForm1::SetClockTimeOnConnect1Click(QObject *)
{
    m_link->setSetTimeOnConnect(SetClockTimeOnConnect1->isChecked());
    linkOptionChanged();
}

void TForm1::ReconnectAutomatically1Click(QObject *)
{
    if (!ReconnectAutomatically1->isChecked())
        stopWaitingForPort();
    else if (m_port->connected())
        rememberOpenedIdentity();
    linkOptionChanged();
}

void TForm1::rememberOpenedIdentity()
{
    // From the watcher's own list of ports, so that what it compares with is listed alike.
    m_openedIdentity = identityIn(ComPort1->devicePath(), m_reconnect->probe().ports());
}

void TForm1::deviceLost()
{
    if (!ReconnectAutomatically1->isChecked())
        return;
    // portFailed() shows the error and closes the port from a queued call; the waiting starts
    // after that close.
    m_lossPending = true;
    QMetaObject::invokeMethod(this, &TForm1::startWaitingForPort, Qt::QueuedConnection);
}

void TForm1::startWaitingForPort()
{
    if (!m_lossPending || m_port->connected() || !ReconnectAutomatically1->isChecked())
        return;
    m_lossPending = false;
    const QString port = ComPort1->settings().Port;
    m_reconnect->start(ComPort1->devicePath(), m_openedIdentity);
    setStatusText(0, tr("Waiting for ") + port);
}

void TForm1::stopWaitingForPort()
{
    m_lossPending = false;
    if (!m_reconnect->waiting())
        return;
    m_reconnect->stop();
    // Closed, or opened by Open and not read yet: "Connected" comes with the first read.
    setStatusText(0, tr("Not connected"));
}

void TForm1::portReturned(const QString &device)
{
    if (m_port->connected()) {
        m_reconnect->stop();
        return;
    }
    // An adapter back under another name is opened by that name.
    if (device != ComPort1->devicePath()) {
        PortSettings settings = ComPort1->settings();
        settings.Port = device;
        ComPort1->setSettings(settings);
    }
    // As Open does, without an error box: a device that is there but not ready yet (its
    // permissions still being set, say) is tried again at the next look.
    if (!m_port->open()) {
        m_reconnect->openFailed();
        return;
    }
    m_reconnect->stop();
    m_link->clearQueue();
    Communication1->setEnabled(false);
    setStatusText(0, tr("Not connected")); // until the first read says "Connected"
    // The loss's box has said its piece; the status bar keeps the times.
    if (m_lossBox)
        m_lossBox->close();
    ReconnectNote->setText(tr("Port lost at %1, back at %2")
                               .arg(m_lostAt.toString(str("HH:mm:ss")),
                                    QTime::currentTime().toString(str("HH:mm:ss"))));
    ReconnectNote->setToolTip(ComPort1->settings().Port);
}

void TForm1::TrafficMonitor1Click(QObject *)
{
    if (!m_trafficWindow) {
        m_trafficWindow = new TrafficWindow(&m_link->traffic(), this);
        m_trafficWindow->setFont(font());
    }
    m_trafficWindow->show();
    m_trafficWindow->raise();
    m_trafficWindow->activateWindow();
}

} // namespace zorvex
