// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window over the fake port with the port already open, as the tab tests need it:
// the tabs are usable, the queue is empty, and replies go through the link as received.

#include "windowfixture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace zorvex {

class OpenWindow : public WindowFixture
{
public:
    OpenWindow()
    {
        clickOpen();
    }

    // What the senders queued since the port opened (the ticks are never run here).
    QStringList queued() { return form().link().commands(); }

    // The clock sends these lines, each with CR LF, one receive event per line.
    void feed(std::initializer_list<const char *> lines)
    {
        for (const char *line : lines)
            reply(QByteArray(line));
    }
    void feed(const QString &line) { reply(line.toLatin1()); }
};

} // namespace zorvex
