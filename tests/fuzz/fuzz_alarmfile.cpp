// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm file loader on any file. The first byte of the input is the clock's alarm count
// (as a signed byte, so counts below 0 and above 40 come up too); the rest is the file.
//
// Checked on every input:
//  - the loader that reads a device and the one that opens a path give the same result;
//  - both agree with a plain reading of the file: lines split at LF with a CR before it
//    dropped, each line classified on its own, the first line whose characters 2-3 are no
//    number ending the load with a read error;
//  - every accepted line is 11 characters long, starts with "k", has a row below the alarm
//    count, and stands in the file as it is;
//  - what the window would queue is the accepted lines and "z0190" exactly when no read error.

#include "fuzzsupport.h"

#include "files/alarmfile.h"
#include "link/fields.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString filePath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zorvex::fuzz::installMessageHandler();
    static int argc = 1;
    static char name[] = "fuzz_alarmfile";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    filePath = zorvex::fuzz::scratchDir().filePath(QStringLiteral("alarms.alm"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zorvex;
    if (size == 0)
        return 0;
    const int alarmCount = int(int8_t(data[0]));
    const QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    // From a device.
    QByteArray copy = file;
    QBuffer buffer(&copy);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    const AlarmFileLoad fromDevice = readAlarmFile(buffer, alarmCount);

    // From a file on disk, as "Load Alarms" opens it.
    {
        QFile out(filePath);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(out.write(file) == file.size());
    }
    const AlarmFileLoad fromFile = loadAlarmFile(filePath, alarmCount);
    FUZZ_CHECK(fromFile.accepted == fromDevice.accepted);
    FUZZ_CHECK(fromFile.readError == fromDevice.readError);

    // The plain reading.
    QStringList accepted;
    bool readError = false;
    for (const QByteArray &bytes : fuzz::splitFileLines(file)) {
        const QString line = QString::fromLatin1(bytes);
        const std::optional<int> row = fields::dec(line, 2, 2);
        if (!row) {
            readError = true;
            break;
        }
        if (line.size() == 11 && line.startsWith(QLatin1Char('k')) && *row >= 0
            && *row < alarmCount)
            accepted.append(line);
    }
    FUZZ_CHECK(fromDevice.accepted == accepted);
    FUZZ_CHECK(fromDevice.readError == readError);

    for (const QString &line : fromDevice.accepted) {
        FUZZ_CHECK(line.size() == 11);
        FUZZ_CHECK(line.front() == QLatin1Char('k'));
        const std::optional<int> row = fields::dec(line, 2, 2);
        FUZZ_CHECK(row && *row >= 0 && *row < alarmCount && *row < 100);
        FUZZ_CHECK(file.contains(line.toLatin1()));
    }

    const QStringList queued = fromDevice.commands();
    FUZZ_CHECK(queued.size() == accepted.size() + (readError ? 0 : 1));
    FUZZ_CHECK(queued.mid(0, accepted.size()) == accepted);
    if (!readError)
        FUZZ_CHECK(queued.back() == QLatin1String("z0190"));
    return 0;
}
