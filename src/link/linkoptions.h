// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace zorvex {

// The panel's own choices live in panel.conf (panelSettingsPath()), a QSettings INI file
// written the moment a choice changes: "Set clock time on connect", "Reconnect automatically"
// (keys link/setClockTimeOnConnect, link/reconnectAutomatically) and "Record measurements"
// (history/record). ZorvexClock.ini holds the port alone and is written only by Save
// settings.
//
// Earlier versions kept the two link choices in a section "Panel" of ZorvexClock.ini. While
// panel.conf holds neither key, that section is read and its values are written to
// panel.conf, once; Save settings then writes ZorvexClock.ini without it.
inline constexpr char LinkOptionsSection[] = "Panel";

// QStandardPaths' generic config location (XDG_CONFIG_HOME, by default ~/.config) +
// "/zorvex-clock/panel.conf".
QString panelSettingsPath();

struct LinkOptions
{
    bool setClockTimeOnConnect = false;
    bool reconnectAutomatically = false;

    bool operator==(const LinkOptions &) const = default;
};

// Reads the choices from panel.conf at panelPath, or moves them over from the "Panel" section
// of the settings file at iniPath as above (the settings file is not written). A missing file
// or key keeps the default (off); so does an empty panelPath, which reads nothing. False when
// panel.conf cannot be read, or the section was found and panel.conf could not be written.
bool loadLinkOptions(LinkOptions &options, const QString &panelPath, const QString &iniPath);
// Writes both choices to panel.conf at once. False on failure (and for an empty panelPath).
bool storeLinkOptions(const LinkOptions &options, const QString &panelPath);

// "Record measurements": on unless panel.conf at panelPath says otherwise.
bool loadRecordMeasurements(const QString &panelPath);
// Writes the choice to panel.conf at once. False on failure.
bool storeRecordMeasurements(bool on, const QString &panelPath);

} // namespace zorvex
