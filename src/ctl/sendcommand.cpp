// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sendcommand.h"

#include "ctlsession.h"

#include "link/traffic.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace zorvex::ctl {

SendCommand::SendCommand(Session &session)
    : SessionCommand(session)
{
    m_quiet.setSingleShot(true);
    // Ends the run as done even if some commands got no reply; finishing() then turns that into
    // ExitNoAnswer.
    QObject::connect(&m_quiet, &QTimer::timeout, &session, [&session] { session.finish(ExitDone); });
}

SessionCommand::Prepared SendCommand::prepare()
{
    Prepared prepared;
    for (const QString &a : session().options().args)
        prepared.commands.append(*unescapeCommand(a));
    return prepared;
}

void SendCommand::opened()
{
    // With a tick of 500 ms, the replies count as over after 1000 ms without a line.
    m_quiet.setInterval(2 * session().tickInterval());
}

void SendCommand::lineReceived(const QString &line)
{
    // A line that comes before the first command is written answers none of them, and last() needs
    // a non-empty list.
    if (m_sent.isEmpty())
        return;
    m_sent.last().second.append(line);
    // Each line restarts the wait. Nothing starts it before a first line comes after the last
    // command, so total silence there is left to the session's own timeout and silenceIsTheEnd().
    if (m_stage == Stage::Awaiting)
        m_quiet.start();
}

void SendCommand::ownCommandWritten(const QString &command, bool last)
{
    m_sent.append({command, {}});
    // After the last one the poll waits: its replies are the last lines that come.
    if (last)
        m_stage = Stage::Awaiting;
}

bool SendCommand::silenceIsTheEnd() const
{
    return m_stage == Stage::Awaiting
           && std::any_of(m_sent.cbegin(), m_sent.cend(),
                          [](const auto &sent) { return !sent.second.isEmpty(); });
}

int SendCommand::finishing(int status)
{
    // A timeout still pending must not call finish() again.
    m_quiet.stop();
    Session &se = session();
    QTextStream &out = se.out();
    const bool json = se.options().json;
    QJsonArray all;
    QStringList unanswered;
    for (const auto &[command, replies] : std::as_const(m_sent)) {
        if (json) {
            QJsonObject o;
            o[QLatin1String("command")] = command;
            o[QLatin1String("replies")] = QJsonArray::fromStringList(replies);
            all.append(o);
        } else {
            for (const QString &reply : replies)
                out << escapeTraffic(reply.toLatin1()) << '\n';
        }
        if (replies.isEmpty())
            unanswered.append(escapeTraffic(command.toLatin1()));
    }
    // Any other status still prints the replies gathered so far, unanswered commands with an empty
    // array.
    if (json && status != ExitPort && status != ExitUsage)
        out << QJsonDocument(QJsonObject{{QLatin1String("commands"), all}}).toJson(QJsonDocument::Compact)
            << '\n';
    // Only a normal end is downgraded: with two commands sent and one answered, the reply is
    // printed, the other command is named and the status is ExitNoAnswer.
    if (status == ExitDone && !unanswered.isEmpty()) {
        status = ExitNoAnswer;
        se.err() << "zorvex-clock-ctl: no reply on " << se.portName() << " to "
                 << unanswered.join(QStringLiteral(", ")) << '\n';
    }
    return status;
}

} // namespace zorvex::ctl
