// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsfile.h"

#include "inifile.h"
#include "linkoptions.h"

#include <QDir>

#include <limits>

namespace zorvex {

namespace {

// Moves port settings between a PortSettings and one section of an ini file. Storing loads the
// whole file, changes that section and saves it, so other sections survive; loading fills a copy
// and hands it over only at the end. Both use matching text conversions for the enumerated
// settings, while the custom rate has its own number parser.
const QString Section = QString::fromLatin1(SettingsSection);

constexpr int DefaultCustomBaudRate = 9600;

// Lets through ASCII digits only, because toLongLong would also take a sign or surrounding spaces.
// Empty text fails, so a bare "0x" or "$" ends in the default rate.
bool allDigits(QStringView text, int base)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const bool decimal = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hex = (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                         || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!decimal && !(base == 16 && hex))
            return false;
    }
    return true;
}

} // namespace

int parseCustomBaudRate(const QString &text)
{
    QStringView digits(text);
    int base = 10;
    // At most one prefix is cut off before the digit check: "0x1C200" and "$1C200" both give
    // 115200, while "$+10" fails on the plus.
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
        base = 16;
    } else if (digits.startsWith(QLatin1Char('$'))) {
        digits = digits.mid(1);
        base = 16;
    } else if (digits.startsWith(QLatin1Char('+'))) {
        digits = digits.mid(1);
    }
    if (!allDigits(digits, base))
        return DefaultCustomBaudRate;
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok, base);
    // Zero passes the digit check, and 3000000000 fits a qlonglong but not an int; both become the
    // default here, before the cast.
    if (!ok || value <= 0 || value > std::numeric_limits<int>::max())
        return DefaultCustomBaudRate;
    return int(value);
}

bool storePortSettings(const PortSettings &settings, const QString &iniPath)
{
    IniFile ini;
    // Saving after a failed load would replace the file with this section alone, so the store ends
    // here.
    if (!ini.load(iniPath))
        return false;
    ini.setValue(Section, QStringLiteral("Port"), settings.Port);
    ini.setValue(Section, QStringLiteral("BaudRate"), baudRateToStr(settings.BaudRate));
    // With a standard rate, a CustomBaudRate already in the file keeps its value.
    if (settings.BaudRate == brCustom)
        ini.setValue(Section, QStringLiteral("CustomBaudRate"),
                     QString::number(settings.CustomBaudRate));
    ini.setValue(Section, QStringLiteral("StopBits"), stopBitsToStr(settings.StopBits));
    ini.setValue(Section, QStringLiteral("DataBits"), dataBitsToStr(settings.DataBits));
    ini.setValue(Section, QStringLiteral("Parity"), parityToStr(settings.Parity));
    ini.setValue(Section, QStringLiteral("FlowControl"),
                 flowControlToStr(settings.flowControlName()));
    // The panel's choices that earlier versions kept here are in panel.conf now
    // (linkoptions.h): the file holds the port alone.
    ini.removeSection(QString::fromLatin1(LinkOptionsSection));
    return ini.save(iniPath);
}

bool loadPortSettings(PortSettings &settings, const QString &iniPath)
{
    IniFile ini;
    if (!ini.load(iniPath))
        return false;
    PortSettings loaded = settings;
    loaded.Port = ini.value(Section, QStringLiteral("Port"), loaded.Port);
    loaded.BaudRate = strToBaudRate(
        ini.value(Section, QStringLiteral("BaudRate"), baudRateToStr(loaded.BaudRate)));
    // Tests the rate just read, not the caller's; a missing key gives 9600 here, not the caller's
    // custom rate.
    if (loaded.BaudRate == brCustom)
        loaded.CustomBaudRate = parseCustomBaudRate(
            ini.value(Section, QStringLiteral("CustomBaudRate"),
                      QString::number(DefaultCustomBaudRate)));
    loaded.StopBits = strToStopBits(
        ini.value(Section, QStringLiteral("StopBits"), stopBitsToStr(loaded.StopBits)));
    loaded.DataBits = strToDataBits(
        ini.value(Section, QStringLiteral("DataBits"), dataBitsToStr(loaded.DataBits)));
    loaded.Parity = strToParity(
        ini.value(Section, QStringLiteral("Parity"), parityToStr(loaded.Parity)));
    loaded.setFlowControlName(strToFlowControl(ini.value(
        Section, QStringLiteral("FlowControl"), flowControlToStr(loaded.flowControlName()))));
    settings = loaded;
    return true;
}

// The directory is looked up at each call, so the path changes if the working directory does.
QString workingDirectorySettingsPath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("ZorvexClock.ini"));
}

} // namespace zorvex
