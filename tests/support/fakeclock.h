// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fake port that answers like a clock, from a fixed table written out here: each command
// written gets its reply line one event-loop pass later. The alarm rows and the date, time
// and mode it is given are kept, so a read after a write returns what was written.

#include "fakeport.h"

#include <QByteArray>
#include <QMap>
#include <QMetaObject>

#include <algorithm>
#include <array>
#include <functional>

namespace zorvex {

class FakeClock : public FakePort
{
public:
    FakeClock()
    {
        rows.fill(QByteArray("00000000"));
        rows[0] = "9f073013";
        rows[1] = "e0090040";
        rows[2] = "ff230020";
    }

    int alarmCount = 40;
    std::array<QByteArray, 40> rows;     // day, hour, minute, action: 8 hexadecimal digits
    QByteArray date = "2009051707";      // "D" + this
    QByteArray time = "093015";          // "T" + this
    QByteArray mode = "49";
    bool silent = false;
    // Returns the reply to a command instead of the table when it returns anything.
    std::function<QByteArray(const QByteArray &command)> answerHook;
    // A "k" for this row stores nothing (a clock that loses a row), when 0 to 39.
    int losesRow = -1;
    // Lines the clock sends after its reply to a command, when it returns any (a clock that
    // says more than it was asked).
    std::function<QByteArray(const QByteArray &command)> afterReply;

    QMap<QByteArray, QByteArray> table{
        {"p", "PZorvex test clock"},
        {"v", "V1.23 test"},
        {"n", "N28310c31283d"},
        {"j", "J012c"},
        {"r", "R0722"},
        {"y", "Y0105"},
        {"|", "\\82152d03f5"},
        {"`8000", "@800f"},
        {"\x7f" "00000000", "_00fd0102"},
        {"w80", "W8c0126"},
    };

    // The rows it keeps: its alarm count, at most the 40 of the table.
    int inRows() const { return std::min(alarmCount, int(rows.size())); }

    QByteArray answer(const QByteArray &c)
    {
        if (answerHook) {
            const QByteArray a = answerHook(c);
            if (!a.isEmpty())
                return a;
        }
        const QByteArray payload = c.mid(1);
        auto row = [&payload] { return payload.left(2).toInt(); };
        switch (c.isEmpty() ? 0 : c[0]) {
        case 'o': return "O" + QByteArray::number(alarmCount).rightJustified(2, '0') + "1d88";
        case 'd': return "D" + date;
        case 'b': date = payload.left(8) + "0" + payload.mid(9, 1); return "B" + date;
        case 't': return "T" + time;
        case 's': time = payload; return "S" + time;
        case 'h': return "H" + mode;
        case 'g': mode = payload; return "G" + mode;
        case 'l': return "L" + payload.left(2) + (row() < inRows() ? rows[row()] : "00000000");
        case 'k':
            if (row() < inRows() && row() != losesRow)
                rows[row()] = payload.mid(2);
            return "K" + payload.left(2) + (row() < inRows() ? rows[row()] : payload.mid(2));
        case 'z': return "Z";
        default: return table.value(c);
        }
    }

    bool writeStr(const QByteArray &text) override
    {
        if (!FakePort::writeStr(text))
            return false;
        if (silent)
            return true;
        QByteArray reply = answer(text);
        if (afterReply) {
            const QByteArray more = afterReply(text);
            if (!more.isEmpty())
                reply += (reply.isEmpty() ? QByteArray() : QByteArray("\r\n")) + more;
        }
        if (!reply.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, reply] { if (connected()) receive(reply + "\r\n"); },
                Qt::QueuedConnection);
        return true;
    }
};

} // namespace zorvex
