// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "replyshaper.h"

#include <algorithm>
#include <iterator>

namespace zorvex::sim {

QByteArray ReplyShaper::garbageLine(int index)
{
    // None starts with a reply letter ("@" to "_"); each ends with a line feed, so the reply
    // after it still starts a line of its own.
    static const QByteArray lines[] = {
        QByteArray("\xff\xfe\x80\x9f noise \x7f\r\n"),
        QByteArray("\r\n"),
        QByteArray("0123456789\r\n"),
        QByteArray("\n"),
        QByteArray("zorvex\r\n"),
        QByteArray("\x00\x01\x02\r\n", 5),
        QByteArray("~\xc3\xa9\xe2\x82\xac\xc3\r\n"),
        QByteArray("\r\r\n"),
    };
    // The index wraps round the table, so the caller can count up without a limit of its own.
    return lines[index % int(std::size(lines))];
}

QByteArray ReplyShaper::frame(const QByteArray &line) const
{
    QByteArray framed = line;
    // "T093015" has 7 characters, so the carriage return goes in at 3: "T09\r3015". The minimum of
    // 1 keeps the reply letter at the start of the line.
    if (m_options.crInside)
        framed.insert(std::max<qsizetype>(1, line.size() / 2), '\r');
    return framed + "\r\n";
}

QList<Write> ReplyShaper::schedule(const QByteArray &bytes, qint64 startMs)
{
    QList<Write> writes;
    // Starting no earlier than the last scheduled write keeps due times in queue order, so an
    // undelayed infrared packet cannot cut into a delayed reply.
    qint64 due = std::max(startMs, m_lastDueMs);
    const qsizetype piece = m_options.splitBytes > 0 ? m_options.splitBytes : bytes.size();
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        // With splitBytes 4, a 9-byte line due at 100 goes out as 4, 4 and 1 bytes at 100, 105 and
        // 110.
        if (!writes.isEmpty())
            due += piecePauseMs;
        writes.append({due, bytes.mid(at, piece)});
    }
    if (!writes.isEmpty())
        m_lastDueMs = due;
    return writes;
}

QList<Write> ReplyShaper::reply(const QByteArray &line, qint64 nowMs)
{
    QByteArray bytes = frame(line);
    if (m_options.pair) {
        if (m_held.isEmpty()) {
            m_held = bytes;
            m_heldSinceMs = nowMs;
            return {};
        }
        // Both lines are already framed, the older one first. The delay then counts from the
        // second reply.
        bytes.prepend(m_held);
        m_held.clear();
    }
    QList<Write> writes = schedule(bytes, nowMs + m_options.delayMs);
    // The counter moves only when writes are returned, so with pairing on two joined replies count
    // as one. m_lastDueMs is by now the time of the reply's last piece.
    if (m_options.garbage && ++m_replies % garbageEvery == 0)
        writes += schedule(garbageLine(m_garbageIndex++), m_lastDueMs + garbagePauseMs);
    return writes;
}

QList<Write> ReplyShaper::unsolicited(const QByteArray &line, qint64 nowMs)
{
    return schedule(frame(line), nowMs);
}

QList<Write> ReplyShaper::releaseHeld(qint64 nowMs)
{
    if (m_held.isEmpty())
        return {};
    const QByteArray bytes = m_held;
    m_held.clear();
    return schedule(bytes, nowMs);
}

} // namespace zorvex::sim
