// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sessioncommand.h"

namespace zorvex::ctl {

// measure: prints the first measurement reply that carries the light; with --follow every one
// until interrupted. With --record (the session's recorder stores them) and without --follow
// it ends once the first read has identified the clock, since nothing is stored before.
class MeasureCommand : public SessionCommand
{
public:
    using SessionCommand::SessionCommand;
    void replyDecoded(QChar letter) override;
    void progress() override;
    bool countsEveryLine() const override;
    bool waitsForRows() const override;
    bool showsReading() const override { return true; }
    bool runsUntilInterrupted() const override;

private:
    enum class Stage { Measuring, Printed };
    void print();

    Stage m_stage = Stage::Measuring;
    bool m_csvHeader = false;
};

} // namespace zorvex::ctl
