// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "infrared.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace zorvex {

// The history of received infrared packets, with the last packet's address and command: one
// line per packet the clock reported ("Addr: 1f Cmd: 0c"), oldest first, at most 101 lines,
// kept as the clock's characters came so that a saved history holds them unchanged. It starts
// empty and only grows while the program runs.
//
// Packets are added as their lines are decoded, quietly; publish() ends a receive event's
// lines and signals changed() once when packets came, so a burst costs the view one edit.
// The view then takes what is new since it last showed the history.
class IrHistory : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const QStringList &lines() const { return m_lines; }
    // The last packet added, as its fields stand; empty before the first.
    const QString &lastAddress() const { return m_lastAddress; }
    const QString &lastCommand() const { return m_lastCommand; }

    // Adds the packet's history line (appendHistoryLine: the oldest goes when more than 100
    // stand before it) and makes it the last packet.
    void add(const Rc5Reply &packet);

    // Emits changed() when packets were added since the last publish(); else nothing.
    void publish();

    // What changed since the view last took it: drop the first `dropped` lines shown, then
    // append `added`. With `whole`, every line shown has gone (or none was shown) and the view
    // shows `added` alone, the whole history. Nothing added: nothing changed.
    struct News
    {
        int dropped = 0;
        QStringList added;
        bool whole = false;
    };
    News takeNews();

Q_SIGNALS:
    void changed();

private:
    QStringList m_lines;
    QString m_lastAddress;
    QString m_lastCommand;
    int m_untaken = 0;   // packets added since the last takeNews()
    int m_shown = 0;     // the lines the view showed after the last takeNews()
    bool m_unpublished = false;
};

} // namespace zorvex
