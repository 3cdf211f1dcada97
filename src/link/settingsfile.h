// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portsettings.h"

#include <QString>

namespace zorvex {

// The port settings in the settings file (ZorvexClock.ini in the working directory), in the
// section named after the port component, "ComPort1".
inline constexpr char SettingsSection[] = "ComPort1";

// Writes Port, BaudRate, CustomBaudRate (only for brCustom), StopBits, DataBits, Parity and
// FlowControl into the section, in that order, replacing values that exist and adding keys
// that do not; the rest of the file stays as it was, but for a "Panel" section of earlier
// versions, which goes (its choices are in panel.conf, see linkoptions.h). The file is created when missing, and
// replaced atomically, so a failed store leaves the old file whole; in a directory that may
// not be written, a file that may is written in place. False on failure (a file that exists
// but cannot be read is left alone).
bool storePortSettings(const PortSettings &settings, const QString &iniPath);

// Reads the section into settings: every key with the current value as its default, so a
// missing key keeps its setting; texts converted by the text rules with their fallbacks; the
// custom rate read only for brCustom, 9600 when missing or malformed. Applied as one batch:
// settings changes only once everything is read. False when the file exists but cannot be
// read (settings then unchanged); a missing file is no error and changes nothing.
bool loadPortSettings(PortSettings &settings, const QString &iniPath);

// The program's settings file, ".\ZorvexClock.ini": ZorvexClock.ini in the directory the
// program was started from (the current working directory, not the program's own directory),
// as an absolute path.
QString workingDirectorySettingsPath();

// A custom rate as the settings file holds it: a decimal number, or hexadecimal after "0x" or
// "$". Anything else, and a rate that is not positive, gives 9600.
int parseCustomBaudRate(const QString &text);

} // namespace zorvex
