// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatcher.h"

namespace zorvex {

namespace {
// Maps "@" (0x40) to 0 and "_" (0x5F) to 31, so "A" gives 1; any other character gives -1.
int slot(QChar letter)
{
    const int u = letter.unicode();
    return (u >= 0x40 && u <= 0x5F) ? u - 0x40 : -1;
}
} // namespace

void ReplyDispatcher::registerDecoder(QChar letter, Decoder decoder)
{
    const int i = slot(letter);
    Q_ASSERT(i >= 0);
    if (i >= 0)
        m_decoders[size_t(i)] = std::move(decoder);
}

bool ReplyDispatcher::dispatch(const QString &line) const
{
    if (line.isEmpty())
        return false;
    const int i = slot(line.front());
    // An empty std::function tests false; calling one would throw std::bad_function_call, so
    // unregistered letters stop here.
    if (i < 0 || !m_decoders[size_t(i)])
        return false;
    m_decoders[size_t(i)](line);
    return true;
}

} // namespace zorvex
