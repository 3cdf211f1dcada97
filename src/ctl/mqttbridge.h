// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mqtt/client.h"
#include "mqtt/payloads.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <QTimer>

#include <optional>

namespace zorvex {
class ClockLink;
}

namespace zorvex::ctl {

// The clock on an MQTT broker: what the clock's model reports goes out on the broker, and
// the commands that come in on the four command topics are queued on the link as the
// panel's buttons queue them. It holds no decoders: its owner feeds it the clock's values
// (setValues, infraredPacket, setClockAnswering, setDevice), so it reads one model of the
// clock like every other reader.
//
// On the broker, under <prefix>/<id>: availability (retained online/offline: online while
// connected and the clock answers; offline is the connection's will and goes out before a
// clean end), state (retained JSON, on a change at most once a second and at least every
// 60 s), infrared (one event per packet, not retained), relay_minutes (retained, the on-time
// "ON" uses), and Home Assistant's discovery configs once the clock's identity is known
// (setDevice), again whenever <discovery-prefix>/status says online. After a reconnect only
// what is current goes out.
class MqttBridge : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        mqtt::Topics topics{QStringLiteral("zorvex-clock"), QString(), QStringLiteral("homeassistant")};
        bool discovery = true;
    };

    // The client's will must be the availability topic's "offline" (clientSettings() makes
    // it so). err takes one line per refused command.
    MqttBridge(const Settings &settings, mqtt::Client *client, ClockLink *link,
               QTextStream &err, QObject *parent = nullptr);

    // What the client needs of the bridge's topics: the will and the client id.
    static void prepareClient(mqtt::BrokerSettings &broker, const mqtt::Topics &topics);

    void start();
    // Publishes offline, disconnects; stopped() follows.
    void stop();

    // The clock's current values, as often as they come; published as said above.
    void setValues(const mqtt::StateValues &values);
    void infraredPacket(int address, int command);
    // The link reports replies (the link lamp green), or silence or a lost port.
    void setClockAnswering(bool answering);
    // The clock's identity as discovery shows it; new configs go out when it changed.
    void setDevice(const mqtt::DeviceInfo &device);

    int relayMinutes() const { return m_relayMinutes; }
    static constexpr int StateIntervalMinMs = 1000;
    static constexpr int StateIntervalMaxMs = 60000;

Q_SIGNALS:
    void stopped();

private:
    void connected();
    void message(const QString &topic, const QByteArray &payload, bool retained);
    void refuse(const QString &topic, const QByteArray &payload, const QString &why);
    void publishAvailability();
    void publishDiscovery();
    void publishState();
    void stateChanged();
    void publishRelayMinutes();

    Settings m_settings;
    mqtt::Client *m_client;
    ClockLink *m_link;
    QTextStream &m_err;
    mqtt::StateValues m_values;
    mqtt::DeviceInfo m_device;
    bool m_deviceKnown = false;
    bool m_answering = false;
    std::optional<bool> m_availabilitySent; // on this connection
    int m_relayMinutes = mqtt::RelayMinutesDefault;
    bool m_relayMinutesChosen = false; // set by a command or read back from the broker
    QTimer m_stateDue;      // the next state message, at most once a second
    QTimer m_stateRefresh;  // and at least every 60 s
    QTimer m_minutesDefault; // no on-time retained on the broker: ours goes out
    QElapsedTimer m_sinceState;
};

} // namespace zorvex::ctl
