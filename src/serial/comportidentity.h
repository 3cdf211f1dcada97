// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/reconnect.h"

// The serial ports present and what identifies them, from QSerialPortInfo (beside TComPort,
// in the serial port's library).
namespace zorvex {

// Every port QSerialPortInfo lists, by its device (/dev/ttyUSB0) with serial number, vendor and
// product ids where it has them.
QList<SerialIdentity> presentSerialPorts();
// The identity of the device a path opens (symlinks followed); only the location for a device
// QSerialPortInfo does not list (a pseudo-terminal).
SerialIdentity identityOf(const QString &devicePath);

} // namespace zorvex
