// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// What the MQTT bridge says on the broker and what it accepts there, as plain functions: the
// topic names under <prefix>/<id>, the state and infrared messages, the parsers of the
// command payloads, and Home Assistant's discovery configs. No broker, no clock: each takes
// values and gives bytes, or takes bytes and gives a value or the reason it refused them.
namespace zorvex::mqtt {

// The clock's name in topics, client ids and Home Assistant's ids: letters, digits, '_' and
// '-' (Home Assistant's node id allows no more); every other character becomes '_'. Empty
// stays empty.
QString sanitizedId(const QString &id);

// The topics of one clock. base is <prefix>/<id>.
struct Topics
{
    Topics(const QString &prefix, const QString &id, const QString &discoveryPrefix);

    QString id;
    QString base;
    QString discoveryPrefix;
    QString availability() const { return base + QStringLiteral("/availability"); }
    QString state() const { return base + QStringLiteral("/state"); }
    QString infrared() const { return base + QStringLiteral("/infrared"); }
    QString relaySet() const { return base + QStringLiteral("/relay/set"); }
    QString relayMinutes() const { return base + QStringLiteral("/relay_minutes"); }
    QString relayMinutesSet() const { return base + QStringLiteral("/relay_minutes/set"); }
    QString timeSyncSet() const { return base + QStringLiteral("/time_sync/set"); }
    QString infraredSend() const { return base + QStringLiteral("/infrared/send"); }
    // Home Assistant's birth message: "online" there asks for the configs again.
    QString discoveryStatus() const { return discoveryPrefix + QStringLiteral("/status"); }
    // <discovery-prefix>/<component>/<id>/<object>/config
    QString discoveryConfig(const QString &component, const QString &object) const;
    // The topics whose messages are commands.
    QList<QString> commandTopics() const;
};

inline const QByteArray Online = QByteArrayLiteral("online");
inline const QByteArray Offline = QByteArrayLiteral("offline");

// The clock's current values; an unset one is not known yet and goes out as null.
struct StateValues
{
    std::optional<int> light;       // 0 to 255, no unit
    std::optional<int> temperature; // °C
    std::optional<int> humidity;    // %
    std::optional<int> pressure;    // hPa
    std::optional<bool> relayOn;
    std::optional<int> relayRemainingMin;
    std::optional<bool> timeValid;  // the rotor state's "time invalid" bit, inverted
    std::optional<bool> standby;
    std::optional<bool> sleep;
    std::optional<bool> deepSleep;
    std::optional<bool> dcf77Sync;  // the mode's DCF77 synchronisation switched on
    std::optional<bool> dcf77Ready; // the DCF77 decoder's "data ready"
    std::optional<bool> dcf77Error;
    std::optional<int> dcf77Synchronisations;

    bool operator==(const StateValues &) const = default;
};

// The retained state message: one JSON object, keys in a fixed order, booleans as "ON"/"OFF"
// (Home Assistant's binary sensors and switch compare those texts), unknown values null.
QByteArray stateJson(const StateValues &values);

// One received infrared packet: {"event_type":"rc5","address":31,"command":12}.
QByteArray infraredJson(int address, int command);

// A command payload read, or why it was refused (one line, for standard error).
template<typename T>
struct Parsed
{
    std::optional<T> value;
    QString error;
    bool ok() const { return value.has_value(); }
};

struct Rc5Packet
{
    int address = 0; // 0 to 31
    int command = 0; // 0 to 255, bit 7 the RC5 toggle bit
    bool operator==(const Rc5Packet &) const = default;
};

// relay/set: exactly "ON" (true) or "OFF" (false).
Parsed<bool> parseRelaySet(QByteArrayView payload);
// relay_minutes/set: a whole number 1 to 255 in decimal digits.
Parsed<int> parseRelayMinutes(QByteArrayView payload);
// time_sync/set: exactly "PRESS".
Parsed<bool> parseTimeSync(QByteArrayView payload);
// infrared/send: a JSON object with exactly the integer members "address" (0 to 31) and
// "command" (0 to 255).
Parsed<Rc5Packet> parseInfraredSend(QByteArrayView payload);

// A payload as it may appear in a one-line message: printable ASCII kept, the rest as \xNN,
// cut after 64 bytes.
QString quotedPayload(QByteArrayView payload);

// What Home Assistant's discovery configs say of the device.
struct DeviceInfo
{
    QString name;      // shown in Home Assistant: "Zorvex Clock <id>"
    QString model;     // "Zorvex Clock" with the chip: "Zorvex Clock (16F88)"
    QString swVersion; // the clock's version, empty while unknown
};

// One retained discovery config: its topic and its JSON object.
struct DiscoveryConfig
{
    QString component; // sensor, binary_sensor, switch, number, button, event
    QString object;    // temperature, relay, ...
    QString topic;
    QJsonObject config;
};

// Every entity of one clock, in a fixed order.
QList<DiscoveryConfig> discoveryConfigs(const Topics &topics, const DeviceInfo &device);

// The relay on-time used by "ON", its limits.
inline constexpr int RelayMinutesLowest = 1;
inline constexpr int RelayMinutesHighest = 255;
inline constexpr int RelayMinutesDefault = 10;

} // namespace zorvex::mqtt
