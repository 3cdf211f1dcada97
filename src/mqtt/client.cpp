// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "client.h"

#include <QFile>
#include <QSocketNotifier>

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace zorvex::mqtt {

namespace {

void initLibrary()
{
    // Once per program; libmosquitto's own clean-up at exit is left to the system.
    static const bool done = [] {
        mosquitto_lib_init();
        return true;
    }();
    (void)done;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

Client::Client(BrokerSettings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
    initLibrary();
    // Keep-alive: a ping is due keepAliveSeconds after the last message and the broker gives
    // up after one and a half times that, so a look every sixth of it (5 s for 30) is soon
    // enough; a look a second woke a bridge five times as often for nothing.
    m_misc.setInterval(std::max(1, m_settings.keepAliveSeconds / 6) * 1000);
    connect(&m_misc, &QTimer::timeout, this, &Client::housekeeping);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &Client::attempt);
    m_stopTimeout.setSingleShot(true);
    connect(&m_stopTimeout, &QTimer::timeout, this, &Client::finishStop);
    // A broker that takes the connection but does not answer it (or a host that drops it):
    // given up after ConnectTimeoutMs, as a failed attempt.
    m_connectTimeout.setSingleShot(true);
    m_connectTimeout.setInterval(ConnectTimeoutMs);
    connect(&m_connectTimeout, &QTimer::timeout, this, [this] {
        if (m_mosq && !m_connected)
            lost(QStringLiteral("no answer within %1 s").arg(ConnectTimeoutMs / 1000));
    });
}

Client::~Client()
{
    teardown();
}

void Client::start()
{
    m_stopping = false;
    m_stopped = false;
    m_retryDelayMs = FirstRetryMs;
    m_retry.start(0);
}

void Client::attempt()
{
    if (m_stopping)
        return;
    teardown();
    m_lastError.clear();
    const QByteArray id = m_settings.clientId.toUtf8();
    m_mosq = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), true, this);
    if (!m_mosq) {
        lost(QStringLiteral("libmosquitto: %1").arg(errnoText(errno)));
        return;
    }
    mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(m_mosq, &Client::onConnect);
    mosquitto_disconnect_callback_set(m_mosq, &Client::onDisconnect);
    mosquitto_message_callback_set(m_mosq, &Client::onMessage);
    mosquitto_publish_callback_set(m_mosq, &Client::onPublish);
    mosquitto_log_callback_set(m_mosq, &Client::onLog);

    auto failed = [this](int rc, int error) {
        const QString why = rc == MOSQ_ERR_ERRNO ? errnoText(error)
                                                 : QString::fromUtf8(mosquitto_strerror(rc));
        lost(m_lastError.isEmpty() ? why : why + QStringLiteral(" (") + m_lastError + u')');
    };
    int rc = MOSQ_ERR_SUCCESS;
    if (!m_settings.willTopic.isEmpty()) {
        const QByteArray topic = m_settings.willTopic.toUtf8();
        rc = mosquitto_will_set(m_mosq, topic.constData(), int(m_settings.willPayload.size()),
                                m_settings.willPayload.constData(), 1, true);
        if (rc != MOSQ_ERR_SUCCESS)
            return failed(rc, errno);
    }
    if (!m_settings.username.isEmpty()) {
        const QByteArray user = m_settings.username.toUtf8();
        rc = mosquitto_username_pw_set(m_mosq, user.constData(),
                                       m_settings.password.isNull()
                                           ? nullptr
                                           : m_settings.password.constData());
        if (rc != MOSQ_ERR_SUCCESS)
            return failed(rc, errno);
    }
    if (m_settings.tls) {
        const QByteArray ca = QFile::encodeName(m_settings.caFile);
        const QByteArray cert = QFile::encodeName(m_settings.certFile);
        const QByteArray key = QFile::encodeName(m_settings.keyFile);
        // Without a file of our own, the system's authorities (libmosquitto 2.0.11 takes no
        // MOSQ_OPT_TLS_USE_OS_CERTS without a file or directory: Debian's directory).
        rc = mosquitto_tls_set(m_mosq, ca.isEmpty() ? nullptr : ca.constData(),
                               ca.isEmpty() ? "/etc/ssl/certs" : nullptr,
                               cert.isEmpty() ? nullptr : cert.constData(),
                               key.isEmpty() ? nullptr : key.constData(), nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
            return failed(rc, errno);
    }
    const QByteArray host = m_settings.host.toUtf8();
    rc = mosquitto_connect_async(m_mosq, host.constData(), m_settings.port,
                                 m_settings.keepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS)
        return failed(rc, errno);

    const int fd = mosquitto_socket(m_mosq);
    if (fd < 0)
        return failed(MOSQ_ERR_NO_CONN, 0);
    m_readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, [this] { drive(true, false); });
    m_writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, [this] { drive(false, true); });
    m_misc.start();
    m_connectTimeout.start();
    updateWriteNotifier();
}

bool Client::connectFailed(bool readable)
{
    // Before the CONNACK, libmosquitto 2.0.11 on a non-blocking connect that failed (refused,
    // unreachable) may go on reporting success from its loop calls while the socket reports
    // its hang-up at every look: a loop without end. The socket's own word decides.
    const int fd = mosquitto_socket(m_mosq);
    int error = 0;
    socklen_t length = sizeof error;
    if (fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0) {
        lost(errnoText(error));
        return true;
    }
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    if (readable && fd >= 0
        && ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0) {
        // The socket's error went to libmosquitto's own write already.
        lost(QStringLiteral("connection refused or failed"));
        return true;
    }
    return false;
}

void Client::drive(bool readable, bool writable)
{
    if (!m_mosq)
        return;
    int rc = MOSQ_ERR_SUCCESS;
    m_driving = true;
    if (readable)
        rc = mosquitto_loop_read(m_mosq, 1);
    if (rc == MOSQ_ERR_SUCCESS && writable && m_mosq)
        rc = mosquitto_loop_write(m_mosq, 1);
    const int error = errno;
    m_driving = false;
    handleEvents();
    if (!m_mosq)
        return;
    if (!m_connected && rc == MOSQ_ERR_SUCCESS && connectFailed(readable))
        return;
    if (rc != MOSQ_ERR_SUCCESS) {
        const QString why = rc == MOSQ_ERR_ERRNO ? errnoText(error)
                                                 : QString::fromUtf8(mosquitto_strerror(rc));
        lost(m_lastError.isEmpty() ? why : why + QStringLiteral(" (") + m_lastError + u')');
        return;
    }
    updateWriteNotifier();
}

void Client::housekeeping()
{
    if (!m_mosq)
        return;
    m_driving = true;
    const int rc = mosquitto_loop_misc(m_mosq);
    m_driving = false;
    handleEvents();
    if (!m_mosq)
        return;
    if (rc != MOSQ_ERR_SUCCESS) {
        lost(QString::fromUtf8(mosquitto_strerror(rc)));
        return;
    }
    updateWriteNotifier();
}

void Client::handleEvents()
{
    while (!m_events.isEmpty()) {
        const QList<Event> events = std::exchange(m_events, {});
        for (const Event &e : events) {
            if (!m_mosq)
                return; // the rest belonged to the connection just gone
            switch (e.kind) {
            case Event::Connack:
                if (e.code != 0) {
                    lost(QStringLiteral("the broker refused the connection: %1")
                             .arg(QString::fromUtf8(mosquitto_connack_string(e.code))));
                    return;
                }
                m_connected = true;
                m_connectTimeout.stop();
                m_retryDelayMs = FirstRetryMs;
                for (const auto &[filter, qos] : std::as_const(m_subscriptions)) {
                    const QByteArray f = filter.toUtf8();
                    mosquitto_subscribe(m_mosq, nullptr, f.constData(), qos);
                }
                Q_EMIT connected();
                break;
            case Event::Disconnect:
                if (m_stopping) {
                    finishStop();
                    return;
                }
                lost(m_lastError.isEmpty()
                         ? QStringLiteral("the connection was lost")
                         : QStringLiteral("the connection was lost (%1)").arg(m_lastError));
                return;
            case Event::Message:
                Q_EMIT messageReceived(e.topic, e.payload, e.retained);
                break;
            case Event::Publish:
                // Only the offline of a clean stop is waited for.
                if (m_stopping && e.code == m_stopMessageId && m_mosq)
                    mosquitto_disconnect(m_mosq);
                break;
            }
        }
    }
}

void Client::lost(const QString &reason)
{
    m_connected = false;
    teardown();
    if (m_stopping) {
        finishStop();
        return;
    }
    const int delay = m_retryDelayMs;
    m_retryDelayMs = nextRetryDelayMs(m_retryDelayMs);
    m_retry.start(delay);
    Q_EMIT retrying(reason, delay);
}

void Client::teardown()
{
    m_misc.stop();
    m_connectTimeout.stop();
    m_connected = false;
    for (QSocketNotifier *n : {m_readNotifier, m_writeNotifier}) {
        if (n) {
            // Their fd closes with the handle; they may be the sender of this very call.
            n->setEnabled(false);
            n->deleteLater();
        }
    }
    m_readNotifier = m_writeNotifier = nullptr;
    if (m_mosq) {
        mosquitto_destroy(m_mosq);
        m_mosq = nullptr;
    }
    m_events.clear();
}

void Client::updateWriteNotifier()
{
    if (m_mosq && m_writeNotifier)
        m_writeNotifier->setEnabled(mosquitto_want_write(m_mosq));
}

bool Client::publish(const QString &topic, const QByteArray &payload, bool retain, int qos)
{
    if (!m_connected || !m_mosq || m_stopping)
        return false;
    const QByteArray t = topic.toUtf8();
    int mid = 0;
    const int rc = mosquitto_publish(m_mosq, &mid, t.constData(), int(payload.size()),
                                     payload.constData(), qos, retain);
    if (rc != MOSQ_ERR_SUCCESS)
        return false;
    // A QoS 0 message is written and reported at once, from inside mosquitto_publish; the
    // report waits for the next loop call (a queued call per message woke the event loop
    // once more for each, a third of what a message cost).
    if (!m_driving)
        updateWriteNotifier();
    return true;
}

void Client::subscribe(const QString &topicFilter, int qos)
{
    m_subscriptions.append({topicFilter, qos});
    if (m_connected && m_mosq) {
        const QByteArray f = topicFilter.toUtf8();
        mosquitto_subscribe(m_mosq, nullptr, f.constData(), qos);
        updateWriteNotifier();
    }
}

void Client::stop(int timeoutMs)
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_retry.stop();
    if (m_connected && m_mosq && !m_settings.willTopic.isEmpty()) {
        const QByteArray t = m_settings.willTopic.toUtf8();
        int mid = 0;
        const int rc = mosquitto_publish(m_mosq, &mid, t.constData(),
                                         int(m_settings.willPayload.size()),
                                         m_settings.willPayload.constData(), 1, true);
        if (rc == MOSQ_ERR_SUCCESS) {
            m_stopMessageId = mid;
            updateWriteNotifier();
            m_stopTimeout.start(timeoutMs);
            return;
        }
    }
    teardown();
    QTimer::singleShot(0, this, &Client::finishStop);
}

void Client::finishStop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_stopTimeout.stop();
    teardown();
    Q_EMIT stopped();
}

void Client::onConnect(struct mosquitto *, void *self, int rc)
{
    static_cast<Client *>(self)->m_events.append({Event::Connack, rc, {}, {}, false});
}

void Client::onDisconnect(struct mosquitto *, void *self, int rc)
{
    static_cast<Client *>(self)->m_events.append({Event::Disconnect, rc, {}, {}, false});
}

void Client::onMessage(struct mosquitto *, void *self, const ::mosquitto_message *m)
{
    static_cast<Client *>(self)->m_events.append(
        {Event::Message, 0, QString::fromUtf8(m->topic),
         QByteArray(static_cast<const char *>(m->payload), m->payloadlen), m->retain});
}

void Client::onPublish(struct mosquitto *, void *self, int mid)
{
    static_cast<Client *>(self)->m_events.append({Event::Publish, mid, {}, {}, false});
}

void Client::onLog(struct mosquitto *, void *self, int level, const char *text)
{
    if (level & (MOSQ_LOG_ERR | MOSQ_LOG_WARNING))
        static_cast<Client *>(self)->m_lastError = QString::fromUtf8(text);
}

} // namespace zorvex::mqtt
