// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "measurecommand.h"

#include "ctlformat.h"
#include "ctlsession.h"

#include "history/historyquery.h"

#include <QDateTime>
#include <QJsonDocument>

namespace zorvex::ctl {

bool MeasureCommand::countsEveryLine() const
{
    return session().options().follow;
}

bool MeasureCommand::waitsForRows() const
{
    return session().options().record;
}

bool MeasureCommand::runsUntilInterrupted() const
{
    return session().options().follow || session().options().record;
}

void MeasureCommand::replyDecoded(QChar letter)
{
    if (letter == u'\\' && m_stage == Stage::Measuring && session().model().measurement().light)
        print();
}

void MeasureCommand::progress()
{
    Session &se = session();
    // --record stores nothing before the first read has identified the clock.
    if (m_stage == Stage::Printed && !se.options().follow
        && (!se.recorder() || se.model().endOfReads() > 0))
        se.finish(ExitDone);
}

void MeasureCommand::print()
{
    Session &se = session();
    const Options &options = se.options();
    QTextStream &out = se.out();
    se.clearReading();
    const MeasurementReply &m = se.model().measurement();
    const QString now = localIso(QDateTime::currentMSecsSinceEpoch(), Qt::ISODate);
    if (options.json) {
        QJsonObject o = measurementJson(m);
        o[QLatin1String("time")] = now;
        out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
    } else if (options.csv) {
        // The one CSV dialect of every export (the history window's, history export): a CSV
        // reader can put their rows together. The time is the computer's with its offset.
        if (!m_csvHeader)
            out << history::kCsvHeader;
        m_csvHeader = true;
        const SensorSample sample{0, m.light, m.temperature, m.humidity, m.airPressure};
        out << history::csvLine(localIso(QDateTime::currentMSecsSinceEpoch(), Qt::ISODateWithMs),
                                sample);
    } else {
        out << now << "  light " << text(opt(m.light)) << "  temperature "
            << text(opt(m.temperature)) << "  humidity " << text(opt(m.humidity))
            << "  air pressure " << text(opt(m.airPressure)) << '\n';
    }
    out.flush();
    if (se.outputClosed())
        return;
    if (!options.follow)
        m_stage = Stage::Printed;
}

} // namespace zorvex::ctl
