// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/clockport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace zorvex {

// An in-memory port for unit tests: no device behind it. It opens and closes with the same
// events as the real port, records every write, and hands out bytes the test pushes in.
class FakePort : public ClockPort
{
    Q_OBJECT
public:
    using ClockPort::ClockPort;

    bool connected() const override { return m_connected; }
    bool open() override;
    void close() override;
    bool writeStr(const QByteArray &text) override;
    QByteArray readStr(qint64 count) override;
    QString errorText() const override { return m_errorText; }
    QString errorDetail() const override { return m_errorDetail; }

    // The next open() fails ("Unable to open com port (win error code: 2)") while set.
    void setFailOpen(bool fail) { m_failOpen = fail; }
    // Every writeStr() fails ("WriteFile function failed (win error code: 5)") while set.
    void setFailWrite(bool fail) { m_failWrite = fail; }

    // Every text written, one entry per writeStr() that succeeded, oldest first.
    const QList<QByteArray> &writes() const { return m_writes; }
    // The writes so far, forgotten after they are returned.
    QList<QByteArray> takeWrites() { return std::exchange(m_writes, {}); }

    // Puts bytes into the input queue and emits rxChar with the number of bytes waiting.
    void receive(const QByteArray &bytes);
    // Puts bytes into the input queue without a receive event.
    void appendInput(const QByteArray &bytes) { m_input.append(bytes); }
    // Bytes received but not read yet.
    const QByteArray &input() const { return m_input; }
    // A receive event with any count, whatever is waiting.
    void emitRxChar(int count) { Q_EMIT rxChar(count); }

    // The device fails while open: emits failed(text), errorDetail() then being detail.
    void fail(const QString &text, const QString &detail = QString())
    {
        m_errorText = text;
        m_errorDetail = detail;
        Q_EMIT failed(text);
    }

private:
    bool m_connected = false;
    bool m_failOpen = false;
    bool m_failWrite = false;
    QString m_errorText;
    QString m_errorDetail;
    QList<QByteArray> m_writes;
    QByteArray m_input;
};

} // namespace zorvex
