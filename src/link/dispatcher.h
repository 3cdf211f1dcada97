// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <functional>

namespace zorvex {

// Hands every reply line to the decoder registered for its first character. Each clock
// function registers its own letters; a line whose letter has no decoder is dropped.
class ReplyDispatcher
{
public:
    using Decoder = std::function<void(const QString &line)>;

    // Registers (or replaces) the decoder of a reply letter, "@" to "_".
    void registerDecoder(QChar letter, Decoder decoder);

    // Decodes one line; returns false when no decoder took it.
    bool dispatch(const QString &line) const;

private:
    std::array<Decoder, 32> m_decoders; // indexed by letter - 0x40
};

} // namespace zorvex
