// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The limits a field of the window shares with the commands and replies of the clock: the
// range a spin or hex field keeps its value in, the most characters it takes, and the tag by
// which a shared handler tells a button apart. Each is defined once, beside the builders and
// decoders of its part of the clock; the window builds the field from it and the decoders
// clamp into the same range.
namespace zorvex {

struct FieldLimits
{
    const char *name = ""; // the field's object name (an alarm row's: the part after "AlmNN")
    int min = 0;           // range of a spin or hex field
    int max = 0;
    int maxLength = 0;     // characters at most; 0 for any number
    int tag = 0;           // a button's tag
};

} // namespace zorvex
