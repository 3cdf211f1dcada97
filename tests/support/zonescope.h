// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sets TZ for a test, and for the programs it starts, and restores the environment's after it.
// POSIX zone strings ("CET-1CEST,M3.5.0,M10.5.0/3") need no time zone database.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace zorvex {

class ZoneScope
{
public:
    explicit ZoneScope(const QByteArray &zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        ::tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    ZoneScope(const ZoneScope &) = delete;
    ZoneScope &operator=(const ZoneScope &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

// The zones the tests of local time use, as POSIX rules (2026 and later).
namespace zone {
inline const QByteArray utc("UTC0");
inline const QByteArray berlin("CET-1CEST,M3.5.0,M10.5.0/3");                 // Europe/Berlin
inline const QByteArray newYork("EST5EDT,M3.2.0,M11.1.0");                     // America/New_York
inline const QByteArray lordHowe("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0");     // Australia/Lord_Howe
} // namespace zone

} // namespace zorvex
