// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zorvex {

// The mouse cursor of the whole application: the hour-glass while a read of the clock runs,
// the arrow when it has ended. It is QGuiApplication's override cursor, set once and never
// stacked, so one arrow always ends any number of busy requests.
class AppCursor
{
public:
    static void setBusy();
    static void setArrow();
    static bool busy();
};

} // namespace zorvex
