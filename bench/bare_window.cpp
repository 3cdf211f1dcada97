// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reference of the start-up figure (bench_suite, figure 4): a bare Qt 6 window with one
// label, started, shown and mapped the way zorvex-clock is, and nothing else.

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Bare Qt window"));
    label.setWindowTitle(QStringLiteral("Bare Qt window"));
    label.show();
    return QApplication::exec();
}
