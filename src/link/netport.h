#pragma once

#include "clockport.h"
#include "portsettings.h"
#include "telnet.h"

#include <QAbstractSocket>
#include <QByteArray>

class QTcpSocket;
class QTimer;

namespace zorvex {

// The clock's port served over the network by a serial server (ser2net): "rfc2217://HOST:PORT"
// speaks Telnet with the COM port option and sets the server's line as the local port would be
// set, "tcp://HOST:PORT" carries the bytes alone. Everything runs on the GUI thread from the
// event loop: open() starts the connection and returns at once, so a host that does not answer
// never holds the window up. A connection that fails, times out or is lost later is reported
// as a local device loss is: failed() once, with "ReadFile function failed (win error code:
// N)" (N the errno), and errorDetail() naming the host and the system's words.
//
// Bytes written before the connection is up (and, over RFC 2217, before the server took the
// line settings) wait and go out in order after them.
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

    // How long a connection may take before it counts as failed (ETIMEDOUT).
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }

    bool connected() const override { return m_open; }
    // False only for a name that is no network name (EINVAL) - nothing is tried then.
    bool open() override;
    void close() override;
    bool writeStr(const QByteArray &text) override;
    QByteArray readStr(qint64 count) override;
    QString errorText() const override { return m_errorText; }
    QString errorDetail() const override { return m_errorDetail; }

    // True once the connection is up and, over RFC 2217, the server accepted the COM port
    // option and was sent the line settings.
    bool ready() const { return m_ready; }
    // The COM port replies the server sent since the open, for tests and the traffic log.
    const QList<telnet::ComPortReply> &comPortReplies() const { return m_replies; }

Q_SIGNALS:
    // The connection is up and the line settings went out (over RFC 2217).
    void becameReady();

private:
    void socketConnected();
    void socketReadyRead();
    void socketError(QAbstractSocket::SocketError error);
    void connectTimedOut();
    void fail(int code, const QString &words);
    void flushPending();
    void becomeReady();
    QString where() const;

    QTcpSocket *m_socket = nullptr;
    QTimer *m_connectTimer = nullptr;
    PortSettings m_settings;
    std::optional<NetworkPortName> m_name;
    telnet::Decoder m_decoder;
    QByteArray m_pending; // written before ready, raw
    QByteArray m_input;   // received data, Telnet taken out
    QList<telnet::ComPortReply> m_replies;
    QString m_errorText;
    QString m_errorDetail;
    int m_connectTimeoutMs = 5000;
    bool m_open = false;
    bool m_ready = false;
    bool m_failed = false;
};

// The errno a socket error stands for, as the port's texts carry it.
int socketErrno(QAbstractSocket::SocketError error);

} // namespace zorvex
