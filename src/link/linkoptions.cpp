// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkoptions.h"

#include "inifile.h"

#include <QSettings>
#include <QStandardPaths>

namespace zorvex {

namespace {

const QString SetTimeKey = QStringLiteral("link/setClockTimeOnConnect");
const QString ReconnectKey = QStringLiteral("link/reconnectAutomatically");
const QString RecordKey = QStringLiteral("history/record");

// The section of earlier versions and its keys, "1" or "0".
const QString OldSection = QString::fromLatin1(LinkOptionsSection);
const QString OldSetTimeKey = QStringLiteral("SetClockTimeOnConnect");
const QString OldReconnectKey = QStringLiteral("ReconnectAutomatically");

// Anything but "1" or "0", a missing key included, gives the fallback.
bool oldFlag(const IniFile &ini, const QString &key, bool fallback)
{
    const QString value = ini.value(OldSection, key).trimmed();
    if (value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("0"))
        return false;
    return fallback;
}

bool written(QSettings &settings)
{
    // setValue() alone may leave the change in memory; sync() writes it out now, so that status()
    // can report a failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

QString panelSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/zorvex-clock/panel.conf");
}

bool loadLinkOptions(LinkOptions &options, const QString &panelPath, const QString &iniPath)
{
    if (panelPath.isEmpty())
        return true;
    QSettings panel(panelPath, QSettings::IniFormat);
    if (panel.status() != QSettings::NoError)
        return false;
    // Either key is enough to show that the choices are kept here, and the old section is then not
    // consulted. A key that is missing leaves its option at the value it came in with.
    if (panel.contains(SetTimeKey) || panel.contains(ReconnectKey)) {
        options.setClockTimeOnConnect = panel.value(SetTimeKey, options.setClockTimeOnConnect).toBool();
        options.reconnectAutomatically = panel.value(ReconnectKey, options.reconnectAutomatically).toBool();
        return true;
    }
    IniFile ini;
    // load() also returns true for a file that does not exist; the document is then empty, and the
    // contains() tests end the move without writing panel.conf.
    if (iniPath.isEmpty() || !ini.load(iniPath)
        || !(ini.contains(OldSection, OldSetTimeKey) || ini.contains(OldSection, OldReconnectKey)))
        return true;
    // The options are set before the store, so a false result from it still leaves the caller with
    // the old section's values.
    options.setClockTimeOnConnect = oldFlag(ini, OldSetTimeKey, options.setClockTimeOnConnect);
    options.reconnectAutomatically = oldFlag(ini, OldReconnectKey, options.reconnectAutomatically);
    // Stores both keys even when the section held only one; once that succeeds, the next load
    // takes the branch above.
    return storeLinkOptions(options, panelPath);
}

bool storeLinkOptions(const LinkOptions &options, const QString &panelPath)
{
    if (panelPath.isEmpty())
        return false;
    QSettings panel(panelPath, QSettings::IniFormat);
    panel.setValue(SetTimeKey, options.setClockTimeOnConnect);
    panel.setValue(ReconnectKey, options.reconnectAutomatically);
    return written(panel);
}

bool loadRecordMeasurements(const QString &panelPath)
{
    // A missing file or key gives true here, unlike the link choices, which default to off.
    return QSettings(panelPath, QSettings::IniFormat).value(RecordKey, true).toBool();
}

bool storeRecordMeasurements(bool on, const QString &panelPath)
{
    QSettings panel(panelPath, QSettings::IniFormat);
    panel.setValue(RecordKey, on);
    return written(panel);
}

} // namespace zorvex
