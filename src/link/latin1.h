// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace zorvex {

// Our plain 8-bit literals (commands, object names, the window's texts) as text, taken as
// Latin-1 like every byte the clock sends: each byte is the character of the same value.
inline QString str(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace zorvex
