// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rules for the history charts' axes and the export names, without widgets:
// where the ticks go and what they read, which time zone the charts are in, and
// what an exported file is called. The window applies them; the tests call them
// with a zone of their own.

#include "history/historystore.h"

#include <QList>
#include <QString>
#include <QTimeZone>

namespace zorvex
{

// A value axis: from min to max in steps of step, every tick on a multiple of
// step, step 1, 2 or 5 times a power of ten (at least 1: the readings are whole
// numbers).
struct ValueTicks
{
    double min = 0;
    double max = 1;
    double step = 1;
    int tickCount() const { return int((max - min) / step + 0.5) + 1; }
};

// The axis for readings from lo to hi (lo > hi: none) with at most maxIntervals
// steps. nonNegative keeps a reading that cannot be negative (all of them but
// the temperature) from getting a negative axis.
ValueTicks valueTicks(double lo, double hi, int maxIntervals, bool nonNegative);

struct TimeTick
{
    qint64 ms = 0;
    QString label;
    bool operator==(const TimeTick &) const = default;
};

// The ticks of a time axis from fromMs to toMs (both included) in zone, at most
// about maxTicks of them: at whole seconds, minutes, hours (1, 2, 3, 6, 12),
// days, Mondays, months or years of the zone's clock, so they stay where they
// are when the range moves on. A clock time that a change to summer time skips
// gets no tick. Labels "HH:mm" (or "HH:mm:ss"); when the range crosses
// midnight, the first tick and the first of each day read "dd.MM. HH:mm". Ticks
// of days read "dd.MM.", months "MMM yyyy", years "yyyy".
QList<TimeTick> timeTicks(qint64 fromMs, qint64 toMs, int maxTicks, const QTimeZone &zone);

// The zone the charts are drawn in, as the window names it: "CET (UTC+01:00)",
// or both when the range crosses a change of the offset: "CET (UTC+01:00) /
// CEST (UTC+02:00)".
QString timeZoneText(qint64 fromMs, qint64 toMs, const QTimeZone &zone);

// A name for an export of the range: "zorvex-<self
// address>_<from>_to_<to>.<suffix>", times "yyyy-MM-dd_HHmm" in zone
// ("zorvex_..." without a clock).
QString defaultExportName(const ClockIdentity &clock, qint64 fromMs, qint64 toMs,
    const QTimeZone &zone, const QString &suffix);

// fileName with "." + suffix added when its name has no extension.
QString withSuffix(const QString &fileName, const QString &suffix);

// What an exported image says about itself: the clock, the range and the zone.
QString exportCaption(
    const ClockIdentity &clock, qint64 fromMs, qint64 toMs, const QTimeZone &zone);

} // namespace zorvex
