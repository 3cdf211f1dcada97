// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu: alarm files.

#include "zorvexmain.h"

#include "filedialog.h"

#include "clock/alarms.h"
#include "files/alarmfile.h"

namespace zorvex {

namespace {

const char *const kAlarmFilter =
    QT_TRANSLATE_NOOP("zorvex::TFileDialog", "Zorvex clock alarms *.alm|*.alm|All Files *.*|*.*");
const char *const kAlarmDefaultExt = "alm";

} // namespace

// Queues the file's alarm commands for the clock; the table fills from the clock's 'K'
// answers, not from the file.
void TForm1::LoadAlarmsClick(QObject *)
{
    if (!chooseFile(*OpenDialog, kAlarmFilter, kAlarmDefaultExt,
                    QT_TRANSLATE_NOOP("zorvex::TFileDialog", "Open alarms")))
        return;
    const QString fileName = OpenDialog->fileName();
    setBusyCursor();
    const AlarmFileLoad load = loadAlarmFile(fileName, link().alarmCount());
    // The accepted lines and "z0190" in one append; after a read error the lines before it
    // are queued all the same, without "z0190".
    queue(load.commands());
    if (load.readError) {
        // No "z0190" went out, so no end-of-read reply will bring the arrow back.
        setArrowCursor();
        showFileError(tr("File read error ") + fileName);
    }
}

// Writes rows 0 to AlarmCount - 1 (at most the table's forty) as the window shows them. The
// file is replaced only once it is complete, so a failed save leaves the old one as it was.
void TForm1::SaveAlarmsClick(QObject *)
{
    if (!chooseFile(*SaveDialog, kAlarmFilter, kAlarmDefaultExt,
                    QT_TRANSLATE_NOOP("zorvex::TFileDialog", "Save alarms")))
        return;
    const QString fileName = SaveDialog->fileName();
    if (!saveAlarmFile(fileName, alarmTableValues(), link().alarmCount()))
        showFileError(tr("File save error ") + fileName);
}

} // namespace zorvex
