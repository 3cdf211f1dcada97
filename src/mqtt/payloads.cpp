// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "payloads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace zorvex::mqtt {

// Turns a clock's values into MQTT payloads and topic names, and turns incoming command payloads
// back into values, keeping nothing between calls. A Topics object supplies the names on both
// sides: the command topics to listen on, and the state, command and availability topics written
// into the discovery configs. Each parser gives either a value or a one-line reason, never both.
// The state keys written by stateJson and the keys named in the discovery table have to agree,
// because the templates sent to Home Assistant look the values up by those keys.
QString sanitizedId(const QString &id)
{
    QString out;
    out.reserve(id.size());
    for (QChar c : id) {
        // Plain ASCII ranges, so accented letters are replaced too: "Küche 1" becomes "K_che_1".
        // Replacement goes by UTF-16 unit, so the length stays the same and a character outside
        // the basic plane gives two underscores.
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
                             || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        out += allowed ? c : u'_';
    }
    return out;
}

// The id is used as given, so it has to come through sanitizedId beforehand: a '/' in it would add
// a topic level, and '+' or '#' are wildcards in MQTT.
Topics::Topics(const QString &prefix, const QString &id_, const QString &discoveryPrefix_)
    : id(id_), base(prefix + u'/' + id_), discoveryPrefix(discoveryPrefix_)
{
}

QString Topics::discoveryConfig(const QString &component, const QString &object) const
{
    return discoveryPrefix + u'/' + component + u'/' + id + u'/' + object
           + QStringLiteral("/config");
}

QList<QString> Topics::commandTopics() const
{
    // One entry for each command parser below. relay_minutes without /set stays out, since that is
    // the topic the value is reported on; a new command needs its topic added here as well as a
    // parser.
    return {relaySet(), relayMinutesSet(), timeSyncSet(), infraredSend()};
}

namespace {

// The state goes out on every change, from every clock: written by hand (fixed ASCII keys,
// whole numbers, "ON"/"OFF" and null), not through QJsonDocument, which made a document per
// value and was most of a bridge's cost per message.
void appendKey(QByteArray &out, const char *key)
{
    // Only the opening brace is in the buffer before the first key, so size 1 means no comma yet.
    // This relies on the caller having put in exactly that one byte.
    if (out.size() > 1)
        out += ',';
    out += '"';
    out += key;
    out += "\":";
}

void appendNumber(QByteArray &out, const char *key, const std::optional<int> &v)
{
    // The key is written even when the value is unset, so every state message carries the same set
    // of keys.
    appendKey(out, key);
    out += v ? QByteArray::number(*v) : QByteArrayLiteral("null");
}

void appendOnOff(QByteArray &out, const char *key, const std::optional<bool> &v)
{
    appendKey(out, key);
    // The first test asks whether a value is known, the second what it is: an unset optional gives
    // null, not "OFF".
    out += !v ? QByteArrayLiteral("null") : *v ? QByteArrayLiteral("\"ON\"") : QByteArrayLiteral("\"OFF\"");
}

// T can't be deduced from the text, so callers name it. The empty value is what makes ok() false.
template<typename T>
Parsed<T> refused(const QString &why)
{
    return Parsed<T>{std::nullopt, why};
}

} // namespace

QByteArray stateJson(const StateValues &s)
{
    QByteArray out;
    out.reserve(384);
    out += '{';
    appendNumber(out, "light", s.light);
    appendNumber(out, "temperature", s.temperature);
    appendNumber(out, "humidity", s.humidity);
    appendNumber(out, "pressure", s.pressure);
    appendOnOff(out, "relay", s.relayOn);
    // The key differs from the entity's object name, relay_remaining; the discovery table links
    // the two through its stateKey.
    appendNumber(out, "relay_remaining_min", s.relayRemainingMin);
    appendOnOff(out, "time_valid", s.timeValid);
    appendOnOff(out, "standby", s.standby);
    appendOnOff(out, "sleep", s.sleep);
    appendOnOff(out, "deep_sleep", s.deepSleep);
    appendOnOff(out, "dcf77_sync", s.dcf77Sync);
    appendOnOff(out, "dcf77_ready", s.dcf77Ready);
    appendOnOff(out, "dcf77_error", s.dcf77Error);
    appendNumber(out, "dcf77_synchronisations", s.dcf77Synchronisations);
    out += '}';
    return out;
}

QByteArray infraredJson(int address, int command)
{
    // The event type has to be one of the event_types announced for the infrared entity in
    // discoveryConfigs.
    return "{\"event_type\":\"rc5\",\"address\":" + QByteArray::number(address)
           + ",\"command\":" + QByteArray::number(command) + '}';
}

Parsed<bool> parseRelaySet(QByteArrayView payload)
{
    // The comparison covers the whole payload, byte for byte: "on" or "ON" with a trailing newline
    // is refused.
    if (payload == "ON")
        return {true, {}};
    if (payload == "OFF")
        return {false, {}};
    return refused<bool>(QStringLiteral("expected ON or OFF"));
}

Parsed<int> parseRelayMinutes(QByteArrayView payload)
{
    const QString range = QStringLiteral("expected a whole number of minutes from %1 to %2")
                              .arg(RelayMinutesLowest)
                              .arg(RelayMinutesHighest);
    // Three digits at most keep the value at 999 or below, so the sum in the loop can't overflow.
    // Leading zeros are accepted within that length: "005" gives 5, "0005" is refused.
    if (payload.isEmpty() || payload.size() > 3)
        return refused<int>(range);
    int value = 0;
    for (char c : payload) {
        if (c < '0' || c > '9')
            return refused<int>(range);
        // For "120" the value goes 1, 12, 120.
        value = value * 10 + (c - '0');
    }
    // Catches what the digit check lets through: 0, and 256 to 999.
    if (value < RelayMinutesLowest || value > RelayMinutesHighest)
        return refused<int>(range);
    return {value, {}};
}

Parsed<bool> parseTimeSync(QByteArrayView payload)
{
    if (payload == "PRESS")
        return {true, {}};
    return refused<bool>(QStringLiteral("expected PRESS"));
}

Parsed<Rc5Packet> parseInfraredSend(QByteArrayView payload)
{
    const QString expected = QStringLiteral(
        "expected {\"address\": 0 to 31, \"command\": 0 to 255} in whole numbers");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload.toByteArray(), &error);
    // A valid document may also be an array, which is refused here.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return refused<Rc5Packet>(expected);
    const QJsonObject o = doc.object();
    // With both names present, a size of two rules out further members.
    if (o.size() != 2 || !o.contains(u"address") || !o.contains(u"command"))
        return refused<Rc5Packet>(expected);
    // A JSON number is a double: a whole one within the range, 1.0 as 1, 1.5 refused.
    auto whole = [](const QJsonValue &v, int highest) -> std::optional<int> {
        if (!v.isDouble())
            return std::nullopt;
        const double d = v.toDouble();
        // The range is tested first because converting a double that doesn't fit an int is
        // undefined. The negated form would refuse NaN as well.
        if (!(d >= 0 && d <= highest) || d != static_cast<int>(d))
            return std::nullopt;
        return static_cast<int>(d);
    };
    const auto address = whole(o.value(u"address"), 31);
    const auto command = whole(o.value(u"command"), 255);
    if (!address || !command)
        return refused<Rc5Packet>(expected);
    return {Rc5Packet{*address, *command}, {}};
}

QString quotedPayload(QByteArrayView payload)
{
    // Counts payload bytes, not characters written: 64 unprintable bytes give 256 characters
    // before the dots.
    constexpr qsizetype limit = 64;
    QString out;
    for (qsizetype i = 0; i < payload.size() && i < limit; ++i) {
        // Where char is signed, a byte such as 0xC3 would be negative; unsigned, it is written as
        // \xc3.
        const auto c = static_cast<unsigned char>(payload[i]);
        // The backslash is escaped too, as \x5c, so a payload holding the text \x0a can't be
        // mistaken for one holding a newline.
        if (c >= 0x20 && c < 0x7F && c != '\\')
            out += QLatin1Char(static_cast<char>(c));
        else
            out += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    if (payload.size() > limit)
        out += QStringLiteral("...");
    return out;
}

namespace {

// One row of the discovery table. stateKey comes last and defaults to null, so rows that don't
// read the state message leave it out.
struct Entity
{
    const char *component;
    const char *object;
    const char *name;
    // Keys beyond the common ones, as given.
    QJsonObject extra;
    // From the state message: value_template {{ value_json.<key> }}.
    const char *stateKey = nullptr;
};

QString templateFor(const char *key)
{
    return QStringLiteral("{{ value_json.%1 }}").arg(QLatin1String(key));
}

} // namespace

QList<DiscoveryConfig> discoveryConfigs(const Topics &topics, const DeviceInfo &device)
{
    const QString state = topics.state();
    const QString measurement = QStringLiteral("measurement");
    const QString diagnostic = QStringLiteral("diagnostic");
    const QList<Entity> entities = {
        {"sensor", "temperature", "Temperature",
         {{"device_class", "temperature"}, {"unit_of_measurement", "°C"},
          {"state_class", measurement}},
         "temperature"},
        {"sensor", "humidity", "Humidity",
         {{"device_class", "humidity"}, {"unit_of_measurement", "%"},
          {"state_class", measurement}},
         "humidity"},
        {"sensor", "pressure", "Air pressure",
         {{"device_class", "atmospheric_pressure"}, {"unit_of_measurement", "hPa"},
          {"state_class", measurement}},
         "pressure"},
        // 0 to 255 from the clock's light sensor: no unit Home Assistant knows, so no class.
        {"sensor", "light", "Light", {{"state_class", measurement}}, "light"},
        {"sensor", "relay_remaining", "Relay remaining",
         {{"device_class", "duration"}, {"unit_of_measurement", "min"},
          {"state_class", measurement}},
         "relay_remaining_min"},
        {"sensor", "dcf77_synchronisations", "DCF77 synchronisations",
         {{"state_class", measurement}, {"entity_category", diagnostic}},
         "dcf77_synchronisations"},
        {"binary_sensor", "time_valid", "Time valid", {}, "time_valid"},
        {"binary_sensor", "standby", "Standby", {}, "standby"},
        {"binary_sensor", "dcf77_ready", "DCF77 data ready", {{"entity_category", diagnostic}},
         "dcf77_ready"},
        {"binary_sensor", "dcf77_error", "DCF77 error",
         {{"device_class", "problem"}, {"entity_category", diagnostic}}, "dcf77_error"},
        {"switch", "relay", "Relay",
         {{"command_topic", topics.relaySet()}, {"payload_on", "ON"}, {"payload_off", "OFF"}},
         "relay"},
        {"number", "relay_minutes", "Relay on-time",
         {{"command_topic", topics.relayMinutesSet()}, {"state_topic", topics.relayMinutes()},
          {"min", RelayMinutesLowest}, {"max", RelayMinutesHighest}, {"step", 1},
          {"mode", "box"}, {"unit_of_measurement", "min"}, {"entity_category", "config"}}},
        {"button", "time_sync", "Time sync",
         {{"command_topic", topics.timeSyncSet()}, {"payload_press", "PRESS"}}},
        {"event", "infrared", "Infrared",
         {{"state_topic", topics.infrared()}, {"event_types", QJsonArray{"rc5"}}}},
    };

    // The same identifiers go into every config, which is how Home Assistant groups the entities
    // under one device.
    QJsonObject deviceObject{
        {"identifiers", QJsonArray{QStringLiteral("zorvex_clock_") + topics.id}},
        {"name", device.name},
        {"manufacturer", "Zorvex"},
        {"model", device.model},
    };
    if (!device.swVersion.isEmpty())
        deviceObject.insert(u"sw_version", device.swVersion);
    const QJsonObject origin{{"name", "zorvex-clock-ctl"}, {"sw_version", ZORVEX_VERSION}};

    QList<DiscoveryConfig> out;
    for (const Entity &e : entities) {
        // Starts from the row's own keys; insert replaces an existing key, so a common key set
        // below wins over the same one in the table.
        QJsonObject config = e.extra;
        config.insert(u"name", QLatin1String(e.name));
        // Home Assistant recognises an entity by this id, so renaming an object in the table makes
        // a new entity there. Id "a1" and object "relay" give zorvex_clock_a1_relay.
        config.insert(u"unique_id", QStringLiteral("zorvex_clock_%1_%2")
                                         .arg(topics.id, QLatin1String(e.object)));
        config.insert(u"availability_topic", topics.availability());
        config.insert(u"payload_available", QString::fromLatin1(Online));
        config.insert(u"payload_not_available", QString::fromLatin1(Offline));
        config.insert(u"device", deviceObject);
        config.insert(u"origin", origin);
        // Without a stateKey the row brings its own state_topic, as relay_minutes and infrared do,
        // or has none, as the time_sync button.
        if (e.stateKey) {
            config.insert(u"state_topic", state);
            config.insert(u"value_template", templateFor(e.stateKey));
        }
        const QString component = QLatin1String(e.component);
        const QString object = QLatin1String(e.object);
        out.append({component, object, topics.discoveryConfig(component, object), config});
    }
    return out;
}

} // namespace zorvex::mqtt
