// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatcher.h"
#include "framer.h"
#include "timesync.h"
#include "traffic.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zorvex {

class ClockPort;

// What a loss of the port says about the commands still queued, which the close drops: "1
// command was not sent", "14 commands were not sent"; empty for none.
QString unsentCommandsText(qsizetype count);

// The clock link: the command queue, the 200 ms poll tick that is the only writer to the
// port, the reply framing and dispatch, and the program-wide link state. It holds no widgets;
// the window mirrors what it reports (the queue, the link lamp, the pending count, the cursor).
class ClockLink : public QObject
{
    Q_OBJECT
public:
    enum class Cursor { Busy, Arrow };
    Q_ENUM(Cursor)

    // Who runs receive() on the port's receive event: the link itself, or its owner (the
    // window's ComPort1RxChar), which then passes the event on.
    enum class ReceiveEvent { Followed, ByOwner };

    // Follows the port's events: a receive event runs receive() (unless the owner takes it);
    // after an open LastCommand is emptied and the busy cursor asked for; before a close the
    // lamp turns red.
    explicit ClockLink(ClockPort *port, QObject *parent = nullptr,
                       ReceiveEvent receiveEvent = ReceiveEvent::Followed);

    ClockPort *port() const { return m_port; }
    ReplyDispatcher &dispatcher() { return m_dispatcher; }

    // The command queue, oldest first. Senders only ever append.
    const QStringList &commands() const { return m_commands; }
    void queueCommand(const QString &command);
    void queueCommands(const QStringList &commands);
    void clearQueue();

    // Link state.
    const QString &lastCommand() const { return m_lastCommand; }
    void setLastCommand(const QString &command) { m_lastCommand = command; }
    bool replyReceived() const { return m_replyReceived; }
    void setReplyReceived(bool received) { m_replyReceived = received; }
    bool initialRead() const { return m_initialRead; }
    void setInitialRead(bool initialRead) { m_initialRead = initialRead; }
    int alarmCount() const { return m_alarmCount; }
    void setAlarmCount(int count) { m_alarmCount = count; }
    const QString &rxBuffer() const { return m_framer.pending(); }

    // The link lamp's colour: true while the clock answers (green), false otherwise (red).
    bool answering() const { return m_answering; }
    void setAnswering(bool answering);

    // One poll tick (Timer1Timer): the link check, then one command written.
    void tick();

    // Commands carrying the computer's date or time ("Send Date" and "Send Time" with "Refresh
    // time" ticked). Each waits its turn in the queue like any other (the line shows the value
    // of the moment it was queued) and is built again for the moment it reaches the clock: the
    // tick that takes it may be moved by up to a second (see timesync.h). A time of another
    // local day than the clock's date (as last read, clockDateRead(), or written) brings the
    // computer's date right after it.
    void setComputerTime(std::shared_ptr<ComputerTime> computerTime);
    void queueComputerDate();
    void queueComputerTime();
    // The clock's date as a date reply ("D" or "B") showed it; the window's decoder reports it.
    void clockDateRead(QDate date);
    // The line time of a command of so many characters at the port's settings, in ms.
    void setLineTime(std::function<qint64(int characters)> lineTimeMs);
    // The interval to the next tick: 200 ms, or the moved tick's delay. Timer1 restarts with it
    // whenever it changes, so the 200 ms pace goes on from the moved tick.
    int tickInterval() const { return m_tickIntervalMs; }
    static constexpr int kTickMs = 200;

    // Every command written and every line received (the traffic monitor's ring).
    TrafficLog &traffic() { return m_traffic; }

    // "Set clock time on connect": at the end of the first read after each open, the
    // computer's date and time are queued as above.
    void setSetTimeOnConnect(bool on) { m_setTimeOnConnect = on; }
    bool setTimeOnConnect() const { return m_setTimeOnConnect; }
    // The end-of-read reply was decoded.
    void readEnded();

    // The receive event (ComPort1RxChar): reads count characters, frames them and decodes
    // every complete line waiting, oldest first, before it returns.
    void receive(int count);

    // Frames and dispatches characters as if the port had delivered them.
    void feed(QStringView received);

    // Reply lines put in the reply queue as they stand, without framing: each
    // line whose letter is a reply's sets ReplyReceived, and all are decoded, behind any
    // lines waiting, before it returns; linesDecoded() follows, as for a receive event.
    void receiveLines(const QStringList &lines);

    // Queues the refresh list (Refresh1Click) and asks for the busy cursor.
    void refresh();

    static const QStringList &rereadList();  // 14 commands
    static const QStringList &refreshList(); // 13 commands
    // The poll command that follows the command written last (an empty one counts as "0").
    static QString successor(const QString &lastCommand);

Q_SIGNALS:
    // The queue changed; the window shows it again.
    void queueChanged();
    // Status panel 4: the number of commands left after a tick took one, or empty.
    void pendingTextChanged(const QString &text);
    void answeringChanged(bool answering);
    void cursorRequested(zorvex::ClockLink::Cursor cursor);
    // A write of the tick failed; text is the port's error text.
    void writeFailed(const QString &text);
    // The tick wrote a command taken from the queue (not one of the poll cycle's), as written:
    // a date or time built for its arrival.
    void queuedCommandWritten(const QString &command);
    // Every line framed so far has been decoded: a receive event's lines, all of them. A field
    // that a burst of lines would rewrite many times over is shown once, here.
    void linesDecoded();

private:
    bool moveTickForComputerTime();
    void queueComputerSetting(ClockSetting setting);

    ClockPort *m_port;
    ReplyDispatcher m_dispatcher;
    ReplyFramer m_framer;
    QStringList m_replies; // the reply queue: lines framed but not yet decoded
    bool m_dispatching = false;
    QStringList m_commands;
    QString m_lastCommand;
    bool m_replyReceived = false;
    bool m_initialRead = true;
    int m_alarmCount = 0;
    bool m_answering = false;
    // Beside m_commands, line for line: what a command carrying the computer's clock sets.
    QList<ClockSetting> m_settings;
    std::shared_ptr<ComputerTime> m_computerTime;
    std::function<qint64(int)> m_lineTimeMs;
    int m_tickIntervalMs = kTickMs;
    bool m_tickMoved = false;
    bool m_replanned = false; // the moved tick was moved again: it writes whatever it finds
    qint64 m_clockDay = 0; // the clock's date last read or written, days since 1970-01-01
    bool m_clockDayKnown = false;
    bool m_setTimeOnConnect = false;
    bool m_firstReadPending = false;
    TrafficLog m_traffic;
};

} // namespace zorvex
