// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarmfile.h"

#include "textfile.h"
#include "clock/identity.h"
#include "link/fields.h"

#include <QFile>
#include <QIODevice>
#include <QtGlobal>

namespace zorvex {

namespace {

constexpr int AlarmLineLength = 11;
// Enough of a line to classify it: any line longer than this is too long to be accepted, and
// one more byte lets a CR before the LF be told from a character of the line.
constexpr qsizetype KeptBytes = AlarmLineLength + 2;

} // namespace

int alarmFileRowCount(int alarmCount)
{
    return qBound(0, alarmCount, AlarmRowCount);
}

QStringList alarmFileLines(const AlarmValuesArray &rows, int alarmCount)
{
    QStringList lines;
    const int count = alarmFileRowCount(alarmCount);
    for (int r = 0; r < count; ++r)
        lines.append(BuildAlarmCommand(r, rows[r]));
    return lines;
}

bool saveAlarmFile(const QString &path, const AlarmValuesArray &rows, int alarmCount)
{
    return writeLinesAtomically(path, alarmFileLines(rows, alarmCount));
}

AlarmLineVerdict classifyAlarmLine(QStringView line, int alarmCount)
{
    const auto row = fields::dec(line, 2, 2);
    if (!row)
        return AlarmLineVerdict::ReadError;
    if (line.size() == AlarmLineLength && line.front() == u'k' && *row >= 0 && *row < alarmCount)
        return AlarmLineVerdict::Accept;
    return AlarmLineVerdict::Skip;
}

QStringList AlarmFileLoad::commands() const
{
    QStringList queued = accepted;
    if (!readError)
        queued.append(EndOfReadCommand.toString());
    return queued;
}

AlarmFileLoad readAlarmFile(QIODevice &device, int alarmCount)
{
    AlarmFileLoad load;
    QByteArray head; // the first KeptBytes bytes of the line being read
    bool lineOpen = false;

    // Classifies the line read so far; false when it ends the reading.
    auto endLine = [&]() {
        if (head.endsWith('\r') && head.size() <= KeptBytes - 1)
            head.chop(1); // the CR of a CR LF line end
        const QString line = QString::fromLatin1(head);
        head.clear();
        lineOpen = false;
        switch (classifyAlarmLine(line, alarmCount)) {
        case AlarmLineVerdict::Accept:
            load.accepted.append(line);
            return true;
        case AlarmLineVerdict::Skip:
            return true;
        case AlarmLineVerdict::ReadError:
            break;
        }
        load.readError = true;
        return false;
    };

    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = device.read(buffer, sizeof buffer);
        if (n < 0) {
            load.readError = true;
            return load;
        }
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                if (!endLine())
                    return load;
                continue;
            }
            lineOpen = true;
            if (head.size() < KeptBytes)
                head.append(c);
        }
    }
    if (lineOpen)
        endLine();
    return load;
}

AlarmFileLoad loadAlarmFile(const QString &path, int alarmCount)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        AlarmFileLoad load;
        load.readError = true;
        return load;
    }
    return readAlarmFile(file, alarmCount);
}

} // namespace zorvex
