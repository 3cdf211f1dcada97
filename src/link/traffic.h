// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <deque>
#include <functional>

// The traffic on the clock's line, for the traffic monitor: every command written and every
// line received, with the moment, the direction and the bytes, the last MaxEntries of them in
// a ring. Recording costs one entry per tick and per line; nothing is formatted until asked.
namespace zorvex {

struct TrafficEntry
{
    quint64 sequence = 0; // counts every entry recorded, cleared ones included
    qint64 utcMs = 0;     // when it was written or received, ms since the epoch (UTC)
    bool sent = false;    // TX (a command written) or RX (a line received)
    // A command the poll cycle chose itself, or the reply to one (its letter is the command's
    // first character minus 0x20 and it came before the next write).
    bool routine = false;
    QByteArray bytes; // a command as written; a line without its line feed and final CR
    // What ended a received line: "\r\n", "\n", or nothing for a piece of a line cut at
    // TrafficLog::MaxLineBytes (its end goes with the piece that has it). Always empty for a
    // command, which goes out with no terminator.
    QByteArray lineEnd;
};

// Control characters, DEL, bytes above 0x7E and the backslash as escapes: \r, \n, \t, \\ and
// \xNN (DEL is \x7f); every other byte as its character. "\x7f00000000", "T09\r3015".
QString escapeTraffic(QByteArrayView bytes);
// The bytes back from escapeTraffic()'s text; an escape that is not one of its own stays as
// its characters.
QByteArray unescapeTraffic(QStringView text);
// The bytes as hex pairs, blank-separated: "73 30 39".
QString trafficHex(QByteArrayView bytes);
// A moment as the monitor's file gives it: the computer's local time with milliseconds and
// its offset from UTC, ISO 8601 with a blank for the T: "2026-10-25 02:30:00.123+02:00".
// The offset tells apart the hour that comes twice when summer time ends.
QString trafficTime(qint64 utcMs);
// One line of a saved monitor file and of zorvex-clock-ctl monitor, without its line break:
// "YYYY-MM-DD HH:MM:SS.mmm+hh:mm TX|RX text" (trafficTime(), the direction, escapeTraffic()).
QString trafficLine(const TrafficEntry &entry);
// A row of the monitor's window: the time of day alone, "HH:MM:SS.mmm TX|RX text".
QString trafficRow(const TrafficEntry &entry);
// The file: one trafficLine() per entry, each ended by a line feed, UTF-8.
QByteArray trafficFileText(const QList<TrafficEntry> &entries);

class TrafficLog
{
public:
    static constexpr qsizetype MaxEntries = 10000;
    // A received line that has gone on this long without a line feed is recorded as it
    // stands, and the rest follows as a line of its own.
    static constexpr qsizetype MaxLineBytes = 4096;

    // The clock the entries are stamped with (ms since the epoch, UTC); the system's unless set.
    void setClock(std::function<qint64()> utcMs) { m_utcMs = std::move(utcMs); }
    // Called with every entry recorded, after it is in the ring (a view that follows the log).
    void setObserver(std::function<void(const TrafficEntry &)> observer) { m_observer = std::move(observer); }
    // The most entries kept (MaxEntries unless set); 0 keeps none, for a program that only
    // observes the traffic or has no monitor (the full ring holds about a megabyte).
    void setCapacity(qsizetype entries);
    qsizetype capacity() const { return m_capacity; }

    // A command written; routine when the poll cycle chose it.
    void recordSent(QByteArrayView command, bool routine);
    // Bytes as the port delivered them: every line they complete is recorded.
    void recordReceived(QByteArrayView bytes);
    // Forgets received bytes not yet ended by a line feed, and which reply a routine command
    // awaits: the next byte received starts a new line (the port was opened again).
    void restartLine();

    qsizetype size() const { return qsizetype(m_entries.size()); }
    const TrafficEntry &at(qsizetype index) const { return m_entries[size_t(index)]; }
    // The sequence number of the oldest entry kept (the next one's when the ring is empty).
    quint64 firstSequence() const { return m_nextSequence - quint64(m_entries.size()); }
    quint64 nextSequence() const { return m_nextSequence; }
    // Forgets every entry (sequence numbers go on).
    void clear() { m_entries.clear(); }

private:
    void record(TrafficEntry entry);
    void recordLine(QByteArray line, bool ended);

    std::deque<TrafficEntry> m_entries;
    std::function<qint64()> m_utcMs;
    std::function<void(const TrafficEntry &)> m_observer;
    qsizetype m_capacity = MaxEntries;
    quint64 m_nextSequence = 0;
    QByteArray m_pending; // received bytes not yet ended by a line feed
    bool m_cut = false;   // the line in m_pending has had a piece of MaxLineBytes recorded
    char m_routineReply = 0; // the letter of the reply a routine command awaits, or 0
};

} // namespace zorvex
