// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace zorvex::ctl {

// SIGINT and SIGTERM for the event loop: the handler writes a byte to a socket pair whose
// other end the loop reads, and signalled() follows there. One relay at a time; its
// destructor puts the default handling back.
class SignalRelay : public QObject
{
    Q_OBJECT
public:
    explicit SignalRelay(QObject *parent = nullptr);
    ~SignalRelay() override;

    bool isInstalled() const { return m_notifier != nullptr; }
    // The end the handler writes to (tests make its write fail).
    int handlerDescriptor() const;

Q_SIGNALS:
    void signalled();

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace zorvex::ctl
