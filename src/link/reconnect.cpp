/*
 * Polls for a lost serial device and signals the path to open once it is found. start() keeps the
 * old path and identity and runs the timer, each timeout calls check(), and returnedDevice() picks
 * the result from what the probe saw. The m_listed fields remember the last port listing so that
 * it is not repeated needlessly.
 */
#include "reconnect.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace zorvex {

QString returnedDevice(const QString &path, bool pathPresent, const SerialIdentity &lost,
                       const QList<SerialIdentity> &present)
{
    if (pathPresent)
        return path;
    for (const SerialIdentity &port : present)
        if (lost.sameDevice(port) && !port.location.isEmpty())
            return port.location;
    return {};
}

ReconnectWatcher::ReconnectWatcher(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kIntervalMs);
    m_probe.exists = [](const QString &path) { return QFileInfo::exists(path); };
    m_probe.ports = [] { return QList<SerialIdentity>(); };
    m_probe.devicesStamp = [] {
        struct stat info{};
        if (::stat("/dev", &info) != 0)
            return qint64(-1);
        // Whole nanoseconds, so 2 s and 5 ns give 2000000005; -1 marks a failed look.
        return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    };
    connect(&m_timer, &QTimer::timeout, this, &ReconnectWatcher::check);
}

void ReconnectWatcher::start(const QString &path, const SerialIdentity &lost)
{
    m_path = path;
    m_lost = lost;
    // Forgets the earlier listing, so the first check lists the ports even if /dev has not
    // changed.
    m_listed = false;
    m_timer.start();
}

void ReconnectWatcher::stop()
{
    m_timer.stop();
}

void ReconnectWatcher::check()
{
    if (!waiting())
        return;
    const bool present = m_probe.exists(m_path);
    QList<SerialIdentity> ports;
    if (!present && m_lost.identifies()) {
        const qint64 stamp = m_probe.devicesStamp ? m_probe.devicesStamp() : 0;
        if (m_listed && stamp == m_listedStamp && m_listedAt.elapsed() < kRelistMs)
            return;
        ports = m_probe.ports();
        m_listed = true;
        // This stamp was taken before the listing, so a device that arrives during it can still
        // show as a change at the next check.
        m_listedStamp = stamp;
        m_listedAt.start();
    }
    const QString device = returnedDevice(m_path, present, m_lost, ports);
    if (!device.isEmpty())
        Q_EMIT returned(device);
}

} // namespace zorvex
