// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the panel calls in the two libraries of the sensor history, which it loads at run time
// (HistoryHook) so that starting the panel loads neither Qt SQL nor Qt Charts:
//   libzorvex-clock-history.so         the store and the recorder (Qt SQL)
//   libzorvex-clock-history-window.so  the chart window (Qt Charts), linked to the first
// Each has one C entry point, looked up by name; everything else goes through the classes
// below, whose members are all virtual, so the panel links no symbol of either library.
// The tests link the libraries themselves; HistoryHook then finds them already loaded.

#include "clock/identity.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zorvex {

class HistoryRecorder;

// The recorder as the panel feeds it: what the clock's model decodes, and the switch.
class HistoryFeed
{
public:
    virtual ~HistoryFeed() = default; // commits what is collected (HistoryRecorder's own)
    virtual HistoryRecorder &recorder() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void portOpened() = 0;
    virtual void portClosed() = 0;
    // The clock's model: a read of the clock's identity starts, and what it named at its end.
    virtual void identityReadStarted() = 0;
    virtual void identityRead(const ClockIdentity &clock) = 0;
    virtual void measurementDecoded(std::optional<int> light, std::optional<int> temperature,
                                    std::optional<int> humidity, std::optional<int> pressure) = 0;
    virtual void offsetsDecoded(std::optional<int> temperature, std::optional<int> humidity,
                                std::optional<int> pressure) = 0;
};

// The recorder's library: a recorder on the database at databasePath (empty: the default
// file, defaultHistoryPath()), which hands each of its messages for the user to showMessage.
using HistoryFeedFactory = HistoryFeed *(*)(const QString &databasePath,
                                            std::function<void(const QString &)> showMessage);
inline constexpr char HistoryFeedLibrary[] = "libzorvex-clock-history.so";
inline constexpr char HistoryFeedEntry[] = "zorvex_history_create_feed";

// The window's library: the "Sensor history" window (a HistoryWindow) on the database at
// databasePath (empty: the default file), following recorder's commits; no parent, so a
// window of its own.
using HistoryWindowFactory = QWidget *(*)(const QString &databasePath, HistoryRecorder *recorder);
inline constexpr char HistoryWindowLibrary[] = "libzorvex-clock-history-window.so";
inline constexpr char HistoryWindowEntry[] = "zorvex_history_create_window";

} // namespace zorvex
