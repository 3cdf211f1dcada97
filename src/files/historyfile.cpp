// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "historyfile.h"

#include "textfile.h"

namespace zorvex {

bool saveHistoryFile(const QString &fileName, const QStringList &history)
{
    return writeLinesAtomically(fileName, history);
}

} // namespace zorvex
