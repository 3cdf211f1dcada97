// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "parametersfile.h"

#include "clock/coildrive.h"
#include "textfile.h"

namespace zorvex {

// Turns parameter fields into clock command lines and moves such lines to and from a text file. A
// save builds the full list before the file is touched, while a load only collects lines and
// leaves their meaning to the caller.
QStringList parametersFileLines(const ParametersFields &fields)
{
    return {
        BuildModeCommand(modeByte(fields.mode)),
        BuildStandbyTimeCommand(fields.standbyTime),
        BuildSoundHoursCommand(fields.fromHour, fields.toHour),
        BuildPwmCommand(fields.runPulse, fields.sleepPulse),
    };
}

bool saveParametersFile(const QString &fileName, const ParametersFields &fields)
{
    return writeLinesAtomically(fileName, parametersFileLines(fields));
}

ParametersLoad loadParametersFile(const QString &fileName)
{
    ParametersLoad load;
    load.readError = !readLines(fileName, [&load](const QString &line) {
        if (!line.isEmpty())
            load.lines.append(line);
        // Returning true keeps the reading going; false would end it early and still count as
        // success.
        return true;
    });
    return load;
}

} // namespace zorvex
