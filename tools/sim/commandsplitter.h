// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Splits the byte stream the panel writes into the clock's commands. The panel appends no
// terminator, so a command is its first character and the fixed number of characters that
// the command letter takes.

#include <QByteArray>
#include <QList>

namespace zorvex::sim {

struct SplitEvent {
    enum Kind {
        Command, // a complete command
        Skipped, // a run of bytes that start no command
        Dropped  // the start of a command whose remaining bytes stopped coming
    };
    Kind kind = Command;
    QByteArray bytes;

    bool operator==(const SplitEvent &other) const = default;
};

class CommandSplitter
{
public:
    // A command whose bytes stop for this long is given up. The panel writes each command in
    // one go, so only a short line (a parameters file may hold one) ends this way.
    static constexpr qint64 partialTimeoutMs = 100;

    // Total length of the command that starts with first, or 0 when no command starts so.
    static int commandLength(char first);

    // Takes received bytes; returns what they complete, in order.
    QList<SplitEvent> feed(const QByteArray &bytes, qint64 nowMs);
    // Gives up an incomplete command once partialTimeoutMs has passed since its last byte.
    QList<SplitEvent> expire(qint64 nowMs);

    bool hasPartial() const { return !m_partial.isEmpty(); }
    qint64 partialDeadline() const { return m_lastByteMs + partialTimeoutMs; }

private:
    QByteArray m_partial;
    int m_needed = 0;
    qint64 m_lastByteMs = 0;
};

} // namespace zorvex::sim
