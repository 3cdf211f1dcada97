// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/portsettings.h"
#include "link/reconnect.h"
#include "mqttoptions.h"
#include "mqtt/brokersettings.h"
#include "mqtt/payloads.h"

#include <QObject>
#include <QString>
#include <QTextStream>
#include <QTimer>

#include <memory>
#include <optional>

namespace zorvex {
class ClockLink;
class ClockModel;
struct ClockIdentity;
class TComPort;
namespace mqtt {
class Client;
}
}

namespace zorvex::ctl {

class MqttBridge;

// The options checked and the broker's settings made of them (the password read from its
// file), or the reason they do not do (a usage error, or a file: status says which).
struct MqttSetup
{
    std::optional<mqtt::BrokerSettings> broker;
    QString error;
    int status = 0;   // ExitUsage or ExitFile with error
    QString warning;  // the password file may be read by others
};
MqttSetup mqttSetup(const MqttOptions &options);

// The clock's id from its identity (no --id, no USB serial number): "clock-" and 8
// hexadecimal digits of a hash of the identity's key.
QString clockIdOf(const ClockIdentity &identity);

// A prefix of topics: not empty, no wildcard, no leading or trailing '/'. Empty when good.
QString topicPrefixProblem(const QString &prefix);

// zorvex-clock-ctl mqtt: the clock's link running as the panel's (the poll, the re-read when
// replies come back, the port watched for its return after a loss), its model read by the
// bridge, the bridge connected to the broker. Runs until interrupt(); finished(status)
// follows.
class MqttCommand : public QObject
{
    Q_OBJECT
public:
    MqttCommand(const PortSettings &port, const MqttOptions &options, mqtt::BrokerSettings broker,
                QTextStream &err, QObject *parent = nullptr);
    ~MqttCommand() override;

    // Opens the port (finished(ExitPort) when it cannot be) and starts; the broker is
    // connected once the clock's id is known: at once with --id or a USB adapter's serial
    // number, else after the clock told its identity.
    void start();
    // SIGINT or SIGTERM: offline published, exit status 0.
    void interrupt();

Q_SIGNALS:
    void finished(int status);

private:
    void startBridge(const QString &id, const QString &source);
    // The bridge fed from the model (once the bridge is there).
    void bindModel();
    // What the link needs done on the model's replies, and the DCF77 state asked for.
    void bindLink();
    void portLost(const QString &text);
    void portReturned(const QString &device);
    void finish(int status);

    PortSettings m_portSettings;
    MqttOptions m_options;
    mqtt::BrokerSettings m_broker;
    QTextStream &m_err;
    std::unique_ptr<TComPort> m_port;
    ClockLink *m_link = nullptr;
    ClockModel *m_model = nullptr;
    mqtt::Client *m_client = nullptr;
    MqttBridge *m_bridge = nullptr;
    ReconnectWatcher m_watcher;
    SerialIdentity m_identity;
    QTimer m_tick;
    QTimer m_dcfPoll;
    bool m_dcfAsked = false;
    QString m_id;
    bool m_stopping = false;
    bool m_done = false;
};

} // namespace zorvex::ctl
