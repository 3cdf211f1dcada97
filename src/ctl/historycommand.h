// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// zorvex-clock-ctl history: the sensor history for scripts, without a port. The database is
// opened for reading only, so a file the user may only read is read and never written; a
// file of a newer schema is refused (exit status 4).
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace zorvex::ctl {

struct HistoryRequest
{
    enum class What { Clocks, Export, Summary };
    What what = What::Clocks;
    QString database;               // the file; the panel's when empty
    std::optional<QString> from;    // --from TIME
    std::optional<QString> to;      // --to TIME
    std::optional<qint64> clock;    // --clock ID; the clock seen last when unset
    bool json = false;
    bool csv = false;               // export only; CSV is export's default too
    bool byDay = false;             // summary --by day (hour otherwise)
};

// Runs the request; write takes standard output's bytes, error one message for standard
// error. Returns the exit status (0 done, 2 bad arguments, 4 the database).
int runHistory(const HistoryRequest &request, const std::function<bool(const QByteArray &)> &write,
               const std::function<void(const QString &)> &error, qint64 nowMs);

} // namespace zorvex::ctl
