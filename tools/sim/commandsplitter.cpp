// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandsplitter.h"

namespace zorvex::sim {

// Lengths count the command letter itself, so "s093015" is 7. The cast makes bytes above 0x7F
// positive; they match no case and yield 0.
int CommandSplitter::commandLength(char first)
{
    switch (static_cast<unsigned char>(first)) {
    case 'p': case 'v': case 'o': case 'd': case 't': case 'c': case 'n':
    case 'h': case 'j': case 'r': case 'y': case '{': case 0x7c:
        return 1;
    case 'w': case 'g': case 'l': case '~':
        return 3;
    case 'i': case 'q': case 'a': case 'x': case 'z': case 0x60:
        return 5;
    case 's':
        return 7;
    case 'm': case 0x7f:
        return 9;
    case 'b': case 'k':
        return 11;
    default:
        return 0;
    }
}

QList<SplitEvent> CommandSplitter::feed(const QByteArray &bytes, qint64 nowMs)
{
    QList<SplitEvent> events;
    if (bytes.isEmpty())
        return events;
    // Must run before m_lastByteMs is overwritten: otherwise a stale partial would look fresh and
    // take the new bytes as its tail.
    events += expire(nowMs);
    m_lastByteMs = nowMs;
    QByteArray skipped;
    for (char c : bytes) {
        // Inside a command every byte is data, even one that is a command letter elsewhere.
        // m_needed is above 0 exactly while m_partial holds something.
        if (m_needed > 0) {
            m_partial += c;
            if (--m_needed == 0) {
                events.append({SplitEvent::Command, m_partial});
                m_partial.clear();
            }
            continue;
        }
        const int length = commandLength(c);
        if (length == 0) {
            skipped += c;
            continue;
        }
        // The skipped run came before this command, so its event goes first to keep arrival order.
        if (!skipped.isEmpty()) {
            events.append({SplitEvent::Skipped, skipped});
            skipped.clear();
        }
        if (length == 1) {
            events.append({SplitEvent::Command, QByteArray(1, c)});
        } else {
            m_partial = QByteArray(1, c);
            m_needed = length - 1;
        }
    }
    if (!skipped.isEmpty())
        events.append({SplitEvent::Skipped, skipped});
    return events;
}

QList<SplitEvent> CommandSplitter::expire(qint64 nowMs)
{
    // A gap of exactly partialTimeoutMs already expires, so a caller that wakes at
    // partialDeadline() finds the command given up.
    if (m_partial.isEmpty() || nowMs - m_lastByteMs < partialTimeoutMs)
        return {};
    QList<SplitEvent> events{{SplitEvent::Dropped, m_partial}};
    m_partial.clear();
    m_needed = 0;
    return events;
}

} // namespace zorvex::sim
