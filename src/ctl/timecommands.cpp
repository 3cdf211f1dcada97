// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "timecommands.h"

#include "ctlformat.h"
#include "ctlsession.h"

#include "clock/identity.h"
#include "clock/numbers.h"
#include "link/clocklink.h"
#include "link/timesync.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>

namespace zorvex::ctl {

namespace {

// A wall-clock reading as milliseconds, counted as if it were UTC: the clock knows no zone.
qint64 wallMs(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

// The clock's date and time come in replies of their own, a tick apart: when the clock passed
// midnight between the two, the pair stands a day off (the old date with the new day's time,
// or the reverse). Within a minute of midnight, the pair is taken a day nearer to the moment
// expected.
qint64 readBackMs(QDate date, QTime time, qint64 expectedMs)
{
    const qint64 ms = wallMs(date, time);
    const int second = time.msecsSinceStartOfDay() / 1000;
    if (ms - expectedMs < -kMsPerLocalDay / 2 && second < 60)
        return ms + kMsPerLocalDay;
    if (ms - expectedMs > kMsPerLocalDay / 2 && second >= 86400 - 60)
        return ms - kMsPerLocalDay;
    return ms;
}

QString wallText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

void TimeGetCommand::progress()
{
    Session &se = session();
    if (!se.hasRead(u'D') || !se.hasRead(u'T'))
        return;
    const ClockModel &s = se.model();
    if (se.options().json) {
        QJsonObject o;
        o[QLatin1String("date")] = s.date().date->toString(Qt::ISODate);
        o[QLatin1String("weekday")] = number(s.date().weekday);
        o[QLatin1String("time")] = s.time().time->toString(QStringLiteral("HH:mm:ss"));
        se.out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
    } else {
        se.out() << clockDateTimeText(s.date().date, s.time().time) << '\n';
    }
    se.finish(ExitDone);
}

SessionCommand::Prepared TimeSetCommand::prepare()
{
    const QDateTime &set = session().options().setTime;
    const QDate date = set.date();
    return Prepared::sending({BuildDateCommand(date, weekdayDigit(date)), BuildTimeCommand(set.time())});
}

void TimeSetCommand::progress()
{
    Session &se = session();
    const Options &options = se.options();
    const ClockModel &s = se.model();
    switch (m_stage) {
    case Stage::Setting:
        if (se.ownCommandsWritten() && se.hasRead(u'T')) {
            // The answer to "s": the date and time read after it are the check.
            m_stage = Stage::ReadingBack;
            m_sinceSet.start();
            se.forget({u'D', u'T'});
        }
        return;
    case Stage::ReadingBack:
        break;
    }
    if (!se.hasRead(u'D') || !se.hasRead(u'T'))
        return;
    const qint64 expectedMs = wallMs(options.setTime.date(), options.setTime.time())
                              + m_sinceSet.elapsed();
    const qint64 clockMs = readBackMs(*s.date().date, *s.time().time, expectedMs);
    const qint64 off = clockMs - expectedMs;
    // More than 2 s away from what was set (and the time since) fails the check.
    const bool ok = off >= -2000 && off <= 2000;
    const QString reading = wallText(clockMs);
    if (options.json) {
        QJsonObject o;
        o[QLatin1String("set")] = options.setTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        o[QLatin1String("date")] = reading.left(10);
        o[QLatin1String("time")] = reading.mid(11);
        o[QLatin1String("ok")] = ok;
        se.out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
    } else {
        se.out() << reading << '\n';
    }
    if (ok)
        se.finish(ExitDone);
    else
        se.finish(ExitNoAnswer, QStringLiteral("the clock on %1 reads %2 after it was set to %3")
                                    .arg(se.portName(), reading,
                                         options.setTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

void TimeSyncCommand::opened()
{
    // As Send Date and Send Time with "Refresh time" ticked: each built for the moment it
    // reaches the clock, the tick that writes the time moved to just before a second.
    session().link()->queueComputerDate();
    session().link()->queueComputerTime();
}

void TimeSyncCommand::progress()
{
    Session &se = session();
    const ClockModel &s = se.model();
    switch (m_stage) {
    case Stage::Setting:
        if (se.ownCommandsWritten() && se.hasRead(u'T')) {
            // The answer to "s": the date and time read after it are the check.
            m_stage = Stage::ReadingBack;
            se.forget({u'D', u'T'});
        }
        return;
    case Stage::ReadingBack:
        break;
    }
    if (!se.hasRead(u'D') || !se.hasRead(u'T'))
        return;
    // The clock tells whole seconds: when its time line was decoded, the clock stood
    // between that second and the next, so the clock's time minus the computer's lies
    // in [offset, offset + 1000 ms) (later by the reply's own way down the line).
    const qint64 decodedMs = se.timeDecodedAtMs();
    const qint64 computerMs = decodedMs + se.computerTime().localOffsetMs(decodedMs);
    const qint64 clockMs = readBackMs(*s.date().date, *s.time().time, computerMs);
    const qint64 offset = clockMs - computerMs;
    const bool ok = offset > -2000 && offset < 1000;
    const QString reading = wallText(clockMs);
    QTextStream &out = se.out();
    if (se.options().json) {
        QJsonObject o;
        o[QLatin1String("date")] = reading.left(10);
        o[QLatin1String("time")] = reading.mid(11);
        o[QLatin1String("offset_min_ms")] = offset;
        o[QLatin1String("offset_max_ms")] = offset + 1000;
        o[QLatin1String("ok")] = ok;
        out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
    } else {
        out << reading << '\n'
            << QStringLiteral("clock minus computer: between %1 ms and %2 ms\n")
                   .arg(offset).arg(offset + 1000);
        // The verdict in words: the larger end of the same bound.
        if (ok)
            out << QStringLiteral("set; the clock is within %1 ms of the computer\n")
                       .arg(std::max(std::abs(offset), std::abs(offset + 1000)));
    }
    if (ok)
        se.finish(ExitDone);
    else
        se.finish(ExitNoAnswer, QStringLiteral("the clock on %1 reads %2 after it was set to the computer's time")
                                    .arg(se.portName(), reading));
}

} // namespace zorvex::ctl
