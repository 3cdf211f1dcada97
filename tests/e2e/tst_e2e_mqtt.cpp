// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-clock-ctl mqtt, the real program, between the simulated clock on a pseudo-terminal
// and a real Mosquitto broker with real clients (mosquitto_sub, mosquitto_pub): the discovery
// configs against Home Assistant's schema, the state against the replies the simulator logged
// (decoded here from their documented layout, not by the program's decoders), the relay
// switched through the simulator and back into the state, an infrared packet from the
// simulator to the event topic, refused payloads that write nothing to the clock, the
// broker's restart, the clock falling silent, SIGKILL and the will, SIGTERM and offline, TLS,
// and the usage errors. The waits are how long a test gives up after; none is a bound.

#include "ctlprocess.h"
#include "hadiscovery.h"
#include "mosquittobroker.h"
#include "simclock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <optional>

using namespace zorvex;

namespace {

QString str(const char *s)
{
    return QString::fromUtf8(s);
}

const QString base = QStringLiteral("zorvex-clock/e2e");

// The bridge running: zorvex-clock-ctl --port SIM mqtt --broker ... --id e2e EXTRA.
class Bridge
{
public:
    Bridge(const SimClock &sim, const MosquittoBroker &broker, const QStringList &extra = {},
           const QString &url = QString())
    {
        const QString broker_ = url.isEmpty()
                                    ? QStringLiteral("mqtt://127.0.0.1:%1").arg(broker.port())
                                    : url;
        m_process.start(QStringLiteral(ZORVEX_CTL_PATH),
                        at(sim, QStringList{QStringLiteral("mqtt"), QStringLiteral("--broker"),
                                            broker_, QStringLiteral("--id"), QStringLiteral("e2e")}
                                    + extra));
    }
    ~Bridge()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QProcess &process() { return m_process; }
    bool started() { return m_process.waitForStarted(5000); }
    QString err()
    {
        m_err += QString::fromUtf8(m_process.readAllStandardError());
        return m_err;
    }
    QStringList errLinesWith(const QString &word)
    {
        QStringList out;
        for (const QString &line : err().split(u'\n'))
            if (line.contains(word))
                out << line;
        return out;
    }
    void signal(int sig) { ::kill(pid_t(m_process.processId()), sig); }

private:
    QProcess m_process;
    QString m_err;
};

int hexAt(const QByteArray &line, int position) // 1-based, two characters
{
    bool ok = false;
    const int v = line.mid(position - 1, 2).toInt(&ok, 16);
    return ok ? v : -1;
}

// The backslash reply as the clock's documentation lays it out: light, temperature (a signed
// byte), humidity, pressure (high and low byte).
QJsonObject measurementOf(const QByteArray &reply)
{
    int t = hexAt(reply, 4);
    if (t > 127)
        t -= 256;
    return {{"light", hexAt(reply, 2)},
            {"temperature", t},
            {"humidity", hexAt(reply, 6)},
            {"pressure", hexAt(reply, 8) * 256 + hexAt(reply, 10)}};
}

std::optional<QByteArray> lastReply(const SimClock &sim, char letter)
{
    const QList<QByteArray> replies = sim.loggedReplies();
    for (auto it = replies.rbegin(); it != replies.rend(); ++it)
        if (it->startsWith(letter) && it->size() >= 5)
            return *it;
    return std::nullopt;
}

QJsonObject json(const QByteArray &payload)
{
    return QJsonDocument::fromJson(payload).object();
}

bool publish(const MosquittoBroker &broker, const QString &topic, const QByteArray &payload,
             const QStringList &login = {})
{
    return MosquittoBroker::run(QStringLiteral("mosquitto_pub"),
                                QStringList{QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                            QString::number(broker.port()), QStringLiteral("-q"), QStringLiteral("1"),
                                            QStringLiteral("-t"), topic, QStringLiteral("-m"), QString::fromUtf8(payload)}
                                    + login);
}

// The commands the clock received that set something: relay, infrared packet, date, time.
QList<QByteArray> settingCommands(const SimClock &sim)
{
    QList<QByteArray> out;
    for (const QByteArray &c : sim.loggedCommands())
        if (!c.isEmpty() && (c[0] == 'x' || c[0] == 'a' || c[0] == 'b' || c[0] == 's'))
            out << c;
    return out;
}

} // namespace

class TestE2eMqtt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void discoveryStateAndCommands();
    void infraredPacketToEvent();
    void refusedPayloadsWriteNothing();
    void brokerRestartAndSilentClock();
    void killedBridgeLeavesItsWill();
    void lostPortComesBack();
    void brokerDownAtStartAndTls();
    void aclExampleGivesTheBridgeItsTopics();
    void usageErrors_data();
    void usageErrors();
};

void TestE2eMqtt::initTestCase()
{
    if (!MosquittoBroker::available())
        QSKIP("mosquitto, mosquitto_sub or openssl is not installed (scripts/deps.sh test)");
}

void TestE2eMqtt::discoveryStateAndCommands()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker));
    SimClock sim({"--alarms", "20", "--log-replies"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Bridge bridge(sim, broker);
    QVERIFY(bridge.started());

    QVERIFY2(sub.waitForPayload(base + str("/availability"), "online", 40000), qPrintable(bridge.err()));

    // Discovery: every config Home Assistant's schema takes, one device, the clock's identity.
    const QStringList components{"sensor", "binary_sensor", "switch", "number", "button", "event"};
    QVERIFY(QTest::qWaitFor([&] {
        int n = 0;
        for (const auto &m : sub.messages())
            n += m.topic.startsWith(u"homeassistant/") && m.topic.endsWith(u"/config");
        return n >= 14;
    }, 20000));
    QSet<QString> uniqueIds;
    for (const auto &m : sub.messages()) {
        if (!m.topic.startsWith(u"homeassistant/"))
            continue;
        const QStringList parts = m.topic.split(u'/');
        QCOMPARE(parts.size(), 5);
        QVERIFY(components.contains(parts[1]));
        QCOMPARE(parts[2], str("e2e"));
        const QJsonObject config = json(m.payload);
        const QStringList keys{"light", "temperature", "humidity", "pressure", "relay",
                               "relay_remaining_min", "time_valid", "standby", "sleep",
                               "deep_sleep", "dcf77_sync", "dcf77_ready", "dcf77_error",
                               "dcf77_synchronisations"};
        const QStringList problems = hadiscovery::checkDiscoveryConfig(parts[1], config, keys);
        QVERIFY2(problems.isEmpty(), qPrintable(m.topic + str(": ") + problems.join(u"; ")));
        uniqueIds.insert(config.value(u"unique_id").toString());
        const QJsonObject device = config.value(u"device").toObject();
        QVERIFY2(device.value(u"model").toString().contains(str("16F88")),
                 qPrintable(device.value(u"model").toString()));
        QVERIFY2(device.value(u"sw_version").toString().contains(str("3.09")),
                 qPrintable(device.value(u"sw_version").toString()));
    }
    QVERIFY(uniqueIds.size() >= 14);

    // The state: the last measurement and relay replies the simulator sent.
    const QString stateTopic = base + str("/state");
    auto stateMatchesSim = [&](const MosquittoSubscriber::Message &m) {
        const QJsonObject s = json(m.payload);
        const auto measurement = lastReply(sim, '\\');
        const auto relay = lastReply(sim, 'Y');
        if (!measurement || !relay)
            return false;
        const QJsonObject expected = measurementOf(*measurement);
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (s.value(it.key()) != it.value())
                return false;
        return s.value(u"relay").toString() == ((hexAt(*relay, 2) & 1) ? u"ON" : u"OFF")
               && s.value(u"relay_remaining_min").toInt() == hexAt(*relay, 4);
    };
    const auto state = sub.waitFor(stateTopic, stateMatchesSim, 30000);
    QVERIFY2(state, qPrintable(sub.messagesOn(stateTopic).value(0).payload));
    QVERIFY(state->retained || !sub.messagesOn(stateTopic).isEmpty());
    // The rotor state, the mode and the DCF77 decoder's state (asked for by the bridge, it is
    // no part of the poll) come in too.
    QVERIFY(sub.waitFor(stateTopic, [](const auto &m) {
        const QJsonObject s = json(m.payload);
        return s.value(u"time_valid").isString() && s.value(u"standby").isString()
               && s.value(u"dcf77_sync").isString() && s.value(u"dcf77_synchronisations").isDouble();
    }, 20000));
    QVERIFY(sim.loggedCommands().contains("{"));

    // The relay: ON through the simulator, back into the state; then OFF.
    QVERIFY(publish(broker, base + str("/relay_minutes/set"), "7"));
    QVERIFY(sub.waitForPayload(base + str("/relay_minutes"), "7"));
    QVERIFY(publish(broker, base + str("/relay/set"), "ON"));
    QVERIFY(sim.waitForCommand("x0107", 10000));
    QVERIFY(sub.waitFor(stateTopic, [](const auto &m) {
        const QJsonObject s = json(m.payload);
        return s.value(u"relay").toString() == u"ON" && s.value(u"relay_remaining_min").toInt() == 7;
    }));
    QVERIFY(publish(broker, base + str("/relay/set"), "OFF"));
    QVERIFY(sim.waitForCommand("x0000", 10000));
    QVERIFY(sub.waitFor(stateTopic, [](const auto &m) {
        const QJsonObject s = json(m.payload);
        return s.value(u"relay").toString() == u"OFF" && s.value(u"relay_remaining_min").toInt() == 0;
    }));

    // The time sync: the computer's date and time reach the clock.
    QVERIFY(publish(broker, base + str("/time_sync/set"), "PRESS"));
    QVERIFY(QTest::qWaitFor([&] {
        const auto c = settingCommands(sim);
        return std::any_of(c.begin(), c.end(), [](const QByteArray &x) { return x.startsWith('s'); });
    }, 10000));

    // SIGTERM: offline, exit status 0.
    sub.clear();
    bridge.signal(SIGTERM);
    QVERIFY(bridge.process().waitForFinished(10000));
    QCOMPARE(bridge.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(bridge.process().exitCode(), 0);
    QVERIFY(sub.waitForPayload(base + str("/availability"), "offline"));
    QVERIFY(bridge.errLinesWith(str("refused")).isEmpty());
}

void TestE2eMqtt::infraredPacketToEvent()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker, base + str("/infrared")));
    SimClock sim({"--alarms", "20", "--log-replies", "--ir-every", "1"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Bridge bridge(sim, broker, {"--no-discovery"});
    QVERIFY(bridge.started());
    QVERIFY2(QTest::qWaitFor([&] { return sub.messagesOn(base + str("/infrared")).size() >= 2; }, 40000),
             qPrintable(bridge.err()));
    // Each event is a packet the simulator sent: address and command as its 'A' line's.
    QList<QByteArray> packets;
    for (const QByteArray &r : sim.loggedReplies())
        if (r.startsWith('A'))
            packets << r;
    for (const auto &m : sub.messagesOn(base + str("/infrared"))) {
        QVERIFY(!m.retained);
        const QJsonObject e = json(m.payload);
        QCOMPARE(e.value(u"event_type").toString(), str("rc5"));
        const QByteArray line = "A" + QByteArray::number(e.value(u"address").toInt() | 0x100, 16).mid(1)
                                + QByteArray::number(e.value(u"command").toInt() | 0x100, 16).mid(1);
        QVERIFY2(packets.contains(line), m.payload.constData());
    }
    // A packet sent from the broker: the clock executes it (and reports it like any other).
    QVERIFY(publish(broker, base + str("/infrared/send"), R"({"address": 5, "command": 140})"));
    QVERIFY(sim.waitForCommand("a058c", 10000));
}

void TestE2eMqtt::refusedPayloadsWriteNothing()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker, base + str("/availability")));
    SimClock sim({"--alarms", "20"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Bridge bridge(sim, broker, {"--no-discovery"});
    QVERIFY(bridge.started());
    QVERIFY2(sub.waitForPayload(base + str("/availability"), "online", 40000), qPrintable(bridge.err()));
    const QList<std::pair<const char *, QByteArray>> refused = {
        {"/relay/set", "on"},
        {"/relay/set", "1"},
        {"/relay_minutes/set", "0"},
        {"/relay_minutes/set", "256"},
        {"/time_sync/set", "NOW"},
        {"/infrared/send", R"({"address": 32, "command": 1})"},
        {"/infrared/send", "a1f0c"},
    };
    for (const auto &[suffix, payload] : refused)
        QVERIFY(publish(broker, base + str(suffix), payload));
    QVERIFY2(QTest::qWaitFor([&] { return bridge.errLinesWith(str("refused")).size() >= refused.size(); }, 10000),
             qPrintable(bridge.err()));
    const QStringList lines = bridge.errLinesWith(str("refused"));
    QCOMPARE(lines.size(), refused.size());
    for (int i = 0; i < refused.size(); ++i)
        QVERIFY2(lines[i].contains(base + str(refused[i].first)), qPrintable(lines[i]));
    // The poll goes on; nothing that sets the clock was written.
    const qsizetype before = sim.loggedCommands().size();
    QVERIFY(QTest::qWaitFor([&] { return sim.loggedCommands().size() > before + 3; }, 10000));
    QCOMPARE(settingCommands(sim), QList<QByteArray>{});
}

void TestE2eMqtt::brokerRestartAndSilentClock()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    SimClock sim({"--alarms", "20"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Bridge bridge(sim, broker);
    QVERIFY(bridge.started());
    {
        MosquittoSubscriber sub;
        QVERIFY(sub.start(broker, base + str("/#")));
        QVERIFY2(sub.waitForPayload(base + str("/availability"), "online", 40000), qPrintable(bridge.err()));
    }
    // The broker keeps nothing over its restart (no persistence): all comes again from the
    // bridge, retained.
    QVERIFY(broker.restart());
    MosquittoSubscriber after;
    QVERIFY(after.start(broker));
    QVERIFY2(after.waitForPayload(base + str("/availability"), "online", 30000), qPrintable(bridge.err()));
    QVERIFY(after.waitFor(base + str("/state"), [](const auto &) { return true; }, 30000));
    QVERIFY(after.waitFor(str("homeassistant/sensor/e2e/temperature/config"),
                          [](const auto &) { return true; }, 30000));
    QVERIFY(!bridge.errLinesWith(str("again in")).isEmpty());

    // The clock falls silent: offline, the bridge keeps running; it answers again: online.
    after.clear();
    QVERIFY(sim.sendSignal(SIGUSR1));
    QVERIFY(after.waitForPayload(base + str("/availability"), "offline", 20000));
    QCOMPARE(bridge.process().state(), QProcess::Running);
    QVERIFY(sim.sendSignal(SIGUSR1));
    QVERIFY(after.waitForPayload(base + str("/availability"), "online", 20000));
    bridge.signal(SIGINT);
    QVERIFY(bridge.process().waitForFinished(10000));
    QCOMPARE(bridge.process().exitCode(), 0);
}

void TestE2eMqtt::killedBridgeLeavesItsWill()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker, base + str("/availability")));
    SimClock sim({"--alarms", "20"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Bridge bridge(sim, broker, {"--no-discovery"});
    QVERIFY(bridge.started());
    QVERIFY2(sub.waitForPayload(base + str("/availability"), "online", 40000), qPrintable(bridge.err()));
    sub.clear();
    bridge.signal(SIGKILL);
    QVERIFY(bridge.process().waitForFinished(10000));
    const auto will = sub.waitForPayload(base + str("/availability"), "offline", 20000);
    QVERIFY(will);
    // Retained: a subscriber that comes later reads it too.
    MosquittoSubscriber later;
    QVERIFY(later.start(broker, base + str("/availability")));
    const auto kept = later.waitForPayload(base + str("/availability"), "offline");
    QVERIFY(kept && kept->retained);
}

// The clock's port goes (the simulator killed, as an adapter pulled out): offline, the bridge
// keeps running; the port comes back: online again, and the clock is read again.
void TestE2eMqtt::lostPortComesBack()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker, base + str("/availability")));
    SimClock sim({"--alarms", "20"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Bridge bridge(sim, broker, {"--no-discovery"});
    QVERIFY(bridge.started());
    QVERIFY2(sub.waitForPayload(base + str("/availability"), "online", 40000), qPrintable(bridge.err()));
    sub.clear();
    const auto dcfQuestions = [&sim] { return sim.loggedCommands().count(QByteArray("{")); };
    QTRY_VERIFY_WITH_TIMEOUT(dcfQuestions() >= 1, 10000); // asked at the first answer
    const qsizetype asked = dcfQuestions();
    sim.kill();
    QVERIFY2(sub.waitForPayload(base + str("/availability"), "offline", 20000), qPrintable(bridge.err()));
    QCOMPARE(bridge.process().state(), QProcess::Running);
    sub.clear();
    QVERIFY2(sim.restart(), qPrintable(sim.errorString()));
    QVERIFY2(sub.waitForPayload(base + str("/availability"), "online", 40000), qPrintable(bridge.err()));
    QVERIFY(!bridge.errLinesWith(str("waiting for it to come back")).isEmpty());
    // The DCF77 state is asked again at the first answer after the return, not left to the
    // question of the minute (a minute after the start, long after this).
    QTRY_VERIFY_WITH_TIMEOUT(dcfQuestions() > asked, 10000);
    bridge.signal(SIGTERM);
    QVERIFY(bridge.process().waitForFinished(10000));
    QCOMPARE(bridge.process().exitCode(), 0);
}

void TestE2eMqtt::brokerDownAtStartAndTls()
{
    MosquittoBroker broker;
    QVERIFY(broker.start({.tls = true}));
    broker.stop(); // its ports known, nobody there yet
    SimClock sim({"--alarms", "20"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Bridge bridge(sim, broker, {"--no-discovery", "--ca-file", broker.caFile()},
                  QStringLiteral("mqtts://127.0.0.1:%1").arg(broker.tlsPort()));
    QVERIFY(bridge.started());
    // The clock's link runs meanwhile: the first read goes on without the broker.
    QVERIFY(sim.waitForCommand("z0190", 40000));
    QVERIFY2(QTest::qWaitFor([&] { return bridge.errLinesWith(str("again in")).size() >= 2; }, 20000),
             qPrintable(bridge.err()));
    QVERIFY(broker.restart());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker, base + str("/#")));
    QVERIFY2(sub.waitForPayload(base + str("/availability"), "online", 40000), qPrintable(bridge.err()));
    QVERIFY(sub.waitFor(base + str("/state"), [](const auto &) { return true; }, 20000));
}

// packaging/examples/mosquitto-acl.example in force, with passwords: the bridge, logged in as
// its id, has every topic it needs; Home Assistant's user reaches it; another clock's user
// cannot command it.
void TestE2eMqtt::aclExampleGivesTheBridgeItsTopics()
{
    const QString acl = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../packaging/examples/mosquitto-acl.example");
    QVERIFY(QFile::exists(acl));
    MosquittoBroker broker;
    QVERIFY(broker.addUser(str("e2e"), str("pw-e2e")));
    QVERIFY(broker.addUser(str("homeassistant"), str("pw-ha")));
    QVERIFY(broker.addUser(str("other"), str("pw-other")));
    QVERIFY(broker.start({.passwords = true, .aclFile = acl}));
    const QStringList ha{"-u", "homeassistant", "-P", "pw-ha"};
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker, str("#"), str("homeassistant"), str("pw-ha"), str("homeassistant/probe")));

    QFile password(broker.path(str("bridge-password")));
    QVERIFY(password.open(QIODevice::WriteOnly));
    password.write("pw-e2e\n");
    password.close();
    QVERIFY(password.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    SimClock sim({"--alarms", "20"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Bridge bridge(sim, broker, {"--username", "e2e", "--password-file", password.fileName()});
    QVERIFY(bridge.started());
    QVERIFY2(sub.waitForPayload(base + str("/availability"), "online", 40000), qPrintable(bridge.err()));
    QVERIFY(sub.waitFor(str("homeassistant/switch/e2e/relay/config"), [](const auto &) { return true; }, 20000));
    QVERIFY(sub.waitFor(base + str("/state"), [](const auto &) { return true; }, 20000));
    QVERIFY(!bridge.err().contains(str("warning")));
    QVERIFY(!bridge.err().contains(str("pw-e2e")));

    // Another clock's user: the broker drops its command.
    QVERIFY(publish(broker, base + str("/relay/set"), "ON", {"-u", "other", "-P", "pw-other"}));
    // Home Assistant's goes through (and, behind the other, shows the other was not taken).
    QVERIFY(publish(broker, base + str("/relay/set"), "OFF", ha));
    QVERIFY(sim.waitForCommand("x0000", 10000));
    QCOMPARE(settingCommands(sim), QList<QByteArray>{QByteArray("x0000")});
}

void TestE2eMqtt::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("not an MQTT URL") << QStringList{"--broker", "http://x"} << 2 << "mqtt://HOST";
    QTest::newRow("CA file without TLS") << QStringList{"--broker", "mqtt://x", "--ca-file", "/etc/hostname"}
                                         << 2 << "mqtts://";
    QTest::newRow("certificate without key")
        << QStringList{"--broker", "mqtts://x", "--cert-file", "/etc/hostname"} << 2 << "--key-file";
    QTest::newRow("password file without user")
        << QStringList{"--broker", "mqtt://x", "--password-file", "/etc/hostname"} << 2 << "--username";
    QTest::newRow("password file missing")
        << QStringList{"--broker", "mqtt://x", "--username", "u", "--password-file", "/nonexistent/pw"}
        << 4 << "/nonexistent/pw";
    QTest::newRow("wildcard prefix") << QStringList{"--broker", "mqtt://x", "--topic-prefix", "a/#"}
                                     << 2 << "--topic-prefix";
    QTest::newRow("password on the command line") << QStringList{"--broker", "mqtt://x", "--password", "pw"}
                                                  << 2 << "--password";
}

void TestE2eMqtt::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    SimClock sim({"--alarms", "20"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const CtlResult r = runCtl(at(sim, QStringList{"mqtt"} + args));
    QCOMPARE(r.exitCode, status);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Nothing went to the clock: the port was not even opened.
    QCOMPARE(sim.loggedCommands(), QList<QByteArray>{});
}

QTEST_GUILESS_MAIN(TestE2eMqtt)
#include "tst_e2e_mqtt.moc"
