// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Readers of the fixed-position fields of a reply line. Positions count from 1, the reply
// letter standing at position 1. A field that the line ends inside holds only the characters
// present; a field wholly beyond the end is empty and fails, as does any character that is
// not a digit of the field's base.
namespace zorvex::fields {

// The value of one hexadecimal digit (0-9, a-f in either case), -1 for any other character.
int hexDigit(QChar c);

// Unsigned hexadecimal, digits 0-9 and a-f in either case.
std::optional<int> hex(QStringView line, int pos, int width);

// Decimal: leading blanks, an optional sign, then digits.
std::optional<int> dec(QStringView line, int pos, int width = 2);

// The characters as they stand (fewer, or none, where the line ends earlier). Never fails.
QString text(QStringView line, int pos, int width);

// A byte in two's complement: values above 127 stand for value - 256.
constexpr int signedByte(int value) { return value > 127 ? value - 256 : value; }

} // namespace zorvex::fields
