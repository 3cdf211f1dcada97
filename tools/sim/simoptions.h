// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command line of zorvex-clock-sim and the format of its command log.

#include "clockmodel.h"
#include "replyshaper.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zorvex::sim {

struct SimOptions {
    QString path = QStringLiteral("./zorvex-sim.tty");
    ModelConfig model;
    ShapeOptions shape;
    bool silent = false;
    int irEverySeconds = 0; // 0: no unsolicited infrared packets
    QString logFile;
    bool reportOffset = false; // a log line with the clock's offset after every "s" it takes
    bool logReplies = false;   // a log line with every reply line written
    bool seedGiven = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments (without the program name) into options. Returns an error message, or
// an empty string when they are all good.
QString parseOptions(const QStringList &arguments, SimOptions &options);

QString helpText();

// One log line: the monotonic time in milliseconds with three decimals, a blank, the bytes
// with control characters, DEL, bytes above 0x7F and the backslash written as \xNN, and a
// line feed: "12345.678 w80\n", "12345.878 \x7f00000000\n".
QByteArray logLine(qint64 monotonicUs, const QByteArray &bytes);
QByteArray escapeForLog(const QByteArray &bytes);

} // namespace zorvex::sim
