// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sessioncommand.h"

#include "clock/alarms.h"

#include <QSet>

#include <array>

namespace zorvex::ctl {

// alarms save FILE: once the first read has ended, the rows it read go to the alarm file.
class AlarmsSaveCommand : public SessionCommand
{
public:
    using SessionCommand::SessionCommand;
    Prepared prepare() override;
    void progress() override;
    bool waitsForRows() const override { return true; }
    bool showsReading() const override { return true; }
};

// alarms load FILE: once the first read has ended (the file's lines are checked against the
// alarm count it gave, as the panel's File menu waits for it), the file's rows go out; once
// the clock has answered each of them, every row is read again, and once each has come back
// the rows are compared with the file's. Each stage moves on by the rows it saw, not by the
// ends of reads (a clock may send one more than asked for).
class AlarmsLoadCommand : public SessionCommand
{
public:
    using SessionCommand::SessionCommand;
    Prepared prepare() override;
    void alarmRowAnswered(int row, bool read) override;
    void progress() override;
    bool waitsForRows() const override { return true; }
    bool showsReading() const override { return true; }

private:
    enum class Stage { FirstRead, Loading, ReadingBack, Compared };
    void load();
    void readBack();
    void compare();

    Stage m_stage = Stage::FirstRead;
    QStringList m_loadedLines;  // the file's accepted lines
    QSet<int> m_unanswered;     // Loading: rows of the table sent, their 'K' reply not yet in
    std::array<bool, AlarmRowCount> m_readBack{}; // ReadingBack: an 'L' reply named the row
};

} // namespace zorvex::ctl
