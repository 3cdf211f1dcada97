// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace zorvex {

// Turns the characters the clock sends into reply lines. Lines end at a line feed; carriage
// returns are dropped wherever they stand. Every complete line waiting is taken out at once,
// oldest first. A line that is empty once its carriage returns are gone is dropped.
//
// The buffer is bounded: when MaxPending characters have arrived without a line feed they are
// discarded, and so is the rest of that over-long line up to and including its line feed.
// A stream of garbage therefore cannot grow memory without bound, and the tail of a cut-off
// line is never mistaken for a reply of its own; reception goes on with the next line.
class ReplyFramer
{
public:
    static constexpr qsizetype MaxPending = 4096;

    // Appends received characters and returns the complete lines they finished, in order.
    QStringList feed(QStringView received);

    // Characters received but not yet forming a complete line (carriage returns already
    // dropped). Empty while the rest of an over-long line is being discarded.
    const QString &pending() const { return m_buffer; }

    // Forgets the line being built and any over-long line being discarded: the next character
    // starts a new line (the port was opened again).
    void clear();

    // True while the characters of an over-long line are being discarded up to its line feed.
    bool discarding() const { return m_discarding; }

private:
    void append(QStringView piece);

    QString m_buffer;
    bool m_discarding = false;
};

// A line whose first character lies in 0x40 to 0x5F ("@" to "_") is a reply from the clock.
bool isReplyLine(QStringView line);

} // namespace zorvex
