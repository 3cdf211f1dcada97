// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Numbers as the clock's commands and the window's fields write them, and the numbers of a reply
// that go into a spin field. Shared by the builders and decoders of every part of the clock.
namespace zorvex {

// C printf formatting, exactly as C formats it and never in the computer's regional format
// (Qt's asprintf differs from C in corner cases: it prints "%2.d" of 0 as " 0" where C prints
// two blanks). A result longer than 63 characters is cut there; the commands are far shorter.
QString cFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));

// C printf formatting of one int (the window's "%3d", "%4d" and "%.2d" fields).
QString printfNumber(const char *format, int value);

// Two lower-case hexadecimal digits: the bytes of most commands ("%.2x").
QString hexByte(int value);

// The hexadecimal field of a reply clamped to the range of the spin field it goes into;
// empty where the field does not read.
std::optional<int> hexInRange(QStringView line, int pos, int width, int min, int max);
// The same for a decimal field.
std::optional<int> decInRange(QStringView line, int pos, int width, int min, int max);

} // namespace zorvex
