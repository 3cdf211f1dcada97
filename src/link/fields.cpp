// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields.h"

#include <limits>

namespace zorvex::fields {

namespace {

// The characters of a field, fewer where the line ends inside it.
QStringView slice(QStringView line, int pos, int width)
{
    const qsizetype start = pos - 1;
    if (start < 0 || width <= 0 || start >= line.size())
        return {};
    // Cuts the width to what is left: in a line of 5 characters, position 4 with width 4 starts at
    // index 3 and gives 2 characters.
    return line.mid(start, qMin<qsizetype>(width, line.size() - start));
}

} // namespace

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

std::optional<int> hex(QStringView line, int pos, int width)
{
    const QStringView field = slice(line, pos, width);
    if (field.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : field) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
        // Tested after every digit, so the 64-bit value cannot overflow however wide the field is:
        // 7FFFFFFF passes, 80000000 fails.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(value);
}

std::optional<int> dec(QStringView line, int pos, int width)
{
    QStringView field = slice(line, pos, width);
    // Like the usual text-to-integer conversion, leading blanks are skipped.
    while (!field.isEmpty() && field.front() == u' ')
        field = field.mid(1);
    bool negative = false;
    // One sign at most, after the blanks: "--5" and "- 5" fail in the digit loop, and a sign alone
    // leaves an empty field, which fails below.
    if (!field.isEmpty() && (field.front() == u'-' || field.front() == u'+')) {
        negative = field.front() == u'-';
        field = field.mid(1);
    }
    if (field.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : field) {
        // A blank after the digits fails too: "5 " gives no value.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // The limit applies to the magnitude, before the sign: -2147483647 is the lowest result
        // and -2147483648 fails.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(negative ? -value : value);
}

QString text(QStringView line, int pos, int width)
{
    return slice(line, pos, width).toString();
}

} // namespace zorvex::fields
