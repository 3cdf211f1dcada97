// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a screen reader and the keyboard need of the main window beyond what its panels build:
// an accessible name for every field a user reads or sets, the captions as the fields' Qt
// buddies, and the Tab key's order in reading order.

namespace zorvex {

class TForm1;

// Names the window's fields and sets each panel's tab order. Run when the window has built its
// panels and alarm rows; a window that builds the tabs after "Date - Time" after its first
// paint runs it for what it has first and again once whole (naming and ordering again what
// is named and in order already changes nothing). The alarm rows are named, and put in order,
// when their panel is first shown.
void describeForAssistiveTechnology(TForm1 &window);

} // namespace zorvex
