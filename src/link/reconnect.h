#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// Picking the connection up again after the device was lost ("Reconnect automatically"): the
// port is watched for its return, twice a second, and opened again when it is back.
namespace zorvex {

// What identifies a serial device beyond its name: for a USB adapter its serial number and its
// vendor and product ids (QSerialPortInfo's). A pseudo-terminal or a built-in port has none.
struct SerialIdentity
{
    QString location; // the device, /dev/ttyUSB0
    QString serialNumber;
    quint16 vendorId = 0;
    quint16 productId = 0;
    bool hasIds = false;

    // True when the identity can find the device under another name.
    bool identifies() const { return hasIds && !serialNumber.isEmpty(); }
    bool sameDevice(const SerialIdentity &other) const
    {
        return identifies() && other.identifies() && serialNumber == other.serialNumber
               && vendorId == other.vendorId && productId == other.productId;
    }
};

// The device to open for a lost one: its own path when that is there again, else a present
// port with the lost one's serial number, vendor and product ids (an adapter put back that came
// up under another name). Empty when neither is there.
QString returnedDevice(const QString &path, bool pathPresent, const SerialIdentity &lost,
                       const QList<SerialIdentity> &present);

// Watches for a lost device's return: every kIntervalMs (a plain timer, no busy wait) it asks
// the probe whether the path exists, and only for a device with an identity, which ports are
// there, and that only when the device directory has changed since it last listed them, or
// kRelistMs after that (listing them costs some 13 ms, a look at the directory 1 us; the
// directory's time stamp is coarse, so two changes close together may leave it as it was). It reports returned() each
// time it finds one, until stop(); the window stops it once the port is open again.
class ReconnectWatcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 500; // never more often than twice a second
    static constexpr int kRelistMs = 10000;

    struct Probe
    {
        std::function<bool(const QString &path)> exists;
        std::function<QList<SerialIdentity>()> ports;
        // Changes whenever a device comes or goes (the modification time of /dev).
        std::function<qint64()> devicesStamp;
    };

    // The probe looks at the file system unless set, and lists no ports: the window gives it
    // QSerialPortInfo's (comportidentity.h).
    explicit ReconnectWatcher(QObject *parent = nullptr);
    const Probe &probe() const { return m_probe; }
    void setProbe(Probe probe) { m_probe = std::move(probe); }

    void start(const QString &path, const SerialIdentity &lost);
    void stop();
    bool waiting() const { return m_timer.isActive(); }
    QString path() const { return m_path; }

    // One look now (the timer's step).
    void check();

Q_SIGNALS:
    void returned(const QString &device);

private:
    QTimer m_timer;
    Probe m_probe;
    QString m_path;
    SerialIdentity m_lost;
    qint64 m_listedStamp = 0;
    bool m_listed = false;
    QElapsedTimer m_listedAt;
};

} // namespace zorvex
