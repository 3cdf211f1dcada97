// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;

namespace zorvex {

class TComPort;

// The modal "Setup" dialog of the serial port: six drop-down lists in a group " Settings "
// (Port, Baud rate, Data bits, Stop bits, Parity, Flow control), "OK" and "Cancel". OK applies
// the choices to the port in one batch; Cancel or closing the window changes nothing. The
// choices are not saved; that takes Settings > Save settings.
class SetupDialog : public QDialog
{
    Q_OBJECT
public:
    // Lists the serial ports found on this machine.
    explicit SetupDialog(TComPort *port, QWidget *parent = nullptr);
    // Lists the given port names instead (tests).
    SetupDialog(TComPort *port, const QStringList &portNames, QWidget *parent = nullptr);

    // The serial ports on this machine by QSerialPortInfo's port name ("ttyS0", "ttyUSB0"),
    // which the port-name rule opens under /dev, so each entry opens the device it names.
    static QStringList availablePortNames();
    // The entries of the Port list: the names found and the current port name (when it is not
    // empty and not among them, so a pseudo-terminal or symlink from the settings file stays
    // selectable), without repeats, sorted ascending as text (COM10 before COM2).
    static QStringList portEntries(const QStringList &found, const QString &current);

    // Applies the selections (port, baud rate, data bits, stop bits, parity, flow-control
    // name, in that order, then given to the port once) and closes with acceptance. A list
    // that shows no selection leaves its setting as it is; the port is typed as well as
    // chosen (a port on another computer, rfc2217://HOST:PORT or tcp://HOST:PORT), and an
    // empty one leaves the name as it is.
    void accept() override;

private:
    void build(const QStringList &portNames);

    TComPort *m_port;
    QComboBox *m_portList = nullptr;
    QComboBox *m_baudRateList = nullptr;
    QComboBox *m_dataBitsList = nullptr;
    QComboBox *m_stopBitsList = nullptr;
    QComboBox *m_parityList = nullptr;
    QComboBox *m_flowControlList = nullptr;
    QLabel *m_networkNote = nullptr;
};

// Communication1Click: runs the setup dialog for port modally; true when it was accepted.
bool ShowSetupDialog(TComPort *port, QWidget *parent);

} // namespace zorvex
