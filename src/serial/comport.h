// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/clockport.h"
#include "link/portsettings.h"

#include <QSerialPort>

namespace zorvex {

// What the user reads below "Unable to open com port (win error code: N)": the operating
// system's words for errno code and, for a port the user may not use (EACCES), one held by
// another program (EBUSY) or one that does not exist (ENOENT), what to do about it. Empty
// for 0. The advice names what the reader has in hand: the panel's menu, or the command line.
enum class OpenAdvice { Panel, CommandLine };
QString openErrorDetail(int code, OpenAdvice advice = OpenAdvice::Panel);

class NetPort;

// What the user reads below "ReadFile function failed (win error code: N)" (or "WriteFile …")
// when the open port fails: which port (its name, and the device it opened when that differs)
// on the first line, the operating system's words for errno code on the second, and for a
// device that went away (EIO, ENXIO, ENODEV) what to do about it.
QString lossErrorDetail(const QString &portName, const QString &device, int code);

// The serial port that reaches the clock (ComPort1), over QSerialPort, entirely on the GUI
// thread: QSerialPort watches the device through the event loop and its signals arrive there.
// A port name "rfc2217://HOST:PORT" or "tcp://HOST:PORT" reaches a port served over the
// network instead (NetPort, netport.h): the same signals and texts, its connect on the way
// after open() has returned, a connection that fails or is lost reported as a device loss.
//
// Error texts carry the operating system's errno as the "win error code" the clock's users
// know from the texts.
class TComPort : public ClockPort
{
    Q_OBJECT
public:
    explicit TComPort(QObject *parent = nullptr);
    // Closes the device without emitting anything.
    ~TComPort() override;

    PortSettings settings() const { return m_settings; }
    // Takes all settings at once. While open, the line settings are applied to the port once
    // (the port name takes effect at the next open).
    void setSettings(const PortSettings &settings);

    // The settings file: see settingsfile.h. Both return false on failure and leave the
    // settings (and an existing file) as they were; callers are free to ignore it.
    bool loadSettings(const QString &iniPath);
    bool storeSettings(const QString &iniPath);

    // The device the current port name opens (see portDevicePath()).
    QString devicePath() const { return portDevicePath(m_settings.Port); }

    bool connected() const override { return m_connected; }
    // True while the open port is one served over the network.
    bool isNetwork() const { return m_network; }
    bool open() override;
    void close() override;
    // Hands every byte to the port's output queue; QSerialPort writes it out from the event
    // loop. After failed() the device is gone and every write is refused with the failure's
    // text, without touching the device.
    bool writeStr(const QByteArray &text) override;
    QByteArray readStr(qint64 count) override;
    QString errorText() const override { return m_errorText; }
    // After a failed open, openErrorDetail(); after failed(), lossErrorDetail().
    QString errorDetail() const override { return m_errorDetail; }
    // Whose advice errorDetail() gives after a failed open (the panel's unless set).
    void setOpenAdvice(OpenAdvice advice) { m_openAdvice = advice; }

    // What the port holds while open: QSerialPort's line settings and the levels the port
    // asked of DTR and RTS. A pseudo-terminal keeps 8 data bits and no parity whatever it is
    // told and has no modem lines, so the tests read these here.
    struct LineState
    {
        qint32 baudRate = 0;
        QSerialPort::DataBits dataBits = QSerialPort::Data8;
        QSerialPort::Parity parity = QSerialPort::NoParity;
        QSerialPort::StopBits stopBits = QSerialPort::OneStop;
        QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
        bool dtr = false; // DTR asked active
        bool rts = false; // RTS asked active; never under hardware flow control (the driver's)
    };
    LineState lineState() const;

private:
    void applyLineSettings();
    void applyModemLines();
    void adjustTermios();
    void failOpen(int code);
    void releaseDevice();
    // Waits, for a bounded time, until what the device holds for output has been sent.
    void drainOutput();
    static constexpr qint64 MaxDrainMs = 2000;
    void serialReadyRead();
    void serialError(QSerialPort::SerialPortError error);

    bool openNetwork();
    NetPort *network();

    QSerialPort *m_serial;
    NetPort *m_net = nullptr; // made at the first network open
    bool m_network = false;   // the open port is m_net
    PortSettings m_settings;
    QString m_errorText;
    QString m_errorDetail;
    QString m_openedDevice; // the device the last open went to, symlinks followed
    OpenAdvice m_openAdvice = OpenAdvice::Panel;
    bool m_dtr = false;
    bool m_rts = false;
    bool m_connected = false;
    bool m_configuring = false; // errors raised by our own calls are handled where they return
    bool m_failed = false;      // failed() was emitted since the port opened
    int m_failedErrno = 0;
};

} // namespace zorvex
