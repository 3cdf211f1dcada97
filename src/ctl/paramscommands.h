// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sessioncommand.h"

namespace zorvex::ctl {

// params save FILE: once every read of the re-read list was answered, the mode, standby time,
// sound hours and pulse widths go to the parameters file.
class ParamsSaveCommand : public SessionCommand
{
public:
    using SessionCommand::SessionCommand;
    Prepared prepare() override;
    void progress() override;
};

// params load FILE: the file's lines go out first; the command is done with the reply that
// follows the last of them.
class ParamsLoadCommand : public SessionCommand
{
public:
    using SessionCommand::SessionCommand;
    Prepared prepare() override;
    void ownCommandWritten(const QString &command, bool last) override;
    void replyRead(QChar letter) override;
    void progress() override;

private:
    enum class Stage { Sending, LastLineWritten, Answered };
    Stage m_stage = Stage::Sending;
    QStringList m_lines; // the file's lines, as sent
};

} // namespace zorvex::ctl
