// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarmscommands.h"

#include "ctlsession.h"

#include "clock/identity.h"
#include "files/alarmfile.h"
#include "link/clocklink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace zorvex::ctl {

// Moves alarm rows between a clock and an alarm file, as two session commands. Saving waits for
// the first read to end, writes the rows held in the session's model and finishes. Loading goes
// through the stages kept in m_stage: the file's lines are queued to the clock, the set of
// unanswered rows shrinks as replies come in, the rows are requested again, and the model is then
// compared with the file. progress() moves the stages on, while alarmRowAnswered() just records
// the rows seen, so a row has to be recorded before progress() can act on it.
SessionCommand::Prepared AlarmsSaveCommand::prepare()
{
    const QString problem = fileProblem(session().options().args.value(0), false);
    if (!problem.isEmpty())
        return Prepared::failing(ExitFile, problem);
    return {};
}

void AlarmsSaveCommand::progress()
{
    Session &se = session();
    if (!se.firstReadEnded())
        return;
    const ClockModel &s = se.model();
    const QString file = se.options().args.value(0);
    // The count is dereferenced unchecked, so this must stay behind the firstReadEnded() test.
    const int count = *s.ident().alarmCount;
    if (!saveAlarmFile(file, s.alarms(), count))
        return se.finish(ExitFile, QStringLiteral("%1: File save error").arg(file));
    const int rows = alarmFileRowCount(count);
    if (se.options().json) {
        QJsonObject o;
        o[QLatin1String("file")] = file;
        o[QLatin1String("alarm_count")] = count;
        o[QLatin1String("rows")] = rows;
        se.out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
    } else {
        se.out() << QStringLiteral("%1 alarm rows saved to %2\n").arg(rows).arg(file);
    }
    se.finish(ExitDone);
}

SessionCommand::Prepared AlarmsLoadCommand::prepare()
{
    const QString problem = fileProblem(session().options().args.value(0), true);
    if (!problem.isEmpty())
        return Prepared::failing(ExitFile, problem);
    return {};
}

// The stage decides which kind of reply counts: a row read during Loading leaves the set alone,
// and a late 'K' reply during ReadingBack does not mark its row as read.
void AlarmsLoadCommand::alarmRowAnswered(int row, bool read)
{
    if (m_stage == Stage::Loading && !read)
        m_unanswered.remove(row);
    else if (m_stage == Stage::ReadingBack && read)
        m_readBack[row] = true;
}

void AlarmsLoadCommand::progress()
{
    Session &se = session();
    // These are separate ifs, not a chain, so one call can pass several stages: a file without
    // rows in the table leaves m_unanswered empty and goes straight on to readBack().
    if (m_stage == Stage::FirstRead && se.firstReadEnded())
        load();
    if (m_stage == Stage::Loading && m_unanswered.isEmpty())
        readBack();
    if (m_stage == Stage::ReadingBack) {
        // The clock's count may exceed the table, so the wait is capped at the size of m_readBack.
        const int rows = std::min(*se.model().ident().alarmCount, AlarmRowCount);
        if (std::all_of(m_readBack.cbegin(), m_readBack.cbegin() + rows, [](bool r) { return r; }))
            compare();
    }
}

void AlarmsLoadCommand::load()
{
    Session &se = session();
    const QString file = se.options().args.value(0);
    const AlarmFileLoad loaded = loadAlarmFile(file, *se.model().ident().alarmCount);
    if (loaded.readError)
        return se.finish(ExitFile, QStringLiteral("%1: File read error").arg(file));
    m_loadedLines = loaded.accepted;
    // A row past the table's 40 is sent, but its reply is not looked for (nor is it read
    // back), as the panel leaves it out.
    for (const QString &line : std::as_const(m_loadedLines)) {
        const AlarmReply sent = DecodeAlarmReply(line);
        if (sent.inTable())
            m_unanswered.insert(*sent.row);
    }
    // The set is filled and the stage changed before the commands are queued, so that replies are
    // counted under Loading.
    m_stage = Stage::Loading;
    se.link()->queueCommands(loaded.commands());
}

void AlarmsLoadCommand::readBack()
{
    // Every row read back, as "Reread alarms" does.
    m_stage = Stage::ReadingBack;
    m_readBack.fill(false);
    session().link()->queueCommands(alarmReadCommands(*session().model().ident().alarmCount));
}

void AlarmsLoadCommand::compare()
{
    // Leaving ReadingBack first keeps a further progress() call from comparing and reporting
    // twice.
    m_stage = Stage::Compared;
    Session &se = session();
    const ClockModel &s = se.model();
    const QString file = se.options().args.value(0);
    QStringList differ;
    QJsonArray rows;
    for (const QString &line : std::as_const(m_loadedLines)) {
        const AlarmReply sent = DecodeAlarmReply(line);
        if (!sent.inTable())
            continue; // a row past the table's 40, which the panel leaves out too
        const int row = *sent.row;
        // The sent line is applied to an empty alarm to get a whole row to compare. A row beyond
        // the clock's count is not waited for, so one that did not come back counts as differing.
        if (!m_readBack[row] || sent.appliedTo({}) != s.alarms()[row]) {
            // Two digits for people, so row 7 is named "07"; the JSON array holds the number 7.
            const QString name = QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
            if (!differ.contains(name)) {
                differ.append(name);
                rows.append(row);
            }
        }
    }
    if (se.options().json) {
        QJsonObject o;
        o[QLatin1String("file")] = file;
        o[QLatin1String("rows")] = int(m_loadedLines.size());
        o[QLatin1String("differ")] = rows;
        se.out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
    } else if (differ.isEmpty()) {
        se.out() << QStringLiteral("%1 alarm rows loaded from %2 and read back\n")
                        .arg(m_loadedLines.size()).arg(file);
    }
    if (differ.isEmpty())
        se.finish(ExitDone);
    else
        se.finish(ExitNoAnswer, QStringLiteral("alarm rows on %1 that differ after the load: %2")
                                    .arg(se.portName(), differ.join(QStringLiteral(", "))));
}

} // namespace zorvex::ctl
