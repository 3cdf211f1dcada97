// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The infrared history file (*.his): the received-packet history, oldest line first, each
// line ended by CR LF. Written only; an empty history gives an empty file.
namespace zorvex {

inline constexpr char HistoryFilter[] = QT_TRANSLATE_NOOP("zorvex::TFileDialog", "Zorvex clock IR history *.his|*.his|All Files *.*|*.*");
inline constexpr char HistoryDefaultExt[] = "his";
inline constexpr char SaveHistoryTitle[] = QT_TRANSLATE_NOOP("zorvex::TFileDialog", "Save IR command history");

// Returns false when the file could not be written; a file that was there stays as it was.
bool saveHistoryFile(const QString &fileName, const QStringList &history);

} // namespace zorvex
