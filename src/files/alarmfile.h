// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clock/alarms.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class QIODevice;

// Alarm files (*.alm): one alarm command per line, exactly the text that sets that alarm on
// the clock, with no header, count or checksum. Written with CR LF line ends; read with a line
// ending at LF or CR LF.
//
// Saving writes the table as the window shows it. Loading does not touch the table: the
// accepted lines are queued for the clock, and the clock's 'K' answers fill the rows.
namespace zorvex {

// Number of rows a save writes: rows 0 to alarmCount - 1, but never beyond the table's forty
// rows (a clock reporting more than 40 alarms gets rows 0 to 39), and none for a count below 1.
int alarmFileRowCount(int alarmCount);

// The lines of a saved file: BuildAlarmCommand of rows 0 to alarmFileRowCount() - 1.
QStringList alarmFileLines(const AlarmValuesArray &rows, int alarmCount);

// "&Save Alarms": writes alarmFileLines(), each followed by CR LF, to `path` with
// writeLinesAtomically() (textfile.h): the file of that name is replaced only once
// everything is written. On false (the file could not be created, written or replaced, and an
// existing one was left as it was) the window shows "File save error " and the file name.
bool saveAlarmFile(const QString &path, const AlarmValuesArray &rows, int alarmCount);

// What a load does with one line of an alarm file (without its line end), for a clock with
// `alarmCount` alarms. Characters 2-3 are converted to a decimal number, the row, before
// anything else is tested: a line on which that fails (an empty line, a comment) is a read
// error. The line is accepted, and queued unchanged, when its first character is "k", it is
// exactly 11 characters long and the row is at least 0 and below alarmCount; any other line is
// skipped silently.
enum class AlarmLineVerdict { Accept, Skip, ReadError };
AlarmLineVerdict classifyAlarmLine(QStringView line, int alarmCount);

// The outcome of loading an alarm file. The window appends `accepted`, in file order, to the
// command queue, followed by "z0190" only when readError is false, all in one append. With
// readError it shows "File read error " and the file name; the lines accepted before the
// failure are queued all the same.
struct AlarmFileLoad
{
    QStringList accepted;
    bool readError = false;

    // What the window queues: `accepted`, then "z0190" unless readError.
    QStringList commands() const;
};

// Reads alarm lines from an open device, one line at a time, and classifies each with
// classifyAlarmLine(); the first read error ends the reading. A failing read of the device is
// a read error too. The end of the data ends the last line as a line feed would. Only the first few characters
// of a line are kept, so a huge file without line feeds costs no more memory than a short one;
// the bytes are taken one character each.
AlarmFileLoad readAlarmFile(QIODevice &device, int alarmCount);

// "&Load Alarms": opens `path` and reads it with readAlarmFile(). A file that does not open
// (missing, a directory, no permission) gives readError with nothing accepted.
AlarmFileLoad loadAlarmFile(const QString &path, int alarmCount);

} // namespace zorvex
