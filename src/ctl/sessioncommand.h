// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ctloptions.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>

namespace zorvex::ctl {

class Session;

// What one command does over the port, in stages of its own, while its Session opens the port,
// ticks the link, counts the clock's silence and ends the run. The session calls these as the
// clock's replies come and the tick writes; a command ends the run with Session::finish().
class SessionCommand
{
public:
    explicit SessionCommand(Session &session)
        : m_session(session)
    {
    }
    virtual ~SessionCommand() = default;
    SessionCommand(const SessionCommand &) = delete;
    SessionCommand &operator=(const SessionCommand &) = delete;

    // Before the port opens: the command's own commands, which go out first as buttons
    // pressed right after the open. A file that cannot be read ends the run before the open,
    // with status and message.
    struct Prepared
    {
        QStringList commands;
        int status = ExitDone;
        QString message;

        static Prepared sending(const QStringList &commands) { return {commands, ExitDone, {}}; }
        static Prepared failing(int status, const QString &message) { return {{}, status, message}; }
    };
    virtual Prepared prepare() { return {}; }
    // The port is open and the own commands are queued.
    virtual void opened() {}

    // Every line received, before it is decoded.
    virtual void lineReceived(const QString &line) { Q_UNUSED(line); }
    // A reply decoded, its value in the session's state now.
    virtual void replyDecoded(QChar letter) { Q_UNUSED(letter); }
    // A row of the alarm table answered: by an 'L' reply (read) or a 'K' one (written).
    virtual void alarmRowAnswered(int row, bool read)
    {
        Q_UNUSED(row);
        Q_UNUSED(read);
    }
    // A reply that brought a value (one the decoder did not refuse), after the above.
    virtual void replyRead(QChar letter) { Q_UNUSED(letter); }
    // The tick wrote one of the command's own commands; last: the last of them.
    virtual void ownCommandWritten(const QString &command, bool last)
    {
        Q_UNUSED(command);
        Q_UNUSED(last);
    }
    // After every line and every tick: the command looks whether it can move on or end.
    virtual void progress() {}
    // The run ends with status: what the command prints then, and the status it ends with.
    virtual int finishing(int status) { return status; }

    // The timeout counts from every line received, not only from those that bring the
    // command on.
    virtual bool countsEveryLine() const { return false; }
    // An alarm row or the end of a read brings the command on.
    virtual bool waitsForRows() const { return false; }
    // Says on a terminal how far the first read has come.
    virtual bool showsReading() const { return false; }
    // Runs until interrupted, and an interrupt or a closed output is its normal end.
    virtual bool runsUntilInterrupted() const { return false; }
    // The tick rests: the last own command is out and its replies are awaited.
    virtual bool holdsTick() const { return false; }
    // The clock's silence is the command's normal end.
    virtual bool silenceIsTheEnd() const { return false; }

protected:
    Session &session() const { return m_session; }

private:
    Session &m_session;
};

// The command of the options, run by session (ports and the history commands run without one).
std::unique_ptr<SessionCommand> makeSessionCommand(Session &session, Command command);

} // namespace zorvex::ctl
