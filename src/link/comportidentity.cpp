/*
 * Copies what Qt knows of the serial ports into SerialIdentity values, and finds a path's identity
 * by comparing its resolved form with a list taken afresh on each call.
 */
#include "comportidentity.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace zorvex {

QList<SerialIdentity> presentSerialPorts()
{
    QList<SerialIdentity> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SerialIdentity port;
        port.location = info.systemLocation();
        port.serialNumber = info.serialNumber();
        port.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        port.vendorId = info.vendorIdentifier();
        port.productId = info.productIdentifier();
        ports.append(port);
    }
    return ports;
}

SerialIdentity identityOf(const QString &devicePath)
{
    // canonicalFilePath() is empty for a path that does not exist; no port can match then, and the
    // path as given becomes the location.
    const QString canonical = QFileInfo(devicePath).canonicalFilePath();
    for (const SerialIdentity &port : presentSerialPorts())
        if (!canonical.isEmpty() && port.location == canonical)
            return port;
    SerialIdentity identity;
    identity.location = canonical.isEmpty() ? devicePath : canonical;
    return identity;
}

} // namespace zorvex
