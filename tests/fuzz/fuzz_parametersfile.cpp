// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters file loader on any file, and the saver on fields taken from the same bytes.
//
// Checked on every input:
//  - the loader queues exactly the non-empty lines of a plain reading of the file (lines split
//    at LF with a CR before it dropped), unchanged and in file order, with no read error;
//  - no queued line holds a line feed or is empty;
//  - four field values read from the input, clamped into their spin fields' ranges as the
//    window holds them, save to the four lines "g..", "i....", "q....", "m..31..31" that load
//    back unchanged.

#include "fuzzsupport.h"

#include "files/parametersfile.h"
#include "clock/coildrive.h"
#include "clock/mode.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString loadPath;
QString savePath;

int byteAt(const uint8_t *data, size_t size, size_t index)
{
    return index < size ? data[index] : 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zorvex::fuzz::installMessageHandler();
    static int argc = 1;
    static char name[] = "fuzz_parametersfile";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    loadPath = zorvex::fuzz::scratchDir().filePath(QStringLiteral("loaded.par"));
    savePath = zorvex::fuzz::scratchDir().filePath(QStringLiteral("saved.par"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zorvex;
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile out(loadPath);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(out.write(file) == file.size());
    }

    const ParametersLoad load = loadParametersFile(loadPath);
    FUZZ_CHECK(!load.readError);
    QStringList expected;
    for (const QByteArray &line : fuzz::splitFileLines(file))
        if (!line.isEmpty())
            expected.append(QString::fromLatin1(line));
    FUZZ_CHECK(load.lines == expected);
    for (const QString &line : load.lines) {
        FUZZ_CHECK(!line.isEmpty());
        FUZZ_CHECK(!line.contains(QLatin1Char('\n')));
    }

    // The saver, on field values as the spin fields hold them.
    ParametersFields fields;
    const int mode = byteAt(data, size, 0);
    fields.mode.autoStandby = mode & modebit::AST;
    fields.mode.wakeUpInRun = mode & modebit::WUR;
    fields.mode.noCoilDriveInSleep = mode & modebit::NCD;
    fields.mode.hourSound = mode & modebit::HourSound;
    fields.mode.soundMode = mode & modebit::SoundMode;
    fields.mode.zorvexTimeSync = mode & modebit::ZorvexTimeSync;
    fields.mode.dcf77Sync = mode & modebit::DCF77Sync;
    fields.mode.reInit = mode & modebit::ReInit;
    fields.standbyTime = (byteAt(data, size, 1) << 8 | byteAt(data, size, 2)) % (StandbyTimeMax + 1);
    fields.fromHour = byteAt(data, size, 3) % (SoundHourMax + 1);
    fields.toHour = byteAt(data, size, 4) % (SoundHourMax + 1);
    fields.runPulse = byteAt(data, size, 5) % (PulseWidthMax + 1);
    fields.sleepPulse = byteAt(data, size, 6) % (PulseWidthMax + 1);

    const QStringList lines = parametersFileLines(fields);
    FUZZ_CHECK(lines.size() == 4);
    static const QRegularExpression shapes[4] = {
        QRegularExpression(QStringLiteral("\\Ag[0-9a-f]{2}\\z")),
        QRegularExpression(QStringLiteral("\\Ai[0-9a-f]{4}\\z")),
        QRegularExpression(QStringLiteral("\\Aq[0-9]{4}\\z")),
        QRegularExpression(QStringLiteral("\\Am[0-9a-f]{2}31[0-9a-f]{2}31\\z")),
    };
    for (int i = 0; i < 4; ++i)
        FUZZ_CHECK(shapes[i].match(lines[i]).hasMatch());
    FUZZ_CHECK(lines[0] == BuildModeCommand(mode));
    FUZZ_CHECK(saveParametersFile(savePath, fields));
    const ParametersLoad back = loadParametersFile(savePath);
    FUZZ_CHECK(!back.readError);
    FUZZ_CHECK(back.lines == lines);
    return 0;
}
