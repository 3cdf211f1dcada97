// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A real ser2net serving one serial device on 127.0.0.1, started by the test with its own
// configuration file and stopped by it: "rfc2217" (Telnet with the COM port option) or "tcp"
// (the bytes alone, the line as the configuration sets it, 9600n81).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A listening socket on 127.0.0.1 whose accept queue is full and never taken: Linux drops the
// next handshake's SYN, so a connect to it neither succeeds nor fails until given up (a host
// that does not answer, without leaving this machine).
class SilentServer
{
public:
    SilentServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = loopback(0);
        socklen_t length = sizeof addr;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &length) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        for (int i = 0; i < 2; ++i) { // the queue's one place, and one more on its way
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
            m_fillers[i] = fd;
        }
        QTest::qWait(100);
    }
    ~SilentServer()
    {
        for (int fd : m_fillers)
            if (fd >= 0)
                ::close(fd);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;
    quint16 port() const { return m_port; } // 0 when it could not be set up

    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return addr;
    }

private:
    int m_listener = -1;
    int m_fillers[2] = {-1, -1};
    quint16 m_port = 0;
};

class Ser2net
{
public:
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("ser2net")).isEmpty(); }

    ~Ser2net() { stop(); }

    // Serves device at a free port of 127.0.0.1; true once it accepts connections. options are
    // lines of the connection's "options:" map, e.g. "chardelay: false".
    bool start(const QString &device, const QString &accepter = QStringLiteral("rfc2217"),
               const QStringList &options = {})
    {
        if (m_port == 0) {
            m_port = freePort(); // given back at once for ser2net to take
            if (m_port == 0)
                return false;
        }
        const QString accept = accepter == QLatin1String("tcp")
            ? QStringLiteral("tcp,127.0.0.1,%1").arg(m_port)
            : QStringLiteral("telnet(rfc2217),tcp,127.0.0.1,%1").arg(m_port);
        QFile config(m_dir.filePath(QStringLiteral("ser2net.yaml")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        QString text = QStringLiteral("%YAML 1.1\n---\nconnection: &clock\n  accepter: %1\n"
                                      "  connector: serialdev,%2,9600n81,local\n")
                           .arg(accept, device);
        if (!options.isEmpty()) {
            text += QStringLiteral("  options:\n");
            for (const QString &option : options)
                text += QStringLiteral("    ") + option + QLatin1Char('\n');
        }
        config.write(text.toUtf8());
        config.close();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // -n: stay in the foreground, -d: and say what happens; the pid file in our folder.
        m_process.start(QStringLiteral("ser2net"),
                        {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("-c"), config.fileName(),
                         QStringLiteral("-P"), m_dir.filePath(QStringLiteral("ser2net.pid"))});
        if (!m_process.waitForStarted(5000))
            return false;
        return QTest::qWaitFor([this] {
            return accepts(m_port) || m_process.state() == QProcess::NotRunning;
        }, 10000) && m_process.state() == QProcess::Running;
    }

    quint16 port() const { return m_port; }
    QString name(const char *scheme) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(m_port);
    }
    QString output() { return QString::fromLocal8Bit(m_process.readAll()); }

    // Ends it as a crash would (SIGKILL): its connections are reset.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            kill();
    }

    // A port of 127.0.0.1 nobody listens on now, 0 when none could be had.
    static quint16 freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = SilentServer::loopback(0);
        socklen_t length = sizeof addr;
        quint16 port = 0;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &length) == 0)
            port = ntohs(addr.sin_port);
        if (fd >= 0)
            ::close(fd);
        return port;
    }
    // Whether something accepts connections at port of 127.0.0.1.
    static bool accepts(quint16 port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in addr = SilentServer::loopback(port);
        const bool up = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0;
        if (fd >= 0)
            ::close(fd);
        return up;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
