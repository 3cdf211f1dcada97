// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "comportidentity.h"

#include <QSerialPortInfo>

namespace zorvex {

QList<SerialIdentity> presentSerialPorts()
{
    QList<SerialIdentity> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SerialIdentity port;
        // The full path (/dev/ttyUSB0), not portName()'s bare ttyUSB0, so that identityIn() can
        // compare it with a device path.
        port.location = info.systemLocation();
        port.serialNumber = info.serialNumber();
        // Both ids must be present: Qt returns 0 for a missing one, so the ids below mean
        // something only when this is true.
        port.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        port.vendorId = info.vendorIdentifier();
        port.productId = info.productIdentifier();
        ports.append(port);
    }
    return ports;
}

SerialIdentity identityOf(const QString &devicePath)
{
    // Lists the ports afresh on each call, so the answer reflects what is plugged in now.
    return identityIn(devicePath, presentSerialPorts());
}

} // namespace zorvex
