// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqttbridge.h"

#include "clock/infrared.h"
#include "link/clocklink.h"

#include <QJsonDocument>

namespace zorvex::ctl {

using namespace zorvex::mqtt;

// Joins an MQTT client to the clock's link. Values, availability and the relay's on-time go out as
// retained messages, key presses as passing ones, and messages on the command topics become
// commands queued on the link. The setters keep the newest values even while the broker is away,
// and connected() publishes them afresh. State messages are paced by two timers, one holding the
// shortest gap and one repeating the state when nothing changes; both stop when the connection is
// lost.
MqttBridge::MqttBridge(const Settings &settings, Client *client, ClockLink *link,
                       QTextStream &err, QObject *parent)
    : QObject(parent), m_settings(settings), m_client(client), m_link(link), m_err(err)
{
    m_stateDue.setSingleShot(true);
    connect(&m_stateDue, &QTimer::timeout, this, &MqttBridge::publishState);
    m_stateRefresh.setInterval(StateIntervalMaxMs);
    connect(&m_stateRefresh, &QTimer::timeout, this, &MqttBridge::publishState);
    // The broker sends a retained on-time right after the subscription is granted; when none
    // came in this time, there is none.
    m_minutesDefault.setSingleShot(true);
    m_minutesDefault.setInterval(2000);
    connect(&m_minutesDefault, &QTimer::timeout, this, [this] {
        if (!m_relayMinutesChosen)
            publishRelayMinutes();
    });

    connect(m_client, &Client::connected, this, &MqttBridge::connected);
    connect(m_client, &Client::messageReceived, this, &MqttBridge::message);
    connect(m_client, &Client::retrying, this, [this](const QString &reason, int delayMs) {
        // Forgetting what was sent makes the next connection announce availability again, since
        // the broker may have published the will in the meantime.
        m_availabilitySent.reset();
        m_stateDue.stop();
        m_stateRefresh.stop();
        m_minutesDefault.stop();
        // The division drops the fraction, so a delay of 1500 ms is shown as 1 s.
        m_err << "zorvex-clock-ctl: mqtt: " << m_client->settings().host << ':'
              << m_client->settings().port << ": " << reason << "; again in "
              << delayMs / 1000 << " s\n";
        m_err.flush();
    });
    connect(m_client, &Client::stopped, this, &MqttBridge::stopped);

    const Topics &t = m_settings.topics;
    // The topics are given to the client once, here; connected() does not repeat them.
    for (const QString &topic : t.commandTopics())
        m_client->subscribe(topic);
    m_client->subscribe(t.relayMinutes());
    if (m_settings.discovery)
        m_client->subscribe(t.discoveryStatus());
}

// Must be applied to the settings before the client connects, because MQTT carries the will and
// the client id in the connect packet. The broker publishes the will when the connection breaks
// without a proper disconnect. The id is built from the topics' id so that it stays the same from
// run to run.
void MqttBridge::prepareClient(BrokerSettings &broker, const Topics &topics)
{
    broker.willTopic = topics.availability();
    broker.willPayload = Offline;
    if (broker.clientId.isEmpty())
        broker.clientId = QStringLiteral("zorvex-clock-") + topics.id;
}

void MqttBridge::start()
{
    m_client->start();
}

void MqttBridge::stop()
{
    m_stateDue.stop();
    m_stateRefresh.stop();
    m_client->stop();
}

void MqttBridge::connected()
{
    m_availabilitySent.reset();
    m_err << "zorvex-clock-ctl: mqtt: connected to " << m_client->settings().host << ':'
          << m_client->settings().port << '\n';
    m_err.flush();
    publishAvailability();
    if (m_settings.discovery)
        publishDiscovery();
    publishState();
    // An on-time already chosen is published at once. Otherwise the timer first gives a retained
    // one time to arrive, so that the default does not overwrite it.
    if (m_relayMinutesChosen)
        publishRelayMinutes();
    else
        m_minutesDefault.start();
}

void MqttBridge::setValues(const StateValues &values)
{
    if (values == m_values)
        return;
    m_values = values;
    stateChanged();
}

void MqttBridge::stateChanged()
{
    // While a publish is due, further changes need no timer of their own: publishState() reads
    // m_values when it runs and so sends the newest.
    if (!m_client->isConnected() || m_stateDue.isActive())
        return;
    // Before the first publish the wait is 0. If StateIntervalMinMs were 1000, a change 300 ms
    // after the last publish would wait 700 ms, and one after 1500 ms would go out at once, as
    // max() lifts -500 to 0.
    const qint64 since = m_sinceState.isValid() ? m_sinceState.elapsed() : StateIntervalMinMs;
    m_stateDue.start(int(std::max<qint64>(0, StateIntervalMinMs - since)));
}

void MqttBridge::publishState()
{
    // The refresh timer and connected() also lead here, so a publish still due is cancelled; it
    // would repeat the same state.
    m_stateDue.stop();
    if (!m_client->isConnected())
        return;
    // Nothing read yet: no state rather than one of nulls that would clear the charts.
    if (m_values == StateValues{})
        return;
    // The gap and the refresh are counted from a publish the client accepted. Restarting the
    // refresh makes it fire only after a full StateIntervalMaxMs without one.
    if (m_client->publish(m_settings.topics.state(), stateJson(m_values), true, 0)) {
        m_sinceState.start();
        m_stateRefresh.start();
    }
}

void MqttBridge::infraredPacket(int address, int command)
{
    // Not retained, and not kept while the broker is away: a key press is of its moment.
    m_client->publish(m_settings.topics.infrared(), infraredJson(address, command), false, 0);
}

void MqttBridge::setClockAnswering(bool answering)
{
    if (answering == m_answering)
        return;
    m_answering = answering;
    publishAvailability();
}

void MqttBridge::publishAvailability()
{
    if (!m_client->isConnected())
        return;
    if (m_availabilitySent && *m_availabilitySent == m_answering)
        return;
    // Noted as sent only when the client took it, so a failed publish is tried again at the next
    // call.
    if (m_client->publish(m_settings.topics.availability(), m_answering ? Online : Offline, true))
        m_availabilitySent = m_answering;
}

void MqttBridge::setDevice(const DeviceInfo &device)
{
    // m_deviceKnown lets the first device through even when its fields equal those of an empty
    // DeviceInfo.
    if (m_deviceKnown && device.name == m_device.name && device.model == m_device.model
        && device.swVersion == m_device.swVersion)
        return;
    m_device = device;
    m_deviceKnown = true;
    if (m_settings.discovery)
        publishDiscovery();
}

void MqttBridge::publishDiscovery()
{
    // Not before the clock told who it is: Home Assistant would show a device of no model
    // and no version until the next configs.
    if (!m_client->isConnected() || !m_deviceKnown)
        return;
    for (const DiscoveryConfig &c : discoveryConfigs(m_settings.topics, m_device))
        m_client->publish(c.topic, QJsonDocument(c.config).toJson(QJsonDocument::Compact), true);
}

void MqttBridge::publishRelayMinutes()
{
    m_client->publish(m_settings.topics.relayMinutes(), QByteArray::number(m_relayMinutes), true);
}

void MqttBridge::refuse(const QString &topic, const QByteArray &payload, const QString &why)
{
    m_err << "zorvex-clock-ctl: mqtt: refused \"" << quotedPayload(payload) << "\" on " << topic
          << ": " << why << '\n';
    m_err.flush();
}

void MqttBridge::message(const QString &topic, const QByteArray &payload, bool retained)
{
    const Topics &t = m_settings.topics;
    if (topic == t.discoveryStatus()) {
        // Home Assistant announces itself on this topic when it starts, and the configs are sent
        // again for it.
        if (payload == Online && m_settings.discovery)
            publishDiscovery();
        return;
    }
    if (topic == t.relayMinutes()) {
        // Our own on-time, read back from the broker at the start (or our own message).
        const auto minutes = parseRelayMinutes(payload);
        // The value is not published again from here: this topic is subscribed too, so each echo
        // would cause another. A payload that cannot be parsed leaves the default timer running.
        if (minutes.ok()) {
            m_relayMinutes = *minutes.value;
            m_relayMinutesChosen = true;
            m_minutesDefault.stop();
        }
        return;
    }
    if (!t.commandTopics().contains(topic))
        return;
    // A retained command would run again at every start of the bridge.
    if (retained) {
        // Refused before any parsing, so the rule holds for every command topic.
        refuse(topic, payload, QStringLiteral("a retained command is not taken"));
        return;
    }
    if (topic == t.relaySet()) {
        const auto on = parseRelaySet(payload);
        if (!on.ok())
            return refuse(topic, payload, on.error);
        // The on-time is built into the command now, so a later change applies from the next
        // switch-on.
        m_link->queueCommand(*on.value ? BuildRelayOnCommand(m_relayMinutes)
                                       : BuildRelayOffCommand());
    } else if (topic == t.relayMinutesSet()) {
        const auto minutes = parseRelayMinutes(payload);
        if (!minutes.ok())
            return refuse(topic, payload, minutes.error);
        m_relayMinutes = *minutes.value;
        m_relayMinutesChosen = true;
        m_minutesDefault.stop();
        // Publishing it retained is what lets the next start read it back. Nothing is queued for
        // the clock here.
        publishRelayMinutes();
    } else if (topic == t.timeSyncSet()) {
        const auto press = parseTimeSync(payload);
        if (!press.ok())
            return refuse(topic, payload, press.error);
        // As time sync: each built for the moment it reaches the clock.
        m_link->queueComputerDate();
        m_link->queueComputerTime();
    } else if (topic == t.infraredSend()) {
        const auto packet = parseInfraredSend(payload);
        if (!packet.ok())
            return refuse(topic, payload, packet.error);
        m_link->queueCommand(BuildRc5Command(packet.value->address, packet.value->command));
    }
}

} // namespace zorvex::ctl
