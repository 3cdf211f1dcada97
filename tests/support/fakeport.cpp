// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakeport.h"

namespace zorvex {

// Plays a port from a few flags and two byte stores. open() and writeStr() look at the failure
// flags before changing anything, so a refused call sets the error text and leaves connection and
// recorded writes alone.
bool FakePort::open()
{
    if (m_connected)
        return true;
    if (m_failOpen) {
        m_errorText = QStringLiteral("Unable to open com port (win error code: 2)");
        return false;
    }
    m_connected = true;
    Q_EMIT afterOpen();
    return true;
}

void FakePort::close()
{
    if (!m_connected)
        return;
    // m_connected is still true here, so a beforeClose handler can write.
    Q_EMIT beforeClose();
    m_connected = false;
    Q_EMIT afterClose();
}

bool FakePort::writeStr(const QByteArray &text)
{
    if (!m_connected || m_failWrite) {
        m_errorText = QStringLiteral("WriteFile function failed (win error code: 5)");
        return false;
    }
    m_writes.append(text);
    return true;
}

QByteArray FakePort::readStr(qint64 count)
{
    // With 4 bytes waiting, a count of 10 takes 4 and a negative count none.
    const qsizetype n = qBound<qsizetype>(0, count, m_input.size());
    const QByteArray taken = m_input.first(n);
    m_input.remove(0, n);
    return taken;
}

void FakePort::receive(const QByteArray &bytes)
{
    m_input.append(bytes);
    Q_EMIT rxChar(int(m_input.size()));
}

} // namespace zorvex
