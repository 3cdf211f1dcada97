// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clockport.h"
#include "portsettings.h"
#include "telnet.h"

#include <QByteArray>

#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;

namespace zorvex {

// The clock's port served over the network by a serial server (ser2net): "rfc2217://HOST:PORT"
// speaks Telnet with the COM port option and sets the server's line as the local port would be
// set, "tcp://HOST:PORT" carries the bytes alone. Everything runs on the GUI thread from the
// event loop (a non-blocking socket under QSocketNotifier; a host name is looked up on a
// thread of its own): open() starts the connection and returns at once, so a host that does
// not answer never holds the window up. A connection that fails, times out or is lost later is
// reported as a local device loss is: failed() once, with "ReadFile function failed (win error
// code: N)" (N the errno), and errorDetail() naming the host and the system's words.
//
// Bytes written before the connection is up (and, over RFC 2217, before the server took the
// line settings) wait and go out in order after them.
//
// Plain POSIX sockets rather than Qt Network: the panel then starts without Qt Network and the
// Kerberos and proxy libraries it brings.
class NetPort : public ClockPort
{
    Q_OBJECT
public:
    explicit NetPort(QObject *parent = nullptr);
    ~NetPort() override;

    // The port name (a network name, see parseNetworkPortName()) and the line settings.
    // While open, new line settings are sent to an RFC 2217 server at once.
    void setSettings(const PortSettings &settings);
    PortSettings settings() const { return m_settings; }

    // How long the way to ready may take before it counts as failed (ETIMEDOUT): the lookup,
    // the connection and, over RFC 2217, the server's agreement to the COM port option.
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }

    bool connected() const override { return m_open; }
    // False only for a name that is no network name (EINVAL) - nothing is tried then.
    bool open() override;
    void close() override;
    bool writeStr(const QByteArray &text) override;
    QByteArray readStr(qint64 count) override;
    QString errorText() const override { return m_errorText; }
    QString errorDetail() const override { return m_errorDetail; }
    // The errno of the failure failed() reported, 0 before one.
    int failureCode() const { return m_failureCode; }

    // True once the connection is up and, over RFC 2217, the server accepted the COM port
    // option and was sent the line settings.
    bool ready() const { return m_ready; }
    // The COM port replies the server sent since the open.
    const QList<telnet::ComPortReply> &comPortReplies() const { return m_replies; }

Q_SIGNALS:
    // The connection is up and the line settings went out (over RFC 2217).
    void becameReady();

private:
    struct Lookup;
    void startConnect(const QByteArray &address, int family);
    void lookedUp(quint64 attempt, int error, const QByteArray &address, int family);
    void connectFinished();
    void socketReadable();
    void socketWritable();
    void connectTimedOut();
    void sendRaw(const QByteArray &bytes);
    void fail(int code, const QString &words);
    void becomeReady();
    void releaseSocket();
    QString where() const;

    std::shared_ptr<Lookup> m_lookup; // shared with the lookup threads of this port
    int m_fd = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QTimer *m_connectTimer = nullptr;
    PortSettings m_settings;
    std::optional<NetworkPortName> m_name;
    telnet::Decoder m_decoder;
    QByteArray m_pending; // written before ready, raw
    QByteArray m_output;  // on the wire's side, waiting for the socket to take it
    QByteArray m_input;   // received data, Telnet taken out
    QList<telnet::ComPortReply> m_replies;
    QString m_errorText;
    QString m_errorDetail;
    quint64 m_attempt = 0; // which open a lookup's answer belongs to
    int m_connectTimeoutMs = 5000;
    int m_failureCode = 0;
    bool m_open = false;
    bool m_connecting = false;
    bool m_ready = false;
    bool m_failed = false;
};

} // namespace zorvex
