// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clock/sensors.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTime>

#include <optional>

// How the commands print the clock's values: as JSON values, and for people.
namespace zorvex::ctl {

inline QJsonValue opt(const std::optional<int> &v) { return v ? QJsonValue(*v) : QJsonValue(); }
inline QJsonValue opt(const std::optional<bool> &v) { return v ? QJsonValue(*v) : QJsonValue(); }
inline QJsonValue opt(const std::optional<QString> &v) { return v ? QJsonValue(*v) : QJsonValue(); }
// A number the clock sends as digits (the weekday, in hexadecimal the RC5 address), as a number.
QJsonValue number(const std::optional<QString> &v, int base = 10);
// The four measurements under the names the manual page gives (info and measure).
QJsonObject measurementJson(const MeasurementReply &m);
// A JSON value for people: "-" for none, yes or no, the number, the text.
QString text(const QJsonValue &v);
// "YYYY-MM-DD HH:MM:SS", or "-" while either is unknown.
QString clockDateTimeText(const std::optional<QDate> &date, const std::optional<QTime> &time);

} // namespace zorvex::ctl
