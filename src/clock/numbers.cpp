// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers.h"

#include "link/fields.h"

#include <QtGlobal>
#include <cstdarg>
#include <cstdio>

namespace zorvex {

// Formats numbers for commands and fields through one C formatter, and reads reply fields clamped
// to a given range.
QString cFormat(const char *format, ...)
{
    char buffer[64];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the uncut text would have, or a negative value on failure; the
    // bound keeps the read inside the buffer and turns failure into an empty string.
    return QString::fromLatin1(buffer, qBound(0, n, int(sizeof buffer) - 1));
}

QString printfNumber(const char *format, int value)
{
    return cFormat(format, value);
}

QString hexByte(int value)
{
    // A negative value would print as eight digits, so callers convert it first.
    return cFormat("%.2x", unsigned(value));
}

std::optional<int> hexInRange(QStringView line, int pos, int width, int min, int max)
{
    if (const auto value = fields::hex(line, pos, width))
        return qBound(min, *value, max);
    return std::nullopt;
}

std::optional<int> decInRange(QStringView line, int pos, int width, int min, int max)
{
    if (const auto value = fields::dec(line, pos, width))
        return qBound(min, *value, max);
    return std::nullopt;
}

} // namespace zorvex
