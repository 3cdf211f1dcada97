// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns reply lines into the writes the simulator makes on the pseudo-terminal, with the
// timing faults a real line or a sloppy firmware could show (delay, pieces, a carriage
// return inside, two lines in one write, lines that are not replies).

#include <QByteArray>
#include <QList>

namespace zorvex::sim {

struct ShapeOptions {
    int delayMs = 0;      // each reply goes out this long after its command
    int splitBytes = 0;   // > 0: each write in pieces of this many bytes
    bool crInside = false;
    bool pair = false;
    bool garbage = false;
};

struct Write {
    qint64 dueMs = 0; // monotonic time at which to write
    QByteArray bytes;

    bool operator==(const Write &other) const = default;
};

class ReplyShaper
{
public:
    static constexpr int piecePauseMs = 5;     // between the pieces of a split write
    static constexpr int garbagePauseMs = 20;  // between a reply and the garbage line after it
    static constexpr int garbageEvery = 3;     // a garbage line after every third reply
    static constexpr int pairHoldMs = 1000;    // a held reply with no successor goes out alone

    explicit ReplyShaper(const ShapeOptions &options) : m_options(options) {}

    // The writes for the reply line (no CR LF) to a command that arrived at nowMs.
    QList<Write> reply(const QByteArray &line, qint64 nowMs);
    // The writes for a line the clock sends of its own accord (an infrared packet): not
    // delayed and not paired, but cut and marked like any other line.
    QList<Write> unsolicited(const QByteArray &line, qint64 nowMs);
    // A reply held for --pair that has waited pairHoldMs without a successor.
    bool hasHeld() const { return !m_held.isEmpty(); }
    qint64 heldDeadline() const { return m_heldSinceMs + pairHoldMs; }
    QList<Write> releaseHeld(qint64 nowMs);

    // The line that is not a reply written after every garbageEvery-th reply, in turn.
    static QByteArray garbageLine(int index);

private:
    QByteArray frame(const QByteArray &line) const;
    QList<Write> schedule(const QByteArray &bytes, qint64 startMs);

    ShapeOptions m_options;
    QByteArray m_held;
    qint64 m_heldSinceMs = 0;
    qint64 m_lastDueMs = 0;
    int m_replies = 0;
    int m_garbageIndex = 0;
};

} // namespace zorvex::sim
