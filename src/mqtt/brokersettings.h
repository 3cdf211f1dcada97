// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zorvex::mqtt {

// Where the broker is and how to log in: what Client needs to connect.
struct BrokerSettings
{
    QString host = QStringLiteral("localhost");
    int port = 1883;
    bool tls = false;
    QString caFile;   // TLS: the certificate authority; empty: the system's
    QString certFile; // TLS: our own certificate and key, both or neither
    QString keyFile;
    QString username;
    QByteArray password; // never printed
    QString clientId;
    int keepAliveSeconds = 30;
    // The last will, and what goes out before a clean end: retained, QoS 1.
    QString willTopic;
    QByteArray willPayload;
};

inline constexpr int DefaultPort = 1883;
inline constexpr int DefaultTlsPort = 8883;

// "mqtt://HOST[:PORT]" or "mqtts://HOST[:PORT]" (TLS); an IPv6 host in brackets,
// "mqtt://[::1]:1884". Sets host, port and tls of settings; false and a one-line reason in
// error otherwise.
bool parseBrokerUrl(const QString &url, BrokerSettings &settings, QString &error);

// The first line of a password file, without its line end. error says why it could not be
// read; warning is set when others than the owner may read the file (the password stays
// good: a warning, not a refusal).
struct PasswordFile
{
    std::optional<QByteArray> password;
    QString error;
    QString warning;
};
PasswordFile readPasswordFile(const QString &path);

} // namespace zorvex::mqtt
