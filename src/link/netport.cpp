// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "netport.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zorvex {

namespace {

// Carries a clock port over a TCP socket, either raw or wrapped in Telnet. open() finds the
// address, startConnect() begins the handshake, and the write notifier leads on through
// connectFinished() to becomeReady(), at once for a raw port and after the server's acceptance for
// RFC 2217. Text on its way out moves from m_pending or straight into m_output and then to the
// socket; received bytes pass through m_decoder, if Telnet is spoken, into m_input. Failures of
// the lookup or the socket end in fail(), which drops the socket but leaves m_open set until
// close().
QString systemWords(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// What getaddrinfo's answer stands for as an errno, and its own words.
std::pair<int, QString> lookupError(int error)
{
    // EAI_SYSTEM means the real reason is in errno, so the caller must have errno set to the
    // lookup's value before coming here.
    if (error == EAI_SYSTEM)
        return {errno, systemWords(errno)};
    const QString words = QString::fromLocal8Bit(::gai_strerror(error));
    // An unknown name becomes EHOSTUNREACH; other lookup errors, such as EAI_AGAIN, become EIO but
    // keep their own words.
    return {error == EAI_NONAME || error == EAI_NODATA ? EHOSTUNREACH : EIO, words};
}

} // namespace

// A lookup's answer goes back to the port through the event loop; the guard keeps the thread
// from posting to a port that has gone meanwhile.
struct NetPort::Lookup
{
    // Held by the destructor while it clears port and by the lookup thread from its null test
    // until the answer is posted, so the port cannot go in between.
    std::mutex mutex;
    NetPort *port = nullptr; // null once the port is gone
};

NetPort::NetPort(QObject *parent)
    : ClockPort(parent)
    , m_connectTimer(new QTimer(this))
{
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, &NetPort::connectTimedOut);
}

// Ends without close(): no beforeClose() or afterClose() is emitted, and output still waiting is
// dropped.
NetPort::~NetPort()
{
    ++m_attempt;
    if (m_lookup) {
        std::lock_guard lock(m_lookup->mutex);
        m_lookup->port = nullptr;
    }
    releaseSocket();
}

void NetPort::setSettings(const PortSettings &settings)
{
    // Compared before the assignment, over all fields, so a change of Port alone also counts. The
    // new name itself is used only by the next open(), since m_name is parsed there.
    const bool lineChanged = !(settings == m_settings);
    m_settings = settings;
    // Before the port is ready nothing needs sending: becomeReady() sends whatever m_settings
    // holds by then.
    if (m_ready && lineChanged && m_name && m_name->kind == NetworkPortName::Kind::Rfc2217)
        sendRaw(telnet::lineSettingsCommands(m_settings));
}

QString NetPort::where() const
{
    if (!m_name)
        return m_settings.Port;
    // An IPv6 host has colons of its own, so brackets keep the port number apart from it.
    if (m_name->host.contains(QLatin1Char(':')))
        return QStringLiteral("[%1]:%2").arg(m_name->host).arg(m_name->port);
    return m_name->host + QLatin1Char(':') + QString::number(m_name->port);
}

bool NetPort::open()
{
    // A port that has failed is still open in this sense, so it must be closed before open()
    // starts a new attempt.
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
    m_output.clear();
    m_input.clear();
    m_replies.clear();
    m_failed = false;
    m_failureCode = 0;
    m_ready = false;
    m_open = true;
    m_connecting = true;
    // Each attempt gets its own number, which the lookup thread hands back so that lookedUp() can
    // tell a late answer from the current one.
    const quint64 attempt = ++m_attempt;
    // Started before the lookup, so a slow name server uses up the same time allowance as the
    // connection.
    m_connectTimer->start(m_connectTimeoutMs);

    // An address as it stands needs no lookup.
    const QByteArray host = m_name->host.toUtf8();
    in6_addr v6{};
    in_addr v4{};
    // inet_pton() gives 1 only for a literal address and writes it in network byte order: 4 bytes
    // for IPv4, 16 for IPv6.
    if (::inet_pton(AF_INET, host.constData(), &v4) == 1) {
        startConnect(QByteArray(reinterpret_cast<const char *>(&v4), sizeof v4), AF_INET);
    } else if (::inet_pton(AF_INET6, host.constData(), &v6) == 1) {
        startConnect(QByteArray(reinterpret_cast<const char *>(&v6), sizeof v6), AF_INET6);
    } else {
        // Made at the first lookup and shared by later ones; a thread's own shared_ptr keeps it
        // alive after the port has gone.
        if (!m_lookup) {
            m_lookup = std::make_shared<Lookup>();
            m_lookup->port = this;
        }
        // getaddrinfo() blocks and cannot be called off, so the thread is detached and works only
        // on its own copies of host and attempt.
        std::thread([lookup = m_lookup, host, attempt] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo *found = nullptr;
            const int error = ::getaddrinfo(host.constData(), nullptr, &hints, &found);
            QByteArray address;
            int family = 0;
            if (error == 0) {
                // The first IPv4 address if there is one (a small server's name usually has
                // one), else the first IPv6 address.
                for (const addrinfo *a = found; a; a = a->ai_next) {
                    // An IPv4 entry replaces an IPv6 one already taken, but not an earlier IPv4
                    // one: from the list v6 A, v4 B, v4 C the result is B.
                    if (a->ai_family == AF_INET && family != AF_INET) {
                        const auto *in = reinterpret_cast<const sockaddr_in *>(a->ai_addr);
                        address = QByteArray(reinterpret_cast<const char *>(&in->sin_addr), sizeof in->sin_addr);
                        family = AF_INET;
                    } else if (a->ai_family == AF_INET6 && family == 0) {
                        const auto *in = reinterpret_cast<const sockaddr_in6 *>(a->ai_addr);
                        address = QByteArray(reinterpret_cast<const char *>(&in->sin6_addr), sizeof in->sin6_addr);
                        family = AF_INET6;
                    }
                }
                ::freeaddrinfo(found);
            }
            const int savedErrno = errno;
            std::lock_guard lock(lookup->mutex);
            if (NetPort *port = lookup->port) {
                QMetaObject::invokeMethod(
                    port,
                    [port, attempt, error, savedErrno, address, family] {
                        // errno belongs to a thread, so the lookup's value is set again here, on
                        // the port's thread, where lookupError() reads it.
                        errno = savedErrno;
                        port->lookedUp(attempt, error, address, family);
                    },
                    Qt::QueuedConnection);
            }
        }).detach();
    }
    // The connection is usually still on its way here; becameReady() tells when it is up.
    Q_EMIT afterOpen();
    return true;
}

void NetPort::lookedUp(quint64 attempt, int error, const QByteArray &address, int family)
{
    // close() and a new open() change m_attempt, but fail() does not, so an answer arriving after
    // a timeout is stopped by m_failed.
    if (attempt != m_attempt || !m_open || m_failed)
        return;
    // A lookup can succeed without an IPv4 or IPv6 entry; family is then still 0 and the host
    // counts as unreachable.
    if (error != 0 || family == 0) {
        const auto [code, words] = error != 0 ? lookupError(error)
                                              : std::pair<int, QString>{EHOSTUNREACH, systemWords(EHOSTUNREACH)};
        fail(code, words);
        return;
    }
    startConnect(address, family);
}

// The address must hold as many bytes as its family needs, 4 or 16, because memcpy() below reads
// that many unchecked. They are in network order already, so only the port goes through htons().
void NetPort::startConnect(const QByteArray &address, int family)
{
    m_fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        const int code = errno;
        fail(code, systemWords(code));
        return;
    }
    // The clock's commands are a few bytes each: send each at once.
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_storage to{};
    socklen_t length = 0;
    if (family == AF_INET) {
        auto *in = reinterpret_cast<sockaddr_in *>(&to);
        in->sin_family = AF_INET;
        in->sin_port = htons(m_name->port);
        std::memcpy(&in->sin_addr, address.constData(), sizeof in->sin_addr);
        length = sizeof *in;
    } else {
        auto *in = reinterpret_cast<sockaddr_in6 *>(&to);
        in->sin6_family = AF_INET6;
        in->sin6_port = htons(m_name->port);
        std::memcpy(&in->sin6_addr, address.constData(), sizeof in->sin6_addr);
        length = sizeof *in;
    }
    m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    // Reading waits until connectFinished() has seen success; until then the write notifier alone
    // reports how the handshake ended.
    m_readNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &NetPort::socketReadable);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &NetPort::socketWritable);
    // On a non-blocking socket EINPROGRESS is the normal answer and no failure.
    if (::connect(m_fd, reinterpret_cast<sockaddr *>(&to), length) != 0 && errno != EINPROGRESS) {
        const int code = errno;
        fail(code, systemWords(code));
        return;
    }
    // Connected or on its way: the socket turns writable when the handshake has ended.
}

void NetPort::connectFinished()
{
    int error = 0;
    socklen_t length = sizeof error;
    // Writable only means that the handshake is over, well or badly; SO_ERROR tells which.
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error != 0) {
        fail(error, systemWords(error));
        return;
    }
    // Must be cleared before the calls below, as sendRaw() only queues while m_connecting is set.
    m_connecting = false;
    m_readNotifier->setEnabled(true);
    if (m_name->kind == NetworkPortName::Kind::Raw)
        becomeReady();
    else
        sendRaw(telnet::clientGreeting());
}

void NetPort::socketWritable()
{
    if (m_connecting) {
        connectFinished();
        // connectFinished() can fail, and a slot on becameReady() can close the port; the socket
        // is gone in both cases.
        if (m_failed || !m_open)
            return;
    }
    while (!m_output.isEmpty()) {
        // MSG_NOSIGNAL turns a connection closed by the peer into EPIPE instead of a SIGPIPE that
        // would end the process.
        const ssize_t n = ::send(m_fd, m_output.constData(), size_t(m_output.size()), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                break;
            const int code = errno;
            fail(code, systemWords(code));
            return;
        }
        // send() may take only a part: if 5 of 12 bytes went, the other 7 stay in front for the
        // next round.
        m_output.remove(0, n);
    }
    // An idle connection is nearly always writable, so an enabled notifier with nothing to send
    // would fire without end.
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_output.isEmpty());
}

// Takes bytes in their final form, with any Telnet escaping done. They join the end of m_output,
// so they cannot overtake bytes still waiting.
void NetPort::sendRaw(const QByteArray &bytes)
{
    m_output += bytes;
    if (!m_connecting && m_fd >= 0)
        socketWritable();
}

void NetPort::close()
{
    if (!m_open)
        return;
    // Emitted while the port is still open, so slots can still read and write.
    Q_EMIT beforeClose();
    m_connectTimer->stop();
    ++m_attempt; // a lookup still on its way is for nobody now
    // What the socket took goes out before the connection ends: close() hands it to the
    // kernel, which sends it, then the end. What it had not taken yet is tried once more.
    if (m_fd >= 0 && !m_connecting && !m_failed && !m_output.isEmpty())
        ::send(m_fd, m_output.constData(), size_t(m_output.size()), MSG_NOSIGNAL);
    releaseSocket();
    m_open = false;
    m_ready = false;
    m_connecting = false;
    // m_input, m_replies and the failure code are not cleared here and stay readable until the
    // next open().
    m_pending.clear();
    m_output.clear();
    Q_EMIT afterClose();
}

void NetPort::releaseSocket()
{
    // The notifiers go before the descriptor is closed, since its number may be given to another
    // file at once. Repeated calls do no harm: the pointers are null and m_fd is -1 by then.
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool NetPort::writeStr(const QByteArray &text)
{
    if (!m_open || m_failed) {
        // After a failure the text carries that failure's errno; a port that was never opened
        // gives EIO.
        m_errorText = QStringLiteral("WriteFile function failed (win error code: %1)")
                          .arg(m_failureCode != 0 ? m_failureCode : EIO);
        return false;
    }
    if (!m_ready) {
        // Kept unescaped, because becomeReady() passes it through writeStr() again. True therefore
        // means accepted, not sent.
        m_pending += text;
        return true;
    }
    sendRaw(m_name->kind == NetworkPortName::Kind::Rfc2217 ? telnet::escapeData(text) : text);
    return !m_failed;
}

QByteArray NetPort::readStr(qint64 count)
{
    // Never waits: asking for 10 bytes when 4 have arrived gives those 4, and an empty buffer
    // gives an empty array.
    const QByteArray out = m_input.left(count);
    m_input.remove(0, out.size());
    return out;
}

void NetPort::becomeReady()
{
    // The decoder can report acceptance more than once; the settings and the signal must go out
    // only the first time.
    if (m_ready)
        return;
    m_connectTimer->stop();
    if (m_name->kind == NetworkPortName::Kind::Rfc2217)
        sendRaw(telnet::lineSettingsCommands(m_settings));
    // Set after the line settings are queued, so they precede the text, and before writeStr(),
    // which would otherwise put the text back into m_pending.
    m_ready = true;
    if (!m_pending.isEmpty()) {
        const QByteArray pending = m_pending;
        m_pending.clear();
        writeStr(pending);
    }
    if (!m_failed)
        Q_EMIT becameReady();
}

void NetPort::socketReadable()
{
    QByteArray bytes;
    bool ended = false;
    int code = 0;
    // Reads until the socket is empty and only notes an end or error, so that the last bytes are
    // delivered before the failure is reported.
    for (;;) {
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n == 0) {
            ended = true; // the server closed the connection
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            ended = true;
            code = errno;
        }
        break;
    }
    if (!bytes.isEmpty()) {
        qsizetype added = 0;
        if (m_name->kind == NetworkPortName::Kind::Raw) {
            m_input += bytes;
            added = bytes.size();
        } else {
            telnet::Decoder::Output out = m_decoder.feed(bytes);
            if (!out.answers.isEmpty())
                sendRaw(out.answers);
            m_replies += out.replies;
            // A refusal matters only before the port is ready; a later one is ignored.
            if (out.comPortRefused && !m_ready) {
                fail(EPROTONOSUPPORT,
                     QStringLiteral("the server does not offer RFC 2217 (COM port control)"));
                return;
            }
            if (out.comPortAccepted)
                becomeReady();
            m_input += out.data;
            added = out.data.size();
        }
        // Sending answers may have failed, or a slot may have closed the port. The signal carries
        // all unread bytes: 3 left over and 5 new give 8.
        if (added > 0 && m_open && !m_failed)
            Q_EMIT rxChar(int(m_input.size()));
    }
    if (ended && m_open && !m_failed) {
        if (code == 0)
            fail(ECONNRESET, QStringLiteral("the server closed the connection"));
        else
            fail(code, systemWords(code));
    }
}

void NetPort::connectTimedOut()
{
    if (!m_open || m_ready || m_failed)
        return;
    fail(ETIMEDOUT, systemWords(ETIMEDOUT));
}

// Only the first failure counts. The state is complete before failed() goes out, so a slot may
// read the error or call close(). A refused connection, errno 111 on Linux, gives "(win error
// code: 111)".
void NetPort::fail(int code, const QString &words)
{
    if (m_failed)
        return;
    m_failed = true;
    m_failureCode = code;
    m_connectTimer->stop();
    releaseSocket();
    m_errorText = QStringLiteral("ReadFile function failed (win error code: %1)").arg(code);
    m_errorDetail = QStringLiteral("%1: %2").arg(where(), words);
    Q_EMIT failed(m_errorText);
}

} // namespace zorvex
