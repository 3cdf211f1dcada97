// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT client on Qt's event loop against a real Mosquitto broker on 127.0.0.1 and real
// clients (mosquitto_sub, mosquitto_pub): connecting, the last will when the connection dies,
// the clean end, reconnecting after the broker's restart without stale messages, TLS with a
// certificate authority the test makes, a client certificate, and passwords. The waits are
// how long a test gives up after; none is a bound.
#include "mqtt/client.h"

#include "mosquittobroker.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvex::mqtt;

namespace {

BrokerSettings settingsFor(const MosquittoBroker &broker, const QString &id = QStringLiteral("test"))
{
    BrokerSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = broker.port();
    s.clientId = QStringLiteral("zorvex-test-") + id;
    s.willTopic = QStringLiteral("clock/") + id + QStringLiteral("/availability");
    s.willPayload = "offline";
    return s;
}

bool publishWithTool(const MosquittoBroker &broker, const QString &topic, const QByteArray &payload)
{
    return MosquittoBroker::run(QStringLiteral("mosquitto_pub"),
                                {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                 QString::number(broker.port()), QStringLiteral("-q"), QStringLiteral("1"),
                                 QStringLiteral("-t"), topic, QStringLiteral("-m"), QString::fromUtf8(payload)});
}

} // namespace

class TestMqttClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void backOff_data();
    void backOff();
    void publishesAndReceives();
    void willWhenTheConnectionDies();
    void cleanStopSaysOffline();
    void stopWithoutBroker();
    void reconnectsAfterRestartWithoutStaleMessages();
    void brokerDownAtStart_data();
    void brokerDownAtStart();
    void tls_data();
    void tls();
    void passwords_data();
    void passwords();
};

void TestMqttClient::initTestCase()
{
    if (!MosquittoBroker::available())
        QSKIP("mosquitto, mosquitto_sub or openssl is not installed (scripts/deps.sh test)");
}

void TestMqttClient::backOff_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("next");
    QTest::newRow("1 s") << 1000 << 2000;
    QTest::newRow("16 s") << 16000 << 32000;
    QTest::newRow("32 s") << 32000 << 60000;
    QTest::newRow("60 s") << 60000 << 60000;
}

void TestMqttClient::backOff()
{
    QFETCH(int, delay);
    QFETCH(int, next);
    QCOMPARE(Client::nextRetryDelayMs(delay), next);
}

void TestMqttClient::publishesAndReceives()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker));

    Client client(settingsFor(broker));
    QVERIFY(!client.publish(QStringLiteral("clock/test/x"), "early", false)); // not connected
    QSignalSpy connected(&client, &Client::connected);
    QSignalSpy received(&client, &Client::messageReceived);
    client.subscribe(QStringLiteral("clock/test/cmd/#"));
    client.start();
    QVERIFY(connected.wait(10000));
    QVERIFY(client.isConnected());

    QVERIFY(client.publish(QStringLiteral("clock/test/availability"), "online", true));
    const auto online = sub.waitForPayload(QStringLiteral("clock/test/availability"), "online");
    QVERIFY(online);
    QVERIFY(!online->retained); // sent live to a subscriber that was there
    QVERIFY(client.publish(QStringLiteral("clock/test/big"), QByteArray(100000, 'z'), false, 0));
    QVERIFY(sub.waitFor(QStringLiteral("clock/test/big"),
                        [](const auto &m) { return m.payload.size() == 100000; }));

    // The subscription taken before the connection stands.
    QTest::qWait(200); // the SUBACK may still be on its way; a message before it is not ours
    QVERIFY(publishWithTool(broker, QStringLiteral("clock/test/cmd/relay"), "ON"));
    QVERIFY(received.wait(10000));
    QCOMPARE(received.first().at(0).toString(), QStringLiteral("clock/test/cmd/relay"));
    QCOMPARE(received.first().at(1).toByteArray(), QByteArray("ON"));
    QCOMPARE(received.first().at(2).toBool(), false);
    // One taken once connected is sent at once; a retained message arrives marked so.
    QVERIFY(publishWithTool(broker, QStringLiteral("clock/test/kept"), "5"));
    QVERIFY(MosquittoBroker::run(QStringLiteral("mosquitto_pub"),
                                 {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                  QString::number(broker.port()), QStringLiteral("-r"), QStringLiteral("-t"),
                                  QStringLiteral("clock/test/kept"), QStringLiteral("-m"), QStringLiteral("7")}));
    received.clear();
    client.subscribe(QStringLiteral("clock/test/kept"));
    QVERIFY(received.wait(10000));
    QCOMPARE(received.first().at(1).toByteArray(), QByteArray("7"));
    QCOMPARE(received.first().at(2).toBool(), true);
}

void TestMqttClient::willWhenTheConnectionDies()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker));
    auto client = std::make_unique<Client>(settingsFor(broker));
    QSignalSpy connected(client.get(), &Client::connected);
    client->start();
    QVERIFY(connected.wait(10000));
    QVERIFY(client->publish(QStringLiteral("clock/test/availability"), "online", true));
    QVERIFY(sub.waitForPayload(QStringLiteral("clock/test/availability"), "online"));
    // Gone without a DISCONNECT, as when the process is killed: the broker sends the will.
    client.reset();
    const auto will = sub.waitForPayload(QStringLiteral("clock/test/availability"), "offline");
    QVERIFY(will);
    // And keeps it: a subscriber that comes later reads "offline" too.
    MosquittoSubscriber later;
    QVERIFY(later.start(broker, QStringLiteral("clock/test/availability")));
    const auto kept = later.waitForPayload(QStringLiteral("clock/test/availability"), "offline");
    QVERIFY(kept);
    QVERIFY(kept->retained);
}

void TestMqttClient::cleanStopSaysOffline()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker));
    Client client(settingsFor(broker));
    QSignalSpy connected(&client, &Client::connected);
    QSignalSpy stopped(&client, &Client::stopped);
    client.start();
    QVERIFY(connected.wait(10000));
    QVERIFY(client.publish(QStringLiteral("clock/test/availability"), "online", true));
    client.stop();
    QVERIFY(stopped.wait(10000));
    QCOMPARE(stopped.size(), 1);
    QVERIFY(!client.isConnected());
    QVERIFY(sub.waitForPayload(QStringLiteral("clock/test/availability"), "offline"));
    QVERIFY(!client.publish(QStringLiteral("clock/test/availability"), "online", true));
    // The broker saw a clean end, not a dead connection: its log says so.
    QVERIFY(QTest::qWaitFor([&] {
        return broker.output().contains(QStringLiteral("Client zorvex-test-test disconnected."));
    }, 10000));
}

void TestMqttClient::stopWithoutBroker()
{
    BrokerSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = Ser2net::freePort();
    s.willTopic = QStringLiteral("x/availability");
    s.willPayload = "offline";
    Client client(s);
    QSignalSpy stopped(&client, &Client::stopped);
    client.start();
    client.stop();
    QCOMPARE(stopped.size(), 0); // never from inside stop()
    QVERIFY(stopped.wait(10000));
    QCOMPARE(stopped.size(), 1);
}

void TestMqttClient::reconnectsAfterRestartWithoutStaleMessages()
{
    MosquittoBroker broker;
    QVERIFY(broker.start());
    Client client(settingsFor(broker));
    QSignalSpy connected(&client, &Client::connected);
    QSignalSpy retrying(&client, &Client::retrying);
    client.subscribe(QStringLiteral("clock/test/cmd"));
    client.start();
    QVERIFY(connected.wait(10000));

    broker.stop();
    QVERIFY(retrying.wait(10000));
    QCOMPARE(retrying.first().at(1).toInt(), Client::FirstRetryMs);
    QVERIFY(!client.isConnected());
    // While the broker is away nothing is kept to be sent later.
    QVERIFY(!client.publish(QStringLiteral("clock/test/state"), "stale", true));

    QVERIFY(broker.restart());
    MosquittoSubscriber sub;
    QVERIFY(sub.start(broker));
    QVERIFY(connected.wait(70000)); // the back-off may have grown to a few seconds
    QCOMPARE(connected.size(), 2);
    QVERIFY(client.publish(QStringLiteral("clock/test/state"), "fresh", true));
    QVERIFY(sub.waitForPayload(QStringLiteral("clock/test/state"), "fresh"));
    for (const auto &m : sub.messagesOn(QStringLiteral("clock/test/state")))
        QCOMPARE(m.payload, QByteArray("fresh"));
    // Subscriptions are taken again on the new connection.
    QSignalSpy received(&client, &Client::messageReceived);
    QTest::qWait(200); // the SUBACK may still be on its way
    QVERIFY(publishWithTool(broker, QStringLiteral("clock/test/cmd"), "PRESS"));
    QVERIFY(received.wait(10000));
}

void TestMqttClient::brokerDownAtStart_data()
{
    QTest::addColumn<bool>("tls");
    QTest::newRow("plain") << false;
    // libmosquitto 2.0.11 reported success from its loop calls after a refused TLS connect:
    // no attempt ever failed, and the hang-up woke the loop without end.
    QTest::newRow("TLS") << true;
}

void TestMqttClient::brokerDownAtStart()
{
    QFETCH(bool, tls);
    MosquittoBroker broker;
    QVERIFY(broker.start({.tls = tls}));
    broker.stop(); // its port, with nobody there
    BrokerSettings s = settingsFor(broker);
    if (tls) {
        s.tls = true;
        s.port = broker.tlsPort();
        s.caFile = broker.caFile();
    }
    Client client(s);
    QSignalSpy connected(&client, &Client::connected);
    QSignalSpy retrying(&client, &Client::retrying);
    client.start();
    QVERIFY(QTest::qWaitFor([&] { return retrying.size() >= 2; }, 10000));
    // Each failed attempt doubles the wait.
    QCOMPARE(retrying.at(0).at(1).toInt(), 1000);
    QCOMPARE(retrying.at(1).at(1).toInt(), 2000);
    QVERIFY2(retrying.at(0).at(0).toString().contains(QStringLiteral("refused"), Qt::CaseInsensitive),
             qPrintable(retrying.at(0).at(0).toString()));
    QVERIFY(broker.restart());
    QVERIFY(connected.wait(20000));
    // A connection accepted starts the back-off afresh.
    QCOMPARE(client.retryDelayMs(), Client::FirstRetryMs);
}

void TestMqttClient::tls_data()
{
    QTest::addColumn<QString>("listener"); // tls or client-cert
    QTest::addColumn<QString>("ca");       // ours or other
    QTest::addColumn<bool>("withCert");
    QTest::addColumn<bool>("connects");
    QTest::addColumn<QString>("why"); // a word of the reason when it does not
    QTest::newRow("our authority") << "tls" << "ours" << false << true << "";
    QTest::newRow("another authority") << "tls" << "other" << false << false << "certificate";
    QTest::newRow("client certificate") << "client-cert" << "ours" << true << true << "";
    QTest::newRow("client certificate wanted") << "client-cert" << "ours" << false << false << "";
}

void TestMqttClient::tls()
{
    QFETCH(QString, listener);
    QFETCH(QString, ca);
    QFETCH(bool, withCert);
    QFETCH(bool, connects);
    QFETCH(QString, why);
    MosquittoBroker broker;
    QVERIFY(broker.start({.tls = true}));
    BrokerSettings s = settingsFor(broker);
    s.tls = true;
    s.port = listener == u"tls" ? broker.tlsPort() : broker.clientCertPort();
    s.caFile = ca == u"ours" ? broker.caFile() : broker.otherCaFile();
    if (withCert) {
        s.certFile = broker.clientCertFile();
        s.keyFile = broker.clientKeyFile();
    }
    Client client(s);
    QSignalSpy connected(&client, &Client::connected);
    QSignalSpy retrying(&client, &Client::retrying);
    client.start();
    if (connects) {
        QVERIFY(connected.wait(10000));
        // And it carries messages.
        MosquittoSubscriber sub;
        QVERIFY(sub.start(broker));
        QVERIFY(client.publish(QStringLiteral("clock/test/tls"), "over TLS", false));
        QVERIFY(sub.waitForPayload(QStringLiteral("clock/test/tls"), "over TLS"));
    } else {
        QVERIFY(retrying.wait(10000));
        QCOMPARE(connected.size(), 0);
        QVERIFY2(retrying.first().at(0).toString().contains(why, Qt::CaseInsensitive),
                 qPrintable(retrying.first().at(0).toString()));
    }
}

void TestMqttClient::passwords_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("connects");
    QTest::newRow("right password") << "clock" << QByteArray("pw 1!") << true;
    QTest::newRow("wrong password") << "clock" << QByteArray("pw 2") << false;
    QTest::newRow("unknown user") << "nobody" << QByteArray("pw 1!") << false;
    QTest::newRow("no user") << "" << QByteArray() << false;
}

void TestMqttClient::passwords()
{
    QFETCH(QString, user);
    QFETCH(QByteArray, password);
    QFETCH(bool, connects);
    MosquittoBroker broker;
    QVERIFY(broker.addUser(QStringLiteral("clock"), QStringLiteral("pw 1!")));
    QVERIFY(broker.start({.passwords = true}));
    BrokerSettings s = settingsFor(broker);
    s.username = user;
    s.password = password;
    Client client(s);
    QSignalSpy connected(&client, &Client::connected);
    QSignalSpy retrying(&client, &Client::retrying);
    client.start();
    if (connects) {
        QVERIFY(connected.wait(10000));
    } else {
        QVERIFY(retrying.wait(10000));
        QCOMPARE(connected.size(), 0);
        const QString reason = retrying.first().at(0).toString();
        QVERIFY2(reason.contains(QStringLiteral("refused")), qPrintable(reason));
        QVERIFY(!reason.contains(QStringLiteral("pw")));
    }
}

QTEST_GUILESS_MAIN(TestMqttClient)
#include "tst_mqtt_client.moc"
