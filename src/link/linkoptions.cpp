/*
 * Turns two on/off options into the texts "1" and "0" and back, through an IniFile that lives for
 * one call. Storing loads the file first and goes no further if that fails, since saving the then
 * empty document would wipe the other sections.
 */
#include "linkoptions.h"

#include "inifile.h"

namespace zorvex {

namespace {

const QString Section = QString::fromLatin1(LinkOptionsSection);
const QString SetTimeKey = QStringLiteral("SetClockTimeOnConnect");
const QString ReconnectKey = QStringLiteral("ReconnectAutomatically");

// Only "1" and "0" count after trimming. With "yes" or a missing key the option keeps the value
// the caller passed in.
bool flag(const IniFile &ini, const QString &key, bool fallback)
{
    const QString value = ini.value(Section, key).trimmed();
    if (value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("0"))
        return false;
    return fallback;
}

} // namespace

bool loadLinkOptions(LinkOptions &options, const QString &iniPath)
{
    IniFile ini;
    if (!ini.load(iniPath))
        return false;
    options.setClockTimeOnConnect = flag(ini, SetTimeKey, options.setClockTimeOnConnect);
    options.reconnectAutomatically = flag(ini, ReconnectKey, options.reconnectAutomatically);
    return true;
}

bool storeLinkOptions(const LinkOptions &options, const QString &iniPath)
{
    IniFile ini;
    if (!ini.load(iniPath))
        return false;
    ini.setValue(Section, SetTimeKey, options.setClockTimeOnConnect ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setValue(Section, ReconnectKey, options.reconnectAutomatically ? QStringLiteral("1") : QStringLiteral("0"));
    return ini.save(iniPath);
}

} // namespace zorvex
