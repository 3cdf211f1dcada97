// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT bridge between a link over a fake port and a real Mosquitto broker: what goes out
// on the broker (availability, discovery, state, infrared, the on-time), and what each
// command payload queues on the link, or that a refused one queues nothing and says why on
// one line. The waits are how long a test gives up after; none is a bound.
#include "clock/computertime.h"
#include "ctl/mqttbridge.h"
#include "link/clocklink.h"
#include "mqtt/client.h"

#include "fakeport.h"
#include "hadiscovery.h"
#include "mosquittobroker.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace zorvex;
using namespace zorvex::mqtt;

namespace {

// Each test that uses these topics starts a broker of its own, so the same names serve them all
// and nothing retained in one test reaches the next.
const Topics topics(QStringLiteral("zorvex-clock"), QStringLiteral("bench1"),
                    QStringLiteral("homeassistant"));

// Publishes from a separate mosquitto_pub process, so the bridge gets the message by way of the
// broker as from any other client. With QoS 1 the tool waits for the broker's acknowledgement
// before it ends. The payload goes through fromUtf8 into an argument, so it has to be text.
bool publishWithTool(const MosquittoBroker &broker, const QString &topic, const QByteArray &payload,
                     bool retain = false)
{
    QStringList args{QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                     QString::number(broker.port()), QStringLiteral("-q"), QStringLiteral("1"),
                     QStringLiteral("-t"), topic, QStringLiteral("-m"), QString::fromUtf8(payload)};
    if (retain)
        args << QStringLiteral("-r");
    return MosquittoBroker::run(QStringLiteral("mosquitto_pub"), args);
}

// A bridge on a link over a fake port, its client connected to the broker.
struct Rig
{
    explicit Rig(MosquittoBroker &broker, bool discovery = true)
        : link(&port), err(&errText)
    {
        link.setComputerTime(std::make_shared<ClockComputerTime>());
        BrokerSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = broker.port();
        // Has to come before the Client is built from s on the next line: what the bridge needs in
        // the broker settings must be in them by then.
        ctl::MqttBridge::prepareClient(s, topics);
        client = std::make_unique<Client>(s);
        ctl::MqttBridge::Settings settings;
        settings.topics = topics;
        settings.discovery = discovery;
        bridge = std::make_unique<ctl::MqttBridge>(settings, client.get(), &link, err);
    }
    // Returns false if no connection comes within 10 seconds. The spy is made before the start,
    // and wait() counts only a signal that comes after it was called. True means connected, not
    // that the broker has confirmed the subscriptions, so a test that sends a command straight
    // away may have to wait a little longer.
    bool start()
    {
        QSignalSpy connected(client.get(), &Client::connected);
        bridge->start();
        return connected.wait(10000);
    }
    // Gives all lines written since the rig was made. Nothing is cleared, so a later call returns
    // the earlier lines again.
    QStringList errLines()
    {
        err.flush();
        return errText.split(u'\n', Qt::SkipEmptyParts);
    }
    // Picks the lines by the word "refused" alone, over the whole life of the rig. A refusal whose
    // text lacks that word would not be counted, and another message with it would.
    QStringList refusals()
    {
        QStringList out;
        for (const QString &line : errLines())
            if (line.contains(QStringLiteral("refused")))
                out << line;
        return out;
    }

    // The order of the members matters. The link is built on the port's address and the stream on
    // errText, so each comes after what it points to. Destruction runs backwards: the bridge goes
    // first, while the client, the link and the stream it was given still exist.
    FakePort port;
    ClockLink link;
    QString errText;
    QTextStream err;
    std::unique_ptr<Client> client;
    std::unique_ptr<ctl::MqttBridge> bridge;
};

// A fixed set of plausible readings. stateLatestValues() counts on the temperature of 21 as the
// first value sent.
StateValues someValues()
{
    StateValues v;
    v.light = 140;
    v.temperature = 21;
    v.humidity = 45;
    v.pressure = 1013;
    v.relayOn = false;
    v.relayRemainingMin = 0;
    v.timeValid = true;
    return v;
}

// The keys a value template may name: those of the state message the bridge sends.
QStringList stateKeys()
{
    // Taken from the real message instead of a list kept here, so a key renamed in stateJson()
    // makes the discovery check fail for a template that still uses the old one. A key left out
    // for default values would be missing here too.
    return QJsonDocument::fromJson(stateJson(StateValues{})).object().keys();
}

} // namespace

// Qt Test runs the slots in the order declared, initTestCase() first, and commands() once for each
// row of commands_data(). The tests share no broker, rig or subscriber, so each can be run alone.
class TestMqttBridge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void availabilityFollowsTheClock();
    void discoveryConfigs();
    void noDiscovery();
    void discoveryAgainWhenHomeAssistantStarts();
    void stateLatestValues();
    void infraredEvent();
    void commands_data();
    void commands();
    void onTimeUsedByOn();
    void onTimeReadBackFromTheBroker();
    void retainedCommandRefused();
    void stopSaysOffline();
};

void TestMqttBridge::initTestCase()
{
    // QSKIP in initTestCase() skips all the tests of the class, so a machine without the tools
    // reports them as skipped, not failed.
    if (!MosquittoBroker::available())
        QSKIP("mosquitto, mosquitto_sub or openssl is not installed (scripts/deps.sh test)");
}

void TestMqttBridge::availabilityFollowsTheClock()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker));
    Rig rig(broker);
    QVERIFY(rig.start());
    // Connected, but the clock has not answered yet.
    QVERIFY(sub.waitForPayload(topics.availability(), "offline"));
    rig.bridge->setClockAnswering(true);
    QVERIFY(sub.waitForPayload(topics.availability(), "online"));
    // Empties the list, so that the "offline" waited for next can only be one that came after the
    // clock went silent, not the one from the connection.
    sub.clear();
    rig.bridge->setClockAnswering(false); // silent, or the port lost
    const auto off = sub.waitForPayload(topics.availability(), "offline");
    QVERIFY(off);
    rig.bridge->setClockAnswering(true);
    QVERIFY(sub.waitForPayload(topics.availability(), "online"));
    // A later subscriber reads the retained word.
    MosquittoSubscriber later;
    QVERIFY(later.start(broker, topics.availability()));
    const auto kept = later.waitForPayload(topics.availability(), "online");
    QVERIFY(kept && kept->retained);
}

void TestMqttBridge::discoveryConfigs()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    Rig rig(broker);
    rig.bridge->setDevice({QStringLiteral("Zorvex Clock bench1"),
                           QStringLiteral("Zorvex Clock (16F88)"), QStringLiteral("3.2")});
    QVERIFY(rig.start());
    // Only the number is used, so an empty device will do. It follows the real list of entities
    // and needs no change when one is added.
    const int expected = int(mqtt::discoveryConfigs(topics, {}).size());
    MosquittoSubscriber sub;
    // Subscribes after the bridge has connected: the broker marks a message as retained only when
    // it hands out its stored copy to a new subscription, and the loop below checks that mark.
    QVERIFY(sub.start(broker, QStringLiteral("homeassistant/#")));
    QVERIFY(QTest::qWaitFor([&] { return sub.messages().size() >= expected; }, 10000));
    // The wait ends at the expected number or more; this then fails if there are too many.
    QCOMPARE(sub.messages().size(), expected);
    for (const auto &m : sub.messages()) {
        QVERIFY(m.retained);
        // The topic has the form homeassistant/component/bench1/object/config. Part 1, the
        // component, tells the checker which rules the config has to meet.
        const QStringList parts = m.topic.split(u'/');
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts[2], QStringLiteral("bench1"));
        QCOMPARE(parts[4], QStringLiteral("config"));
        const QJsonObject config = QJsonDocument::fromJson(m.payload).object();
        const QStringList problems = hadiscovery::checkDiscoveryConfig(parts[1], config, stateKeys());
        QVERIFY2(problems.isEmpty(), qPrintable(m.topic + QStringLiteral(": ") + problems.join(u"; ")));
        QCOMPARE(config.value(u"device").toObject().value(u"sw_version").toString(),
                 QStringLiteral("3.2"));
    }
    // A new identity (another version after a firmware update) sends them again.
    sub.clear();
    rig.bridge->setDevice({QStringLiteral("Zorvex Clock bench1"),
                           QStringLiteral("Zorvex Clock (16F88)"), QStringLiteral("3.3")});
    // This subscription already stands, so the new configs arrive live and without the retained
    // mark. That is why only the version is checked this time.
    QVERIFY(QTest::qWaitFor([&] { return sub.messages().size() >= expected; }, 10000));
    for (const auto &m : sub.messages())
        QCOMPARE(QJsonDocument::fromJson(m.payload)["device"]["sw_version"].toString(),
                 QStringLiteral("3.3"));
}

void TestMqttBridge::noDiscovery()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker));
    Rig rig(broker, false);
    QVERIFY(rig.start());
    rig.bridge->setClockAnswering(true);
    rig.bridge->setValues(someValues());
    // Availability and state show that the bridge is at work, so that the missing configs below
    // mean discovery is off and not that nothing was sent at all.
    QVERIFY(sub.waitForPayload(topics.availability(), "online"));
    QVERIFY(sub.waitFor(topics.state(), [](const auto &) { return true; }));
    QVERIFY(publishWithTool(broker, QStringLiteral("homeassistant/status"), "online"));
    QTest::qWait(500); // what would come in answer to it has had time
    // The subscriber also sees the test's own message on homeassistant/status, so that one topic
    // is let through.
    for (const auto &m : sub.messages())
        QVERIFY2(!m.topic.startsWith(u"homeassistant/") || m.topic == u"homeassistant/status",
                 qPrintable(m.topic));
}

void TestMqttBridge::discoveryAgainWhenHomeAssistantStarts()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    Rig rig(broker);
    QVERIFY(rig.start());
    MosquittoSubscriber sub;
    // The pattern leaves out homeassistant/status, so the test's own messages there are not
    // counted as configs.
    QVERIFY(sub.start(broker, QStringLiteral("homeassistant/+/bench1/+/config")));
    // Nothing before the clock's identity is known.
    QTest::qWait(300);
    QCOMPARE(sub.messages().size(), 0);
    rig.bridge->setDevice({QStringLiteral("Zorvex Clock bench1"), QStringLiteral("Zorvex Clock (16F88)"),
                           QStringLiteral("3.2")});
    const int expected = int(mqtt::discoveryConfigs(topics, {}).size());
    QVERIFY(QTest::qWaitFor([&] { return sub.messages().size() >= expected; }, 10000));
    // The count starts from zero again; otherwise the first set of configs would already satisfy
    // the second wait.
    sub.clear();
    QVERIFY(publishWithTool(broker, QStringLiteral("homeassistant/status"), "offline"));
    QVERIFY(publishWithTool(broker, QStringLiteral("homeassistant/status"), "online"));
    QVERIFY(QTest::qWaitFor([&] { return sub.messages().size() >= expected; }, 10000));
    for (const auto &m : sub.messages())
        QVERIFY(!m.retained); // sent live, in answer
}

void TestMqttBridge::stateLatestValues()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker, topics.state()));
    Rig rig(broker);
    QVERIFY(rig.start());
    StateValues v = someValues();
    rig.bridge->setValues(v);
    const auto first = sub.waitForPayload(topics.state(), stateJson(v));
    QVERIFY(first);
    // Three changes in a row: the latest goes out (at most one message a second).
    for (int t : {22, 23, 24}) {
        v.temperature = t;
        rig.bridge->setValues(v);
    }
    QVERIFY(sub.waitForPayload(topics.state(), stateJson(v)));
    // 22 may go out at once if a second has passed since the 21, or be replaced while it waits. 23
    // must not appear: by the time another message is allowed, 24 has taken its place.
    for (const auto &m : sub.messagesOn(topics.state())) {
        const int t = QJsonDocument::fromJson(m.payload)["temperature"].toInt();
        QVERIFY2(t == 21 || t == 22 || t == 24, m.payload.constData());
    }
    // The same values again send nothing new before the minute's refresh.
    const qsizetype count = sub.messagesOn(topics.state()).size();
    rig.bridge->setValues(v);
    // Longer than the one second between messages, so one merely held back would have come by now.
    QTest::qWait(1500);
    QCOMPARE(sub.messagesOn(topics.state()).size(), count);
}

void TestMqttBridge::infraredEvent()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker, topics.infrared()));
    Rig rig(broker);
    QVERIFY(rig.start());
    rig.bridge->infraredPacket(31, 12);
    rig.bridge->infraredPacket(31, 12); // the same key twice: two events
    QVERIFY(QTest::qWaitFor([&] { return sub.messagesOn(topics.infrared()).size() >= 2; }, 10000));
    for (const auto &m : sub.messagesOn(topics.infrared())) {
        // Compared byte for byte, so the order of the keys and the absence of spaces count too.
        QCOMPARE(m.payload, QByteArray(R"({"event_type":"rc5","address":31,"command":12})"));
        QVERIFY(!m.retained);
    }
}

void TestMqttBridge::commands_data()
{
    QTest::addColumn<QString>("suffix"); // the topic under the base
    QTest::addColumn<QByteArray>("payload");
    // Each entry is the start of one command, in the order queued; commands() compares with
    // startsWith.
    QTest::addColumn<QStringList>("queued"); // empty: refused
    // x, then 01 for on, then the minutes as two hex digits: 0a is 10, the on-time used when none
    // has been set.
    QTest::newRow("relay on") << "relay/set" << QByteArray("ON") << QStringList{"x010a"};
    QTest::newRow("relay off") << "relay/set" << QByteArray("OFF") << QStringList{"x0000"};
    QTest::newRow("relay toggle") << "relay/set" << QByteArray("TOGGLE") << QStringList{};
    // Payloads are matched with their case: "ON" switches the relay, "on" is refused.
    QTest::newRow("relay lower case") << "relay/set" << QByteArray("on") << QStringList{};
    // Address and command as two hex digits each: 31 is 1f and 140 is 8c, which gives a1f8c.
    QTest::newRow("infrared") << "infrared/send" << QByteArray(R"({"address":31,"command":140})")
                              << QStringList{"a1f8c"};
    // One above 31, the highest address that the five bits of RC5 can hold.
    QTest::newRow("infrared address 32") << "infrared/send"
                                         << QByteArray(R"({"address":32,"command":1})") << QStringList{};
    // The very text the link would queue for the row "infrared" is refused as a payload: only the
    // JSON form is taken.
    QTest::newRow("infrared not JSON") << "infrared/send" << QByteArray("a1f8c") << QStringList{};
    QTest::newRow("on-time 0") << "relay_minutes/set" << QByteArray("0") << QStringList{};
    // One more than the two hex digits of the x command can hold, ff being 255.
    QTest::newRow("on-time 256") << "relay_minutes/set" << QByteArray("256") << QStringList{};
    // One press queues two commands, b before s.
    QTest::newRow("time sync") << "time_sync/set" << QByteArray("PRESS") << QStringList{"b", "s"};
    QTest::newRow("time sync ON") << "time_sync/set" << QByteArray("ON") << QStringList{};
}

void TestMqttBridge::commands()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, payload);
    QFETCH(QStringList, queued);
    MosquittoBroker broker;
    QVERIFY(broker.start());
    Rig rig(broker);
    QVERIFY(rig.start());
    QTest::qWait(300); // the SUBACK of the command topics may still be on its way
    QVERIFY(publishWithTool(broker, topics.base + u'/' + suffix, payload));
    if (queued.isEmpty()) {
        QVERIFY(QTest::qWaitFor([&] { return !rig.refusals().isEmpty(); }, 10000));
        // One bad payload gives exactly one line, and the next check wants the full topic in it,
        // so that a user can tell which command was meant.
        QCOMPARE(rig.refusals().size(), 1);
        QVERIFY2(rig.refusals().first().contains(topics.base + u'/' + suffix),
                 qPrintable(rig.refusals().first()));
        // Gives a command queued late, after the refusal was written, time to show up.
        QTest::qWait(300);
        QVERIFY(rig.link.commands().isEmpty());
    } else {
        QVERIFY(QTest::qWaitFor([&] { return !rig.link.commands().isEmpty(); }, 10000));
        // The wait ends as soon as one command is seen, so a payload that queues two has to queue
        // both in one go.
        QCOMPARE(rig.link.commands().size(), queued.size());
        for (int i = 0; i < queued.size(); ++i)
            QVERIFY2(rig.link.commands()[i].startsWith(queued[i]), qPrintable(rig.link.commands()[i]));
        QVERIFY(rig.refusals().isEmpty());
    }
}

void TestMqttBridge::onTimeUsedByOn()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker, topics.relayMinutes()));
    Rig rig(broker);
    QVERIFY(rig.start());
    // Nothing retained on the broker: the default goes out.
    const auto first = sub.waitFor(topics.relayMinutes(), [](const auto &) { return true; });
    QVERIFY(first);
    QCOMPARE(first->payload, QByteArray("10"));
    QVERIFY(publishWithTool(broker, topics.relayMinutesSet(), "30"));
    // The bridge repeats an accepted on-time on this topic. Waiting for it before sending ON makes
    // sure that the 30 is already in force.
    const auto kept = sub.waitForPayload(topics.relayMinutes(), "30");
    QVERIFY(kept);
    QVERIFY(publishWithTool(broker, topics.relaySet(), "ON"));
    QVERIFY(QTest::qWaitFor([&] { return !rig.link.commands().isEmpty(); }, 10000));
    // 01 for on and 1e for 30 minutes.
    QCOMPARE(rig.link.commands(), QStringList{QStringLiteral("x011e")});
    QCOMPARE(rig.bridge->relayMinutes(), 30);
}

void TestMqttBridge::onTimeReadBackFromTheBroker()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    // Put on the topic the bridge itself publishes, not on the one for commands, and before the
    // bridge exists, as if left there by an earlier run.
    QVERIFY(publishWithTool(broker, topics.relayMinutes(), "200", true));
    Rig rig(broker);
    QVERIFY(rig.start());
    // The ON must wait for this: sent before the value is read back, it would use another on-time.
    QVERIFY(QTest::qWaitFor([&] { return rig.bridge->relayMinutes() == 200; }, 10000));
    QVERIFY(publishWithTool(broker, topics.relaySet(), "ON"));
    QVERIFY(QTest::qWaitFor([&] { return !rig.link.commands().isEmpty(); }, 10000));
    // c8 is 12 × 16 + 8 = 200.
    QCOMPARE(rig.link.commands(), QStringList{QStringLiteral("x01c8")});
    // And the retained value stays as it was (the default did not overwrite it).
    MosquittoSubscriber sub;
    // Leaves time for a default sent late to reach the broker. The subscriber comes only
    // afterwards, so it reads what the broker holds at the end.
    QTest::qWait(2500);
    QVERIFY(sub.start(broker, topics.relayMinutes()));
    const auto kept = sub.waitFor(topics.relayMinutes(), [](const auto &) { return true; });
    QVERIFY(kept);
    QCOMPARE(kept->payload, QByteArray("200"));
}

void TestMqttBridge::retainedCommandRefused()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    // Left on the broker by someone's "mosquitto_pub -r": it must not switch the relay at
    // every start of the bridge.
    QVERIFY(publishWithTool(broker, topics.relaySet(), "ON", true));
    Rig rig(broker);
    QVERIFY(rig.start());
    QVERIFY(QTest::qWaitFor([&] { return !rig.refusals().isEmpty(); }, 10000));
    QVERIFY(rig.refusals().first().contains(QStringLiteral("retained")));
    QVERIFY(rig.link.commands().isEmpty());
}

void TestMqttBridge::stopSaysOffline()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker, topics.availability()));
    Rig rig(broker);
    QVERIFY(rig.start());
    rig.bridge->setClockAnswering(true);
    QVERIFY(sub.waitForPayload(topics.availability(), "online"));
    // wait() counts only signals that come after it was called, so stopped has to be emitted from
    // the event loop and not from inside stop().
    QSignalSpy stopped(rig.bridge.get(), &ctl::MqttBridge::stopped);
    rig.bridge->stop();
    QVERIFY(stopped.wait(10000));
    QVERIFY(sub.waitForPayload(topics.availability(), "offline"));
}

// Runs on a QCoreApplication, so no display is needed; its event loop carries the signals and
// timers the waits depend on.
QTEST_GUILESS_MAIN(TestMqttBridge)
#include "tst_mqtt_bridge.moc"
