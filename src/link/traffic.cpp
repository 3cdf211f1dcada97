// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "traffic.h"

#include "fields.h"

#include <QDateTime>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace zorvex {

// Turns the bytes on the clock's line into a bounded log and its entries into text. recordSent()
// notes a command and the reply letter it expects; recordReceived() joins port chunks in
// m_pending, splits them at line feeds and hands each line to recordLine(). Both paths end in
// record(), which numbers and stamps the entry, keeps it in the ring and tells the observer. The
// free functions hold no state: they format an entry for a file or a window row, and escaped text
// can be turned back into bytes.
QString escapeTraffic(QByteArrayView bytes)
{
    static const char digits[] = "0123456789abcdef";
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Unsigned first: where char is signed, a byte such as 0xE9 would be negative and break
        // both the range test and the digit index. Here it gives digits[14] and digits[9], so
        // "\xe9".
        const auto u = static_cast<unsigned char>(c);
        switch (u) {
        case '\r': text += QLatin1String("\\r"); continue;
        case '\n': text += QLatin1String("\\n"); continue;
        case '\t': text += QLatin1String("\\t"); continue;
        case '\\': text += QLatin1String("\\\\"); continue;
        default: break;
        }
        if (u < 0x20 || u > 0x7e) {
            text += QLatin1String("\\x");
            text += QLatin1Char(digits[u >> 4]);
            text += QLatin1Char(digits[u & 15]);
        } else {
            text += QLatin1Char(c);
        }
    }
    return text;
}

// A backslash that starts none of the known escapes, or is the last character, drops through to
// the final append and stays as it is.
QByteArray unescapeTraffic(QStringView text)
{
    QByteArray bytes;
    const auto hex = fields::hexDigit;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar n = text[i + 1];
            if (n == u'r' || n == u'n' || n == u't' || n == u'\\') {
                bytes += n == u'r' ? '\r' : n == u'n' ? '\n' : n == u't' ? '\t' : '\\';
                ++i;
                continue;
            }
            // Needs both digits inside the text: "\x7f" gives 7 * 16 + 15 = 127. The index then
            // moves by 3 and the loop adds the fourth step.
            if (n == u'x' && i + 3 < text.size() && hex(text[i + 2]) >= 0 && hex(text[i + 3]) >= 0) {
                bytes += char(hex(text[i + 2]) * 16 + hex(text[i + 3]));
                i += 3;
                continue;
            }
        }
        bytes += c.toLatin1();
    }
    return bytes;
}

QString trafficHex(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex(' '));
}

QString trafficTime(qint64 utcMs)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs);
    // Taken from the same QDateTime as the printed time, so the offset is the one in force at that
    // moment, summer time included. The sign is written apart from the size: -12600 s is 210
    // minutes, printed as "-03:30".
    const int offset = local.offsetFromUtc();
    // Whole minutes: ISO 8601 has no seconds in an offset (only zones' old local mean times had them).
    const int minutes = std::abs(offset) / 60;
    return local.toString(u"yyyy-MM-dd HH:mm:ss.zzz") + QLatin1Char(offset < 0 ? '-' : '+')
         + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

namespace {

QString withDirection(const QString &when, const TrafficEntry &entry)
{
    return when + (entry.sent ? QLatin1String(" TX ") : QLatin1String(" RX ")) + escapeTraffic(entry.bytes);
}

} // namespace

QString trafficLine(const TrafficEntry &entry)
{
    return withDirection(trafficTime(entry.utcMs), entry);
}

QString trafficRow(const TrafficEntry &entry)
{
    return withDirection(QDateTime::fromMSecsSinceEpoch(entry.utcMs).toString(u"HH:mm:ss.zzz"), entry);
}

QByteArray trafficFileText(const QList<TrafficEntry> &entries)
{
    QByteArray text;
    for (const TrafficEntry &entry : entries) {
        text += trafficLine(entry).toUtf8();
        text += '\n';
    }
    return text;
}

void TrafficLog::record(TrafficEntry entry)
{
    // Numbered before the capacity is looked at, so entries that are not kept count too. Kept
    // numbers have no gaps, which firstSequence() relies on: 10005 recorded and 10000 kept makes
    // the oldest number 5.
    entry.sequence = m_nextSequence++;
    entry.utcMs = m_utcMs ? m_utcMs() : QDateTime::currentMSecsSinceEpoch();
    // With no ring, the observer gets the local entry, whose reference ends with this call.
    if (m_capacity == 0) {
        if (m_observer)
            m_observer(entry);
        return;
    }
    m_entries.push_back(std::move(entry));
    // One removal is enough: setCapacity() has already trimmed the ring to the limit, and each
    // call adds a single entry.
    if (qsizetype(m_entries.size()) > m_capacity)
        m_entries.pop_front();
    if (m_observer)
        m_observer(m_entries.back());
}

void TrafficLog::setCapacity(qsizetype entries)
{
    // A negative limit must become 0, or the loop below would go on popping an empty deque.
    m_capacity = std::max<qsizetype>(entries, 0);
    while (qsizetype(m_entries.size()) > m_capacity)
        m_entries.pop_front();
}

// A command that is not routine, or is empty, sets the awaited letter to 0, so replies after it
// are not marked routine. For a routine command starting with 's' (0x73) the letter is 'S' (0x53).
void TrafficLog::recordSent(QByteArrayView command, bool routine)
{
    // Its reply begins with its first character minus 0x20.
    m_routineReply = routine && !command.isEmpty() ? char(command.front() & ~0x20) : 0;
    TrafficEntry entry;
    entry.sent = true;
    entry.routine = routine;
    entry.bytes = command.toByteArray();
    record(std::move(entry));
}

void TrafficLog::recordLine(QByteArray line, bool ended)
{
    TrafficEntry entry;
    if (ended) {
        // The ends as literals and the line taken whole, not copied: a line costs the log one
        // allocation, its own bytes.
        if (line.endsWith('\r')) {
            // Just one CR belongs to the line end; an earlier one stays in the bytes. A cut piece
            // never gets here, so a CR at its end is kept as data.
            line.chop(1);
            entry.lineEnd = QByteArrayLiteral("\r\n");
        } else {
            entry.lineEnd = QByteArrayLiteral("\n");
        }
    }
    entry.sent = false;
    // The letter is not cleared by a match: every line that starts with it counts as routine until
    // the next command or restartLine(). The test against 0 keeps a line starting with a NUL byte
    // from matching when no reply is awaited.
    entry.routine = m_routineReply != 0 && !line.isEmpty() && line.front() == m_routineReply;
    entry.bytes = std::move(line);
    record(std::move(entry));
}

void TrafficLog::restartLine()
{
    m_pending.clear();
    // Left set, this would make an empty first line after the restart pass for the end of the old
    // cut line.
    m_cut = false;
    m_routineReply = 0;
}

void TrafficLog::recordReceived(QByteArrayView bytes)
{
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', from);
        // Without a line feed the rest of the chunk goes to m_pending and waits for the next call;
        // a chunk with several line feeds takes one turn for each.
        const qsizetype end = lf < 0 ? bytes.size() : lf;
        m_pending += bytes.sliced(from, end - from);
        from = lf < 0 ? bytes.size() : lf + 1;
        // A loop, since one chunk can hold several pieces: 10000 bytes without a line feed record
        // two of 4096 and leave 1808 pending. A line of exactly 4096 bytes is recorded here too,
        // before its line feed is handled.
        while (m_pending.size() >= MaxLineBytes) {
            recordLine(m_pending.left(MaxLineBytes), false);
            m_pending.remove(0, MaxLineBytes);
            m_cut = true;
        }
        // After 4096 bytes and "\r\n", only the CR is pending, so the piece already recorded gets
        // "\r\n" as its lineEnd. If a command was recorded in between, or the ring is empty, that
        // end is dropped.
        if (lf >= 0) {
            // A line cut just before its end leaves nothing (or its CR) for the line feed: no
            // line of its own, since the clock sent none; the end goes with the last piece
            // (seen so by a view that takes the entry after this, as the monitor's does).
            if (!(m_cut && (m_pending.isEmpty() || m_pending == "\r")))
                recordLine(std::exchange(m_pending, {}), true);
            else if (!m_entries.empty() && !m_entries.back().sent && m_entries.back().sequence + 1 == m_nextSequence)
                m_entries.back().lineEnd = m_pending + '\n';
            // Needed where no line was recorded: a CR left over from a cut line would otherwise
            // begin the next one.
            m_pending.clear();
            m_cut = false;
        }
    }
}

} // namespace zorvex
