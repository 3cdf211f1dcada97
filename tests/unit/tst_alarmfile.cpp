// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Alarm files: what a save writes (and that a failed save keeps the old file), and which lines
// a load queues for the clock.

#include "files/alarmfile.h"
#include "filesizelimit.h"
#include "unprivileged.h"

#include "clock/alarms.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace zorvex;

// Checks alarm files from both sides: the lines a table of alarms is saved as, and the verdicts,
// accepted lines and commands that come out of reading them back. Helpers build file content in
// the eleven-character line form, and the tests write it into a temporary directory that is made
// anew before each run of a test function. The round trip joins the two sides by saving a table,
// loading it and decoding the lines as if the clock had echoed them. The tests of failing saves
// hold a restriction on the process or a directory for an inner block only, then look at what is
// left on disk. The last test watches the peak memory of the whole process, so what the test
// itself allocates matters there.
Q_DECLARE_METATYPE(zorvex::AlarmLineVerdict)

namespace {

// Makes one well-formed line of eleven characters for each row from first to last, both included.
// The two closing digits are the row's last digit plus 10, so row 5 gives k0581073015 and row 19
// gives k1981073019. Rows must stay within 0 to 99, or the length is no longer eleven.
QStringList kLines(int first, int last)
{
    QStringList lines;
    for (int r = first; r <= last; ++r)
        lines << u'k' + QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0')) + QStringLiteral("810730")
                + QString::number(r % 10 + 10);
    return lines;
}

// Puts end after the last line too, so forty lines joined with CR LF make 40 * 13 = 520 bytes.
// Content with an unended last line has to be written out by hand.
QByteArray joined(const QStringList &lines, const char *end)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + end;
    return bytes;
}

// The figure is the process's high-water mark, which does not fall when memory is freed. A
// difference of two calls therefore shows only growth beyond the earlier peak.
long maxResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

class TestAlarmFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void rowCount_data();
    void rowCount();
    void savedLines();
    void classifyLine_data();
    void classifyLine();
    void load_data();
    void load();
    void loadMissingOrDirectory();
    void roundTrip();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void failedWriteKeepsOldFile();
    void readOnlyDirectory_data();
    void readOnlyDirectory();
    void hugeFiles_data();
    void hugeFiles();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

// QtTest calls this before each test function and again before each of its data rows, so no row
// sees files that an earlier one left. Assigning the new directory destroys the previous one and
// its content.
void TestAlarmFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The count the clock reports is held within 0 and the forty rows of the table: 99 becomes 40 and
// -3 becomes 0.
void TestAlarmFile::rowCount_data()
{
    QTest::addColumn<int>("alarmCount");
    QTest::addColumn<int>("rows");
    QTest::newRow("20 alarms") << 20 << 20;
    QTest::newRow("40 alarms") << 40 << 40;
    QTest::newRow("41 alarms, table has 40 rows") << 41 << 40;
    QTest::newRow("99 alarms") << 99 << 40;
    QTest::newRow("not identified") << 0 << 0;
    QTest::newRow("negative") << -3 << 0;
}

void TestAlarmFile::rowCount()
{
    QFETCH(int, alarmCount);
    QFETCH(int, rows);
    QCOMPARE(alarmFileRowCount(alarmCount), rows);
    // The lines must follow the same limit, or a count of 41 would read past the end of the array.
    QCOMPARE(alarmFileLines(AlarmValuesArray{}, alarmCount).size(), rows);
}

void TestAlarmFile::savedLines()
{
    AlarmValuesArray rows{};
    // A different minute in each row makes every line distinguishable, so a line in the wrong
    // place shows up.
    for (int r = 0; r < AlarmRowCount; ++r)
        rows[r].minute = r;
    const QStringList lines = alarmFileLines(rows, 20);
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines.first(), QStringLiteral("k0000000000"));
    // Row 19 reads as k, row 19, then the fields 00, 00, 19 and 00. The minute is the third of
    // these and is written in decimal, as the row number is.
    QCOMPARE(lines.last(), QStringLiteral("k1900001900"));

    QVERIFY(saveAlarmFile(path("a.alm"), rows, 99));
    const QByteArray bytes = contents(path("a.alm"));
    QCOMPARE(bytes.count("\r\n"), 40);
    QVERIFY(bytes.startsWith("k0000000000\r\nk0100000100\r\n"));
    QVERIFY(bytes.endsWith("k3900003900\r\n"));
    // Each line is eleven characters and CR LF, thirteen bytes, so the size leaves no room for a
    // header or a trailer.
    QCOMPARE(bytes.size(), 40 * 13);
}

// The row number decides first. Where the characters after the first letter give no number, the
// verdict is ReadError, whatever else is wrong with the line. With a number there, a wrong letter,
// a wrong length or a row outside 0 to alarmCount - 1 gives Skip. The fields behind the row do not
// count, which is why k05zzzzzzzz is accepted.
void TestAlarmFile::classifyLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("alarmCount");
    QTest::addColumn<AlarmLineVerdict>("verdict");
    using V = AlarmLineVerdict;
    QTest::newRow("alarm line") << "k059f073013" << 20 << V::Accept;
    QTest::newRow("row 19 of 20") << "k19ff32158a" << 20 << V::Accept;
    QTest::newRow("row 20 of 20") << "k20ff32158a" << 20 << V::Skip;
    QTest::newRow("row 20 of 21") << "k20ff32158a" << 21 << V::Accept;
    QTest::newRow("fields not examined") << "k05zzzzzzzz" << 20 << V::Accept;
    QTest::newRow("upper-case K") << "K059f073013" << 20 << V::Skip;
    QTest::newRow("trailing blank") << "k059f073013 " << 20 << V::Skip;
    QTest::newRow("too short") << "k059f07301" << 20 << V::Skip;
    // The two characters "-1" do parse as a number, so this is a row out of range and not a read
    // error.
    QTest::newRow("negative row") << "k-19f073013" << 20 << V::Skip;
    QTest::newRow("other command") << "g059f073013" << 20 << V::Skip;
    // A single digit is enough to be read as row 5; the line is then skipped for its length.
    QTest::newRow("row of one digit") << "k5" << 20 << V::Skip;
    QTest::newRow("empty line") << "" << 20 << V::ReadError;
    QTest::newRow("letter only") << "k" << 20 << V::ReadError;
    QTest::newRow("comment") << "; alarms of the kitchen clock" << 20 << V::ReadError;
    QTest::newRow("row not a number") << "k4x9f073013" << 40 << V::ReadError;
}

void TestAlarmFile::classifyLine()
{
    QFETCH(QString, line);
    QFETCH(int, alarmCount);
    QFETCH(AlarmLineVerdict, verdict);
    QCOMPARE(classifyAlarmLine(line, alarmCount), verdict);
}

// A skipped line lets the reading go on, while a read error ends it: lines accepted before the
// error are kept and those after it are not looked at.
void TestAlarmFile::load_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("alarmCount");
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<bool>("readError");

    const QStringList all = kLines(0, 39);
    QTest::newRow("40 lines into 20 alarms") << joined(all, "\r\n") << 20 << kLines(0, 19) << false;
    QTest::newRow("40 lines into 40 alarms") << joined(all, "\r\n") << 40 << all << false;
    QTest::newRow("LF line ends") << joined(all, "\n") << 40 << all << false;
    QTest::newRow("mixed line ends, last line unended")
        << QByteArray("k059f073013\r\nk069f073013\nk079f073013") << 40
        << QStringList{"k059f073013", "k069f073013", "k079f073013"} << false;
    QTest::newRow("CR before the end of the data")
        << QByteArray("k059f073013\r") << 40 << QStringList{"k059f073013"} << false;
    // Only a CR at the end of a line belongs to the line end. This one stays in the text, makes
    // the line twelve characters long and so gets it skipped.
    QTest::newRow("CR inside a line") << QByteArray("k059f07\r3013\r\nk069f073013\r\n") << 40
                                      << QStringList{"k069f073013"} << false;
    QTest::newRow("K line and trailing blank skipped")
        << QByteArray("K059f073013\r\nk069f073013 \r\nk079f073013\r\n") << 40
        << QStringList{"k079f073013"} << false;
    QTest::newRow("row in a lower-case line beyond the count skipped")
        << QByteArray("k309f073013\r\nk019f073013\r\n") << 20 << QStringList{"k019f073013"} << false;
    QTest::newRow("duplicate rows both queued")
        << QByteArray("k059f073013\r\nk05ff32158a\r\n") << 40
        << QStringList{"k059f073013", "k05ff32158a"} << false;
    QTest::newRow("empty line ends with read error")
        << QByteArray("k059f073013\r\n\r\nk069f073013\r\n") << 40 << QStringList{"k059f073013"}
        << true;
    QTest::newRow("comment ends with read error")
        << QByteArray("k059f073013\r\nk069f073013\n# saved 2009\nk079f073013\n") << 40
        << QStringList{"k059f073013", "k069f073013"} << true;
    QTest::newRow("skipped line before the error")
        << QByteArray("K059f073013\r\n\n") << 40 << QStringList{} << true;
    QTest::newRow("empty file") << QByteArray() << 40 << QStringList{} << false;
    // A line feed with nothing before it ends an empty line, which is a read error; a file of no
    // bytes has no line at all and loads without one.
    QTest::newRow("line feed alone") << QByteArray("\n") << 40 << QStringList{} << true;
    // The length 26 must be given, because without it the byte array would end at the first NUL: 3
    // + 8 + 2 bytes for the first line and 13 for the second. The expected text states its length
    // of 11 for the same reason.
    QTest::newRow("NUL bytes in a line")
        << QByteArray("k05\0\0\0\0\0\0\0\0\r\nk069f073013\r\n", 26) << 40
        << QStringList{QString::fromLatin1("k05\0\0\0\0\0\0\0\0", 11), "k069f073013"} << false;
}

void TestAlarmFile::load()
{
    QFETCH(QByteArray, content);
    QFETCH(int, alarmCount);
    QFETCH(QStringList, accepted);
    QFETCH(bool, readError);

    QVERIFY(writeBytes(path("in.alm"), content));
    const AlarmFileLoad load = loadAlarmFile(path("in.alm"), alarmCount);
    QCOMPARE(load.accepted, accepted);
    QCOMPARE(load.readError, readError);

    // The closing z0190 is queued only after a load without a read error. An empty file thus
    // yields z0190 alone, while a load that broke off still queues the lines accepted up to there.
    QStringList queued = accepted;
    if (!readError)
        queued << QStringLiteral("z0190");
    QCOMPARE(load.commands(), queued);

    // Read from memory the same lines come out.
    QBuffer buffer(&content);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const AlarmFileLoad fromBuffer = readAlarmFile(buffer, alarmCount);
    QCOMPARE(fromBuffer.accepted, accepted);
    QCOMPARE(fromBuffer.readError, readError);
}

void TestAlarmFile::loadMissingOrDirectory()
{
    const AlarmFileLoad missing = loadAlarmFile(path("none.alm"), 40);
    QVERIFY(missing.readError);
    QVERIFY(missing.accepted.isEmpty());
    // The read error keeps z0190 out as well, so a file that cannot be opened sends the clock
    // nothing.
    QVERIFY(missing.commands().isEmpty());

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("dir.alm")));
    const AlarmFileLoad directory = loadAlarmFile(path("dir.alm"), 40);
    QVERIFY(directory.readError);
    QVERIFY(directory.commands().isEmpty());
}

// A saved table, loaded and answered by the clock row by row ('K' echoes of the queued lines),
// shows the same alarms again: sound counts, relay times and ignore-hour settings included.
void TestAlarmFile::roundTrip()
{
    AlarmValuesArray rows{};
    for (int r = 0; r < AlarmRowCount; ++r) {
        AlarmValues &a = rows[r];
        a.enable = r % 2 == 0;
        // The bits of the row number choose the weekdays: row 5, binary 101, sets days 0 and 2.
        // Rows end at 39, so day 6 stays off throughout.
        for (int d = 0; d < 7; ++d)
            a.weekdays[d] = (r >> d) & 1;
        a.ignoreHour = r % 5 == 0;
        // With ignore-hour set, the hour field of the line holds 32, as row 0's line shows at the
        // end of the test. The hour is therefore left at 0 in such rows, to compare equal after
        // loading.
        a.hour = a.ignoreHour ? 0 : r % 24;
        a.minute = (r * 7) % 60;
        // Four kinds of action take turns, because the spin value counts differently with each:
        // relay times go up to 108 here (row 36), sound counts up to 15, and a row that only sets
        // poff keeps 0.
        switch (r % 4) {
        case 0:
            a.relOn = true;
            a.spin = (r * 3) % 128;
            break;
        case 1:
            a.sound = true;
            a.spin = r % 16;
            break;
        case 2:
            a.pon = true;
            a.sound = true;
            a.spin = 15;
            break;
        case 3:
            a.poff = true;
            break;
        }
    }

    for (int count : {20, 40}) {
        QVERIFY(saveAlarmFile(path("t.alm"), rows, count));
        const AlarmFileLoad load = loadAlarmFile(path("t.alm"), count);
        QVERIFY(!load.readError);
        QCOMPARE(load.accepted.size(), count);
        AlarmValuesArray shown{};
        for (const QString &line : load.accepted) {
            // The echo differs from the queued line only in its capital K, so swapping the first
            // letter stands in for the clock's answer.
            const AlarmReply reply = DecodeAlarmReply(u'K' + line.mid(1));
            // Has to come before the row is used as an index into the table below.
            QVERIFY(reply.inTable());
            QVERIFY(reply.spin);
            shown[*reply.row] = reply.appliedTo(shown[*reply.row]);
        }
        for (int r = 0; r < count; ++r)
            QCOMPARE(shown[r], rows[r]);
    }
    // The file is the one from the second pass, with 40 rows. In row 0, 80 is the enable flag
    // without weekdays, 32 the ignored hour, 00 the minute and the last 80 the relay with time 0.
    QVERIFY(contents(path("t.alm")).contains("k0080320080\r\n")); // row 0: ignore hour, relay 0
}

void TestAlarmFile::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("target"); // relative to the test directory
    QTest::newRow("directory missing") << "missing/a.alm";
    QTest::newRow("name of a directory") << "dir.alm";
}

void TestAlarmFile::failedSaveKeepsOldFile()
{
    QFETCH(QString, target);
    const QString file = path(target);
    if (target == u"dir.alm")
        QVERIFY(QDir(m_dir->path()).mkdir(target));

    AlarmValuesArray rows{};
    QVERIFY(!saveAlarmFile(file, rows, 40));
    if (target == u"dir.alm") {
        QVERIFY(QFileInfo(file).isDir());
        // No file may remain beside the directory that bears the target's name.
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
    } else {
        QVERIFY(!QFile::exists(file));
    }
}

// A save that fails half-way (here: the disk takes no more than 20 bytes per file) leaves the
// previous file as it was and no temporary file behind.
void TestAlarmFile::failedWriteKeepsOldFile()
{
    const QString file = path("a.alm");
    const QByteArray old = "k0000000000\r\n";
    QVERIFY(writeBytes(file, old));

    AlarmValuesArray rows{};
    // Starts as the outcome the test rejects, so only the save's own result can satisfy the check.
    bool saved = true;
    {
        // The limit lies between the old file's 13 bytes and the 520 bytes of the new one. It
        // applies only within this block, and the checks after it run without it.
        FileSizeLimit limit(20);
        QVERIFY(limit.ok());
        saved = saveAlarmFile(file, rows, 40);
    }
    QVERIFY(!saved);
    QCOMPARE(contents(file), old);
    // Hidden files are listed too, since a leftover temporary file could have a name that starts
    // with a dot.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.alm"});

    // Without the limit the same save goes through and replaces the file.
    QVERIFY(saveAlarmFile(file, rows, 40));
    QCOMPARE(contents(file).size(), 40 * 13);
}

void TestAlarmFile::readOnlyDirectory_data()
{
    QTest::addColumn<QString>("before"); // the file before the save: "writable", "read-only", "none"
    QTest::addColumn<bool>("saved");
    QTest::newRow("the file may be written: written in place") << "writable" << true;
    QTest::newRow("no file, and none can be made") << "none" << false;
    QTest::newRow("the file may not be written either") << "read-only" << false;
}

// A directory that may not be written takes no new file beside the old one: a file that may
// be written is then written in place, and holds what the save writes anywhere else, its longer
// old text cut off; without such a file the save fails and leaves the directory as it was.
void TestAlarmFile::readOnlyDirectory()
{
    QFETCH(QString, before);
    QFETCH(bool, saved);
    AlarmValuesArray rows{};
    rows[3].ignoreHour = true;
    // The same rows saved where new files can be made give the reference for the save in place.
    QVERIFY(saveAlarmFile(path("elsewhere.alm"), rows, 40));
    const QByteArray expected = contents(path("elsewhere.alm"));
    // Eighty lines, 1040 bytes, against the 520 of the save: if writing in place did not shorten
    // the file, old lines would remain behind the new ones.
    const QByteArray old = joined(kLines(0, 39), "\r\n") + joined(kLines(0, 39), "\r\n");
    QVERIFY(old.size() > expected.size());

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ro")));
    const QString file = path("ro/a.alm");
    if (before != u"none") {
        QVERIFY(writeBytes(file, old));
        // The file and its permissions must be set up before the directory is locked, as no file
        // can be made there afterwards. The digits are hexadecimal, one each for owner, user,
        // group and others: 6 is read and write, 4 is read only.
        QVERIFY(QFile::setPermissions(file, before == u"writable" ? QFile::Permissions(0x6666)
                                                                 : QFile::Permissions(0x4444)));
    }
    // Begins as the opposite of the expected result, so the comparison cannot pass unless the save
    // has set it.
    bool result = !saved;
    {
        const ReadOnlyDirectory locked(path("ro"));
        if (!locked.skipReason().isEmpty())
            QSKIP(qPrintable(locked.skipReason()));
        result = saveAlarmFile(file, rows, 40);
    }
    QCOMPARE(result, saved);
    QCOMPARE(contents(file), saved ? expected : before == u"none" ? QByteArray("<unreadable>") : old);
    QCOMPARE(QDir(path("ro")).entryList(QDir::Files | QDir::Hidden),
             before == u"none" ? QStringList() : QStringList{"a.alm"});
}

void TestAlarmFile::hugeFiles_data()
{
    QTest::addColumn<QByteArray>("start");  // the file's first bytes
    QTest::addColumn<int>("fill");          // -1: random bytes, else this byte repeated
    QTest::addColumn<int>("verdict");       // 0: read error, 1: no error, nothing accepted, 2: either
    // Random bytes may contain line feeds and digits anywhere, so neither outcome is demanded; the
    // memory limit and the length of accepted lines still apply.
    QTest::newRow("random bytes") << QByteArray() << -1 << 2;
    QTest::newRow("no line feed, not digits") << QByteArray() << 0xff << 0;
    // The row is valid but the line is far too long, so it is skipped, which is no read error. The
    // same goes for the NUL bytes after k05.
    QTest::newRow("one 10 MB alarm-like line") << QByteArray("k059f073013") << int('7') << 1;
    QTest::newRow("NUL bytes after a row") << QByteArray("k05") << 0 << 1;
}

// 10 MB files that are no alarm file end without a crash, and are read as a stream: the
// reading does not hold the file, or one of its lines, in memory.
void TestAlarmFile::hugeFiles()
{
    QFETCH(QByteArray, start);
    QFETCH(int, fill);
    QFETCH(int, verdict);

    constexpr qint64 Size = 10 * 1024 * 1024;
    {
        // The inner block closes the file, so all its bytes are written out before the load opens
        // it.
        QFile out(path("big.alm"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(out.write(start) == start.size());
        // A fixed seed gives the same bytes in each run, so a failure can be repeated.
        QRandomGenerator random(20090517);
        // Written in pieces of 64 KiB on purpose: building the 10 MB in memory would raise the
        // peak before it is measured and hide a load that holds the whole file.
        QByteArray chunk(64 * 1024, char(fill));
        // Whole chunks are written until Size is reached, so the file may run over by the length
        // of start: with eleven bytes in front, 160 chunks give 10485771 bytes.
        for (qint64 written = start.size(); written < Size; written += chunk.size()) {
            // The generator fills 32-bit words, hence a quarter of the chunk's size; each chunk
            // gets fresh values.
            if (fill < 0)
                random.fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
            QVERIFY(out.write(chunk) == chunk.size());
        }
    }

    const long before = maxResidentKiB();
    const AlarmFileLoad load = loadAlarmFile(path("big.alm"), 40);
    const long grown = maxResidentKiB() - before;
    qInfo("peak resident size grew by %ld KiB while reading 10 MB", grown);
    // 4 MiB leaves room for buffers and ordinary allocation, yet is well under the 10 MiB that
    // holding the file or its single line would take.
    QVERIFY2(grown < 4 * 1024, "the load held the file in memory");

    if (verdict == 0)
        QVERIFY(load.readError);
    if (verdict == 1) {
        QVERIFY(!load.readError);
        QVERIFY(load.accepted.isEmpty());
    }
    // Random data could by chance contain an acceptable line; any such line must still have the
    // exact length.
    for (const QString &line : load.accepted)
        QCOMPARE(line.size(), 11);
}

QTEST_GUILESS_MAIN(TestAlarmFile)
#include "tst_alarmfile.moc"
