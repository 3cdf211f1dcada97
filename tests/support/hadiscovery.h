// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Home Assistant's MQTT discovery schema, as its documentation states it for the components
// the bridge announces (sensor, binary_sensor, switch, number, button, event): the keys each
// accepts with their types, the keys it requires, the device and origin maps, the device
// classes and their units. checkDiscoveryConfig() lists what a config gets wrong; an unknown
// key counts (Home Assistant drops keys it does not know, so a misspelt one is lost unseen).
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace hadiscovery {

// Checks a discovery config, held as a JSON object, against tables built in code and returns its
// findings as text. checkDiscoveryConfig() picks a Component by name, joins its keys to
// commonKeys() and tests the types through hasType(); then it looks inside the device and origin
// maps and compares the values of some keys with fixed lists. The tables are rebuilt for a call
// and returned by value, so calls share no state but one compiled pattern. A new key or component
// needs a table entry alone.
enum class Type { String, Number, Integer, Boolean, StringList, StringOrList, Map };

// A JSON null passes for none of the types, so a key that is present but null is reported as
// having the wrong type.
inline bool hasType(const QJsonValue &v, Type t)
{
    switch (t) {
    case Type::String:
        return v.isString();
    case Type::Number:
        return v.isDouble();
    case Type::Integer:
        // JSON has a single number type, so a whole number is told by its value: 5 and 5.0 equal
        // their truncation, while 5.5 becomes 5 and fails.
        return v.isDouble() && v.toDouble() == static_cast<qint64>(v.toDouble());
    case Type::Boolean:
        return v.isBool();
    case Type::StringList:
    case Type::StringOrList:
        // The two list types share this branch and differ here alone: a plain string passes for
        // StringOrList, while for StringList it falls through to the array test and fails.
        if (t == Type::StringOrList && v.isString())
            return true;
        if (!v.isArray())
            return false;
        // An empty array passes, since no element in it fails the test.
        for (const QJsonValue &e : v.toArray())
            if (!e.isString())
                return false;
        return true;
    case Type::Map:
        return v.isObject();
    }
    // Each case above returns, so this is reached by a value outside the enumerators. A new Type
    // needs its own case, or keys of that type would be reported as wrong whatever they hold.
    return false;
}

// Keys every MQTT entity takes (the availability, device, origin and entity options).
inline QMap<QString, Type> commonKeys()
{
    // Being listed here makes a key allowed, not required; which of these must be present is
    // decided in checkDiscoveryConfig().
    return {
        {"name", Type::String},           {"unique_id", Type::String},
        {"object_id", Type::String},      {"availability_topic", Type::String},
        {"payload_available", Type::String}, {"payload_not_available", Type::String},
        {"availability_template", Type::String}, {"availability_mode", Type::String},
        {"device", Type::Map},            {"origin", Type::Map},
        {"entity_category", Type::String}, {"enabled_by_default", Type::Boolean},
        {"icon", Type::String},           {"qos", Type::Integer},
        {"encoding", Type::String},       {"json_attributes_topic", Type::String},
        {"json_attributes_template", Type::String},
        {"entity_picture", Type::String},
    };
}

// The rows in components() fill this by position, so the order of the fields must stay keys,
// required, deviceClasses.
struct Component
{
    QMap<QString, Type> keys;
    // Names listed here must be in keys or commonKeys() too, or a config that has them would be
    // told they are unknown.
    QStringList required;
    QSet<QString> deviceClasses; // empty: the component has none
};

inline QMap<QString, Component> components()
{
    // Used for both sensor and number, so a class added here is accepted for both.
    const QSet<QString> sensorClasses = {
        "apparent_power", "aqi", "atmospheric_pressure", "battery", "carbon_dioxide",
        "carbon_monoxide", "current", "data_rate", "data_size", "date", "distance", "duration",
        "energy", "enum", "frequency", "gas", "humidity", "illuminance", "irradiance",
        "moisture", "monetary", "nitrogen_dioxide", "ozone", "pm1", "pm10", "pm25",
        "power_factor", "power", "precipitation", "pressure", "signal_strength",
        "sound_pressure", "speed", "temperature", "timestamp", "voltage", "volume", "water",
        "weight", "wind_speed"};
    // Separate from sensorClasses although names such as battery, gas and moisture are in both:
    // "door" passes for a binary_sensor and not for a sensor.
    const QSet<QString> binaryClasses = {
        "battery", "battery_charging", "carbon_monoxide", "cold", "connectivity", "door",
        "garage_door", "gas", "heat", "light", "lock", "moisture", "motion", "moving",
        "occupancy", "opening", "plug", "power", "presence", "problem", "running", "safety",
        "smoke", "sound", "tamper", "update", "vibration", "window"};
    QMap<QString, Component> c;
    c["sensor"] = {{{"state_topic", Type::String}, {"value_template", Type::String},
                    {"device_class", Type::String}, {"unit_of_measurement", Type::String},
                    {"state_class", Type::String}, {"expire_after", Type::Integer},
                    {"force_update", Type::Boolean}, {"suggested_display_precision", Type::Integer},
                    {"last_reset_value_template", Type::String}},
                   {"state_topic"}, sensorClasses};
    // There is no unit_of_measurement among these keys, so a binary_sensor that carries a unit is
    // reported for an unknown key.
    c["binary_sensor"] = {{{"state_topic", Type::String}, {"value_template", Type::String},
                           {"device_class", Type::String}, {"payload_on", Type::String},
                           {"payload_off", Type::String}, {"expire_after", Type::Integer},
                           {"force_update", Type::Boolean}, {"off_delay", Type::Integer}},
                          {"state_topic"}, binaryClasses};
    c["switch"] = {{{"command_topic", Type::String}, {"state_topic", Type::String},
                    {"value_template", Type::String}, {"payload_on", Type::String},
                    {"payload_off", Type::String}, {"state_on", Type::String},
                    {"state_off", Type::String}, {"optimistic", Type::Boolean},
                    {"retain", Type::Boolean}, {"device_class", Type::String},
                    {"command_template", Type::String}},
                   {"command_topic"}, {"outlet", "switch"}};
    // The limits and the step are Number rather than Integer, so a step of 0.5 passes.
    c["number"] = {{{"command_topic", Type::String}, {"state_topic", Type::String},
                    {"value_template", Type::String}, {"command_template", Type::String},
                    {"min", Type::Number}, {"max", Type::Number}, {"step", Type::Number},
                    {"mode", Type::String}, {"unit_of_measurement", Type::String},
                    {"device_class", Type::String}, {"optimistic", Type::Boolean},
                    {"retain", Type::Boolean}, {"payload_reset", Type::String}},
                   {"command_topic"}, sensorClasses};
    // A button takes commands and has no state here: a state_topic or value_template in its config
    // counts as unknown.
    c["button"] = {{{"command_topic", Type::String}, {"payload_press", Type::String},
                    {"command_template", Type::String}, {"device_class", Type::String},
                    {"retain", Type::Boolean}},
                   {"command_topic"}, {"identify", "restart", "update"}};
    // event_types must be an array even for a single type, as a bare string fails StringList.
    c["event"] = {{{"state_topic", Type::String}, {"event_types", Type::StringList},
                   {"value_template", Type::String}, {"device_class", Type::String}},
                  {"state_topic", "event_types"}, {"button", "doorbell", "motion"}};
    return c;
}

// The unit each device class the bridge uses must carry.
inline QMap<QString, QStringList> unitsOf()
{
    // The comparison is exact, including case: "hPa" passes and "hpa" does not. A device class
    // without a row here has its unit left unchecked.
    return {{"temperature", {"°C", "°F", "K"}},
            {"humidity", {"%"}},
            {"atmospheric_pressure", {"cbar", "bar", "hPa", "inHg", "kPa", "mbar", "Pa", "psi"}},
            {"duration", {"d", "h", "min", "s", "ms"}}};
}

// What is wrong with config, a discovery config of component; empty when nothing.
// stateKeys: the keys a value template may name.
inline QStringList checkDiscoveryConfig(const QString &component, const QJsonObject &config,
                                        const QStringList &stateKeys)
{
    QStringList problems;
    const auto all = components();
    // Without a Component there are no keys to compare with, so this is the one finding returned
    // before the other checks run.
    if (!all.contains(component))
        return {QStringLiteral("unknown component %1").arg(component)};
    // On a const QMap, operator[] returns a copy; binding it to a const reference keeps that copy
    // alive to the end of the function.
    const Component &c = all[component];
    QMap<QString, Type> keys = commonKeys();
    // insert() replaces an entry with the same name, so a component's own type for a key would win
    // over the common one.
    for (auto it = c.keys.begin(); it != c.keys.end(); ++it)
        keys.insert(it.key(), it.value());
    for (auto it = config.begin(); it != config.end(); ++it) {
        if (!keys.contains(it.key()))
            problems << QStringLiteral("unknown key %1").arg(it.key());
        else if (!hasType(it.value(), keys[it.key()]))
            problems << QStringLiteral("%1 has the wrong type").arg(it.key());
    }
    // Presence is enough here, because the loop above has already tested the type of what is
    // there.
    for (const QString &key : c.required)
        if (!config.contains(key))
            problems << QStringLiteral("required %1 missing").arg(key);
    // A unique_id of the wrong type is reported twice, by the key loop and here; a missing or
    // empty one is caught here alone.
    if (!config.value(u"unique_id").isString() || config.value(u"unique_id").toString().isEmpty())
        problems << QStringLiteral("no unique_id (a device needs one)");
    if (!config.contains(u"availability_topic"))
        problems << QStringLiteral("no availability_topic");

    // toObject() gives an empty object when device is absent or not a map, so the checks below
    // then report the missing identifiers, name and model without a separate test for the map
    // itself.
    const QJsonObject device = config.value(u"device").toObject();
    const QMap<QString, Type> deviceKeys = {
        {"identifiers", Type::StringOrList}, {"connections", Type::StringList},
        {"name", Type::String},             {"model", Type::String},
        {"model_id", Type::String},         {"manufacturer", Type::String},
        {"sw_version", Type::String},       {"hw_version", Type::String},
        {"serial_number", Type::String},    {"suggested_area", Type::String},
        {"configuration_url", Type::String}, {"via_device", Type::String}};
    for (auto it = device.begin(); it != device.end(); ++it) {
        if (!deviceKeys.contains(it.key()))
            problems << QStringLiteral("unknown device key %1").arg(it.key());
        else if (!hasType(it.value(), deviceKeys[it.key()]))
            problems << QStringLiteral("device %1 has the wrong type").arg(it.key());
    }
    // One of the two is enough, and its content is not looked at here: an empty identifiers list
    // passes.
    if (!device.contains(u"identifiers") && !device.contains(u"connections"))
        problems << QStringLiteral("the device has neither identifiers nor connections");
    for (const char *key : {"name", "model"})
        if (!device.contains(QLatin1String(key)))
            problems << QStringLiteral("device %1 missing").arg(QLatin1String(key));

    // Unlike device, origin may be left out; once present, even as an empty map, it must have a
    // name.
    if (config.contains(u"origin")) {
        const QJsonObject origin = config.value(u"origin").toObject();
        // The origin values are all text, so a set of names does instead of a map of types, and a
        // sw_version of 3 gets the same message as an unknown key.
        const QSet<QString> originKeys = {"name", "sw_version", "support_url"};
        for (auto it = origin.begin(); it != origin.end(); ++it)
            if (!originKeys.contains(it.key()) || !it.value().isString())
                problems << QStringLiteral("origin %1 is not a known text key").arg(it.key());
        if (!origin.contains(u"name"))
            problems << QStringLiteral("origin without name");
    }

    if (config.contains(u"device_class")) {
        const QString dc = config.value(u"device_class").toString();
        // The two-argument arg() fills both places in one pass, so a "%2" inside the config's own
        // text is not replaced in turn.
        if (!c.deviceClasses.contains(dc))
            problems << QStringLiteral("device_class %1 is not one of %2's").arg(dc, component);
        const auto units = unitsOf();
        // A missing unit reads as an empty string, which no row lists, so temperature without a
        // unit is reported just like temperature with "%".
        if (units.contains(dc)
            && !units[dc].contains(config.value(u"unit_of_measurement").toString()))
            problems << QStringLiteral("device_class %1 with unit %2")
                            .arg(dc, config.value(u"unit_of_measurement").toString());
    }
    // The value is tested whatever the component is. On a switch, a state_class of "sum" gives two
    // findings: the unknown key and the bad value.
    if (config.contains(u"state_class")) {
        const QString sc = config.value(u"state_class").toString();
        if (sc != u"measurement" && sc != u"total" && sc != u"total_increasing")
            problems << QStringLiteral("state_class %1").arg(sc);
    }
    if (config.contains(u"entity_category")) {
        const QString ec = config.value(u"entity_category").toString();
        if (ec != u"config" && ec != u"diagnostic")
            problems << QStringLiteral("entity_category %1").arg(ec);
    }
    if (config.contains(u"mode")) {
        const QString mode = config.value(u"mode").toString();
        if (mode != u"auto" && mode != u"box" && mode != u"slider")
            problems << QStringLiteral("mode %1").arg(mode);
    }
    if (config.contains(u"value_template")) {
        // Stricter than a template need be: one space inside each pair of braces and a lower-case
        // name. "{{ value_json.temp_1 }}" matches and captures temp_1; "{{value_json.temp_1}}"
        // does not match. Being static, the pattern is compiled once.
        static const QRegularExpression form(QStringLiteral("^\\{\\{ value_json\\.([a-z0-9_]+) \\}\\}$"));
        const auto m = form.match(config.value(u"value_template").toString());
        if (!m.hasMatch())
            problems << QStringLiteral("value_template is not {{ value_json.NAME }}");
        else if (!stateKeys.contains(m.captured(1)))
            problems << QStringLiteral("value_template names %1, which the state lacks")
                            .arg(m.captured(1));
    }
    return problems;
}

} // namespace hadiscovery
