// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "reconnect.h"

#include "netport.h"
#include "telnet.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace zorvex {

// Notices when a lost port can be opened again and says under which path. While waiting, the timer
// runs check(), which tries a network name with a short-lived raw NetPort and looks for a local
// device through the m_probe functions. Path, link stamp and device list then go to
// returnedDevice(), which decides whether the lost device is back, perhaps elsewhere. check()
// leaves the timer running, so returned() can come again at later ticks until stop().
QString returnedDevice(const QString &path, const QString &atPath, const SerialIdentity &lost,
                       const QList<SerialIdentity> &present)
{
    // With nothing to recognise the device by, whatever is at the old path is accepted.
    if (!lost.identifies())
        return atPath.isEmpty() ? QString() : path;
    QString elsewhere;
    for (const SerialIdentity &port : present) {
        if (!lost.sameDevice(port) || port.location.isEmpty())
            continue;
        // A match at the old path wins even when listed after another, and gives the path as it
        // was configured, which may be a symlink. Otherwise the first match elsewhere is used.
        if (!atPath.isEmpty() && port.location == atPath)
            return path;
        if (elsewhere.isEmpty())
            elsewhere = port.location;
    }
    return elsewhere;
}

qint64 linkStamp(const QString &path)
{
    struct stat info{};
    const QByteArray name = QFile::encodeName(path);
    // lstat() looks at the link itself, not at its target. 0 means no link, which is why a
    // computed stamp of 0 is turned into 1 below.
    if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return 0;
    // The inode tells a new link from the old one; the change time covers an inode reused.
    const quint64 changed = quint64(info.st_ctim.tv_sec) * 1000000000u + quint64(info.st_ctim.tv_nsec);
    const quint64 stamp = (quint64(info.st_ino) * 1000003u) ^ changed;
    return stamp != 0 ? qint64(stamp) : 1;
}

SerialIdentity identityIn(const QString &devicePath, const QList<SerialIdentity> &ports)
{
    // Links are resolved because the list is compared by location; a path that does not exist
    // resolves to nothing and is used as it stands.
    const QString canonical = QFileInfo(devicePath).canonicalFilePath();
    const QString location = canonical.isEmpty() ? devicePath : canonical;
    for (const SerialIdentity &port : ports)
        if (port.location == location)
            return port;
    SerialIdentity identity;
    identity.location = location;
    // Only a pseudo-terminal missing from the list gets a stamp, taken from the path as given,
    // before resolving.
    if (location.startsWith(QLatin1String("/dev/pts/")))
        identity.linkStamp = linkStamp(devicePath);
    return identity;
}

ReconnectWatcher::ReconnectWatcher(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kIntervalMs);
    m_probe.exists = [](const QString &path) { return QFileInfo::exists(path); };
    // While this default stands, a device that identifies() is never found, as returnedDevice()
    // has no list to search.
    m_probe.ports = [] { return QList<SerialIdentity>(); };
    m_probe.devicesStamp = [] {
        struct stat info{};
        if (::stat("/dev", &info) != 0)
            return qint64(-1);
        // The directory's modification time changes when an entry directly in /dev is added or
        // removed.
        return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    };
    m_probe.location = [](const QString &path) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? path : canonical;
    };
    m_probe.linkStamp = [](const QString &path) { return zorvex::linkStamp(path); };
    connect(&m_timer, &QTimer::timeout, this, &ReconnectWatcher::check);
}

void ReconnectWatcher::start(const QString &path, const SerialIdentity &lost)
{
    m_path = path;
    m_lost = lost;
    // Forces a new list at the first check, which comes one interval from now and not at once.
    m_listed = false;
    m_ports.clear();
    m_timer.start();
}

void ReconnectWatcher::stop()
{
    m_timer.stop();
    delete m_networkProbe;
    m_networkProbe = nullptr;
}

void ReconnectWatcher::openFailed()
{
    // The device was seen but did not open, so the next check lists the ports again even if /dev
    // has not changed.
    m_listed = false;
}

void ReconnectWatcher::check()
{
    if (!waiting())
        return;
    if (const std::optional<NetworkPortName> name = parseNetworkPortName(m_path)) {
        // One connection at a time, tried as bare TCP: the server's Telnet is the port's to
        // speak once it is opened.
        if (m_networkProbe)
            return;
        m_networkProbe = new NetPort(this);
        PortSettings settings;
        settings.Port = QStringLiteral("tcp://%1:%2")
                            .arg(name->host.contains(QLatin1Char(':')) ? QLatin1Char('[') + name->host + QLatin1Char(']')
                                                                       : name->host)
                            .arg(name->port);
        m_networkProbe->setSettings(settings);
        // An attempt may last four intervals; the ticks in between return early while
        // m_networkProbe is set.
        m_networkProbe->setConnectTimeout(kIntervalMs * 4);
        NetPort *probe = m_networkProbe;
        auto done = [this, probe](bool reached) {
            // Only the probe's first outcome counts; a later signal from it finds another pointer
            // here, or null.
            if (m_networkProbe != probe)
                return;
            // Cleared before returned() goes out, so a slot calling stop() does not delete the
            // probe whose signal is still running. deleteLater() is used for the same reason.
            m_networkProbe = nullptr;
            probe->close();
            probe->deleteLater();
            if (reached && waiting())
                Q_EMIT returned(m_path);
        };
        connect(probe, &NetPort::becameReady, this, [done] { done(true); });
        connect(probe, &ClockPort::failed, this, [done] { done(false); });
        // open() can fail at once and run done() before it returns, so the signals are connected
        // first and the probe is not touched afterwards.
        probe->open();
        return;
    }
    bool present = m_probe.exists(m_path);
    // The old link to a pseudo-terminal still in place: whatever holds that number now is
    // some other program's pty.
    if (present && m_lost.linkStamp != 0 && m_probe.linkStamp
        && m_probe.linkStamp(m_path) == m_lost.linkStamp)
        present = false;
    if (m_lost.identifies()) {
        // Read before the listing, so a change made during it shows as a different stamp at the
        // next check.
        const qint64 stamp = m_probe.devicesStamp ? m_probe.devicesStamp() : 0;
        if (!m_listed || stamp != m_listedStamp || m_listedAt.elapsed() >= kRelistMs) {
            m_ports = m_probe.ports();
            m_listed = true;
            m_listedStamp = stamp;
            m_listedAt.start();
        }
    }
    // The resolved location is what returnedDevice() compares with the list; empty means that
    // nothing usable is at the old path.
    const QString atPath = !present ? QString() : m_probe.location ? m_probe.location(m_path) : m_path;
    const QString device = returnedDevice(m_path, atPath, m_lost, m_ports);
    if (!device.isEmpty())
        Q_EMIT returned(device);
}

} // namespace zorvex
