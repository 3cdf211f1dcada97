// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "historyaxes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <array>
#include <cmath>

namespace zorvex
{

namespace
{

// Works out tick positions and labels for chart axes and the texts that name an export, as free
// functions that keep no state between calls. A value axis tries steps of 1, 2, 5, 10 and so on
// until few enough intervals cover the readings. A time axis takes the first entry of a fixed step
// table that is long enough for the range, walks the zone's calendar, and hands each candidate
// time to one lambda that filters, labels and appends it. Times arrive as milliseconds since the
// epoch and are converted to the caller's zone for calendar work and text.
QString str(const char *text)
{
    return QString::fromLatin1(text);
}

constexpr qint64 SecondMs = 1000;
constexpr qint64 MinuteMs = 60 * SecondMs;
constexpr qint64 HourMs = 60 * MinuteMs;
constexpr qint64 DayMs = 24 * HourMs;

enum class Unit { ClockTime, Day, Week, Month, Year };

struct Step
{
    Unit unit;
    qint64 count; // milliseconds of the clock for ClockTime, else days, months or
                  // years
    qint64 nominal; // about how long it is
};

// Must stay sorted by nominal, since timeTicks() takes the first entry that is long enough and
// falls back to the last. The ClockTime counts divide a day evenly, so a walk restarted at each
// midnight keeps its spacing.
constexpr std::array<Step, 28> Steps{{
    {Unit::ClockTime, 1 * SecondMs, 1 * SecondMs},
    {Unit::ClockTime, 2 * SecondMs, 2 * SecondMs},
    {Unit::ClockTime, 5 * SecondMs, 5 * SecondMs},
    {Unit::ClockTime, 10 * SecondMs, 10 * SecondMs},
    {Unit::ClockTime, 15 * SecondMs, 15 * SecondMs},
    {Unit::ClockTime, 30 * SecondMs, 30 * SecondMs},
    {Unit::ClockTime, 1 * MinuteMs, 1 * MinuteMs},
    {Unit::ClockTime, 2 * MinuteMs, 2 * MinuteMs},
    {Unit::ClockTime, 5 * MinuteMs, 5 * MinuteMs},
    {Unit::ClockTime, 10 * MinuteMs, 10 * MinuteMs},
    {Unit::ClockTime, 15 * MinuteMs, 15 * MinuteMs},
    {Unit::ClockTime, 30 * MinuteMs, 30 * MinuteMs},
    {Unit::ClockTime, 1 * HourMs, 1 * HourMs},
    {Unit::ClockTime, 2 * HourMs, 2 * HourMs},
    {Unit::ClockTime, 3 * HourMs, 3 * HourMs},
    {Unit::ClockTime, 6 * HourMs, 6 * HourMs},
    {Unit::ClockTime, 12 * HourMs, 12 * HourMs},
    {Unit::Day, 1, DayMs},
    {Unit::Day, 2, 2 * DayMs},
    {Unit::Week, 7, 7 * DayMs},
    {Unit::Month, 1, 30 * DayMs},
    {Unit::Month, 2, 61 * DayMs},
    {Unit::Month, 3, 91 * DayMs},
    {Unit::Month, 6, 182 * DayMs},
    {Unit::Year, 1, 365 * DayMs},
    {Unit::Year, 2, 730 * DayMs},
    {Unit::Year, 5, 1826 * DayMs},
    {Unit::Year, 10, 3652 * DayMs},
}};

QString offsetText(int seconds)
{
    // The sign is written separately because the division works on the absolute value: -12600
    // seconds gives 210 minutes and "UTC-03:30".
    const int minutes = std::abs(seconds) / 60;
    return str("UTC%1%2:%3")
        .arg(seconds < 0 ? QChar(u'-') : QChar(u'+'))
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString zoneAt(const QDateTime &t)
{
    const QString abbreviation = t.timeZoneAbbreviation();
    const QString offset = offsetText(t.offsetFromUtc());
    // An abbreviation that only repeats the offset, or is plain UTC, would say the same thing
    // twice, so the offset stands alone.
    if (abbreviation.isEmpty() || abbreviation == offset || abbreviation == str("UTC"))
        return offset == str("UTC+00:00") ? str("UTC") : offset;
    return str("%1 (%2)").arg(abbreviation, offset);
}

QString clockName(const ClockIdentity &clock)
{
    QString name;
    // Only ASCII letters and digits are kept, since the result becomes part of a file name:
    // "0A:1B" gives "0A1B". The result may be empty.
    for (QChar c : clock.selfAddress)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            name += c;
    return name;
}

} // namespace

ValueTicks valueTicks(double lo, double hi, int maxIntervals, bool nonNegative)
{
    if (lo > hi)
        return {0, 1, 1};
    if (lo == hi) {
        // A flat line: one step on either side, so it is drawn inside the chart.
        lo -= 1;
        hi += 1;
        // A flat line at 0 gets the axis 0 to 1 here instead of -1 to 1.
        if (nonNegative)
            lo = std::max(lo, 0.0);
    }
    // At least one interval is allowed, because a limit of zero could not be met by any step.
    maxIntervals = std::max(1, maxIntervals);
    for (double power = 1;; power *= 10)
        for (double m : {1.0, 2.0, 5.0}) {
            const double step = m * power;
            // Both ends are rounded outwards to multiples of the step. Readings 3 to 47 with 5
            // intervals allowed: step 5 gives 0 to 50 in 10 intervals, too many; step 10 gives 0
            // to 50 in 5, which is returned.
            ValueTicks t{std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
            if (t.max == t.min)
                t.max = t.min + step;
            // The extra half interval absorbs floating-point error in the quotient. The bound on
            // step ends the loop when no step satisfies the limit.
            if ((t.max - t.min) / step <= maxIntervals + 0.5 || step > 1e15)
                return t;
        }
}

QList<TimeTick> timeTicks(qint64 fromMs, qint64 toMs, int maxTicks, const QTimeZone &zone)
{
    QList<TimeTick> ticks;
    if (toMs <= fromMs)
        return ticks;
    // The shortest spacing that respects maxTicks: 24 hours over 8 ticks wants 3 hours, while 25
    // hours wants a little more and so gets the 6-hour step. With both ends included there can be
    // one tick more than maxTicks.
    const qint64 wanted = (toMs - fromMs) / std::max(1, maxTicks);
    Step step = Steps.back();
    for (const Step &s : Steps)
        if (s.nominal >= wanted) {
            step = s;
            break;
        }
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(fromMs, zone);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(toMs, zone);
    const bool crossesMidnight = from.date() != to.date();
    const bool crossesYear = from.date().year() != to.date().year();
    // The date of the last tick kept; null until there is one, which is how the first tick gets
    // its date or year.
    QDate lastDate;
    auto add = [&](const QDateTime &t) {
        const qint64 ms = t.toMSecsSinceEpoch();
        // The walks below may start on a boundary before fromMs, so the range is enforced here.
        // Requiring a later time than the last tick keeps the list strictly ascending.
        if (ms < fromMs || ms > toMs || (!ticks.isEmpty() && ms <= ticks.last().ms))
            return;
        QString format;
        switch (step.unit) {
        case Unit::ClockTime:
            format = step.count < MinuteMs ? str("HH:mm:ss") : str("HH:mm");
            if (crossesMidnight && t.date() != lastDate)
                format.prepend(str("dd.MM. "));
            break;
        case Unit::Day:
        case Unit::Week:
            format = crossesYear && (lastDate.isNull() || t.date().year() != lastDate.year())
                ? str("dd.MM.yyyy")
                : str("dd.MM.");
            break;
        case Unit::Month:
            format = str("MMM yyyy");
            break;
        case Unit::Year:
            format = str("yyyy");
            break;
        }
        lastDate = t.date();
        // The C locale keeps month names in English whatever the system's language.
        ticks.append({ms, QLocale::c().toString(t, format)});
    };

    switch (step.unit) {
    case Unit::ClockTime: {
        // Wall-clock times of each day, so that the ticks stay on the zone's whole
        // hours (minutes) across a change to or from summer time.
        QDate date = from.date();
        // Rounds down to a multiple of the step: 10:37 with a 15-minute step starts at 10:30,
        // which add() then drops as too early.
        qint64 wall = from.time().msecsSinceStartOfDay() / step.count * step.count;
        while (date <= to.date()) {
            for (; wall < DayMs; wall += step.count) {
                const QTime time = QTime::fromMSecsSinceStartOfDay(int(wall));
                const QDateTime t(date, time, zone);
                // A skipped time may come back invalid or moved to a neighbouring time, so the
                // result is compared with what was asked for.
                if (!t.isValid() || t.time() != time || t.date() != date)
                    continue; // skipped by the change to summer time
                if (t.toMSecsSinceEpoch() > toMs)
                    return ticks;
                add(t);
            }
            date = date.addDays(1);
            wall = 0;
        }
        break;
    }
    case Unit::Day:
    case Unit::Week:
        for (QDate d = from.date(); d <= to.date(); d = d.addDays(1)) {
            // Two-day steps go by the parity of the Julian day number, not by the start of the
            // range, so a tick keeps its day when the range moves.
            if (step.unit == Unit::Day ? d.toJulianDay() % step.count == 0 : d.dayOfWeek() == 1)
                add(d.startOfDay(zone));
        }
        break;
    case Unit::Month:
        for (QDate d(from.date().year(), from.date().month(), 1); d <= to.date();
             d = d.addMonths(1))
            if ((d.month() - 1) % step.count == 0)
                add(d.startOfDay(zone));
        break;
    case Unit::Year:
        for (QDate d(from.date().year(), 1, 1); d <= to.date(); d = d.addYears(1))
            if (d.year() % step.count == 0)
                add(d.startOfDay(zone));
        break;
    }
    return ticks;
}

QString timeZoneText(qint64 fromMs, qint64 toMs, const QTimeZone &zone)
{
    const QString first = zoneAt(QDateTime::fromMSecsSinceEpoch(fromMs, zone));
    const QString last = zoneAt(QDateTime::fromMSecsSinceEpoch(toMs, zone));
    return first == last ? first : str("%1 / %2").arg(first, last);
}

QString defaultExportName(const ClockIdentity &clock, qint64 fromMs, qint64 toMs,
    const QTimeZone &zone, const QString &suffix)
{
    const QString format = str("yyyy-MM-dd_HHmm");
    const QString name = clockName(clock);
    // The one arg() call fills all places in a single pass, so a percent sign within a value is
    // not taken for a placeholder.
    return str("zorvex%1_%2_to_%3.%4")
        .arg(name.isEmpty() ? QString() : str("-") + name,
            QDateTime::fromMSecsSinceEpoch(fromMs, zone).toString(format),
            QDateTime::fromMSecsSinceEpoch(toMs, zone).toString(format), suffix);
}

QString withSuffix(const QString &fileName, const QString &suffix)
{
    // An extension already present is kept even when it differs from suffix, and an empty name
    // stays empty.
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    // "chart." already ends in the dot, so only the suffix is added.
    return fileName.endsWith(u'.') ? fileName + suffix : fileName + u'.' + suffix;
}

QString exportCaption(const ClockIdentity &clock, qint64 fromMs, qint64 toMs, const QTimeZone &zone)
{
    const QString format = str("yyyy-MM-dd HH:mm");
    QString who = str("%1 %2").arg(clock.device, clock.version).trimmed();
    if (!clock.selfAddress.isEmpty())
        who += str(" (%1)").arg(clock.selfAddress);
    // The second trim removes the leading space left when only the address is known. With nothing
    // known about the clock, a general name takes its place.
    return QCoreApplication::translate("zorvex::HistoryWindow", "%1, %2 to %3, %4")
        .arg(who.trimmed().isEmpty() ? QCoreApplication::translate("zorvex::HistoryWindow",
                                                                    "Zorvex clock")
                                     : who.trimmed(),
            QDateTime::fromMSecsSinceEpoch(fromMs, zone).toString(format),
            QDateTime::fromMSecsSinceEpoch(toMs, zone).toString(format),
            timeZoneText(fromMs, toMs, zone));
}

} // namespace zorvex
