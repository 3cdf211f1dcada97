// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "appcursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace zorvex {

void AppCursor::setBusy()
{
    // An override already in place is changed rather than stacked upon, so repeated calls add no
    // entries.
    const QCursor *current = QGuiApplication::overrideCursor();
    if (!current)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (current->shape() != Qt::WaitCursor)
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
}

void AppCursor::setArrow()
{
    // Whoever stacked an override cursor, the arrow ends them all.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

bool AppCursor::busy()
{
    const QCursor *current = QGuiApplication::overrideCursor();
    return current && current->shape() == Qt::WaitCursor;
}

} // namespace zorvex
