#pragma once

#include "clockport.h"
#include "portsettings.h"

#include <QSerialPort>

namespace zorvex {

// The serial port that reaches the clock (ComPort1), over QSerialPort, entirely on the GUI
// thread: QSerialPort watches the device through the event loop and its signals arrive there.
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
    bool open() override;
    void close() override;
    // Hands every byte to the port's output queue; QSerialPort writes it out from the event
    // loop. After failed() the device is gone and every write is refused with the failure's
    // text, without touching the device.
    bool writeStr(const QByteArray &text) override;
    QByteArray readStr(qint64 count) override;
    QString errorText() const override { return m_errorText; }

private:
    void applyLineSettings();
    void applyModemLines();
    void releaseDevice();
    void serialReadyRead();
    void serialError(QSerialPort::SerialPortError error);

    QSerialPort *m_serial;
    PortSettings m_settings;
    QString m_errorText;
    bool m_connected = false;
    bool m_configuring = false; // errors raised by our own calls are handled where they return
    bool m_failed = false;      // failed() was emitted since the port opened
    int m_failedErrno = 0;
};

} // namespace zorvex
