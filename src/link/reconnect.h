// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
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

class NetPort;

// What identifies a serial device beyond its name: for a USB adapter its serial number and its
// vendor and product ids (QSerialPortInfo's). A pseudo-terminal or a built-in port has none.
struct SerialIdentity
{
    QString location; // the device, /dev/ttyUSB0
    QString serialNumber;
    quint16 vendorId = 0;
    quint16 productId = 0;
    bool hasIds = false;
    // For a port name that is a symbolic link to a pseudo-terminal: the link as it was at the
    // open (linkStamp()), else 0. A pty's number goes to the next program that asks for a pty,
    // so the old link pointing at it again is no sign of the clock's return; a link made anew
    // (the simulator or socat started again) is.
    qint64 linkStamp = 0;

    // True when the identity can find the device under another name.
    bool identifies() const { return hasIds && !serialNumber.isEmpty(); }
    bool sameDevice(const SerialIdentity &other) const
    {
        return identifies() && other.identifies() && serialNumber == other.serialNumber
               && vendorId == other.vendorId && productId == other.productId;
    }
};

// The device to open for a lost one. atPath is the device the lost one's path leads to now
// (symlinks followed), empty while it is missing. A lost port with an identity is taken only
// where a present port has that identity: its own path when the adapter there is the lost one,
// else the other name it came back under (another adapter holding the old name is left
// alone). A port without one (a pseudo-terminal, a built-in UART) is taken by its path. Empty
// when it is not there.
QString returnedDevice(const QString &path, const QString &atPath, const SerialIdentity &lost,
                       const QList<SerialIdentity> &present);

// The identity of the device a path opens (symlinks followed) among the ports listed; only the
// location (and, for a link to a pseudo-terminal, its linkStamp) for a device not listed.
SerialIdentity identityIn(const QString &devicePath, const QList<SerialIdentity> &ports);
// The link at path as it is now (its inode and change time), 0 when path is no symbolic link.
qint64 linkStamp(const QString &path);

// Watches for a lost device's return: every kIntervalMs (a plain timer, no busy wait) it asks
// the probe whether the path exists, and only for a device with an identity, which ports are
// there (whether the path is there or not: another adapter may hold the old name), and that
// only when the device directory has changed since it last listed them, after a failed open
// of what it reported, or kRelistMs after that; in between it goes by the last list (listing
// them costs some 13 ms, a look at the directory 1 us; the directory's time stamp is coarse,
// so two changes close together may leave it as it was). It reports returned() each time it
// finds one, until stop(); the window stops it once the port is open again.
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
        // Where a present path leads (canonical, symlinks followed); the path itself if unset.
        std::function<QString(const QString &path)> location;
        // linkStamp() of the path; 0 (no link) if unset.
        std::function<qint64(const QString &path)> linkStamp;
    };

    // The probe looks at the file system unless set, and lists no ports: the window gives it
    // QSerialPortInfo's (comportidentity.h).
    explicit ReconnectWatcher(QObject *parent = nullptr);
    const Probe &probe() const { return m_probe; }
    void setProbe(Probe probe) { m_probe = std::move(probe); }

    void start(const QString &path, const SerialIdentity &lost);
    void stop();
    // The device reported could not be opened (not ready yet, its permissions still being
    // set): the next look lists the ports again instead of waiting for kRelistMs.
    void openFailed();
    // Goes on waiting after a stop() (the same path and identity, as started last).
    void resume() { m_timer.start(); }
    bool waiting() const { return m_timer.isActive(); }
    QString path() const { return m_path; }

    // One look now (the timer's step). For a port served over the network the look is a
    // connection tried to its server (without a word to it): returned() once one is taken.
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
    QList<SerialIdentity> m_ports; // as last listed
    QElapsedTimer m_listedAt;
    NetPort *m_networkProbe = nullptr; // a connection on its way to the server
};

} // namespace zorvex
