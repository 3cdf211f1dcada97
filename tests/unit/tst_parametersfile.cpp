// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/parametersfile.h"
#include "files/textfile.h"
#include "filesizelimit.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvex;

namespace {

// The fields of the worked example: five boxes, 300 s, 7 to 22, pulse widths 40 and 12.
ParametersFields exampleFields()
{
    ParametersFields fields;
    // The expected first line, gcb, is hex cb or binary 11001011: five bits for the five flags set
    // here. The other three must therefore be false in a new ParametersFields.
    fields.mode.autoStandby = true;
    fields.mode.wakeUpInRun = true;
    fields.mode.hourSound = true;
    fields.mode.reInit = true;
    fields.mode.dcf77Sync = true;
    fields.standbyTime = 300;
    fields.fromHour = 7;
    fields.toHour = 22;
    fields.runPulse = 40;
    fields.sleepPulse = 12;
    return fields;
}

// The file form of exampleFields(). The standby time is four hex digits (300 is 012c), the hours
// are two decimal digits each, and the pulse widths 40 and 12 appear as hex 28 and 0c. With CR LF
// after each line, the last one included, that makes 30 bytes, a size the disk-full test counts
// on.
const QByteArray ExampleBytes = "gcb\r\ni012c\r\nq0722\r\nm28310c31\r\n";

} // namespace

// Saves and loads parameter files in a fresh temporary directory for each test. Qt Test calls
// init() before each test function and again before each data row, so no row sees files left by
// another.
class TestParametersFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void saveWritesTheFourLines();
    void firstLineIsTheSendModeCommand();
    void saveReplacesAnExistingFile();
    void saveAndLoadRoundTrip();
    void load_data();
    void load();
    void loadMissingFileIsAReadError();
    void loadDirectoryIsAReadError();
    void linesBeforeAFailureStay();
    void binaryFileLoadsEveryByte();
    void tenMegabyteFileLoads();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void readOnlyDirectory_data();
    void readOnlyDirectory();

private:
    // Replacing the pointer in init() destroys the previous QTemporaryDir, which deletes its
    // directory and everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only builds the name and creates nothing, so it also serves for files that must not exist.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestParametersFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestParametersFile::saveWritesTheFourLines()
{
    const QString fileName = path(QStringLiteral("example.par"));
    QVERIFY(saveParametersFile(fileName, exampleFields()));
    QCOMPARE(contents(fileName), ExampleBytes);
}

void TestParametersFile::firstLineIsTheSendModeCommand()
{
    const ParametersFields fields = exampleFields();
    // Compared with the command builder and not with a literal, so a change to the mode command
    // that does not reach the file shows up here.
    QCOMPARE(parametersFileLines(fields).first(), BuildModeCommand(modeByte(fields.mode)));
    ParametersFields all;
    // All eight flags set give binary 11111111, which is ff. A flag added to the mode later would
    // not be set by this list.
    all.mode = {true, true, true, true, true, true, true, true};
    QCOMPARE(parametersFileLines(all).first(), QStringLiteral("gff"));
}

void TestParametersFile::saveReplacesAnExistingFile()
{
    const QString fileName = path(QStringLiteral("old.par"));
    // 5013 bytes, far more than the 30 that replace them. If the save wrote over the start without
    // cutting the file, the old tail would show in the comparison.
    QVERIFY(writeBytes(fileName, QByteArray(5000, 'x') + "\r\nlast line\r\n"));
    QVERIFY(saveParametersFile(fileName, exampleFields()));
    QCOMPARE(contents(fileName), ExampleBytes);
}

void TestParametersFile::saveAndLoadRoundTrip()
{
    const QString fileName = path(QStringLiteral("round.par"));
    QVERIFY(saveParametersFile(fileName, exampleFields()));
    const ParametersLoad load = loadParametersFile(fileName);
    QVERIFY(!load.readError);
    // Four entries and no fifth: the CR LF after the last line does not start another, empty line.
    QCOMPARE(load.lines, (QStringList{"gcb", "i012c", "q0722", "m28310c31"}));
}

void TestParametersFile::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty lines skipped")
        << QByteArray("g41\r\n\r\n\r\ni012c\r\n\nq0722\r\n") << QStringList{"g41", "i012c", "q0722"};
    QTest::newRow("LF alone ends a line") << QByteArray("g41\ni012c\n") << QStringList{"g41", "i012c"};
    QTest::newRow("last line without line end") << QByteArray("g41\r\nm28310c31")
                                                << QStringList{"g41", "m28310c31"};
    // A CR belongs to the line end only when the LF follows directly; the first CR here is data
    // and must stay.
    QTest::newRow("a CR inside a line stays") << QByteArray("g4\r1\r\n") << QStringList{"g4\r1"};
    // Only a line with no characters at all is skipped. A single blank counts as content, and
    // nothing is trimmed.
    QTest::newRow("blanks are not empty, kept as they stand")
        << QByteArray("  g41 \r\n \r\n") << QStringList{"  g41 ", " "};
    // The loader does not check the command letters: k and z lines, which the save in these tests
    // does not write, come back like the others.
    QTest::newRow("an alarm file queues all its lines")
        << QByteArray("k0003070001\r\nk0180123003\r\nz0190\r\n")
        << QStringList{"k0003070001", "k0180123003", "z0190"};
    QTest::newRow("any letter and length") << QByteArray("hello world\r\nx\r\n")
                                           << QStringList{"hello world", "x"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r\n") << QStringList{};
}

void TestParametersFile::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const QString fileName = path(QStringLiteral("load.par"));
    QVERIFY(writeBytes(fileName, bytes));
    const ParametersLoad load = loadParametersFile(fileName);
    // Holds for the empty file too, so an empty list by itself is no sign of a failed load;
    // callers have to look at readError.
    QVERIFY(!load.readError);
    QCOMPARE(load.lines, lines);
}

void TestParametersFile::loadMissingFileIsAReadError()
{
    const ParametersLoad load = loadParametersFile(path(QStringLiteral("missing.par")));
    QVERIFY(load.readError);
    QVERIFY(load.lines.isEmpty());
}

void TestParametersFile::loadDirectoryIsAReadError()
{
    // The name exists but cannot be read as a file, so a check for existence alone would not catch
    // this case.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.par")));
    const ParametersLoad load = loadParametersFile(path(QStringLiteral("folder.par")));
    QVERIFY(load.readError);
    QVERIFY(load.lines.isEmpty());
}

// A line too long for any command ends the load as a read error; what came before stays.
void TestParametersFile::linesBeforeAFailureStay()
{
    const QString fileName = path(QStringLiteral("long.par"));
    // The short line after the long one must not come back: the load stops at the failure and does
    // not skip ahead to the next line.
    QVERIFY(writeBytes(fileName, "g41\r\ni012c\r\n" + QByteArray(MaxLineLength + 10, 'a')
                                     + "\r\nq0722\r\n"));
    const ParametersLoad load = loadParametersFile(fileName);
    QVERIFY(load.readError);
    QCOMPARE(load.lines, (QStringList{"g41", "i012c"}));
}

// Every byte but the line ends comes back as the character of the same code.
void TestParametersFile::binaryFileLoadsEveryByte()
{
    QByteArray line;
    for (int b = 0; b < 256; ++b) {
        // Leaves 254 of the 256 codes. Code 0 is among them, so the loader may not treat the line
        // as a zero-terminated string.
        if (b != '\n' && b != '\r')
            line += char(b);
    }
    const QString fileName = path(QStringLiteral("binary.par"));
    // The LF stands between the two copies only, so the second one also covers a last line without
    // a line end.
    QVERIFY(writeBytes(fileName, line + '\n' + line));
    const ParametersLoad load = loadParametersFile(fileName);
    QVERIFY(!load.readError);
    QCOMPARE(load.lines.size(), 2);
    QCOMPARE(load.lines.at(0), QString::fromLatin1(line));
    // The way back to bytes is checked as well; a character outside Latin-1 could not return to
    // its old byte.
    QCOMPARE(load.lines.at(1).toLatin1(), line);
}

void TestParametersFile::tenMegabyteFileLoads()
{
    QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(77);
    // The generator fills whole 32-bit values. The size divides by 4 without rest, so no byte of
    // the uninitialized array is left unset.
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    const QString fileName = path(QStringLiteral("random.par"));
    QVERIFY(writeBytes(fileName, bytes));

    const ParametersLoad load = loadParametersFile(fileName);
    QVERIFY(!load.readError);
    // Each non-empty line is in the list, in order: joining them gives back the file without
    // its line ends.
    qsizetype characters = 0;
    for (const QString &line : load.lines)
        characters += line.size();
    // Each LF is taken off once, and a CR once more where an LF follows it; other CRs count as
    // characters. For example, "g4\r1\r\n" has 6 bytes, less 1 and less 1, which leaves the 4
    // characters of "g4\r1".
    QCOMPARE(characters, bytes.size() - bytes.count('\n') - bytes.count("\r\n"));
    QVERIFY(!load.lines.isEmpty());
}

void TestParametersFile::failedSaveKeepsTheOldFile_data()
{
    // Selects the branch in the test. A value it does not know runs the missing directory case, so
    // a new row needs a branch of its own.
    QTest::addColumn<QString>("how");
    QTest::newRow("a directory in the file's place") << "directory";
    QTest::newRow("missing directory") << "missing";
    QTest::newRow("disk full halfway") << "full";
}

void TestParametersFile::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, how);
    const QByteArray old = "g00\r\ni0000\r\n";
    if (how == QLatin1String("directory")) {
        const QString fileName = path(QStringLiteral("taken.par"));
        QVERIFY(QDir().mkdir(fileName));
        // The file inside shows whether the failed save touched the directory's contents.
        QVERIFY(writeBytes(fileName + QStringLiteral("/inside"), old));
        QVERIFY(!saveParametersFile(fileName, exampleFields()));
        QVERIFY(QFileInfo(fileName).isDir());
        QCOMPARE(contents(fileName + QStringLiteral("/inside")), old);
        // No half-written temporary file is left behind.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    } else if (how == QLatin1String("full")) {
        // The new file gets 16 of its 30 bytes before the disk is full.
        const QString fileName = path(QStringLiteral("full.par"));
        // Written before the limit is set. Its 12 bytes would fit under the limit, the 30 new ones
        // do not.
        QVERIFY(writeBytes(fileName, old));
        bool saved = true;
        bool limited = false;
        {
            // The limit covers the save alone. The results are carried out of the block and
            // checked afterwards, so that the checks and the second save run without it.
            FileSizeLimit limit(16);
            limited = limit.ok();
            saved = saveParametersFile(fileName, exampleFields());
        }
        // Checked first: if the limit could not be set, the result of the save would say nothing
        // about a full disk.
        QVERIFY(limited);
        QVERIFY(!saved);
        QCOMPARE(contents(fileName), old);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("full.par")});
        // With room again the same save goes through.
        QVERIFY(saveParametersFile(fileName, exampleFields()));
        QCOMPARE(contents(fileName), ExampleBytes);
    } else {
        // The save does not create missing directories.
        QVERIFY(!saveParametersFile(path(QStringLiteral("nowhere/x.par")), exampleFields()));
    }
}

void TestParametersFile::readOnlyDirectory_data()
{
    QTest::addColumn<QString>("before"); // the file before the save: "writable", "read-only", "none"
    QTest::addColumn<bool>("saved");
    QTest::newRow("the file may be written: written in place") << "writable" << true;
    QTest::newRow("no file, and none can be made") << "none" << false;
    QTest::newRow("the file may not be written either") << "read-only" << false;
}

// In a directory that may not be written, a file that may be is written in place: it holds the
// four lines and nothing of its longer old text. Without such a file the save fails.
void TestParametersFile::readOnlyDirectory()
{
    QFETCH(QString, before);
    QFETCH(bool, saved);
    // 100 bytes against 30 new ones: writing in place without cutting the file would leave 70 old
    // bytes at the end.
    const QByteArray old = QByteArray("g00\r\n").repeated(20);
    const QString dir = path(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(dir));
    const QString fileName = dir + QStringLiteral("/settings.par");
    if (before != QLatin1String("none")) {
        // The file and its permissions have to be in place before the directory is locked, since
        // no file can be made in it afterwards.
        QVERIFY(writeBytes(fileName, old));
        // QFile::Permissions has one hex digit each for owner, user, group and others, with 4 for
        // read and 2 for write. These are not octal Unix modes.
        QVERIFY(QFile::setPermissions(fileName, before == QLatin1String("writable")
                                                    ? QFile::Permissions(0x6666)
                                                    : QFile::Permissions(0x4444)));
    }
    // Starts as the opposite of what is expected, so the comparison cannot pass unless the save
    // has set it.
    bool result = !saved;
    {
        const ReadOnlyDirectory locked(dir);
        if (!locked.skipReason().isEmpty())
            QSKIP(qPrintable(locked.skipReason()));
        result = saveParametersFile(fileName, exampleFields());
    }
    QCOMPARE(result, saved);
    // Three outcomes: the new text after a save, the old text unchanged after a failed one, and
    // the marker contents() gives where there is no file.
    QCOMPARE(contents(fileName), saved                            ? ExampleBytes
                                 : before == QLatin1String("none") ? QByteArray("<unreadable>")
                                                                   : old);
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden),
             before == QLatin1String("none") ? QStringList() : QStringList{"settings.par"});
}

QTEST_GUILESS_MAIN(TestParametersFile)
#include "tst_parametersfile.moc"
