#include "netport.h"

#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <cstring>

namespace zorvex {

int socketErrno(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return ECONNREFUSED;
    case QAbstractSocket::RemoteHostClosedError:
        return ECONNRESET;
    case QAbstractSocket::HostNotFoundError:
        return EHOSTUNREACH;
    case QAbstractSocket::SocketAccessError:
        return EACCES;
    case QAbstractSocket::SocketTimeoutError:
        return ETIMEDOUT;
    case QAbstractSocket::NetworkError:
        return ENETUNREACH;
    case QAbstractSocket::AddressInUseError:
        return EADDRINUSE;
    default:
        break;
    }
    return EIO;
}

NetPort::NetPort(QObject *parent)
    : ClockPort(parent)
    , m_socket(new QTcpSocket(this))
    , m_connectTimer(new QTimer(this))
{
    m_socket->setObjectName(QStringLiteral("NetSocket"));
    m_connectTimer->setSingleShot(true);
    connect(m_socket, &QTcpSocket::connected, this, &NetPort::socketConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &NetPort::socketReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &NetPort::socketError);
    connect(m_connectTimer, &QTimer::timeout, this, &NetPort::connectTimedOut);
}

NetPort::~NetPort()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

void NetPort::setSettings(const PortSettings &settings)
{
    const bool lineChanged = !(settings == m_settings);
    m_settings = settings;
    if (m_ready && lineChanged && m_name && m_name->kind == NetworkPortName::Kind::Rfc2217)
        m_socket->write(telnet::lineSettingsCommands(m_settings));
}

QString NetPort::where() const
{
    if (!m_name)
        return m_settings.Port;
    return m_name->host + QLatin1Char(':') + QString::number(m_name->port);
}

bool NetPort::open()
{
    if (m_open)
        return true;
    m_name = parseNetworkPortName(m_settings.Port);
    m_errorDetail.clear();
    if (!m_name) {
        m_errorText = QStringLiteral("Unable to open com port (win error code: %1)").arg(EINVAL);
        m_errorDetail = QStringLiteral("%1: not a network port (rfc2217://HOST:PORT or tcp://HOST:PORT)")
                            .arg(m_settings.Port);
        return false;
    }
    m_decoder.reset();
    m_pending.clear();
    m_input.clear();
    m_replies.clear();
    m_failed = false;
    m_ready = false;
    m_open = true;
    m_socket->abort();
    m_socket->connectToHost(m_name->host, m_name->port);
    // The whole way to ready: the host's lookup, the connection and, over RFC 2217, the
    // server's agreement to the COM port option.
    m_connectTimer->start(m_connectTimeoutMs);
    Q_EMIT afterOpen();
    return true;
}

void NetPort::close()
{
    if (!m_open)
        return;
    Q_EMIT beforeClose();
    m_connectTimer->stop();
    // What was written goes out before the connection ends (a disconnect from the host waits
    // for the write buffer; abort() would drop it).
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->disconnectFromHost();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort();
    } else {
        m_socket->abort();
    }
    m_open = false;
    m_ready = false;
    m_pending.clear();
    Q_EMIT afterClose();
}

bool NetPort::writeStr(const QByteArray &text)
{
    if (!m_open || m_failed) {
        m_errorText = QStringLiteral("WriteFile function failed (win error code: %1)").arg(EIO);
        return false;
    }
    if (!m_ready) {
        m_pending += text;
        return true;
    }
    const QByteArray wire =
        m_name->kind == NetworkPortName::Kind::Rfc2217 ? telnet::escapeData(text) : text;
    if (m_socket->write(wire) != wire.size()) {
        m_errorText = QStringLiteral("WriteFile function failed (win error code: %1)").arg(EIO);
        return false;
    }
    return true;
}

QByteArray NetPort::readStr(qint64 count)
{
    const QByteArray out = m_input.left(count);
    m_input.remove(0, out.size());
    return out;
}

void NetPort::socketConnected()
{
    if (!m_name)
        return;
    if (m_name->kind == NetworkPortName::Kind::Raw) {
        becomeReady();
        return;
    }
    m_socket->write(telnet::clientGreeting());
}

void NetPort::becomeReady()
{
    if (m_ready)
        return;
    m_connectTimer->stop();
    if (m_name->kind == NetworkPortName::Kind::Rfc2217)
        m_socket->write(telnet::lineSettingsCommands(m_settings));
    m_ready = true;
    flushPending();
    Q_EMIT becameReady();
}

void NetPort::flushPending()
{
    if (m_pending.isEmpty())
        return;
    const QByteArray pending = m_pending;
    m_pending.clear();
    writeStr(pending);
}

void NetPort::socketReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    if (!m_open || bytes.isEmpty())
        return;
    qsizetype added = 0;
    if (m_name->kind == NetworkPortName::Kind::Raw) {
        m_input += bytes;
        added = bytes.size();
    } else {
        telnet::Decoder::Output out = m_decoder.feed(bytes);
        if (!out.answers.isEmpty())
            m_socket->write(out.answers);
        m_replies += out.replies;
        if (out.comPortRefused && !m_ready) {
            fail(EPROTONOSUPPORT, QStringLiteral("the server does not offer RFC 2217 (COM port control)"));
            return;
        }
        if (out.comPortAccepted)
            becomeReady();
        m_input += out.data;
        added = out.data.size();
    }
    if (added > 0)
        Q_EMIT rxChar(int(m_input.size()));
}

void NetPort::socketError(QAbstractSocket::SocketError error)
{
    if (!m_open)
        return;
    fail(socketErrno(error), m_socket->errorString());
}

void NetPort::connectTimedOut()
{
    if (!m_open || m_ready)
        return;
    fail(ETIMEDOUT, QString::fromLocal8Bit(std::strerror(ETIMEDOUT)));
}

void NetPort::fail(int code, const QString &words)
{
    if (m_failed)
        return;
    m_failed = true;
    m_connectTimer->stop();
    m_socket->abort();
    m_errorText = QStringLiteral("ReadFile function failed (win error code: %1)").arg(code);
    m_errorDetail = QStringLiteral("%1: %2").arg(where(), words);
    Q_EMIT failed(m_errorText);
}

} // namespace zorvex
