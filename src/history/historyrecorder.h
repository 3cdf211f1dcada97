// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Records the measurements the window decodes into the sensor history.
//
// The recorder lives on the GUI thread and only collects: a decoded reply costs an append to
// a list. About once a second the collected rows go to a writer thread of its own, which owns
// the database connection and commits them in one transaction (docs/notes/sensor-history.md,
// says what a commit costs here and why it is not done on the GUI thread), one batch at a time.
// A batch that fails (a full disk, a lock another program holds) is kept and tried again with
// the next one and by flush(), so the rows come in once a write succeeds again.
//
// Identification: the clock's model (ClockModel, src/clock/clockmodel.h) says when a read of
// the clock's identity starts (a "P" reply) and what the read named once it has ended; the
// panel's history hook and zorvex-clock-ctl pass both on from the model, so one clock is one
// row whichever program recorded it. Measurements decoded from the start of the read on wait
// for its end and are then stored under the clock it identified; before the first read has
// ended after an open, nothing is stored, so rows of two clocks never mix.

#include "historystore.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QThread;
class QTimer;

namespace zorvex {

class HistoryWriter;

class HistoryRecorder : public QObject
{
    Q_OBJECT
public:
    // Opens (or creates) the database at path on the writer thread.
    explicit HistoryRecorder(const QString &path, QObject *parent = nullptr);
    ~HistoryRecorder() override; // commits what is collected, then ends the writer thread

    QString path() const { return m_path; }

    // Recording on (the default) or off. Off drops what was collected and writes nothing.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // What the clock's model decoded. Each is stamped with now(), as it is (a clock set back
    // gives earlier times than the rows before).
    void portOpened();
    void portClosed();
    // ClockModel::identityReadStarted() and identityRead().
    void identityReadStarted();
    void identityRead(const ClockIdentity &clock);
    void measurementDecoded(std::optional<int> light, std::optional<int> temperature,
                            std::optional<int> humidity, std::optional<int> pressure);
    void offsetsDecoded(std::optional<int> temperature, std::optional<int> humidity,
                        std::optional<int> pressure);

    // The clock identified by the last completed read (nothing before).
    std::optional<ClockIdentity> clock() const { return m_clock; }
    // The database row id of that clock, once the writer has stored it.
    std::optional<qint64> clockId() const { return m_clockId; }
    // Rows collected and not yet committed.
    qsizetype pendingRows() const { return m_pending.size() + m_unconfirmed; }
    qint64 committedRows() const { return m_committed; }
    // True from a failed write until one succeeds again.
    bool isFailing() const { return m_failing; }
    // True when the database could not be opened for writing: nothing is recorded.
    bool isUnavailable() const { return m_unavailable; }
    // The rows the writer still kept when the last flush() returned: those it could not
    // store even then, oldest first. Empty when every row collected is stored.
    QList<SensorSample> unstoredRows() const { return m_unstored; }
    // Why the last write failed, as SQLite words it.
    QString lastError() const { return m_lastError; }

    // Hands what is collected to the writer now, with the batches kept since a write failed
    // (also when nothing new was collected), and waits until they have been committed (or
    // have failed again; unstoredRows() names what is left), with the rollup rows of the
    // minute and hour in progress. For leaving the program and for tests.
    void flush();

    // Test seams: the moment stamped on each decoded reply (default: the system clock), and
    // the pause between batches (default 1000 ms).
    void setNow(std::function<qint64()> now) { m_now = std::move(now); }
    void setBatchIntervalMs(int ms);
    // The most rows kept while writes fail (default: one day of polling); the oldest go.
    void setMaxPendingRows(qsizetype rows) { m_maxPending = rows; }

Q_SIGNALS:
    // Something the user should read once: the database could not be opened, was moved aside
    // or is of a newer version; a write failed (once per run of failures).
    void message(const QString &text);
    // A write succeeded after failures.
    void resumed();
    // Rows were committed for the clock of that id (the history window follows these).
    void committed(qint64 clockId, const QList<zorvex::SensorSample> &samples);
    // The writer has opened the database (state as HistoryStore reports it).
    void opened(bool writable);

public:
    struct Result; // what the writer thread answers

private:
    void sendBatch(bool wait);
    void written(const Result &result);
    void store(const SensorSample &sample);
    qint64 stamp();

    QString m_path;
    QThread *m_thread = nullptr;
    HistoryWriter *m_writer = nullptr;
    QTimer *m_timer = nullptr;
    std::function<qint64()> m_now;
    bool m_enabled = true;
    bool m_unavailable = false;
    bool m_failing = false;
    qsizetype m_maxPending = 72'000;

    // The read in progress ("P" seen, end of read not yet).
    bool m_reading = false;
    QList<SensorSample> m_held;
    QList<OffsetSample> m_heldOffsets;

    // The clock of the last completed read, and what was collected for it since the last
    // batch went to the writer.
    std::optional<ClockIdentity> m_clock;
    std::optional<qint64> m_clockId;
    QList<SensorSample> m_pending;
    QList<OffsetSample> m_pendingOffsets;
    qsizetype m_unconfirmed = 0; // rows handed to the writer, not yet committed or dropped
    int m_writesInFlight = 0;    // batches handed to the writer, not yet answered
    qint64 m_committed = 0;
    QList<SensorSample> m_unstored;
    QString m_lastError;
};

} // namespace zorvex
