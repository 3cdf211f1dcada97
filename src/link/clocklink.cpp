// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clocklink.h"

#include "clockport.h"
#include "latin1.h"

#include <QCoreApplication>

namespace zorvex {

QString unsentCommandsText(qsizetype count)
{
    if (count <= 0)
        return QString();
    // Two texts, not one with %n: zorvex-clock-ctl installs no translator and stays English.
    return count == 1 ? QCoreApplication::translate("zorvex::ClockLink", "1 command was not sent")
                      : QCoreApplication::translate("zorvex::ClockLink",
                                                    "%1 commands were not sent")
                            .arg(count);
}

ClockLink::ClockLink(ClockPort *port, QObject *parent, ReceiveEvent receiveEvent)
    : QObject(parent)
    , m_port(port)
{
    Q_ASSERT(port);
    if (receiveEvent == ReceiveEvent::Followed)
        connect(port, &ClockPort::rxChar, this, &ClockLink::receive);
    // Nothing received before the open counts after it: a line the close cut off would stand
    // in front of the first reply, and a reply from before would turn the lamp green and
    // bring the re-read before the clock has said anything.
    connect(port, &ClockPort::afterOpen, this, [this] {
        Q_EMIT cursorRequested(Cursor::Busy);
        m_lastCommand.clear();
        m_framer.clear();
        m_traffic.restartLine();
        m_replyReceived = false;
        m_firstReadPending = true;
    });
    // The lamp is red whenever the port opens, so the first reply after every open brings the
    // full re-read.
    connect(port, &ClockPort::beforeClose, this, [this] {
        setAnswering(false);
        m_tickMoved = false;
        m_replanned = false;
        m_clockDayKnown = false; // the next open may find another clock
        m_tickIntervalMs = kTickMs;
    });
    // 9600 baud, 8 data bits, no parity, one stop bit until told otherwise.
    m_lineTimeMs = [](int characters) { return lineTimeMs(PortSettings(), characters); };
}

void ClockLink::queueCommand(const QString &command)
{
    m_commands.append(command);
    m_settings.append(ClockSetting::None);
    Q_EMIT queueChanged();
}

void ClockLink::queueCommands(const QStringList &commands)
{
    if (commands.isEmpty())
        return;
    m_commands.append(commands);
    m_settings.append(QList<ClockSetting>(commands.size(), ClockSetting::None));
    Q_EMIT queueChanged();
}

void ClockLink::clearQueue()
{
    if (m_commands.isEmpty())
        return;
    m_commands.clear();
    m_settings.clear();
    Q_EMIT queueChanged();
}

void ClockLink::setAnswering(bool answering)
{
    if (m_answering == answering)
        return;
    m_answering = answering;
    Q_EMIT answeringChanged(answering);
}

void ClockLink::tick()
{
    if (!m_port->connected())
        return;
    if (moveTickForComputerTime())
        return;
    m_tickIntervalMs = kTickMs;

    // Has the clock answered since the last write?
    if (!m_replyReceived) {
        setAnswering(false);
        Q_EMIT cursorRequested(Cursor::Busy);
    } else if (!m_answering) {
        // Replies again after an open or a silence: read the whole clock once more.
        Q_EMIT cursorRequested(Cursor::Busy);
        queueCommands(rereadList());
        setAnswering(true);
    }

    ClockSetting setting = ClockSetting::None;
    qint64 arrivalMs = 0;
    bool routine = false; // chosen by the poll cycle, not taken from the queue
    if (!m_commands.isEmpty()) {
        m_lastCommand = m_commands.takeFirst();
        setting = m_settings.takeFirst();
        if (setting != ClockSetting::None && m_computerTime) {
            // Built for the moment its last character reaches the clock.
            arrivalMs = m_computerTime->utcNowMs() + m_lineTimeMs(int(m_lastCommand.size()));
            m_lastCommand = m_computerTime->command(setting, arrivalMs);
        }
        Q_EMIT queueChanged();
    } else {
        m_lastCommand = successor(m_lastCommand);
        routine = true;
    }

    Q_EMIT pendingTextChanged(m_commands.isEmpty() ? QString() : QString::number(m_commands.size()));

    // The command goes out exactly as queued; the clock needs no terminator.
    const QByteArray bytes = m_lastCommand.toLatin1();
    if (!bytes.isEmpty() && !m_port->writeStr(bytes)) {
        // The command is spent: it is not repeated, and the reply flag keeps its value.
        Q_EMIT writeFailed(m_port->errorText());
        return;
    }
    m_replyReceived = false;
    if (!bytes.isEmpty())
        m_traffic.recordSent(bytes, routine);
    if (!routine)
        Q_EMIT queuedCommandWritten(m_lastCommand);

    if (setting != ClockSetting::None && m_computerTime) {
        const qint64 written = setting == ClockSetting::Time ? nearestSecond(arrivalMs) : arrivalMs;
        const qint64 day = localDay(written, m_computerTime->localOffsetMs(written));
        const bool otherDay = m_clockDayKnown && day != m_clockDay;
        if (setting == ClockSetting::Date) {
            m_clockDay = day;
            m_clockDayKnown = true;
        } else if (otherDay) {
            // The clock's date is not the day of the second it now starts (midnight passed
            // since the date was read or written, or the clock's date is wrong): the date
            // follows at once.
            m_commands.prepend(m_computerTime->command(ClockSetting::Date, written));
            m_settings.prepend(ClockSetting::Date);
            Q_EMIT queueChanged();
        }
    }
}

bool ClockLink::moveTickForComputerTime()
{
    const bool movedTick = m_tickMoved;
    m_tickMoved = false;
    const bool replanned = m_replanned;
    m_replanned = false;
    if (m_commands.isEmpty() || m_settings.front() == ClockSetting::None || !m_computerTime)
        return false;
    const ClockSetting setting = m_settings.front();
    const qint64 now = m_computerTime->utcNowMs();
    const qint64 line = m_lineTimeMs(int(m_commands.front().size()));
    const TimedWrite plan = setting == ClockSetting::Time
                                ? planTimeWrite(now, line)
                                : planDateWrite(now, line, m_computerTime->localOffsetMs(now + line));
    // Written now when it arrives on a boundary (a time) or away from midnight (a date). The
    // moved tick looks again: one that fired late, or found the computer's clock stepped since
    // its plan, plans the write again, once; the second moved tick writes what it finds.
    const bool onTime = setting == ClockSetting::Time ? timeWriteOnTime(now, line) : plan.writeAtMs <= now;
    if (onTime || (movedTick && replanned))
        return false;
    const qint64 delay = plan.writeAtMs - now;
    if (delay <= 0)
        return false;
    m_replanned = movedTick;
    m_tickMoved = true;
    m_tickIntervalMs = int(delay);
    return true;
}

void ClockLink::setComputerTime(std::shared_ptr<ComputerTime> computerTime)
{
    m_computerTime = std::move(computerTime);
}

void ClockLink::setLineTime(std::function<qint64(int)> lineTimeMs)
{
    m_lineTimeMs = std::move(lineTimeMs);
}

void ClockLink::queueComputerSetting(ClockSetting setting)
{
    if (!m_computerTime)
        return;
    m_commands.append(m_computerTime->command(setting, m_computerTime->utcNowMs()));
    m_settings.append(setting);
    Q_EMIT queueChanged();
}

void ClockLink::queueComputerDate()
{
    queueComputerSetting(ClockSetting::Date);
}

void ClockLink::queueComputerTime()
{
    queueComputerSetting(ClockSetting::Time);
}

void ClockLink::clockDateRead(QDate date)
{
    if (!date.isValid())
        return;
    m_clockDay = QDate(1970, 1, 1).daysTo(date);
    m_clockDayKnown = true;
}

void ClockLink::readEnded()
{
    if (!m_firstReadPending)
        return;
    m_firstReadPending = false;
    if (m_setTimeOnConnect) {
        queueComputerDate();
        queueComputerTime();
    }
}

void ClockLink::receive(int count)
{
    const QByteArray bytes = count > 0 ? m_port->readStr(count) : QByteArray();
    m_traffic.recordReceived(bytes);
    // The clock talks in single bytes; Latin-1 keeps every byte value as one character.
    feed(QString::fromLatin1(bytes));
}

void ClockLink::feed(QStringView received)
{
    receiveLines(m_framer.feed(received));
}

void ClockLink::receiveLines(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (isReplyLine(line))
            m_replyReceived = true;
        m_replies.append(line);
    }
    // A decoder may cause more characters to be fed (the event loop is not re-entered here,
    // but a decoder could call feed()); lines it brings wait behind the ones framed earlier,
    // so replies are always decoded in arrival order.
    if (m_dispatching)
        return;
    if (m_replies.isEmpty())
        return;
    m_dispatching = true;
    while (!m_replies.isEmpty())
        m_dispatcher.dispatch(m_replies.takeFirst());
    m_dispatching = false;
    Q_EMIT linesDecoded();
}

void ClockLink::refresh()
{
    Q_EMIT cursorRequested(Cursor::Busy);
    queueCommands(refreshList());
}

// The full read of the clock, queued when replies come again: device text, version, alarm
// count, date, time, coil drive, mode, standby time, sound hours, relay, measurements,
// infrared relay on-time, sensor offsets, rotor state.
const QStringList &ClockLink::rereadList()
{
    static const QStringList list{
        str("p"), str("v"), str("o"), str("d"), str("t"), str("n"), str("h"),
        str("j"), str("r"), str("y"), str("|"), str("`8000"), str("\x7f" "00000000"), str("w80"),
    };
    return list;
}

// The menu's refresh: the same read without the infrared relay on-time.
const QStringList &ClockLink::refreshList()
{
    static const QStringList list{
        str("p"), str("v"), str("o"), str("d"), str("t"), str("n"), str("h"),
        str("j"), str("r"), str("y"), str("|"), str("\x7f" "00000000"), str("w80"),
    };
    return list;
}

// The poll cycle, keyed on the first character of the command written last. After the port
// opens it writes p, v, o once, then date, time, relay, coil drive, rotor state and
// measurements over and over.
QString ClockLink::successor(const QString &lastCommand)
{
    static const QString p = str("p"), v = str("v"), o = str("o"), d = str("d"), t = str("t"),
                         y = str("y"), n = str("n"), w80 = str("w80"), bar = str("|");
    const char16_t first = lastCommand.isEmpty() ? u'0' : lastCommand.front().unicode();
    switch (first) {
    case u'0': return p;
    case u'p': return v;
    case u'v': return o;
    case u'o': return d;
    case u'd': return t;
    case u't': return y;
    case u'y': return n;
    case u'n': return w80;
    case u'w': return bar;
    default: return d; // the vertical bar and every letter not named above
    }
}

} // namespace zorvex
