// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace zorvex::ctl {

// mqtt's own options.
struct MqttOptions
{
    QString broker = QStringLiteral("mqtt://localhost");
    QString caFile;
    QString certFile;
    QString keyFile;
    QString username;
    QString passwordFile;
    QString id; // empty: from the USB adapter's serial number, else the clock's identity
    QString topicPrefix = QStringLiteral("zorvex-clock");
    QString discoveryPrefix = QStringLiteral("homeassistant");
    bool discovery = true;
};

} // namespace zorvex::ctl
