// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "paramscommands.h"

#include "ctlsession.h"

#include "files/parametersfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zorvex::ctl {

// Saves the clock's parameters to a file, or sends such a file to the clock, as two session
// commands. prepare() checks the file up front and, for a load, hands over the lines to send.
// progress() returns without effect until its condition holds, then prints text or JSON and
// finishes the session. A save waits for the re-read; a load waits for its stage to go from
// Sending through LastLineWritten to Answered.
SessionCommand::Prepared ParamsSaveCommand::prepare()
{
    const QString problem = fileProblem(session().options().args.value(0), false);
    if (!problem.isEmpty())
        return Prepared::failing(ExitFile, problem);
    return {};
}

void ParamsSaveCommand::progress()
{
    Session &se = session();
    // Saving earlier could write fields the clock has not answered yet.
    if (!se.rereadComplete())
        return;
    const QString file = se.options().args.value(0);
    const ParametersFields fields = parametersFields(se.model());
    if (!saveParametersFile(file, fields))
        return se.finish(ExitFile, QStringLiteral("%1: File save error").arg(file));
    if (se.options().json) {
        QJsonObject o;
        o[QLatin1String("file")] = file;
        o[QLatin1String("lines")] = QJsonArray::fromStringList(parametersFileLines(fields));
        se.out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
    } else {
        se.out() << QStringLiteral("parameters saved to %1\n").arg(file);
    }
    se.finish(ExitDone);
}

SessionCommand::Prepared ParamsLoadCommand::prepare()
{
    const QString file = session().options().args.value(0);
    const QString problem = fileProblem(file, true);
    if (!problem.isEmpty())
        return Prepared::failing(ExitFile, problem);
    const ParametersLoad load = loadParametersFile(file);
    if (load.readError)
        return Prepared::failing(ExitFile, QStringLiteral("%1: File read error").arg(file));
    // Without lines there is no last line to be written, so the stage would stay at Sending and
    // progress() would never finish.
    if (load.lines.isEmpty())
        return Prepared::failing(ExitFile, QStringLiteral("%1: no parameters in the file").arg(file));
    m_lines = load.lines;
    return Prepared::sending(load.lines);
}

void ParamsLoadCommand::ownCommandWritten(const QString &command, bool last)
{
    Q_UNUSED(command);
    if (last)
        m_stage = Stage::LastLineWritten; // the next reply answers the file's last line
}

void ParamsLoadCommand::replyRead(QChar letter)
{
    Q_UNUSED(letter);
    // Replies that come while lines are still going out do not count: with three lines, an answer
    // to the first finds the stage at Sending and leaves it there.
    if (m_stage == Stage::LastLineWritten)
        m_stage = Stage::Answered;
}

void ParamsLoadCommand::progress()
{
    if (m_stage != Stage::Answered)
        return;
    Session &se = session();
    const QString file = se.options().args.value(0);
    if (se.options().json) {
        QJsonObject o;
        o[QLatin1String("file")] = file;
        o[QLatin1String("lines")] = QJsonArray::fromStringList(m_lines);
        se.out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
    } else {
        se.out() << QStringLiteral("%1 parameter lines sent from %2\n").arg(m_lines.size()).arg(file);
    }
    se.finish(ExitDone);
}

} // namespace zorvex::ctl
