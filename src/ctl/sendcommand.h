// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sessioncommand.h"

#include <QList>
#include <QPair>
#include <QTimer>

namespace zorvex::ctl {

// send TEXT...: the raw commands go out first, one a tick; a command's replies are every
// line that comes before the next one is written, a line the decoders refuse included (a
// broken line is what a diagnosis looks for). After the last one the tick rests, and the
// command is done when the replies have stopped for two ticks.
class SendCommand : public SessionCommand
{
public:
    explicit SendCommand(Session &session);
    Prepared prepare() override;
    void opened() override;
    void lineReceived(const QString &line) override;
    void ownCommandWritten(const QString &command, bool last) override;
    int finishing(int status) override;
    bool countsEveryLine() const override { return true; }
    bool holdsTick() const override { return m_stage == Stage::Awaiting; }
    // Some command was answered, so the clock is there; finishing() names those that were not.
    bool silenceIsTheEnd() const override;

private:
    enum class Stage { Writing, Awaiting };
    Stage m_stage = Stage::Writing;
    QTimer m_quiet;
    QList<QPair<QString, QStringList>> m_sent; // each command written with its replies
};

} // namespace zorvex::ctl
