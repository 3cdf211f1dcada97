// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctlformat.h"

namespace zorvex::ctl {

// Turns clock values that may be unknown into JSON and into text for people, an unknown one
// becoming null in JSON and "-" in text.
QJsonValue number(const std::optional<QString> &v, int base)
{
    bool ok = false;
    const int n = v ? v->toInt(&ok, base) : 0;
    // Digits that do not parse give null, not 0: "1F" is 31 in base 16 but null in base 10.
    return ok ? QJsonValue(n) : QJsonValue();
}

QJsonObject measurementJson(const MeasurementReply &m)
{
    QJsonObject o;
    o[QLatin1String("light")] = opt(m.light);
    o[QLatin1String("temperature")] = opt(m.temperature);
    o[QLatin1String("humidity")] = opt(m.humidity);
    o[QLatin1String("pressure")] = opt(m.airPressure);
    return o;
}

QString text(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("-");
    if (v.isBool())
        return v.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    // toInteger() gives 0 for a fraction, so this suits whole numbers only.
    if (v.isDouble())
        return QString::number(v.toInteger());
    return v.toString();
}

QString clockDateTimeText(const std::optional<QDate> &date, const std::optional<QTime> &time)
{
    if (!date || !time)
        return QStringLiteral("-");
    return date->toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
        + time->toString(QStringLiteral("HH:mm:ss"));
}

} // namespace zorvex::ctl
