// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// zorvex-clock-ctl, the built program, run to its end from an end-to-end test. The test's own
// build names the program (ZORVEX_CTL_PATH, defined for every end-to-end test).

#include "simclock.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zorvex {

struct CtlResult
{
    int exitCode = -1; // -2: it crashed; -1: it did not end within 60 s
    QString out;
    QString err;
};

// Runs the program to its end (at most 60 s) in directory dir.
inline CtlResult runCtl(const QStringList &args, const QString &dir = QDir::tempPath())
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral(ZORVEX_CTL_PATH), args);
    CtlResult r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("(did not end within 60 s)");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The arguments with --port naming the simulated clock's port first.
inline QStringList at(const SimClock &sim, const QStringList &args)
{
    return QStringList{QStringLiteral("--port"), sim.portPath()} + args;
}

} // namespace zorvex
