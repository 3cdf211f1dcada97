// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu: parameters files and the infrared history file.

#include "zorvexmain.h"

#include "filedialog.h"
#include "formbuilder.h"
#include "spinedit.h"

#include "files/historyfile.h"
#include "files/parametersfile.h"

namespace zorvex {

void TForm1::LoadparametersClick(QObject *)
{
    if (!chooseFile(*OpenDialog, ParametersFilter, ParametersDefaultExt,
                    OpenParametersTitle))
        return;
    const QString fileName = OpenDialog->fileName();
    // The file is not interpreted: every non-empty line is queued as it stands, in one go,
    // and the clock's replies update the fields. Lines read before a failure stay queued.
    const ParametersLoad load = loadParametersFile(fileName);
    if (!load.lines.isEmpty())
        queue(load.lines);
    if (load.readError)
        showFileError(tr("File read error ") + fileName);
}

void TForm1::SaveparametersClick(QObject *)
{
    if (!chooseFile(*SaveDialog, ParametersFilter, ParametersDefaultExt,
                    SaveParametersTitle))
        return;
    const QString fileName = SaveDialog->fileName();
    // The pulse widths are those the clock reported last, not the new-pulse fields.
    ParametersFields fields;
    fields.mode = modeCheckBoxes();
    fields.standbyTime = sentValue(ASTSpinEdit);
    fields.fromHour = sentValue(FromSpinEdit);
    fields.toHour = sentValue(ToSpinEdit);
    fields.runPulse = sentValue(RunPulseSpinEdit);
    fields.sleepPulse = sentValue(SleepPulseSpinEdit);
    // A failed save leaves a file that was there as it was.
    if (!saveParametersFile(fileName, fields))
        showFileError(tr("File save error ") + fileName);
}

void TForm1::SaveIRcommandhistoryClick(QObject *)
{
    if (!chooseFile(*SaveDialog, HistoryFilter, HistoryDefaultExt,
                    SaveHistoryTitle))
        return;
    const QString fileName = SaveDialog->fileName();
    // Saving neither clears nor shortens the history.
    if (!saveHistoryFile(fileName, irHistory()))
        showFileError(tr("File save error ") + fileName);
}

} // namespace zorvex
