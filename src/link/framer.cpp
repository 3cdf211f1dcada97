// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framer.h"

namespace zorvex {

QStringList ReplyFramer::feed(QStringView received)
{
    QStringList lines;
    while (!received.isEmpty()) {
        const qsizetype lf = received.indexOf(u'\n');
        if (lf < 0) {
            if (!m_discarding)
                append(received);
            break;
        }
        const QStringView piece = received.first(lf);
        received = received.sliced(lf + 1);
        if (m_discarding) {
            // The line feed that ends an over-long line: the next line starts clean.
            m_discarding = false;
            continue;
        }
        if (m_buffer.isEmpty() && !piece.contains(u'\r')) {
            // The usual case, a whole line inside one read: no copy through the buffer.
            if (!piece.isEmpty() && piece.size() < MaxPending)
                lines.append(piece.toString());
            continue;
        }
        append(piece);
        if (m_discarding) {
            m_discarding = false;
            continue;
        }
        if (!m_buffer.isEmpty())
            lines.append(m_buffer);
        m_buffer.clear();
    }
    return lines;
}

void ReplyFramer::clear()
{
    m_buffer.clear();
    m_discarding = false;
}

// Adds characters of the line being built, carriage returns left out, and starts discarding
// once the line has grown to MaxPending characters.
void ReplyFramer::append(QStringView piece)
{
    while (!piece.isEmpty()) {
        const qsizetype cr = piece.indexOf(u'\r');
        const QStringView run = cr < 0 ? piece : piece.first(cr);
        m_buffer.append(run);
        if (m_buffer.size() >= MaxPending) {
            m_buffer.clear();
            m_discarding = true;
            return;
        }
        piece = cr < 0 ? QStringView() : piece.sliced(cr + 1);
    }
}

bool isReplyLine(QStringView line)
{
    return !line.isEmpty() && line.front().unicode() >= 0x40 && line.front().unicode() <= 0x5F;
}

} // namespace zorvex
