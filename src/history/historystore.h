// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sensor history database: one SQLite file holding every measurement the panel decoded,
// the clocks it came from and the changes of their offsets. The schema is a documented
// interface (docs/history-schema.md); HistorySchemaVersion is its PRAGMA user_version.
//
// A HistoryStore is one connection and belongs to the thread that opened it (Qt SQL
// connections are per thread): the recorder's writer thread holds one, the history window's
// reader thread another.

#include "clock/identity.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <optional>

class QIODevice;

namespace zorvex {

inline constexpr int HistorySchemaVersion = 2;

// One backslash reply as decoded, stamped with the moment it was decoded (milliseconds since
// the Unix epoch, UTC). A reading the reply did not carry is unset (NULL in the database).
struct SensorSample
{
    qint64 timeMs = 0;
    std::optional<int> light;
    std::optional<int> temperature; // degrees Celsius
    std::optional<int> humidity;    // percent
    std::optional<int> pressure;    // hPa
};

// One "_" reply: the three offsets, each unset when the reply ended before it.
struct OffsetSample
{
    qint64 timeMs = 0;
    std::optional<int> temperature;
    std::optional<int> humidity;
    std::optional<int> pressure;
};

struct ClockRow
{
    qint64 id = 0;
    ClockIdentity identity;
    qint64 firstSeenMs = 0;
    qint64 lastSeenMs = 0;
};

// The four sensors, in the order of the columns and the charts.
enum class Sensor { Light, Temperature, Humidity, Pressure };
inline constexpr int SensorCount = 4;

// Minimum and maximum of each sensor over one minute or one hour (a rollup row), or over one
// column of a chart.
struct SampleRange
{
    qint64 startMs = 0;
    qint64 count = 0;
    std::array<std::optional<int>, SensorCount> min{};
    std::array<std::optional<int>, SensorCount> max{};
};

// Which table a range is read from: every row, or the per-minute or per-hour rollups.
enum class Resolution { Raw, Minute, Hour };
qint64 resolutionMs(Resolution resolution);

// The database file: QStandardPaths' generic data location (XDG_DATA_HOME, by default
// ~/.local/share) + "/zorvex-clock/history.sqlite".
QString defaultHistoryPath();

class HistoryStore
{
public:
    enum class State { Closed, ReadWrite, ReadOnly, Failed };
    struct OpenResult
    {
        State state = State::Closed;
        // For the user when something was out of the ordinary (newer schema, file moved
        // aside, cannot be written); empty otherwise.
        QString message;
        QString movedTo; // where a damaged or foreign file was moved to
    };

    HistoryStore();
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    // Opens (creating or migrating) the database at path. readOnly opens an existing file for
    // reading only and never creates, migrates or moves one.
    OpenResult open(const QString &path, bool readOnly = false);
    void close();
    State state() const { return m_state; }
    bool isWritable() const { return m_state == State::ReadWrite; }
    QString path() const { return m_path; }
    // The last SQLite error, as SQLite words it.
    QString errorText() const { return m_error; }

    // ---- writing ------------------------------------------------------------------------
    // The clock's row id, inserted when the identity is new; last_seen_ms follows nowMs.
    std::optional<qint64> clockId(const ClockIdentity &identity, qint64 nowMs);
    // Inserts samples and the offsets that differ from the clock's last stored ones, and
    // updates the rollups, all in one transaction: all or nothing. A sample at a millisecond
    // the clock has a row at already is that row written again, and left out.
    bool write(qint64 clockId, const QList<SensorSample> &samples,
               const QList<OffsetSample> &offsets = {});
    // As write(), for rows stamped as they were decoded: a row at a millisecond the clock has
    // a row at already is a reading of its own (two replies decoded in one millisecond, the
    // computer's clock set back), and goes in at the next free millisecond. The times in
    // samples and offsets become those stored.
    bool writeDecoded(qint64 clockId, QList<SensorSample> &samples,
                      QList<OffsetSample> &offsets);
    // The rollup row of a minute (an hour) is made when a row of a later minute (hour) is
    // written, and last_seen_ms when a row of another minute than the last is; here those of
    // the minute and hour in progress, and last_seen_ms, are brought up to date. close()
    // calls it.
    bool finishRollups();

    // ---- reading ------------------------------------------------------------------------
    QList<ClockRow> clocks() const;
    // The first and last time_ms of a clock's measurements.
    std::optional<std::pair<qint64, qint64>> extent(qint64 clockId) const;
    // Every row with fromMs <= time_ms < toMs, oldest first.
    QList<SensorSample> samples(qint64 clockId, qint64 fromMs, qint64 toMs) const;
    // The rollup rows of one resolution (Minute or Hour) starting in [fromMs, toMs); for Raw
    // each row is a range of one.
    QList<SampleRange> ranges(qint64 clockId, Resolution resolution, qint64 fromMs,
                              qint64 toMs) const;
    // The row nearest to timeMs within maxDistanceMs.
    std::optional<SensorSample> nearest(qint64 clockId, qint64 timeMs, qint64 maxDistanceMs) const;
    QList<OffsetSample> offsets(qint64 clockId) const;
    qint64 rowCount(qint64 clockId) const;

    // Writes the rows with fromMs <= time_ms < toMs as CSV (RFC 4180, CR LF line ends):
    // header "time,light,temperature_c,humidity_pct,pressure_hpa", then one line per row,
    // times as ISO 8601 UTC with milliseconds. Returns the number of rows, -1 on an error.
    qint64 exportCsv(qint64 clockId, qint64 fromMs, qint64 toMs, QIODevice *out) const;

    QSqlDatabase database() const;

private:
    struct Statements;
    bool exec(const QString &sql);
    bool prepareStatements();
    bool migrate(int from);
    bool setUp(bool readOnly);
    bool writeRows(qint64 clockId, QList<SensorSample> &samples, QList<OffsetSample> &offsets,
                   bool moveTaken);
    OpenResult openChecked(const QString &path, bool readOnly, bool allowMoveAside);

    QString m_connection;
    QString m_path;
    QString m_error;
    State m_state = State::Closed;
    std::unique_ptr<Statements> m_sql; // prepared once per open, for write()
    std::map<qint64, qint64> m_lastSeen; // per clock, the newest row written
    bool m_immutable = false; // reading a file whose folder cannot hold its -shm
};

// The header of the one CSV dialect every export writes (the window's and history export
// through exportCsv(), measure --csv through history::csvLine()).
inline constexpr char kCsvHeader[] = "time,light,temperature_c,humidity_pct,pressure_hpa\r\n";

// The time as the CSV export writes it: "2026-12-21T05:01:54.123Z".
QString isoUtcMs(qint64 timeMs);

} // namespace zorvex
