// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ports.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPortInfo>
#include <QTextStream>

#include <algorithm>

namespace zorvex::ctl {

// Lists the machine's serial ports and prints them as one JSON object or an aligned table.
// serialPorts() builds the entries and finds each device's link in the given directory by
// comparing resolved paths. printPorts() works on the list alone and asks the system nothing.
QList<PortEntry> serialPorts(const QString &byIdDirectory)
{
    QList<PortEntry> ports;
    // The links lead to device nodes, which are not regular files: QDir::Files alone would leave
    // them out, so QDir::System is needed.
    const QFileInfoList links = QDir(byIdDirectory).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        PortEntry e;
        e.name = info.portName();
        e.device = info.systemLocation();
        e.description = info.description();
        e.manufacturer = info.manufacturer();
        e.serialNumber = info.serialNumber();
        const QString target = QFileInfo(e.device).canonicalFilePath();
        for (const QFileInfo &link : links) {
            // canonicalFilePath() is empty for a path that does not exist; without the first test
            // a missing device would match a dangling link. The first link that matches wins.
            if (!target.isEmpty() && link.canonicalFilePath() == target) {
                e.byId = link.absoluteFilePath();
                break;
            }
        }
        ports.append(e);
    }
    return ports;
}

void printPorts(const QList<PortEntry> &ports, bool json, QTextStream &out)
{
    // Here an empty value stays an empty string, and no ports give an empty array, so the output
    // is valid JSON in either case.
    if (json) {
        QJsonArray all;
        for (const PortEntry &e : ports) {
            QJsonObject o;
            o[QLatin1String("name")] = e.name;
            o[QLatin1String("device")] = e.device;
            o[QLatin1String("description")] = e.description;
            o[QLatin1String("manufacturer")] = e.manufacturer;
            o[QLatin1String("serial_number")] = e.serialNumber;
            o[QLatin1String("by_id")] = e.byId;
            all.append(o);
        }
        out << QJsonDocument(QJsonObject{{QLatin1String("ports"), all}}).toJson(QJsonDocument::Compact)
            << '\n';
        return;
    }
    if (ports.isEmpty()) {
        out << "no serial ports\n";
        return;
    }
    // Columns under a header, two blanks apart; "-" for what a port does not tell.
    QList<QStringList> rows{{QStringLiteral("NAME"), QStringLiteral("DEVICE"),
                             QStringLiteral("DESCRIPTION"), QStringLiteral("MANUFACTURER"),
                             QStringLiteral("SERIAL"), QStringLiteral("BY-ID")}};
    for (const PortEntry &e : ports) {
        QStringList row;
        for (const QString &v : {e.name, e.device, e.description, e.manufacturer, e.serialNumber, e.byId})
            row.append(v.isEmpty() ? QStringLiteral("-") : v);
        rows.append(row);
    }
    // The header row counts too, so a column is at least as wide as its title. With "/dev/ttyUSB0"
    // as the longest device the width is 12, and cells are padded to 14.
    QList<qsizetype> widths(rows[0].size(), 0);
    for (const QStringList &row : std::as_const(rows))
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    for (const QStringList &row : std::as_const(rows)) {
        QString text;
        // The last column is not padded, which keeps trailing blanks off the line.
        for (qsizetype i = 0; i < row.size(); ++i)
            text += i + 1 < row.size() ? row[i].leftJustified(widths[i] + 2) : row[i];
        out << text << '\n';
    }
}

} // namespace zorvex::ctl
