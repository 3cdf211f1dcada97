// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "brokersettings.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

struct mosquitto;
struct mosquitto_message;
class QSocketNotifier;

namespace zorvex::mqtt {

// A connection to an MQTT broker through libmosquitto, driven by the thread's Qt event loop:
// a QSocketNotifier reads the broker's socket, a second one writes while libmosquitto has
// bytes waiting (mosquitto_want_write), and a timer runs its housekeeping
// (mosquitto_loop_misc: keep-alive pings and their timeout) every sixth of the keep-alive
// interval. No thread of its own.
//
// Every connection is a new libmosquitto handle: a lost connection takes its unsent
// messages with it, and publish() while not connected sends nothing, so nothing stale goes
// out after a reconnect; the owner publishes what is current on connected(). After a failed
// attempt or a loss it tries again after 1 s, then 2, 4, ... up to 60 s; a connection that
// the broker accepted starts the back-off at 1 s again.
//
// The host name is looked up by libmosquitto itself (getaddrinfo, blocking); a host given by
// address, or in /etc/hosts, costs no wait. OpenSSL writes to the socket with write(): a
// program using TLS ignores SIGPIPE (zorvex-clock-ctl does), or a broker's reset may end it.
class Client : public QObject
{
    Q_OBJECT
public:
    explicit Client(BrokerSettings settings, QObject *parent = nullptr);
    ~Client() override;

    // Starts connecting; connected() or retrying() follows, never from inside start().
    void start();
    // A clean end: publishes the last will's message (retained, QoS 1), waits for the broker
    // to take it, disconnects and emits stopped(). Without a connection, or when the broker
    // does not answer within timeoutMs, stopped() follows all the same (never from inside).
    void stop(int timeoutMs = 3000);

    bool isConnected() const { return m_connected; }
    // Publishes when connected, and returns false (sending nothing) otherwise.
    bool publish(const QString &topic, const QByteArray &payload, bool retain, int qos = 1);
    // Topics subscribed to on every connection, this one and the next.
    void subscribe(const QString &topicFilter, int qos = 1);

    const BrokerSettings &settings() const { return m_settings; }
    // The wait before the next attempt, in ms (1000 to 60000).
    int retryDelayMs() const { return m_retryDelayMs; }
    static constexpr int ConnectTimeoutMs = 10000;
    static constexpr int FirstRetryMs = 1000;
    static constexpr int LastRetryMs = 60000;
    // The wait after one of delayMs: twice as long, at most LastRetryMs.
    static constexpr int nextRetryDelayMs(int delayMs)
    {
        return delayMs >= LastRetryMs / 2 ? LastRetryMs : delayMs * 2;
    }

Q_SIGNALS:
    void connected();
    // A connection was lost or an attempt failed; reason says why in a few words. The next
    // attempt follows after delayMs.
    void retrying(const QString &reason, int delayMs);
    void messageReceived(const QString &topic, const QByteArray &payload, bool retained);
    void stopped();

private:
    // What libmosquitto's callbacks report, handled once its loop call has returned (so no
    // slot runs inside libmosquitto, and none can pull the handle away under it).
    struct Event
    {
        enum Kind { Connack, Disconnect, Message, Publish } kind;
        int code = 0;
        QString topic;
        QByteArray payload;
        bool retained = false;
    };
    void attempt();
    void drive(bool readable, bool writable);
    void housekeeping();
    void handleEvents();
    void lost(const QString &reason);
    bool connectFailed(bool readable);
    void teardown();
    void updateWriteNotifier();
    void finishStop();
    static void onConnect(struct mosquitto *, void *self, int rc);
    static void onDisconnect(struct mosquitto *, void *self, int rc);
    static void onMessage(struct mosquitto *, void *self, const ::mosquitto_message *m);
    static void onPublish(struct mosquitto *, void *self, int mid);
    static void onLog(struct mosquitto *, void *self, int level, const char *text);

    BrokerSettings m_settings;
    struct mosquitto *m_mosq = nullptr;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QTimer m_misc;
    QTimer m_retry;
    QTimer m_stopTimeout;
    QTimer m_connectTimeout;
    QList<std::pair<QString, int>> m_subscriptions;
    QList<Event> m_events;
    QString m_lastError; // libmosquitto's own words of the last error it logged
    int m_retryDelayMs = FirstRetryMs;
    bool m_connected = false;
    bool m_stopping = false;
    bool m_stopped = false;
    int m_stopMessageId = -1;
    bool m_driving = false;
};

} // namespace zorvex::mqtt
