// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sessioncommand.h"

namespace zorvex {
struct TrafficEntry;
}

namespace zorvex::ctl {

// monitor: every command written and line received, printed from the link's traffic log as
// each is recorded, until interrupted.
class MonitorCommand : public SessionCommand
{
public:
    explicit MonitorCommand(Session &session);
    ~MonitorCommand() override;
    bool countsEveryLine() const override { return true; }
    bool runsUntilInterrupted() const override { return true; }

private:
    void print(const TrafficEntry &entry);
};

} // namespace zorvex::ctl
