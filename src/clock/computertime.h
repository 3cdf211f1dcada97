// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "computerclock.h"

#include "link/timesync.h"

// The commands "s" and "b" carrying the computer's local time and date at a given moment,
// over a ComputerClock (the system's, or one the tests drive).
namespace zorvex {

class ClockComputerTime final : public ComputerTime
{
public:
    ClockComputerTime() = default;
    explicit ClockComputerTime(ComputerClock clock) : m_clock(std::move(clock)) {}

    qint64 utcNowMs() override { return m_clock.utcMs(); }
    qint64 localOffsetMs(qint64 utcMs) override { return m_clock.offsetMs(utcMs); }
    // Time: "s" and the local time of the second nearest to utcMs ("s093015"). Date: "b" and
    // the local date at utcMs with its weekday digit ("b2009051707").
    QString command(ClockSetting setting, qint64 utcMs) override;

private:
    ComputerClock m_clock;
};

} // namespace zorvex
