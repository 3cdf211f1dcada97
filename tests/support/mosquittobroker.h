// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// (Not mosquitto.h: that name would hide libmosquitto's own header from every test.)
// A real Mosquitto broker on 127.0.0.1, started by the test at a free port with its own
// configuration file in a temporary directory, and stopped by it; with TLS, a certificate
// authority, the broker's certificate and a client's made by openssl for the test. And a
// real subscriber, mosquitto_sub, whose lines the test reads.
#include "ser2net.h" // freePort(), accepts()

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>

struct MosquittoOptions
{
    bool tls = false;       // a TLS listener (tlsPort()) and one that wants a client's
                            // certificate (clientCertPort())
    bool passwords = false; // no anonymous clients: only the users addUser() adds
    QString aclFile = {};   // Mosquitto's access list, when set
};

class MosquittoBroker
{
public:
    static QString executable()
    {
        // Debian puts the broker in /usr/sbin, which a user's PATH may lack.
        QString path = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
        if (path.isEmpty())
            path = QStandardPaths::findExecutable(QStringLiteral("mosquitto"),
                                                  {QStringLiteral("/usr/sbin")});
        return path;
    }
    static bool available()
    {
        return !executable().isEmpty()
               && !QStandardPaths::findExecutable(QStringLiteral("mosquitto_sub")).isEmpty()
               && !QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty();
    }

    using Options = MosquittoOptions;

    ~MosquittoBroker() { stop(); }

    // Starts the broker; true once every listener accepts connections.
    bool start(Options options = {})
    {
        m_options = options;
        if (m_port == 0) {
            m_port = Ser2net::freePort();
            if (options.tls) {
                m_tlsPort = Ser2net::freePort();
                m_clientCertPort = Ser2net::freePort();
                if (!makeCertificates())
                    return false;
            }
        }
        return launch();
    }
    // stop() and start() again at the same ports, with the same users.
    bool restart()
    {
        stop();
        return launch();
    }
    // Ends it as a crash would (SIGKILL).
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
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 processId() const { return m_process.processId(); }

    // A user of the password file (Options::passwords), for the next start or restart.
    bool addUser(const QString &user, const QString &password)
    {
        const QString file = path(QStringLiteral("passwords"));
        QStringList args{QStringLiteral("-b")};
        if (!QFile::exists(file))
            args.prepend(QStringLiteral("-c"));
        args << file << user << password;
        return run(QStringLiteral("mosquitto_passwd"), args);
    }

    quint16 port() const { return m_port; }
    quint16 tlsPort() const { return m_tlsPort; }
    quint16 clientCertPort() const { return m_clientCertPort; }
    QString caFile() const { return path(QStringLiteral("ca.crt")); }
    QString clientCertFile() const { return path(QStringLiteral("client.crt")); }
    QString clientKeyFile() const { return path(QStringLiteral("client.key")); }
    // A second authority, which signed nothing the broker shows.
    QString otherCaFile() const { return path(QStringLiteral("other-ca.crt")); }
    QString directory() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString output() { return QString::fromLocal8Bit(m_process.readAll()); }

    // Runs a program to its end; true when it exits with 0.
    static bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit
                        && p.exitCode() == 0;
        if (out)
            *out = p.readAll();
        else if (!ok)
            qWarning("%s: %s", qPrintable(program), p.readAll().constData());
        return ok;
    }

private:
    bool makeCertificates()
    {
        const QString openssl = QStringLiteral("openssl");
        auto key = [&](const QString &name) {
            return run(openssl, {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                                 QStringLiteral("EC"), QStringLiteral("-pkeyopt"),
                                 QStringLiteral("ec_paramgen_curve:P-256"),
                                 QStringLiteral("-out"), path(name)});
        };
        auto authority = [&](const QString &name, const QString &subject) {
            return key(name + QStringLiteral(".key"))
                   && run(openssl, {QStringLiteral("req"), QStringLiteral("-x509"),
                                    QStringLiteral("-new"), QStringLiteral("-key"),
                                    path(name + QStringLiteral(".key")), QStringLiteral("-subj"),
                                    subject, QStringLiteral("-days"), QStringLiteral("2"),
                                    QStringLiteral("-out"), path(name + QStringLiteral(".crt"))});
        };
        auto signedBy = [&](const QString &name, const QString &subject, const QString &ext) {
            QFile extensions(path(name + QStringLiteral(".ext")));
            if (!extensions.open(QIODevice::WriteOnly))
                return false;
            extensions.write(ext.toUtf8());
            extensions.close();
            return key(name + QStringLiteral(".key"))
                   && run(openssl, {QStringLiteral("req"), QStringLiteral("-new"),
                                    QStringLiteral("-key"), path(name + QStringLiteral(".key")),
                                    QStringLiteral("-subj"), subject, QStringLiteral("-out"),
                                    path(name + QStringLiteral(".csr"))})
                   && run(openssl, {QStringLiteral("x509"), QStringLiteral("-req"),
                                    QStringLiteral("-in"), path(name + QStringLiteral(".csr")),
                                    QStringLiteral("-CA"), caFile(), QStringLiteral("-CAkey"),
                                    path(QStringLiteral("ca.key")),
                                    QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                                    QStringLiteral("2"), QStringLiteral("-extfile"),
                                    extensions.fileName(), QStringLiteral("-out"),
                                    path(name + QStringLiteral(".crt"))});
        };
        return authority(QStringLiteral("ca"), QStringLiteral("/CN=Zorvex test CA"))
               && authority(QStringLiteral("other-ca"), QStringLiteral("/CN=Another CA"))
               && signedBy(QStringLiteral("server"), QStringLiteral("/CN=127.0.0.1"),
                           QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost\n"))
               && signedBy(QStringLiteral("client"), QStringLiteral("/CN=zorvex-test-client"),
                           QStringLiteral("extendedKeyUsage=clientAuth\n"));
    }

    bool launch()
    {
        QString text;
        // As root the broker would change to the user "mosquitto", who cannot read our files.
        if (const passwd *pw = ::getpwuid(::geteuid()))
            text += QStringLiteral("user %1\n").arg(QString::fromLocal8Bit(pw->pw_name));
        text += QStringLiteral("persistence false\nlog_dest stderr\nlog_type all\n"
                               "per_listener_settings false\n");
        if (m_options.passwords)
            text += QStringLiteral("allow_anonymous false\npassword_file %1\n")
                        .arg(path(QStringLiteral("passwords")));
        else
            text += QStringLiteral("allow_anonymous true\n");
        if (!m_options.aclFile.isEmpty())
            text += QStringLiteral("acl_file %1\n").arg(m_options.aclFile);
        text += QStringLiteral("listener %1 127.0.0.1\n").arg(m_port);
        if (m_options.tls) {
            const QString files = QStringLiteral("cafile %1\ncertfile %2\nkeyfile %3\n")
                                      .arg(caFile(), path(QStringLiteral("server.crt")),
                                           path(QStringLiteral("server.key")));
            text += QStringLiteral("listener %1 127.0.0.1\n").arg(m_tlsPort) + files;
            text += QStringLiteral("listener %1 127.0.0.1\n").arg(m_clientCertPort) + files
                    + QStringLiteral("require_certificate true\n");
        }
        QFile config(path(QStringLiteral("mosquitto.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write(text.toUtf8());
        config.close();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(executable(), {QStringLiteral("-c"), config.fileName()});
        if (!m_process.waitForStarted(5000))
            return false;
        const bool up = QTest::qWaitFor([this] {
            return m_process.state() == QProcess::NotRunning
                   || (Ser2net::accepts(m_port)
                       && (!m_options.tls
                           || (Ser2net::accepts(m_tlsPort) && Ser2net::accepts(m_clientCertPort))));
        }, 10000);
        if (!up || m_process.state() != QProcess::Running) {
            qWarning("mosquitto did not start: %s", m_process.readAll().constData());
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    Options m_options;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
    quint16 m_clientCertPort = 0;
};

// mosquitto_sub on the broker, one line per message: "<r> <topic> <payload>", r 1 for a
// retained message and 0 for one sent live.
class MosquittoSubscriber
{
public:
    struct Message
    {
        bool retained = false;
        QString topic;
        QByteArray payload;
    };

    ~MosquittoSubscriber() { stop(); }

    // Subscribes to topicFilter; true once mosquitto_sub is subscribed (it reconnects itself
    // after a restart of the broker). Its own -d lines are held in stdio's buffer, so
    // readiness is seen by a probe: messages on a topic of its own, sent until one arrives.
    // user and password: as whom it logs in (and sends its probe), when the broker asks;
    // probe: a topic the user may write and read.
    bool start(const MosquittoBroker &broker, const QString &topicFilter = QStringLiteral("#"),
               const QString &user = QString(), const QString &password = QString(),
               const QString &probe = QStringLiteral("zorvex-test-probe"))
    {
        QStringList login;
        if (!user.isEmpty())
            login << QStringLiteral("-u") << user << QStringLiteral("-P") << password;
        m_process.start(QStringLiteral("mosquitto_sub"),
                        QStringList{QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                    QString::number(broker.port()), QStringLiteral("-t"), topicFilter,
                                    QStringLiteral("-t"), probe, QStringLiteral("-F"),
                                    QStringLiteral("%r %t %p"), QStringLiteral("-q"), QStringLiteral("1")}
                            + login);
        if (!m_process.waitForStarted(5000))
            return false;
        const bool ready = QTest::qWaitFor([&] {
            MosquittoBroker::run(QStringLiteral("mosquitto_pub"),
                                 QStringList{QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                             QString::number(broker.port()), QStringLiteral("-t"), probe,
                                             QStringLiteral("-m"), QStringLiteral("probe")}
                                     + login);
            QTest::qWait(20);
            read();
            return std::any_of(m_messages.begin(), m_messages.end(),
                               [&](const Message &m) { return m.topic == probe; });
        }, 10000);
        m_messages.removeIf([&](const Message &m) { return m.topic == probe; });
        m_probe = probe;
        return ready;
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    const QList<Message> &messages()
    {
        read();
        return m_messages;
    }
    QList<Message> messagesOn(const QString &topic)
    {
        QList<Message> out;
        for (const Message &m : messages())
            if (m.topic == topic)
                out.append(m);
        return out;
    }
    void clear()
    {
        read();
        m_messages.clear();
    }
    // Waits (processing events) for a message on topic that pred accepts, at most timeoutMs;
    // the first such message, or nothing.
    std::optional<Message> waitFor(const QString &topic,
                                   const std::function<bool(const Message &)> &pred,
                                   int timeoutMs = 15000)
    {
        std::optional<Message> found;
        (void)QTest::qWaitFor([&] {
            for (const Message &m : messages())
                if (m.topic == topic && pred(m)) {
                    found = m;
                    return true;
                }
            return false;
        }, timeoutMs);
        return found;
    }
    std::optional<Message> waitForPayload(const QString &topic, const QByteArray &payload,
                                          int timeoutMs = 15000)
    {
        return waitFor(topic, [&](const Message &m) { return m.payload == payload; }, timeoutMs);
    }

private:
    void read()
    {
        m_pending += m_process.readAllStandardOutput();
        qsizetype nl;
        while ((nl = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(nl);
            m_pending.remove(0, nl + 1);
            const qsizetype first = line.indexOf(' ');
            const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
            if (first != 1 || second < 0)
                continue;
            const QString topic = QString::fromUtf8(line.mid(2, second - 2));
            if (topic == m_probe)
                continue;
            m_messages.append({line.at(0) == '1', topic, line.mid(second + 1)});
        }
    }

    QProcess m_process;
    QByteArray m_pending;
    QList<Message> m_messages;
    QString m_probe;
};
