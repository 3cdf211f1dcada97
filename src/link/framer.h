#pragma once

#include <QString>
#include <QStringList>

namespace zorvex {

// Turns the characters the clock sends into reply lines. Lines end at a line feed; carriage
// returns are dropped wherever they stand. Every complete line waiting is taken out at once,
// oldest first. A line that is empty once its carriage returns are gone is dropped. When the
// buffer holds MaxPending characters without a line feed they are discarded, so a stream of
// garbage cannot grow memory without bound.
class ReplyFramer
{
public:
    static constexpr qsizetype MaxPending = 4096;

    // Appends received characters and returns the complete lines they finished, in order.
    QStringList feed(QStringView received);

    // Characters received but not yet forming a complete line.
    const QString &pending() const { return m_buffer; }

private:
    QString m_buffer;
};

// A line whose first character lies in 0x40 to 0x5F ("@" to "_") is a reply from the clock.
bool isReplyLine(QStringView line);

} // namespace zorvex
