// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the MQTT bridge says on the broker and what it accepts there: topics, the state and
// infrared messages, the command parsers, the broker address, the password file, and Home
// Assistant's discovery configs checked against its documented schema.
#include "mqtt/brokersettings.h"
#include "mqtt/payloads.h"

#include "hadiscovery.h"
#include "unprivileged.h"

#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace zorvex::mqtt;

namespace {
// The state message's keys, as the manual page lists them: users' value templates and
// automations name them, so a key renamed or gone breaks theirs.
const QStringList StateKeys = {
    QStringLiteral("light"), QStringLiteral("temperature"), QStringLiteral("humidity"),
    QStringLiteral("pressure"), QStringLiteral("relay"), QStringLiteral("relay_remaining_min"),
    QStringLiteral("time_valid"), QStringLiteral("standby"), QStringLiteral("sleep"),
    QStringLiteral("deep_sleep"), QStringLiteral("dcf77_sync"), QStringLiteral("dcf77_ready"),
    QStringLiteral("dcf77_error"), QStringLiteral("dcf77_synchronisations")};
} // namespace

// Most tests here are tables: Qt Test calls the slot ending in _data first, then runs the slot of
// the same name once for each row, and QFETCH reads the columns by name and type. A column renamed
// or retyped in one of the two slots must change in the other as well. The tests hold no members,
// so no row depends on what an earlier one left behind; what they share are the constants
// StateKeys, kitchen and device.
class TestMqttPayloads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sanitizedIds_data();
    void sanitizedIds();
    void topicNames();
    void stateMessage_data();
    void stateMessage();
    void infraredMessage();
    void relaySet_data();
    void relaySet();
    void relayMinutes_data();
    void relayMinutes();
    void timeSync_data();
    void timeSync();
    void infraredSend_data();
    void infraredSend();
    void payloadQuoted_data();
    void payloadQuoted();
    void brokerUrl_data();
    void brokerUrl();
    void passwordFile_data();
    void passwordFile();
    void discoveryFollowsSchema();
    void discoveryEntities();
    void schemaCheckFindsFaults_data();
    void schemaCheckFindsFaults();
};

// Each character that is not allowed becomes one underscore, so the id keeps its length: "a/b+c#"
// gives "a_b_c_". A slash would start a new topic level, and plus and hash are MQTT wildcards,
// which a topic to publish on must not contain.
void TestMqttPayloads::sanitizedIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "kitchen" << "kitchen";
    QTest::newRow("digits, dash, underscore") << "FT232R_A1-b2" << "FT232R_A1-b2";
    QTest::newRow("slash and wildcards") << "a/b+c#" << "a_b_c_";
    QTest::newRow("space and dot") << "living room.1" << "living_room_1";
    // The umlaut is two bytes in UTF-8 but one character in the QString, and one underscore is
    // expected: the replacement goes by character, not by byte.
    QTest::newRow("non-ASCII") << QString::fromUtf8("küche") << "k_che";
    QTest::newRow("empty") << "" << "";
}

void TestMqttPayloads::sanitizedIds()
{
    QFETCH(QString, id);
    QFETCH(QString, expected);
    QCOMPARE(sanitizedId(id), expected);
}

void TestMqttPayloads::topicNames()
{
    // The arguments are the base topic, the clock's id and the discovery prefix, in that order.
    // All three are strings, so swapping two of them would still compile.
    const Topics t(QStringLiteral("zorvex-clock"), QStringLiteral("kitchen"),
                   QStringLiteral("homeassistant"));
    QCOMPARE(t.availability(), QStringLiteral("zorvex-clock/kitchen/availability"));
    QCOMPARE(t.state(), QStringLiteral("zorvex-clock/kitchen/state"));
    QCOMPARE(t.infrared(), QStringLiteral("zorvex-clock/kitchen/infrared"));
    QCOMPARE(t.relaySet(), QStringLiteral("zorvex-clock/kitchen/relay/set"));
    QCOMPARE(t.relayMinutes(), QStringLiteral("zorvex-clock/kitchen/relay_minutes"));
    QCOMPARE(t.relayMinutesSet(), QStringLiteral("zorvex-clock/kitchen/relay_minutes/set"));
    QCOMPARE(t.timeSyncSet(), QStringLiteral("zorvex-clock/kitchen/time_sync/set"));
    QCOMPARE(t.infraredSend(), QStringLiteral("zorvex-clock/kitchen/infrared/send"));
    // The discovery topics start with the discovery prefix, not with the base topic. The status
    // topic has no clock id in it, while a config topic puts the id between the component and the
    // object.
    QCOMPARE(t.discoveryStatus(), QStringLiteral("homeassistant/status"));
    QCOMPARE(t.discoveryConfig(QStringLiteral("sensor"), QStringLiteral("temperature")),
             QStringLiteral("homeassistant/sensor/kitchen/temperature/config"));
    // The list is checked by its size alone, so a further command topic needs this number raised.
    QCOMPARE(t.commandTopics().size(), 4);
}

// The expected messages are compared byte for byte, so the order of the keys and the absence of
// blanks are fixed along with the values.
void TestMqttPayloads::stateMessage_data()
{
    QTest::addColumn<StateValues>("values");
    QTest::addColumn<QByteArray>("expected");
    // A value not yet known is written as null and its key stays in the message, so a template
    // that names the key still finds it.
    QTest::newRow("nothing known yet")
        << StateValues{}
        << QByteArray(R"({"light":null,"temperature":null,"humidity":null,"pressure":null,)"
                      R"("relay":null,"relay_remaining_min":null,"time_valid":null,"standby":null,)"
                      R"("sleep":null,"deep_sleep":null,"dcf77_sync":null,"dcf77_ready":null,)"
                      R"("dcf77_error":null,"dcf77_synchronisations":null})");
    // Numbers go out bare and two-valued fields as the texts "ON" and "OFF". The negative
    // temperature shows that the sign survives.
    StateValues all;
    all.light = 128;
    all.temperature = -13;
    all.humidity = 64;
    all.pressure = 1013;
    all.relayOn = true;
    all.relayRemainingMin = 5;
    all.timeValid = false;
    all.standby = false;
    all.sleep = true;
    all.deepSleep = false;
    all.dcf77Sync = true;
    all.dcf77Ready = true;
    all.dcf77Error = false;
    all.dcf77Synchronisations = 255;
    QTest::newRow("every value")
        << all
        << QByteArray(R"({"light":128,"temperature":-13,"humidity":64,"pressure":1013,)"
                      R"("relay":"ON","relay_remaining_min":5,"time_valid":"OFF","standby":"OFF",)"
                      R"("sleep":"ON","deep_sleep":"OFF","dcf77_sync":"ON","dcf77_ready":"ON",)"
                      R"("dcf77_error":"OFF","dcf77_synchronisations":255})");
    // False and 0 are known values and must not be taken for unset ones: the relay becomes "OFF"
    // and the remaining time 0, while the fields left alone stay null. 65535 is the highest value
    // 16 bits hold.
    StateValues some;
    some.relayOn = false;
    some.relayRemainingMin = 0;
    some.pressure = 65535;
    QTest::newRow("relay off, highest pressure")
        << some
        << QByteArray(R"({"light":null,"temperature":null,"humidity":null,"pressure":65535,)"
                      R"("relay":"OFF","relay_remaining_min":0,"time_valid":null,"standby":null,)"
                      R"("sleep":null,"deep_sleep":null,"dcf77_sync":null,"dcf77_ready":null,)"
                      R"("dcf77_error":null,"dcf77_synchronisations":null})");
}

void TestMqttPayloads::stateMessage()
{
    QFETCH(StateValues, values);
    QFETCH(QByteArray, expected);
    const QByteArray json = stateJson(values);
    // This comparison is the strict one. The parse below adds that the expected text is itself
    // valid JSON and that its keys agree with StateKeys, which the table rows could otherwise
    // drift away from.
    QCOMPARE(json, expected);
    // Valid JSON with every documented key.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The list is kept in a variable because the set below needs begin and end of one and the same
    // list. Sets are compared since the order of the keys does not matter here; a key missing and
    // a key too many both fail.
    const QStringList keys = doc.object().keys();
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()),
             QSet<QString>(StateKeys.begin(), StateKeys.end()));
}

// 31 and 255 are the highest address and command that parseInfraredSend accepts, so what is
// reported here fits what can be sent. The event_type must stay the one that the discovery config
// lists in event_types.
void TestMqttPayloads::infraredMessage()
{
    QCOMPARE(infraredJson(31, 12), QByteArray(R"({"event_type":"rc5","address":31,"command":12})"));
    QCOMPARE(infraredJson(0, 255), QByteArray(R"({"event_type":"rc5","address":0,"command":255})"));
}

// The payload must match byte for byte: nothing is trimmed, no case is folded, and no other word
// or number stands for on or off.
void TestMqttPayloads::relaySet_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("expected"); // 1 on, 0 off, -1 refused
    QTest::newRow("ON") << QByteArray("ON") << 1;
    QTest::newRow("OFF") << QByteArray("OFF") << 0;
    QTest::newRow("lower case") << QByteArray("on") << -1;
    QTest::newRow("line end") << QByteArray("ON\n") << -1;
    QTest::newRow("blank before") << QByteArray(" OFF") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("a number") << QByteArray("1") << -1;
    QTest::newRow("TOGGLE") << QByteArray("TOGGLE") << -1;
    // The length is given because the constructor would otherwise stop at the NUL and build a
    // plain "ON", which is accepted. With it the payload has three bytes and must be refused.
    QTest::newRow("NUL inside") << QByteArray("ON\0", 3) << -1;
}

void TestMqttPayloads::relaySet()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, expected);
    const auto parsed = parseRelaySet(payload);
    // This comes before the value is read: QCOMPARE leaves the test when it fails, so the
    // dereference below is reached only when the parser did accept the payload.
    QCOMPARE(parsed.ok(), expected >= 0);
    if (expected >= 0)
        QCOMPARE(*parsed.value, expected == 1);
    else
        QVERIFY(!parsed.error.isEmpty());
}

// Accepted are one to three decimal digits with a value from 1 to 255. Anything else in the
// payload, be it a sign, a point or a blank, refuses it as a whole rather than being skipped.
void TestMqttPayloads::relayMinutes_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("expected"); // -1 refused
    QTest::newRow("lowest") << QByteArray("1") << 1;
    QTest::newRow("highest") << QByteArray("255") << 255;
    // A leading zero does not switch to octal: "010" is ten, not eight.
    QTest::newRow("leading zero") << QByteArray("010") << 10;
    QTest::newRow("zero") << QByteArray("0") << -1;
    QTest::newRow("256") << QByteArray("256") << -1;
    QTest::newRow("999") << QByteArray("999") << -1;
    // The value would be 1 and in range; what refuses it is the number of digits.
    QTest::newRow("four digits") << QByteArray("0001") << -1;
    QTest::newRow("negative") << QByteArray("-1") << -1;
    QTest::newRow("plus sign") << QByteArray("+5") << -1;
    QTest::newRow("fraction") << QByteArray("1.5") << -1;
    // Refused although the value is whole. The infrared parser differs here, because it reads JSON
    // numbers and takes 1.0 as 1.
    QTest::newRow("decimal point") << QByteArray("12.0") << -1;
    QTest::newRow("hexadecimal") << QByteArray("0x0a") << -1;
    QTest::newRow("blank") << QByteArray(" 5") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("word") << QByteArray("ten") << -1;
}

void TestMqttPayloads::relayMinutes()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, expected);
    const auto parsed = parseRelayMinutes(payload);
    QCOMPARE(parsed.ok(), expected >= 0);
    // Each refusal must name the permitted range, also where the payload was no number at all,
    // such as "ten" or an empty one.
    if (expected >= 0)
        QCOMPARE(*parsed.value, expected);
    else
        QVERIFY(parsed.error.contains(QStringLiteral("1 to 255")));
}

// The one accepted payload is the text that the button's discovery config gives as payload_press;
// a change to either has to be made in both.
void TestMqttPayloads::timeSync_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("PRESS") << QByteArray("PRESS") << true;
    QTest::newRow("lower case") << QByteArray("press") << false;
    QTest::newRow("ON") << QByteArray("ON") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("line end") << QByteArray("PRESS\n") << false;
}

void TestMqttPayloads::timeSync()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, accepted);
    // A press carries no value, so being accepted or refused is the whole result.
    QCOMPARE(parseTimeSync(payload).ok(), accepted);
}

// The payload must be a JSON object with exactly the keys address, 0 to 31, and command, 0 to 255,
// in either order. In the refused rows the command column is a filler 0 that the test does not
// compare.
void TestMqttPayloads::infraredSend_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("address"); // -1 refused
    QTest::addColumn<int>("command");
    QTest::newRow("an example") << QByteArray(R"({"address": 31, "command": 12})") << 31 << 12;
    QTest::newRow("lowest") << QByteArray(R"({"address":0,"command":0})") << 0 << 0;
    // 140 is 128 + 12: the top bit of the command is passed on as given, not masked off. This row
    // also has the two keys the other way round.
    QTest::newRow("toggle bit set") << QByteArray(R"({"command":140,"address":31})") << 31 << 140;
    // JSON has a single number type, so 1.0 counts as the whole number 1, while the 1.5 further
    // down is refused.
    QTest::newRow("whole number with a point") << QByteArray(R"({"address":1.0,"command":2})") << 1 << 2;
    QTest::newRow("address 32") << QByteArray(R"({"address":32,"command":0})") << -1 << 0;
    QTest::newRow("command 256") << QByteArray(R"({"address":0,"command":256})") << -1 << 0;
    QTest::newRow("negative") << QByteArray(R"({"address":-1,"command":0})") << -1 << 0;
    QTest::newRow("fraction") << QByteArray(R"({"address":1.5,"command":0})") << -1 << 0;
    QTest::newRow("text numbers") << QByteArray(R"({"address":"31","command":"12"})") << -1 << 0;
    // Types are not converted. QJsonValue::toInt() gives 0 for a boolean, a null or a text, so a
    // parser relying on it alone would take these payloads as address 0.
    QTest::newRow("boolean") << QByteArray(R"({"address":true,"command":1})") << -1 << 0;
    QTest::newRow("null") << QByteArray(R"({"address":null,"command":1})") << -1 << 0;
    QTest::newRow("command missing") << QByteArray(R"({"address":1})") << -1 << 0;
    // An extra key is refused rather than ignored, so a sender learns that its "toggle" would have
    // no effect.
    QTest::newRow("a key more") << QByteArray(R"({"address":1,"command":2,"toggle":1})") << -1 << 0;
    QTest::newRow("misspelt key") << QByteArray(R"({"adress":1,"command":2})") << -1 << 0;
    QTest::newRow("an array") << QByteArray(R"([31,12])") << -1 << 0;
    QTest::newRow("not JSON") << QByteArray("a1f0c") << -1 << 0;
    QTest::newRow("cut short") << QByteArray(R"({"address":1,"command":)") << -1 << 0;
    QTest::newRow("empty") << QByteArray() << -1 << 0;
    // A whole number too, but far outside the range of int. It has to be refused while still a
    // double, since converting it to int first is undefined in C++.
    QTest::newRow("huge") << QByteArray(R"({"address":1e300,"command":0})") << -1 << 0;
}

void TestMqttPayloads::infraredSend()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, address);
    QFETCH(int, command);
    const auto parsed = parseInfraredSend(payload);
    QCOMPARE(parsed.ok(), address >= 0);
    // The parentheses round Rc5Packet{address, command} are needed: without them the preprocessor
    // would take the comma inside the braces for one between macro arguments.
    if (address >= 0)
        QCOMPARE(*parsed.value, (Rc5Packet{address, command}));
    else
        QVERIFY(!parsed.error.isEmpty());
}

// Printable ASCII stays as it is, and other bytes become \x with two lower-case hex digits. The
// backslash is escaped as well; otherwise a payload with the four characters \x0a in it would look
// the same as one with a line end.
void TestMqttPayloads::payloadQuoted_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("expected");
    QTest::newRow("printable") << QByteArray("ON please") << "ON please";
    QTest::newRow("line end") << QByteArray("ON\n") << "ON\\x0a";
    QTest::newRow("backslash") << QByteArray("a\\b") << "a\\x5cb";
    // The two bytes of one UTF-8 character are escaped one by one and not decoded, so bytes that
    // are not valid UTF-8 can be shown in the same way.
    QTest::newRow("UTF-8") << QByteArray("\xc3\xa4") << "\\xc3\\xa4";
    // 70 bytes are cut to the first 64 and three dots are added, 67 characters in all, so a long
    // payload cannot flood a message.
    QTest::newRow("long") << QByteArray(70, 'x') << QString(64, u'x') + "...";
}

void TestMqttPayloads::payloadQuoted()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, expected);
    QCOMPARE(quotedPayload(payload), expected);
}

// Without a port the scheme decides: 1883 for mqtt, 8883 for mqtts. In the refused rows port and
// tls are fillers that the test does not compare.
void TestMqttPayloads::brokerUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host"); // empty: refused
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("tls");
    QTest::newRow("host") << "mqtt://broker.lan" << "broker.lan" << 1883 << false;
    QTest::newRow("host and port") << "mqtt://10.0.0.2:1884" << "10.0.0.2" << 1884 << false;
    QTest::newRow("TLS") << "mqtts://broker.lan" << "broker.lan" << 8883 << true;
    QTest::newRow("TLS and port") << "mqtts://broker.lan:9883" << "broker.lan" << 9883 << true;
    QTest::newRow("trailing slash") << "mqtt://broker.lan/" << "broker.lan" << 1883 << false;
    // The brackets belong to the URL, not to the address, and are gone from the host that is
    // stored.
    QTest::newRow("IPv6") << "mqtt://[::1]:1885" << "::1" << 1885 << false;
    QTest::newRow("IPv6 alone") << "mqtts://[fd00::2]" << "fd00::2" << 8883 << true;
    QTest::newRow("no scheme") << "broker.lan" << "" << 0 << false;
    QTest::newRow("other scheme") << "tcp://broker.lan" << "" << 0 << false;
    QTest::newRow("no host") << "mqtt://" << "" << 0 << false;
    // 0 and 65536 are the first values on either side of the valid range, 1 to 65535.
    QTest::newRow("port 0") << "mqtt://h:0" << "" << 0 << false;
    QTest::newRow("port 65536") << "mqtt://h:65536" << "" << 0 << false;
    QTest::newRow("port not a number") << "mqtt://h:x" << "" << 0 << false;
    // A colon with nothing behind it is refused and does not fall back to the default port.
    QTest::newRow("empty port") << "mqtt://h:" << "" << 0 << false;
    QTest::newRow("user in URL") << "mqtt://u@h" << "" << 0 << false;
    QTest::newRow("user and password in URL") << "mqtt://user:secret@h:1883" << "" << 0 << false;
    QTest::newRow("IPv6 without brackets") << "mqtt://::1" << "" << 0 << false;
    // Without brackets this could be the address fd00::2 with port 1884 or an address that ends in
    // 1884. Rather than choose one reading, the parser refuses both this form and the one without
    // a port.
    QTest::newRow("IPv6 and port without brackets") << "mqtt://fd00::2:1884" << "" << 0 << false;
    // A lone slash at the end is accepted, as an earlier row shows; anything after it is refused,
    // since a broker address has no use for a path.
    QTest::newRow("a path") << "mqtt://h/x" << "" << 0 << false;
    QTest::newRow("IPv6 unclosed") << "mqtt://[::1" << "" << 0 << false;
}

void TestMqttPayloads::brokerUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, tls);
    BrokerSettings s;
    QString error;
    const bool ok = parseBrokerUrl(url, s, error);
    // An empty host in the row means that the address must be refused; none of the accepted rows
    // has one.
    QCOMPARE(ok, !host.isEmpty());
    if (ok) {
        QCOMPARE(s.host, host);
        QCOMPARE(s.port, port);
        QCOMPARE(s.tls, tls);
        QVERIFY(error.isEmpty());
    } else if (url.contains(u'@')) {
        // What stands before '@' may be a password: the message never repeats it.
        QVERIFY(!error.isEmpty());
        // Both checks are needed: the first finds the address repeated whole, the second finds the
        // password alone. The second can catch something just in the row whose address contains
        // that word.
        QVERIFY2(!error.contains(url) && !error.contains(u"secret"), qPrintable(error));
    } else {
        // Without an '@' the address holds no credentials, so the message must open with it and
        // show the user which setting is meant.
        QVERIFY(error.startsWith(url));
    }
}

// Null and empty differ in this table: QByteArray("") is an existing file of no bytes,
// QByteArray() no file at all, and in the password column null stands for a refusal. The modes are
// octal, as chmod takes them.
void TestMqttPayloads::passwordFile_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("password"); // null: refused
    QTest::addColumn<bool>("warned");
    QTest::newRow("owner only") << QByteArray("s3cret\n") << 0600 << QByteArray("s3cret") << false;
    QTest::newRow("no line end") << QByteArray("s3cret") << 0400 << QByteArray("s3cret") << false;
    // The password ends at the first line end, with the carriage return taken off as well, while
    // the blank inside it is kept. The second line is ignored.
    QTest::newRow("CRLF, second line") << QByteArray("pw x\r\nmore\n") << 0600 << QByteArray("pw x") << false;
    // Read access for others does not stop the password from being used; it adds a warning. The
    // row after it has the same for everybody.
    QTest::newRow("group may read") << QByteArray("pw\n") << 0640 << QByteArray("pw") << true;
    QTest::newRow("anyone may read") << QByteArray("pw\n") << 0644 << QByteArray("pw") << true;
    // The text on the second line does not make up for the empty first one: an empty password is
    // refused instead of being used.
    QTest::newRow("empty first line") << QByteArray("\npw\n") << 0600 << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray("") << 0600 << QByteArray() << false;
    QTest::newRow("missing") << QByteArray() << 0 << QByteArray() << false;
    // The owner may write the file but not read it, so it exists and still cannot be opened for
    // reading.
    QTest::newRow("unreadable to us") << QByteArray("pw\n") << 0200 << QByteArray() << false;
}

void TestMqttPayloads::passwordFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(QByteArray, password);
    QFETCH(bool, warned);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("password"));
    // Root reads a file of mode 0200 all the same: as root the test reads as nobody, whose
    // file it then is.
    const bool root = ::geteuid() == 0;
    // QTemporaryDir makes its directory accessible to the owner alone, so nobody could not reach
    // the file in it. Qt's permission flags are hexadecimal, one digit each for owner, user, group
    // and others, hence 0x7777 and not the octal 0777.
    if (root)
        QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
    if (!content.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // The mode is set on the finished file, because the mode of a newly created one depends on
        // the umask, and a mode such as 0200 or 0400 should not get in the way of writing the
        // content.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        // With nobody as the owner, the owner's bits of the mode decide. Were the file still
        // root's, the 0600 rows would be unreadable for nobody and fail.
        if (root)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
    // This has to come after the file is complete, as giving a file to another user takes root's
    // rights.
    zorvex::Unprivileged unprivileged;
    QVERIFY(unprivileged.ok());
    const PasswordFile read = readPasswordFile(path);
    QCOMPARE(read.password.has_value(), !password.isNull());
    if (read.password)
        QCOMPARE(*read.password, password);
    else
        QVERIFY(read.error.startsWith(path));
    // The refused rows expect no warning either: what went wrong stands in the error alone.
    QCOMPARE(!read.warning.isEmpty(), warned);
    // No message ever carries the password.
    QVERIFY(!read.error.contains(QStringLiteral("s3cret")));
    QVERIFY(!read.warning.contains(QStringLiteral("pw")) || !warned
            || read.warning.startsWith(path));
}

namespace {
// Shared by the three discovery tests and constant, so none of them can change what the next one
// sees.
const Topics kitchen(QStringLiteral("zorvex-clock"), QStringLiteral("kitchen"),
                     QStringLiteral("homeassistant"));
// Filled by position: name, model, software version. The last two are compared with the device
// block of each config.
const DeviceInfo device{QStringLiteral("Zorvex Clock kitchen"),
                        QStringLiteral("Zorvex Clock (16F88)"), QStringLiteral("3.1")};
} // namespace

void TestMqttPayloads::discoveryFollowsSchema()
{
    const auto configs = discoveryConfigs(kitchen, device);
    QSet<QString> uniqueIds;
    QSet<QString> topics;
    for (const DiscoveryConfig &c : configs) {
        // The check returns a list of problems that is empty when all is well. StateKeys is passed
        // along so that a template naming a key the state message does not have counts as a
        // problem too.
        const QStringList problems = hadiscovery::checkDiscoveryConfig(c.component, c.config,
                                                                       StateKeys);
        QVERIFY2(problems.isEmpty(), qPrintable(c.topic + QStringLiteral(": ") + problems.join(u"; ")));
        // Component and object must lead back to the very topic the config is published on, for
        // example sensor and temperature to homeassistant/sensor/kitchen/temperature/config.
        QCOMPARE(c.topic, kitchen.discoveryConfig(c.component, c.object));
        uniqueIds.insert(c.config.value(u"unique_id").toString());
        topics.insert(c.topic);
        QCOMPARE(c.config.value(u"availability_topic").toString(), kitchen.availability());
        const QJsonObject d = c.config.value(u"device").toObject();
        // The identifier joins base topic and id with underscores, so the dash of zorvex-clock is
        // replaced as well. It must be the same in each config, because Home Assistant groups
        // entities into one device by it.
        QCOMPARE(d.value(u"identifiers").toArray().first().toString(),
                 QStringLiteral("zorvex_clock_kitchen"));
        QCOMPARE(d.value(u"model").toString(), device.model);
        QCOMPARE(d.value(u"sw_version").toString(), device.swVersion);
    }
    // A set keeps equal entries once, so a size equal to the number of configs proves that no two
    // entities share a unique id or, below, a topic.
    QCOMPARE(uniqueIds.size(), configs.size());
    QCOMPARE(topics.size(), configs.size());
    // Before the clock told its version, the device has none rather than an empty one.
    for (const DiscoveryConfig &c : discoveryConfigs(kitchen, DeviceInfo{"n", "m", {}}))
        QVERIFY(!c.config.value(u"device").toObject().contains(u"sw_version"));
}

void TestMqttPayloads::discoveryEntities()
{
    // What each entity is: component, device class, unit, and where its value comes from.
    struct Expected
    {
        const char *component;
        const char *object;
        const char *deviceClass; // nullptr: none
        const char *unit;        // nullptr: none
        const char *valueKey;    // nullptr: no value template
    };
    // The order counts: row i is compared with config i, so a new entity belongs at the same place
    // here and in discoveryConfigs. Object and value key may differ, as relay_remaining reads
    // relay_remaining_min.
    const Expected expected[] = {
        {"sensor", "temperature", "temperature", "°C", "temperature"},
        {"sensor", "humidity", "humidity", "%", "humidity"},
        {"sensor", "pressure", "atmospheric_pressure", "hPa", "pressure"},
        {"sensor", "light", nullptr, nullptr, "light"},
        {"sensor", "relay_remaining", "duration", "min", "relay_remaining_min"},
        {"sensor", "dcf77_synchronisations", nullptr, nullptr, "dcf77_synchronisations"},
        {"binary_sensor", "time_valid", nullptr, nullptr, "time_valid"},
        {"binary_sensor", "standby", nullptr, nullptr, "standby"},
        {"binary_sensor", "dcf77_ready", nullptr, nullptr, "dcf77_ready"},
        {"binary_sensor", "dcf77_error", "problem", nullptr, "dcf77_error"},
        {"switch", "relay", nullptr, nullptr, "relay"},
        {"number", "relay_minutes", nullptr, "min", nullptr},
        {"button", "time_sync", nullptr, nullptr, nullptr},
        {"event", "infrared", nullptr, nullptr, nullptr},
    };
    const auto configs = discoveryConfigs(kitchen, device);
    // Must come before the loop, which runs to configs.size() and would read past the end of the
    // table if there were more configs than rows.
    QCOMPARE(configs.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < configs.size(); ++i) {
        const Expected &e = expected[i];
        const QJsonObject &c = configs[i].config;
        const QString where = configs[i].topic;
        QCOMPARE(configs[i].component, QLatin1String(e.component));
        QCOMPARE(configs[i].object, QLatin1String(e.object));
        // A key that is absent reads as an empty string, which is what nullptr is turned into for
        // the comparison.
        QVERIFY2(c.value(u"device_class").toString() == QLatin1String(e.deviceClass ? e.deviceClass : ""),
                 qPrintable(where));
        // The unit is read as UTF-8 because of the degree sign. As Latin-1 its two bytes would
        // become two characters and the comparison would fail.
        QVERIFY2(c.value(u"unit_of_measurement").toString()
                     == QString::fromUtf8(e.unit ? e.unit : ""),
                 qPrintable(where));
        if (e.valueKey) {
            QCOMPARE(c.value(u"state_topic").toString(), kitchen.state());
            // The whole text is compared, including the single blanks inside the braces: "{{
            // value_json.temperature }}" for the first row.
            QCOMPARE(c.value(u"value_template").toString(),
                     QStringLiteral("{{ value_json.%1 }}").arg(QLatin1String(e.valueKey)));
        } else {
            QVERIFY2(!c.contains(u"value_template"), qPrintable(where));
        }
    }
    // Finds a config by its object name. For an unknown name it returns an empty object, whose
    // values read as empty or 0, so the comparisons below fail with a message instead of crashing.
    auto config = [&](const char *object) {
        for (const DiscoveryConfig &c : configs)
            if (c.object == QLatin1String(object))
                return c.config;
        return QJsonObject();
    };
    QCOMPARE(config("relay").value(u"command_topic").toString(), kitchen.relaySet());
    // These two texts are the ones parseRelaySet accepts, in the same case; with others the switch
    // in Home Assistant would send commands that are refused.
    QCOMPARE(config("relay").value(u"payload_on").toString(), QStringLiteral("ON"));
    QCOMPARE(config("relay").value(u"payload_off").toString(), QStringLiteral("OFF"));
    QCOMPARE(config("relay_minutes").value(u"command_topic").toString(), kitchen.relayMinutesSet());
    // The minutes have a state topic of their own and are not part of the state message, which is
    // why this entity has no value template above.
    QCOMPARE(config("relay_minutes").value(u"state_topic").toString(), kitchen.relayMinutes());
    // The same limits as parseRelayMinutes has, so Home Assistant does not offer a number that
    // would be refused.
    QCOMPARE(config("relay_minutes").value(u"min").toInt(), 1);
    QCOMPARE(config("relay_minutes").value(u"max").toInt(), 255);
    QCOMPARE(config("time_sync").value(u"command_topic").toString(), kitchen.timeSyncSet());
    QCOMPARE(config("time_sync").value(u"payload_press").toString(), QStringLiteral("PRESS"));
    QCOMPARE(config("infrared").value(u"state_topic").toString(), kitchen.infrared());
    // Home Assistant takes just the event types announced here, so the list must contain the
    // event_type that infraredJson writes.
    QCOMPARE(config("infrared").value(u"event_types").toArray(), QJsonArray{"rc5"});
}

void TestMqttPayloads::schemaCheckFindsFaults_data()
{
    // The check itself: each fault Home Assistant would not take is found.
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("change"); // key=JSON value, or -key to remove it
    QTest::addColumn<QString>("problem");
    QTest::newRow("misspelt key") << "sensor" << R"(unit_of_measurment="°C")" << "unknown key";
    QTest::newRow("no state topic") << "sensor" << "-state_topic" << "required state_topic";
    QTest::newRow("no unique id") << "sensor" << "-unique_id" << "unique_id";
    QTest::newRow("wrong device class") << "sensor" << R"(device_class="pressure_air")" << "device_class";
    // The percent sign is a valid unit for humidity, but the config changed here is the first
    // sensor, the temperature. The row depends on that order, as does the one for the template
    // form.
    QTest::newRow("unit against class") << "sensor" << R"(unit_of_measurement="%")" << "with unit";
    QTest::newRow("template form") << "sensor" << R"(value_template="{{value_json.temperature}}")" << "value_template";
    // The form of this template is right; what is wrong is the key, which is not in StateKeys.
    QTest::newRow("template key") << "sensor" << R"(value_template="{{ value_json.temp }}")" << "which the state lacks";
    QTest::newRow("number min as text") << "number" << R"(min="1")" << "min has the wrong type";
    QTest::newRow("event types as text") << "event" << R"(event_types="rc5")" << "event_types has the wrong type";
    QTest::newRow("no command topic") << "switch" << "-command_topic" << "required command_topic";
    QTest::newRow("device without ids") << "button" << R"(device={"name":"x","model":"y"})" << "identifiers";
}

void TestMqttPayloads::schemaCheckFindsFaults()
{
    QFETCH(QString, component);
    QFETCH(QString, change);
    QFETCH(QString, problem);
    QJsonObject config;
    // Takes the first config of the wanted component, which for "sensor" is the temperature.
    for (const DiscoveryConfig &c : discoveryConfigs(kitchen, device))
        if (c.component == component) {
            config = c.config;
            break;
        }
    QVERIFY(!config.isEmpty());
    // The config must pass unchanged first, so that a problem found afterwards can come only from
    // the change made below.
    QVERIFY(hadiscovery::checkDiscoveryConfig(component, config, StateKeys).isEmpty());
    if (change.startsWith(u'-')) {
        config.remove(change.mid(1));
    } else {
        // Key and value are split at the first equals sign, so the value may contain more of them.
        const qsizetype eq = change.indexOf(u'=');
        // A JSON document needs an object or an array at its top, so the bare value is wrapped in
        // brackets and taken out again: min="1" is parsed as ["1"] and gives the text 1, not the
        // number. A typing error in a row ends at the check below.
        const QJsonDocument value = QJsonDocument::fromJson("[" + change.mid(eq + 1).toUtf8() + "]");
        QVERIFY(value.isArray());
        // Replaces the value if the key is there, as with device_class, and adds the key if it is
        // not, as with the misspelt one.
        config.insert(change.left(eq), value.array().first());
    }
    const QStringList problems = hadiscovery::checkDiscoveryConfig(component, config, StateKeys);
    // The list may hold further problems; the row asks just that the expected one is among them.
    QVERIFY2(problems.join(u"; ").contains(problem), qPrintable(problems.join(u"; ")));
}

// Starts a QCoreApplication, so the tests run without a display. The moc file is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestMqttPayloads)
#include "tst_mqtt_payloads.moc"
