// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "irhistory.h"

#include <QtGlobal>

namespace zorvex {

void IrHistory::add(const Rc5Reply &packet)
{
    appendHistoryLine(m_lines, packet.historyLine);
    m_lastAddress = packet.address;
    m_lastCommand = packet.command;
    ++m_untaken;
    m_unpublished = true;
}

void IrHistory::publish()
{
    if (!m_unpublished)
        return;
    m_unpublished = false;
    Q_EMIT changed();
}

IrHistory::News IrHistory::takeNews()
{
    News news;
    if (m_untaken == 0)
        return news;
    const int history = int(m_lines.size());
    // Packets beyond what the history holds pushed each other out before they were shown.
    const int fresh = qMin(m_untaken, history);
    // The lines shown that the history no longer holds.
    news.dropped = qMax(0, m_shown + fresh - history);
    news.whole = news.dropped >= m_shown;
    news.added = m_lines.sliced(history - fresh);
    m_untaken = 0;
    m_shown = history;
    return news;
}

} // namespace zorvex
