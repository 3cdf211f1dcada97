// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "historycommand.h"

#include "ctloptions.h"

#include "history/historyquery.h"
#include "history/historystore.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <limits>

namespace zorvex::ctl {

namespace {

// Answers a history request from the stored sensor database and hands the text to the caller's
// write function, with the exit status as the result. The time arguments are checked first, then
// the database is opened and its schema version compared, and for export and summary the clock id
// is looked up. After that the clock listing goes out as one buffer, while export and summary rows
// arrive through callbacks or a device and leave in pieces. A negative row count or a failed write
// both end as ExitFile.
QString localIsoMs(qint64 ms)
{
    return localIso(ms, Qt::ISODateWithMs);
}

// Hands the export's CSV, as the store writes it, on to standard output in its own pieces.
class ForwardDevice : public QIODevice
{
public:
    // Opened here because QIODevice refuses a write on a device that is not open, so the object
    // can be given to the store as soon as it exists.
    explicit ForwardDevice(const std::function<bool(const QByteArray &)> &write)
        : m_write(write)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    // QIODevice declares this pure virtual, so it must exist; -1 is the answer for a device that
    // has nothing to read.
    qint64 readData(char *, qint64) override { return -1; }
    // fromRawData wraps the caller's bytes without a copy, so m_write must be done with them when
    // it returns and must not keep the array. A piece counts as written whole or not at all: size
    // on success, -1 as QIODevice's sign of an error.
    qint64 writeData(const char *data, qint64 size) override
    {
        return m_write(QByteArray::fromRawData(data, size)) ? size : -1;
    }

private:
    std::function<bool(const QByteArray &)> m_write;
};

// An unset reading becomes JSON null, so a script can tell it from a measured 0.
QJsonValue number(const std::optional<int> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

// nowMs is the moment relative times such as -7d count from. It is passed in once, so both ends of
// the range are measured from the same instant.
int runHistory(const HistoryRequest &request, const std::function<bool(const QByteArray &)> &write,
               const std::function<void(const QString &)> &error, qint64 nowMs)
{
    // Without --from or --to that end stays at the limit of qint64, so the same range calls serve
    // bounded and unbounded requests.
    qint64 fromMs = std::numeric_limits<qint64>::min();
    qint64 toMs = std::numeric_limits<qint64>::max();
    if (request.from) {
        const auto t = history::parseTimeArgument(*request.from, nowMs);
        // A bad time ends the run before the database is touched, so it gives the usage status
        // even when the file is missing too.
        if (!t) {
            error(QStringLiteral("--from %1: not a time (ISO 8601, e.g. 2026-12-21T06:00, or -7d, -24h)")
                      .arg(*request.from));
            return ExitUsage;
        }
        fromMs = *t;
    }
    if (request.to) {
        const auto t = history::parseTimeArgument(*request.to, nowMs);
        if (!t) {
            error(QStringLiteral("--to %1: not a time (ISO 8601, e.g. 2026-12-21T06:00, or -7d, -24h)")
                      .arg(*request.to));
            return ExitUsage;
        }
        toMs = *t;
    }

    const QString path = request.database.isEmpty() ? defaultHistoryPath() : request.database;
    HistoryStore store;
    // Never written: a file the user may only read is read, a newer one is not migrated.
    const HistoryStore::OpenResult opened = store.open(path, true);
    // The store was asked for reading only, so any state but ReadOnly counts as a failure. The
    // store's own message goes first; the general one stands in when it is empty.
    if (opened.state != HistoryStore::State::ReadOnly) {
        error(opened.message.isEmpty()
                  ? QStringLiteral("%1: the sensor history cannot be read").arg(QDir::toNativeSeparators(path))
                  : opened.message);
        return ExitFile;
    }
    {
        // The block ends this query before the branches below use the database, since an
        // unfinished SQLite statement can hold a read lock.
        QSqlQuery query(store.database());
        // exec() leaves the query before its first row, so next() must succeed before value(0) can
        // be read.
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
            error(QStringLiteral("%1: the sensor history cannot be read (%2)")
                      .arg(QDir::toNativeSeparators(path), store.errorText()));
            return ExitFile;
        }
        const int version = query.value(0).toInt();
        // Equal and older schemas pass. If HistorySchemaVersion were 3, files of 2 and 3 would be
        // read and one of 4 refused.
        if (version > HistorySchemaVersion) {
            error(QStringLiteral("%1 was written by a newer version (schema %2; this program reads up "
                                 "to %3). Use the newer zorvex-clock-ctl to read it.")
                      .arg(QDir::toNativeSeparators(path))
                      .arg(version)
                      .arg(HistorySchemaVersion));
            return ExitFile;
        }
    }

    // Handled before a clock is chosen, so a database without clocks is no error here: the text
    // form gives its heading alone and JSON gives no bytes.
    if (request.what == HistoryRequest::What::Clocks) {
        const QList<history::ClockListing> clocks = history::listClocks(store);
        QByteArray out;
        if (!request.json)
            out += "id  rows        first seen                     last seen                      device / version / address\n";
        for (const history::ClockListing &c : clocks) {
            if (request.json) {
                QJsonObject o;
                o[QLatin1String("id")] = c.clock.id;
                o[QLatin1String("device")] = c.clock.identity.device;
                o[QLatin1String("version")] = c.clock.identity.version;
                o[QLatin1String("self_address")] = c.clock.identity.selfAddress;
                o[QLatin1String("first_seen")] = localIsoMs(c.clock.firstSeenMs);
                o[QLatin1String("last_seen")] = localIsoMs(c.clock.lastSeenMs);
                o[QLatin1String("first_seen_ms")] = c.clock.firstSeenMs;
                o[QLatin1String("last_seen_ms")] = c.clock.lastSeenMs;
                o[QLatin1String("rows")] = c.rows;
                out += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
            } else {
                // A positive width aligns right and a negative one left: id 7 becomes " 7", and
                // 1234 rows are padded to 10 characters. 29 is the length of
                // 2026-12-21T06:00:00.000+01:00. The last three texts go in through one arg()
                // call, so a percent sign and digit inside a device name is not taken for a place
                // marker.
                out += QStringLiteral("%1  %2  %3  %4  %5 / %6 / %7\n")
                           .arg(c.clock.id, 2)
                           .arg(c.rows, -10)
                           .arg(localIsoMs(c.clock.firstSeenMs), -29)
                           .arg(localIsoMs(c.clock.lastSeenMs), -29)
                           .arg(c.clock.identity.device, c.clock.identity.version,
                                c.clock.identity.selfAddress)
                           .toUtf8();
            }
        }
        return write(out) ? ExitDone : ExitFile;
    }

    std::optional<qint64> clock = request.clock;
    if (!clock)
        clock = history::newestClock(store);
    if (!clock) {
        error(QStringLiteral("%1 holds no clock yet").arg(QDir::toNativeSeparators(path)));
        return ExitFile;
    }
    // An unknown id is reported as a bad argument; otherwise a mistyped one would look like a
    // clock without rows.
    bool known = false;
    for (const ClockRow &row : store.clocks())
        known = known || row.id == *clock;
    if (!known) {
        error(QStringLiteral("--clock %1: no such clock in %2 (zorvex-clock-ctl history clocks lists them)")
                  .arg(*clock)
                  .arg(QDir::toNativeSeparators(path)));
        return ExitUsage;
    }

    if (request.what == HistoryRequest::What::Export) {
        if (!request.json) {
            ForwardDevice out(write);
            return store.exportCsv(*clock, fromMs, toMs, &out) < 0 ? ExitFile : ExitDone;
        }
        QByteArray buffer;
        bool ok = true;
        // The callback returns ok, so a failed write asks the walk to stop. Both ok and the row
        // count are checked at the end, one for the output and one for the database.
        const qint64 rows = history::forEachSample(store, *clock, fromMs, toMs, [&](const SensorSample &s) {
            QJsonObject o;
            o[QLatin1String("time")] = isoUtcMs(s.timeMs);
            o[QLatin1String("utc_ms")] = s.timeMs;
            o[QLatin1String("clock_id")] = *clock;
            o[QLatin1String("light")] = number(s.light);
            o[QLatin1String("temperature_c")] = number(s.temperature);
            o[QLatin1String("humidity_pct")] = number(s.humidity);
            o[QLatin1String("pressure_hpa")] = number(s.pressure);
            buffer += QJsonDocument(o).toJson(QJsonDocument::Compact);
            buffer += '\n';
            // Tested after a whole line was added, so each piece ends at a line break. A buffer of
            // exactly 65536 bytes still waits for the next row.
            if (buffer.size() > (1 << 16)) {
                ok = write(buffer);
                buffer.clear();
            }
            return ok;
        });
        // Sends the rest that never passed the limit. After a failed write ok is false and nothing
        // more is sent.
        if (ok && !buffer.isEmpty())
            ok = write(buffer);
        return rows < 0 || !ok ? ExitFile : ExitDone;
    }

    // Summary.
    static const char *const names[SensorCount] = {"light", "temperature_c", "humidity_pct", "pressure_hpa"};
    QByteArray buffer;
    if (!request.json) {
        // Each sensor name gives four columns, such as light_count, light_min, light_max and
        // light_mean. The rows below must keep this order.
        buffer += "start,end,rows";
        for (const char *n : names)
            buffer += QByteArray(",") + n + "_count," + n + "_min," + n + "_max," + n + "_mean";
        buffer += "\r\n";
    }
    bool ok = true;
    const qint64 periods = history::summarize(
        store, *clock, request.byDay ? history::Period::Day : history::Period::Hour, fromMs, toMs,
        [&](const history::PeriodSummary &p) {
            if (request.json) {
                QJsonObject o;
                o[QLatin1String("start")] = localIsoMs(p.startMs);
                o[QLatin1String("end")] = localIsoMs(p.endMs);
                o[QLatin1String("start_ms")] = p.startMs;
                o[QLatin1String("end_ms")] = p.endMs;
                o[QLatin1String("rows")] = p.rows;
                for (int i = 0; i < SensorCount; ++i) {
                    const history::SensorStats &st = p.sensors[size_t(i)];
                    QJsonObject s;
                    s[QLatin1String("count")] = st.count;
                    // With a count of 0 there is no smallest, largest or mean value, so null is
                    // written for them.
                    s[QLatin1String("min")] = st.count ? QJsonValue(st.min) : QJsonValue(QJsonValue::Null);
                    s[QLatin1String("max")] = st.count ? QJsonValue(st.max) : QJsonValue(QJsonValue::Null);
                    s[QLatin1String("mean")] = st.count ? QJsonValue(st.mean) : QJsonValue(QJsonValue::Null);
                    // The name is taken by position, so names must stay in the order of the
                    // sensors array.
                    o[QLatin1String(names[i])] = s;
                }
                buffer += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
            } else {
                buffer += localIsoMs(p.startMs).toLatin1() + ',' + localIsoMs(p.endMs).toLatin1() + ','
                    + QByteArray::number(p.rows);
                for (int i = 0; i < SensorCount; ++i) {
                    const history::SensorStats &st = p.sensors[size_t(i)];
                    buffer += ',' + QByteArray::number(st.count) + ',';
                    // Both branches fill the same columns. Three readings from 20 to 22 with mean
                    // 21 give ",3,20,22,21.00"; no readings give ",0,,,", a count and three empty
                    // fields.
                    if (st.count)
                        buffer += QByteArray::number(st.min) + ',' + QByteArray::number(st.max) + ','
                            + QByteArray::number(st.mean, 'f', 2);
                    else
                        buffer += ",,";
                }
                buffer += "\r\n";
            }
            // This callback returns nothing, unlike the export's, so ok is what keeps later pieces
            // from being sent after a failed write.
            if (ok && buffer.size() > (1 << 16)) {
                ok = write(buffer);
                buffer.clear();
            }
        });
    if (ok && !buffer.isEmpty())
        ok = write(buffer);
    return periods < 0 || !ok ? ExitFile : ExitDone;
}

} // namespace zorvex::ctl
