// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "historyquery.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace zorvex::history {

namespace {

std::optional<int> optionalInt(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

} // namespace

QByteArray csvLine(const QString &time, const SensorSample &sample)
{
    QByteArray line = time.toLatin1();
    for (const std::optional<int> &v : {sample.light, sample.temperature, sample.humidity, sample.pressure}) {
        line.append(',');
        if (v)
            line.append(QByteArray::number(*v));
    }
    line.append("\r\n");
    return line;
}

QList<ClockListing> listClocks(const HistoryStore &store)
{
    QList<ClockListing> out;
    for (const ClockRow &row : store.clocks())
        out.append({row, store.rowCount(row.id)});
    std::sort(out.begin(), out.end(),
              [](const ClockListing &a, const ClockListing &b) { return a.clock.id < b.clock.id; });
    return out;
}

std::optional<qint64> newestClock(const HistoryStore &store)
{
    std::optional<ClockRow> newest;
    for (const ClockRow &row : store.clocks())
        if (!newest || row.lastSeenMs > newest->lastSeenMs)
            newest = row;
    if (!newest)
        return std::nullopt;
    return newest->id;
}

qint64 forEachSample(const HistoryStore &store, qint64 clockId, qint64 fromMs, qint64 toMs,
                     const std::function<bool(const SensorSample &)> &each)
{
    QSqlQuery query(store.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT time_ms, light, temperature, humidity, pressure FROM measurements "
                                 "WHERE clock_id = ? AND time_ms >= ? AND time_ms < ? ORDER BY time_ms"));
    query.addBindValue(clockId);
    query.addBindValue(fromMs);
    query.addBindValue(toMs);
    if (!query.exec())
        return -1;
    qint64 rows = 0;
    while (query.next()) {
        const SensorSample s{query.value(0).toLongLong(), optionalInt(query.value(1)),
                             optionalInt(query.value(2)), optionalInt(query.value(3)),
                             optionalInt(query.value(4))};
        ++rows;
        if (!each(s))
            break;
    }
    if (query.lastError().isValid() && !query.lastError().text().trimmed().isEmpty())
        return -1;
    return rows;
}

std::pair<qint64, qint64> localPeriod(Period period, qint64 timeMs)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(timeMs);
    if (period == Period::Day) {
        const QDate day = at.date();
        const qint64 start = day.startOfDay().toMSecsSinceEpoch();
        const qint64 end = day.addDays(1).startOfDay().toMSecsSinceEpoch();
        return {start, end};
    }
    // The local hour: the local time's minutes and seconds off. A zone whose offset is not a
    // whole hour gets hours of its own clock; an hour repeated in autumn is two periods.
    const qint64 offsetMs = qint64(at.offsetFromUtc()) * 1000;
    const qint64 local = timeMs + offsetMs;
    const qint64 startLocal = local - ((local % 3'600'000) + 3'600'000) % 3'600'000;
    const auto offsetAt = [](qint64 ms) {
        return qint64(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()) * 1000;
    };
    qint64 start = startLocal - offsetMs;
    // A clock put forward by less than an hour (Lord Howe's half hour) skips the start of
    // the hour: the period then begins at the change.
    if (offsetAt(start) != offsetMs) {
        qint64 lo = start, hi = timeMs; // offset(lo) differs, offset(hi) is ours
        while (hi - lo > 1) {
            const qint64 mid = lo + (hi - lo) / 2;
            (offsetAt(mid) == offsetMs ? hi : lo) = mid;
        }
        start = hi;
    }
    // The next hour begins an hour later unless the offset changes within it, in which case it
    // begins at the change (the first millisecond whose local hour differs).
    qint64 end = startLocal - offsetMs + 3'600'000;
    if (offsetAt(end - 1) != offsetMs) {
        qint64 lo = timeMs, hi = end - 1; // offset(lo) is ours, offset(hi) differs
        while (hi - lo > 1) {
            const qint64 mid = lo + (hi - lo) / 2;
            (offsetAt(mid) == offsetMs ? lo : hi) = mid;
        }
        end = hi;
    }
    return {start, end};
}

qint64 summarize(const HistoryStore &store, qint64 clockId, Period period, qint64 fromMs,
                 qint64 toMs, const std::function<void(const PeriodSummary &)> &each)
{
    PeriodSummary current;
    std::array<double, SensorCount> sums{};
    qint64 periods = 0;
    bool open = false;
    auto finish = [&] {
        if (!open)
            return;
        for (int i = 0; i < SensorCount; ++i)
            if (current.sensors[size_t(i)].count > 0)
                current.sensors[size_t(i)].mean = sums[size_t(i)] / double(current.sensors[size_t(i)].count);
        each(current);
        ++periods;
        open = false;
    };
    const qint64 rows = forEachSample(store, clockId, fromMs, toMs, [&](const SensorSample &s) {
        if (!open || s.timeMs >= current.endMs || s.timeMs < current.startMs) {
            finish();
            const auto [start, end] = localPeriod(period, s.timeMs);
            current = PeriodSummary{};
            current.startMs = start;
            current.endMs = end;
            sums = {};
            open = true;
        }
        ++current.rows;
        const std::array<std::optional<int>, SensorCount> values{s.light, s.temperature, s.humidity, s.pressure};
        for (int i = 0; i < SensorCount; ++i) {
            const auto &v = values[size_t(i)];
            if (!v)
                continue;
            SensorStats &st = current.sensors[size_t(i)];
            if (st.count == 0 || *v < st.min)
                st.min = *v;
            if (st.count == 0 || *v > st.max)
                st.max = *v;
            ++st.count;
            sums[size_t(i)] += *v;
        }
        return true;
    });
    if (rows < 0)
        return -1;
    finish();
    return periods;
}

std::optional<qint64> parseTimeArgument(const QString &text, qint64 nowMs)
{
    static const QRegularExpression relative(QStringLiteral("^-(\\d{1,9})([dhms])$"));
    const QRegularExpressionMatch m = relative.match(text);
    if (m.hasMatch()) {
        const qint64 n = m.captured(1).toLongLong();
        const QChar unit = m.captured(2).at(0);
        const qint64 unitMs = unit == QLatin1Char('d') ? 86'400'000
            : unit == QLatin1Char('h')                 ? 3'600'000
            : unit == QLatin1Char('m')                 ? 60'000
                                                       : 1000;
        return nowMs - n * unitMs;
    }
    // A date alone: its local midnight.
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid() && text.size() == 10)
        return date.startOfDay().toMSecsSinceEpoch();
    // ISO 8601 with a time; "T" or one space between date and time. Without an offset it is
    // local time; a local time that does not exist (the hour skipped in spring) is refused.
    QString iso = text;
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    static const QRegularExpression shape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?(Z|[+-]\\d{2}:?\\d{2})?$"));
    if (!shape.match(iso).hasMatch())
        return std::nullopt;
    const QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!dt.isValid())
        return std::nullopt;
    if (dt.timeSpec() == Qt::LocalTime) {
        // Qt moves a time in the spring gap forward; such a time was never on any clock here.
        if (dt.time().hour() != QTime::fromString(iso.mid(11, 5), QStringLiteral("HH:mm")).hour()
            || dt.time().minute() != QTime::fromString(iso.mid(11, 5), QStringLiteral("HH:mm")).minute())
            return std::nullopt;
    }
    return dt.toMSecsSinceEpoch();
}

} // namespace zorvex::history
