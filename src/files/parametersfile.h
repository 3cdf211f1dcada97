// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clock/mode.h"

#include <QString>
#include <QStringList>

// The parameters file (*.par): the clock's mode byte, auto-standby time, sound hours and coil
// pulse widths kept as the four command lines that set them. Loading does not interpret the
// file: every non-empty line is queued as it stands.
namespace zorvex {

inline constexpr char ParametersFilter[] = QT_TRANSLATE_NOOP("zorvex::TFileDialog", "Zorvex clock parameters *.par|*.par|All Files *.*|*.*");
inline constexpr char ParametersDefaultExt[] = "par";
inline constexpr char SaveParametersTitle[] = QT_TRANSLATE_NOOP("zorvex::TFileDialog", "Save parameters");
inline constexpr char OpenParametersTitle[] = QT_TRANSLATE_NOOP("zorvex::TFileDialog", "Open parameters");

// The values a save writes, as the window holds them.
struct ParametersFields
{
    ModeOptions mode;    // the eight mode options, as "Send mode" reads them
    int standbyTime = 0; // auto-standby time in seconds
    int fromHour = 0;    // first sound hour
    int toHour = 0;      // second sound hour
    int runPulse = 0;    // run-mode pulse width the clock last reported
    int sleepPulse = 0;  // sleep-mode pulse width the clock last reported
};

// The four lines "g..", "i....", "q....", "m........": "gcb", "i012c", "q0722", "m28310c31".
QStringList parametersFileLines(const ParametersFields &fields);

// Writes the four lines, each ended by CR LF. A failed save returns false and leaves a file
// that was there before as it was.
bool saveParametersFile(const QString &fileName, const ParametersFields &fields);

struct ParametersLoad
{
    QStringList lines;      // every non-empty line, unchanged, in file order
    bool readError = false; // the lines read before the failure are still in lines
};
ParametersLoad loadParametersFile(const QString &fileName);

} // namespace zorvex
