// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The port the reply fuzzer's window talks to: bytes pushed in wait in an input queue until a
// receive event reads them, and every write is checked to be a command as the panel builds
// them, then forgotten.

#include "fuzzsupport.h"

#include "link/clockport.h"

namespace zorvex::fuzz {

// A command as the panel writes it: a first character from 0x60 to 0x7F, then lower-case
// hexadecimal or decimal digits only.
inline bool isPanelCommand(QStringView command)
{
    if (command.isEmpty() || command.front().unicode() < 0x60 || command.front().unicode() > 0x7F)
        return false;
    for (QChar c : command.sliced(1))
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

class FuzzPort : public ClockPort
{
    Q_OBJECT
public:
    using ClockPort::ClockPort;

    bool connected() const override { return m_connected; }
    bool open() override
    {
        if (!m_connected) {
            m_connected = true;
            Q_EMIT afterOpen();
        }
        return true;
    }
    void close() override
    {
        if (!m_connected)
            return;
        Q_EMIT beforeClose();
        m_connected = false;
        Q_EMIT afterClose();
    }
    bool writeStr(const QByteArray &text) override
    {
        FUZZ_CHECK(m_connected);
        FUZZ_CHECK(isPanelCommand(QString::fromLatin1(text)));
        ++m_writes;
        return true;
    }
    QByteArray readStr(qint64 count) override
    {
        const qsizetype n = qBound<qsizetype>(0, count, m_input.size());
        m_lastRead = m_input.first(n);
        m_input.remove(0, n);
        return m_lastRead;
    }
    QString errorText() const override { return QString(); }

    void push(QByteArrayView bytes) { m_input.append(bytes); }
    qsizetype waiting() const { return m_input.size(); }
    void rxEvent(int count) { Q_EMIT rxChar(count); }
    // The bytes the last receive event read (empty when it read none).
    QByteArray takeLastRead() { return std::exchange(m_lastRead, {}); }
    int writes() const { return m_writes; }

private:
    bool m_connected = false;
    QByteArray m_input;
    QByteArray m_lastRead;
    int m_writes = 0;
};

} // namespace zorvex::fuzz
