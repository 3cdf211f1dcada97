// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitorcommand.h"

#include "ctlsession.h"

#include "link/clocklink.h"
#include "link/traffic.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zorvex::ctl {

// Prints the link's traffic while it happens. The constructor sets an observer on the traffic log
// that passes each entry to print(), which writes and flushes it at once.
MonitorCommand::MonitorCommand(Session &session)
    : SessionCommand(session)
{
    session.link()->traffic().setObserver([this](const TrafficEntry &entry) { print(entry); });
}

MonitorCommand::~MonitorCommand()
{
    // The observer holds this, so it must go before the object does; a later entry would call into
    // a destroyed command.
    session().link()->traffic().setObserver({});
}

// One line as the traffic monitor's file holds it, or one JSON document.
void MonitorCommand::print(const TrafficEntry &entry)
{
    Session &se = session();
    // The link can still record entries after the session ended.
    if (se.done())
        return;
    QTextStream &out = se.out();
    if (se.options().json) {
        QJsonObject o;
        o[QLatin1String("time")] = localIso(entry.utcMs, Qt::ISODateWithMs);
        o[QLatin1String("utc_ms")] = entry.utcMs;
        o[QLatin1String("direction")] = entry.sent ? QStringLiteral("TX") : QStringLiteral("RX");
        o[QLatin1String("text")] = escapeTraffic(entry.bytes);
        o[QLatin1String("routine")] = entry.routine;
        out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
    } else {
        out << trafficLine(entry) << '\n';
    }
    out.flush();
    // Called after the flush, when a failed write can show; it ends the session itself.
    se.outputClosed();
}

} // namespace zorvex::ctl
