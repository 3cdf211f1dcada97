// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "historyrecorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <map>

namespace zorvex {

// Answers either an open or a write; `opened` tells written() which fields to read.
struct HistoryRecorder::Result
{
    bool opened = false;      // the answer to the open
    bool writable = false;
    QString message;          // for the user, once
    bool ok = true;           // the write succeeded (every batch waiting is committed)
    // Can exceed the rows in `committed`: 10 rows written and 3 dropped give 13.
    qsizetype done = 0;       // rows committed or dropped by this write
    QList<std::pair<qint64, QList<SensorSample>>> committed;
    std::optional<qint64> clockId; // of the newest batch's clock
    ClockIdentity clock;
    QString error;
};

// Owns the connection; runs on the recorder's writer thread.
class HistoryWriter : public QObject
{
public:
    struct Batch
    {
        ClockIdentity clock;
        QList<SensorSample> samples;
        QList<OffsetSample> offsets;
    };

    HistoryRecorder::Result open(const QString &path)
    {
        HistoryRecorder::Result result;
        result.opened = true;
        const HistoryStore::OpenResult r = m_store.open(path);
        result.writable = r.state == HistoryStore::State::ReadWrite;
        result.message = r.message;
        return result;
    }

    // Writes the batches that failed before, then this one (none when it is empty), oldest
    // first, each in a transaction of its own. The first failure keeps it and every later
    // batch for the next try, at most maxRows rows (the oldest go).
    HistoryRecorder::Result write(Batch batch, qsizetype maxRows)
    {
        HistoryRecorder::Result result;
        result.clock = batch.clock;
        if (!batch.samples.isEmpty() || !batch.offsets.isEmpty())
            m_waiting.append(std::move(batch));
        while (!m_waiting.isEmpty()) {
            Batch &next = m_waiting.first();
            std::optional<qint64> id;
            const auto known = m_ids.find(next.clock.device + QChar(0) + next.clock.version
                                          + QChar(0) + next.clock.selfAddress);
            if (known != m_ids.end())
                id = known->second;
            else
                id = m_store.clockId(next.clock, QDateTime::currentMSecsSinceEpoch());
            if (!id || !m_store.writeDecoded(*id, next.samples, next.offsets)) {
                result.ok = false;
                result.error = m_store.errorText();
                break;
            }
            m_ids[next.clock.device + QChar(0) + next.clock.version + QChar(0)
                  + next.clock.selfAddress] = *id;
            if (next.clock == result.clock)
                result.clockId = id;
            result.done += next.samples.size();
            result.committed.append({*id, std::move(next.samples)});
            m_waiting.removeFirst();
        }
        qsizetype rows = 0;
        for (const Batch &b : m_waiting)
            rows += b.samples.size();
        while (rows > maxRows && !m_waiting.isEmpty()) {
            Batch &oldest = m_waiting.first();
            const qsizetype drop = std::min(oldest.samples.size(), rows - maxRows);
            oldest.samples.remove(0, drop);
            rows -= drop;
            result.done += drop;
            if (oldest.samples.isEmpty() && m_waiting.size() > 1)
                m_waiting.removeFirst();
            else if (oldest.samples.isEmpty())
                break;
        }
        return result;
    }

    // The rollup rows of the minute and hour in progress and last_seen_ms, brought up to date.
    void finish() { m_store.finishRollups(); }

    // The rows of the batches kept for the next try, oldest first.
    QList<SensorSample> kept() const
    {
        QList<SensorSample> rows;
        for (const Batch &b : m_waiting)
            rows.append(b.samples);
        return rows;
    }

private:
    HistoryStore m_store;
    QList<Batch> m_waiting;
    std::map<QString, qint64> m_ids;
};

HistoryRecorder::HistoryRecorder(const QString &path, QObject *parent)
    : QObject(parent), m_path(path), m_thread(new QThread(this)), m_writer(new HistoryWriter),
      m_timer(new QTimer(this)), m_now([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_thread->setObjectName(QStringLiteral("history writer"));
    m_writer->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    m_thread->start();

    m_timer->setInterval(1000);
    // One batch at a time: while the writer waits for a lock another program holds (up to
    // the busy timeout, 5 s) the rows go on being collected here and go with the next batch,
    // rather than a batch a second queuing up behind it, each waiting as long.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_writesInFlight > 0)
            m_timer->start();
        else
            sendBatch(false);
    });

    HistoryWriter *writer = m_writer;
    QMetaObject::invokeMethod(m_writer, [this, writer, path] {
        const Result result = writer->open(path);
        QMetaObject::invokeMethod(this, [this, result] { written(result); });
    });
}

HistoryRecorder::~HistoryRecorder()
{
    // Must come before quit(): the blocking call inside needs the writer's event loop still
    // running.
    sendBatch(true);
    m_thread->quit();
    m_thread->wait();
}

void HistoryRecorder::setBatchIntervalMs(int ms)
{
    m_timer->setInterval(ms);
}

void HistoryRecorder::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Batches already passed to the writer are still written. The identity is tracked while
    // disabled too, so recording can resume without a new read.
    if (!enabled) {
        m_pending.clear();
        m_pendingOffsets.clear();
        m_held.clear();
        m_heldOffsets.clear();
        m_timer->stop();
    }
}

void HistoryRecorder::portOpened()
{
    m_reading = false;
    m_clock.reset();
    m_clockId.reset();
    m_held.clear();
    m_heldOffsets.clear();
}

void HistoryRecorder::portClosed()
{
    // Sent first, as sendBatch() needs the m_clock that portOpened() resets.
    sendBatch(false);
    portOpened();
}

void HistoryRecorder::identityReadStarted()
{
    // A new read of the identity: what follows waits for its end.
    if (!m_pending.isEmpty() || !m_pendingOffsets.isEmpty())
        sendBatch(false);
    m_reading = true;
    m_held.clear();
    m_heldOffsets.clear();
}

void HistoryRecorder::identityRead(const ClockIdentity &clock)
{
    if (!m_reading)
        return;
    m_reading = false;
    if (!m_clock || !(*m_clock == clock)) {
        m_clock = clock;
        m_clockId.reset();
    }
    const QList<SensorSample> held = std::exchange(m_held, {});
    for (const SensorSample &s : held)
        store(s);
    if (m_enabled && !m_unavailable)
        m_pendingOffsets.append(std::exchange(m_heldOffsets, {}));
    m_heldOffsets.clear();
}

void HistoryRecorder::store(const SensorSample &sample)
{
    if (!m_enabled || m_unavailable)
        return;
    m_pending.append(sample);
    // Later samples do not restart a running timer, so steady input cannot keep putting the batch
    // off.
    if (!m_timer->isActive())
        m_timer->start();
}

void HistoryRecorder::measurementDecoded(std::optional<int> light, std::optional<int> temperature,
                                         std::optional<int> humidity,
                                         std::optional<int> pressure)
{
    if (!m_enabled || m_unavailable || !light)
        return;
    // Stamped on arrival, so a held sample keeps its decoding time. It is dropped when m_held is
    // full, or when no read is running and no clock is known.
    const SensorSample sample{stamp(), light, temperature, humidity, pressure};
    if (m_reading) {
        if (m_held.size() < m_maxPending)
            m_held.append(sample);
    } else if (m_clock) {
        store(sample);
    }
}

void HistoryRecorder::offsetsDecoded(std::optional<int> temperature, std::optional<int> humidity,
                                     std::optional<int> pressure)
{
    if (!m_enabled || m_unavailable || !temperature)
        return;
    const OffsetSample offsets{stamp(), temperature, humidity, pressure};
    // Offsets do not start the timer; they go with the next batch sent.
    if (m_reading)
        m_heldOffsets.append(offsets);
    else if (m_clock)
        m_pendingOffsets.append(offsets);
}

// The time as the computer's clock tells it, also when that has been set back. A row is keyed
// by its clock and millisecond: the writer moves a row whose millisecond is taken (two replies
// decoded in one millisecond, a clock set back onto a stored row) on to the next free one.
qint64 HistoryRecorder::stamp()
{
    return m_now();
}

void HistoryRecorder::sendBatch(bool wait)
{
    m_timer->stop();
    const bool send = m_clock && (!m_pending.isEmpty() || !m_pendingOffsets.isEmpty());
    if (send) {
        HistoryWriter::Batch batch{*m_clock, std::exchange(m_pending, {}),
                                   std::exchange(m_pendingOffsets, {})};
        m_unconfirmed += batch.samples.size();
        HistoryWriter *writer = m_writer;
        const qsizetype maxRows = m_maxPending;
        ++m_writesInFlight;
        QMetaObject::invokeMethod(m_writer, [this, writer, batch, maxRows] {
            const Result result = writer->write(batch, maxRows);
            QMetaObject::invokeMethod(this, [this, result] {
                --m_writesInFlight;
                written(result);
            });
        });
    }
    if (wait) {
        // The batches kept since a write failed are written once more, also when nothing new
        // has come (a batch sent above has taken them along). Every call queued before this
        // one has run once this returns; their answers are waiting in this thread's queue and
        // are taken at once.
        HistoryWriter *writer = m_writer;
        const qsizetype maxRows = m_maxPending;
        QList<SensorSample> unstored;
        QMetaObject::invokeMethod(
            m_writer,
            [this, writer, maxRows, send, &unstored] {
                if (!send) {
                    const Result result = writer->write({}, maxRows);
                    if (!result.ok || result.done > 0)
                        QMetaObject::invokeMethod(this, [this, result] { written(result); });
                }
                writer->finish();
                unstored = writer->kept();
            },
            Qt::BlockingQueuedConnection);
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        m_unstored = std::move(unstored);
    }
}

void HistoryRecorder::flush()
{
    sendBatch(true);
}

void HistoryRecorder::written(const Result &result)
{
    if (result.opened) {
        m_unavailable = !result.writable;
        if (m_unavailable) {
            m_pending.clear();
            m_held.clear();
        }
        if (!result.message.isEmpty())
            Q_EMIT message(result.message);
        Q_EMIT opened(result.writable);
        return;
    }
    m_unconfirmed -= result.done;
    for (const auto &[id, samples] : result.committed) {
        m_committed += samples.size();
        Q_EMIT committed(id, samples);
    }
    if (result.clockId && m_clock && *m_clock == result.clock)
        m_clockId = result.clockId;
    if (!result.ok)
        m_lastError = result.error;
    if (!result.ok && !m_failing) {
        m_failing = true;
        Q_EMIT message(QCoreApplication::translate(
                           "zorvex::HistoryRecorder",
                           "Measurements cannot be written into the sensor history %1 (%2). "
                           "Recording goes on as soon as a write succeeds.")
                           .arg(m_path, result.error));
    } else if (result.ok && m_failing) {
        m_failing = false;
        Q_EMIT resumed();
    }
}

} // namespace zorvex
