#include "framer.h"

namespace zorvex {

QStringList ReplyFramer::feed(QStringView received)
{
    QStringList lines;
    for (QChar c : received) {
        if (c == u'\n') {
            QString line = m_buffer;
            line.remove(u'\r');
            if (!line.isEmpty())
                lines.append(line);
            m_buffer.clear();
        } else {
            m_buffer.append(c);
            if (m_buffer.size() >= MaxPending)
                m_buffer.clear();
        }
    }
    return lines;
}

bool isReplyLine(QStringView line)
{
    return !line.isEmpty() && line.front().unicode() >= 0x40 && line.front().unicode() <= 0x5F;
}

} // namespace zorvex
