// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "computertime.h"

#include "identity.h"

namespace zorvex {

// Writes the clock-setting command for a given moment, or an empty string for None.
QString ClockComputerTime::command(ClockSetting setting, qint64 utcMs)
{
    switch (setting) {
    case ClockSetting::Time:
        // Rounded before conversion, so 09:30:14.600 is sent as "s093015".
        return BuildTimeCommand(m_clock.at(nearestSecond(utcMs)).time);
    case ClockSetting::Date: {
        const QDate date = m_clock.at(utcMs).date;
        return BuildDateCommand(date, weekdayDigit(date));
    }
    case ClockSetting::None:
        break;
    }
    return {};
}

} // namespace zorvex
