// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Plain text files of command lines and history lines. Characters map one to one onto bytes
// (Latin-1), as on the serial line, so any byte a file holds comes back as the same character.
namespace zorvex {

// Writes every line followed by CR LF into a new file that replaces fileName only once it is
// complete, so a failed save never destroys the file that was there. Returns false when the
// file could not be created, written or put in place (fileName is then as it was).
// One exception: where the directory may not be written (so the new file cannot be made
// beside the old one) but the file itself may, the file is written in place, as a plain
// replace would; a write that fails there may leave it incomplete.
bool writeLinesAtomically(const QString &fileName, const QStringList &lines);

// A line longer than this ends the reading as a read error; no line of ours comes near it.
inline constexpr qsizetype MaxLineLength = 1 << 24;

// Reads fileName line by line, in chunks, handing each line without its line end (LF, or
// CR LF) to onLine, the last line too when the file does not end with a line end. Empty lines
// are handed on as well. onLine returns false to stop early. Returns false when the file
// could not be opened or read, or held a line longer than MaxLineLength; the lines handed on
// before the failure stay handed on.
bool readLines(const QString &fileName, const std::function<bool(const QString &line)> &onLine);

struct ReadLinesResult
{
    QStringList lines;
    bool readError = false;
};
// Every line of fileName, as readLines hands them on.
ReadLinesResult readLines(const QString &fileName);

} // namespace zorvex
