// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class QTextStream;

namespace zorvex::ctl {

// A serial port present on this computer.
struct PortEntry
{
    QString name;         // as the settings and --port take it: ttyUSB0
    QString device;       // /dev/ttyUSB0
    QString description;
    QString manufacturer;
    QString serialNumber;
    QString byId;         // /dev/serial/by-id/... naming the same device, or empty
};

// The ports QSerialPortInfo lists, each with the /dev/serial/by-id link that resolves to it.
// byIdDirectory is searched for the links.
QList<PortEntry> serialPorts(const QString &byIdDirectory = QStringLiteral("/dev/serial/by-id"));

void printPorts(const QList<PortEntry> &ports, bool json, QTextStream &out);

} // namespace zorvex::ctl
