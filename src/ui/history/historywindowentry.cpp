// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of libzorvex-clock-history-window.so (historymodule.h).

#include "historymodule.h"

#include "historywindow.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) QWidget *
zorvex_history_create_window(const QString &databasePath, zorvex::HistoryRecorder *recorder)
{
    return new zorvex::HistoryWindow(
        databasePath.isEmpty() ? zorvex::defaultHistoryPath() : databasePath, recorder);
}

static_assert(std::is_same_v<decltype(&zorvex_history_create_window), zorvex::HistoryWindowFactory>);
