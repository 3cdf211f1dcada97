#pragma once

#include <QString>

namespace zorvex {

// The panel's own link options, kept in the settings file (ZorvexClock.ini in the working
// directory) in a section of their own, "Panel", beside the port's "ComPort1": one file that
// travels with the port settings, updated in place so every other section stays as it was.
inline constexpr char LinkOptionsSection[] = "Panel";

struct LinkOptions
{
    bool setClockTimeOnConnect = false; // key SetClockTimeOnConnect, "1" or "0"
    bool reconnectAutomatically = false; // key ReconnectAutomatically, "1" or "0"

    bool operator==(const LinkOptions &) const = default;
};

// Reads the section; a missing file, section or key keeps the default (off). False when the
// file exists but cannot be read.
bool loadLinkOptions(LinkOptions &options, const QString &iniPath);
// Writes both keys into the section, the rest of the file as it was. False on failure.
bool storeLinkOptions(const LinkOptions &options, const QString &iniPath);

} // namespace zorvex
