// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sessioncommand.h"

#include <QElapsedTimer>

namespace zorvex::ctl {

// time get: the clock's date and time, once both were read.
class TimeGetCommand : public SessionCommand
{
public:
    using SessionCommand::SessionCommand;
    void progress() override;
};

// time set: the date and time as given, sent first; once the clock has answered the time,
// the date and time read after it are the check.
class TimeSetCommand : public SessionCommand
{
public:
    using SessionCommand::SessionCommand;
    Prepared prepare() override;
    void progress() override;

private:
    enum class Stage { Setting, ReadingBack };
    Stage m_stage = Stage::Setting;
    QElapsedTimer m_sinceSet;
};

// time sync: the computer's date and time, each built for the moment it reaches the clock,
// then read back; prints the clock's offset from the computer as a bound.
class TimeSyncCommand : public SessionCommand
{
public:
    using SessionCommand::SessionCommand;
    void opened() override;
    void progress() override;

private:
    enum class Stage { Setting, ReadingBack };
    Stage m_stage = Stage::Setting;
};

} // namespace zorvex::ctl
