// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu and the settings file when the disk does not cooperate: missing files,
// directories where files should be, files the user may not read or write, a full disk,
// binary files and files of 10 MB. The window runs over the fake port and the file dialogs are
// answered through TFileDialog's test hook.
//
// What holds in every case: a failed load or save of an alarm, parameters or history file
// shows one message box (objectName "MessageBox") with "File read error " or "File save error "
// and the file name as the dialog gave it; a failed load or save of the settings file shows
// nothing at all; a file that was there before a failed save is still there, whole, and no
// temporary file is left beside it; a failed load queues nothing beyond the lines read before
// the failure (an alarm load then queues no "z0190"); nothing crashes. The one save that
// cannot keep the old file: in a directory that may not be written, a file that may be is
// written in place, as a plain replace would.
//
// Permissions as root: the tests run as root here and in CI, and give up root's rights while
// the permission bits must bind (unprivileged.h). The directory of the test is opened to
// everybody for that time so that nobody can reach it.
//
// A full disk: the file-size limit RLIMIT_FSIZE binds root too. With SIGXFSZ ignored a write
// beyond the limit stores what fits and then fails with EFBIG, the way a full disk stores what
// fits and fails with ENOSPC; a small tmpfs would need mount rights, which CI does not have.

#include "fakeport.h"
#include "filesizelimit.h"
#include "unprivileged.h"
#include "windowfixture.h"

#include "serial/comport.h"
#include "link/portsettings.h"
#include "ui/filedialog.h"
#include "ui/zorvexmain.h"
#include "link/latin1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace zorvex;

namespace {

constexpr qint64 TenMegabytes = 10 * 1024 * 1024;

// ---- The faults ----------------------------------------------------------------------------

enum class Kind { Alarms, Parameters, History, Settings };

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Alarms: return str("alarms");
    case Kind::Parameters: return str("parameters");
    case Kind::History: return str("history");
    case Kind::Settings: return str("settings");
    }
    return {};
}

QString fileNameOf(Kind kind)
{
    switch (kind) {
    case Kind::Alarms: return str("clock.alm");
    case Kind::Parameters: return str("clock.par");
    case Kind::History: return str("clock.his");
    case Kind::Settings: return str("ZorvexClock.ini");
    }
    return {};
}

enum class Fault {
    Missing,           // no file of that name
    MissingDirectory,  // the file's directory does not exist
    Directory,         // a directory of that name
    Unreadable,        // a file without read permission
    ReadFails,         // a file that opens but cannot be read (/proc/self/mem: EIO)
    Unwritable,        // a file without write permission
    ReadOnlyDirectory, // a directory that may not be written, the file not in it
    ReadOnlyDirectoryAndFile, // neither the directory nor the file in it may be written
    FullDisk,          // nothing more fits on the disk
    WorkingDirectoryGone, // the settings file's directory was removed while the program ran
    Binary,            // bytes of every value, NUL and lone CRs included
    LinesThenBinary,   // good lines, then binary bytes (a file cut and overwritten)
    TenMegabytesOfLines,
    TenMegabytesInOneLine,
    TenMegabytesBinary,
};

// Bytes from a fixed seed: every value occurs, LFs roughly every 256 bytes. The first line
// starts "\x7f\x00\xff", so its characters 2-3 are no decimal number.
QByteArray binaryBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 0x2545F491u;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    bytes[0] = '\x7f';
    bytes[1] = '\0';
    bytes[2] = '\xff';
    // Make sure the troublesome bytes are there.
    bytes.replace(100, 6, QByteArray("\r\0\r\r\n\n", 6));
    return bytes;
}

// An alarm line for row r (00 to 39), 11 characters.
QByteArray alarmLine(int r)
{
    return QByteArray("k") + QByteArray::number(r % 40).rightJustified(2, '0') + "9f0730"
           + QByteArray::number(0x10 + r % 16, 16);
}

QByteArray goodLines(Kind kind, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        if (kind == Kind::Alarms)
            bytes += alarmLine(i) + "\r\n";
        else
            bytes += (i % 2 ? "i012c" : "m28310c31") + QByteArray("\r\n");
    }
    return bytes;
}

// Ten megabytes of the lines the file type holds (alarm lines, parameter lines, or for the
// settings file comments and another section, with the port's section at the end).
QByteArray tenMegabytesOfLines(Kind kind)
{
    QByteArray bytes;
    bytes.reserve(TenMegabytes + 64);
    if (kind == Kind::Settings) {
        bytes += "[Other]\r\n";
        const QByteArray comment = "; a comment line of the other program's section\r\n";
        while (bytes.size() + comment.size() <= TenMegabytes - 64)
            bytes += comment;
        bytes += "[ComPort1]\r\nPort=/dev/ttyUSB7\r\nBaudRate=19200\r\n";
        return bytes;
    }
    for (int i = 0;; ++i) {
        const QByteArray line = (kind == Kind::Alarms ? alarmLine(i)
                                 : i % 2          ? QByteArray("i012c")
                                                  : QByteArray("m28310c31"))
                                + "\r\n";
        if (bytes.size() + line.size() > TenMegabytes)
            return bytes;
        bytes += line;
    }
}

QByteArray tenMegabytesInOneLine(Kind kind)
{
    // An alarm line that goes on and on: "k00" and then 10 MB of digits.
    QByteArray bytes(TenMegabytes, '7');
    if (kind == Kind::Alarms)
        bytes.replace(0, 3, "k00");
    return bytes;
}

// The lines a parameters load queues from bytes: every non-empty line, its line end (LF or
// CR LF) taken off, each byte one character.
QStringList nonEmptyLines(const QByteArray &bytes)
{
    QStringList lines;
    QList<QByteArray> parts = bytes.split('\n');
    for (QByteArray &part : parts) {
        if (part.endsWith('\r'))
            part.chop(1);
        if (!part.isEmpty())
            lines.append(QString::fromLatin1(part));
    }
    return lines;
}

// ---- Helpers for the environment -----------------------------------------------------------

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool setMode(const QString &path, QFile::Permissions permissions)
{
    return QFile::setPermissions(path, permissions);
}

const QFile::Permissions ReadWrite = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                     | QFile::WriteUser;
const QFile::Permissions Everything = QFile::Permissions(0x7777);
const QFile::Permissions Readable = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup
                                    | QFile::ReadOther;
const QFile::Permissions Writable = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup
                                    | QFile::WriteOther;
const QFile::Permissions Searchable = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup
                                      | QFile::ExeOther;

// The texts of the visible message boxes and error boxes of the window.
QStringList boxTexts(const QList<QMessageBox *> &boxes)
{
    QStringList texts;
    for (const QMessageBox *box : boxes)
        texts.append(box->text());
    return texts;
}

// Every entry of a directory, recursively, with its size (files) or "/" (directories).
QStringList listing(const QString &path)
{
    QStringList entries;
    const QDir dir(path);
    const QFileInfoList infos = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                      | QDir::Hidden | QDir::System,
                                                  QDir::Name);
    for (const QFileInfo &info : infos) {
        if (info.isDir() && !info.isSymLink()) {
            entries.append(info.fileName() + u'/');
            for (const QString &inner : listing(info.filePath()))
                entries.append(info.fileName() + u'/' + inner);
        } else {
            entries.append(info.fileName() + u' ' + QString::number(info.size()));
        }
    }
    return entries;
}

// Answers the next file dialog with `path`.
void answerDialogsWith(const QString &path)
{
    TFileDialog::executeHook = [path](TFileDialog &dialog) {
        dialog.setFileName(path);
        return true;
    };
}

void runLoad(TForm1 &form, Kind kind)
{
    if (kind == Kind::Alarms)
        form.LoadAlarmsClick(form.LoadAlarms);
    else
        form.LoadparametersClick(form.Loadparameters);
}

void runSave(TForm1 &form, Kind kind)
{
    switch (kind) {
    case Kind::Alarms: form.SaveAlarmsClick(form.SaveAlarms); break;
    case Kind::Parameters: form.SaveparametersClick(form.Saveparameters); break;
    case Kind::History: form.SaveIRcommandhistoryClick(form.SaveIRcommandhistory); break;
    case Kind::Settings: form.Savesettings1Click(form.Savesettings1); break;
    }
}

// The window as it is after the clock's first read: 40 alarms, the File menu usable, three
// infrared packets in the history, the port open, and one command ("d") waiting, behind which
// a load appends. The test runs the ticks itself.
void prepareWindow(WindowFixture &f)
{
    f.clickOpen();
    f->Timer1->stop();
    f->Timer2->stop();
    f->link().setAlarmCount(40);
    for (QAction *item : {f->LoadAlarms, f->SaveAlarms, f->Loadparameters, f->Saveparameters,
                          f->SaveIRcommandhistory})
        item->setEnabled(true);
    for (const char *packet : {"A1f0c", "A0510", "A118a"})
        f.reply(packet);
    // The replies make the next tick queue the re-read list; it is dropped, and as the
    // clock says nothing more the lamp stays red from here on and nothing else is queued.
    f.tick();
    f->link().clearQueue();
    f->queue(str("d"));
}

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Fault)

class TestFileFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void failedLoad_data();
    void failedLoad();
    void oddLoad_data();
    void oddLoad();
    void settingsAtStart_data();
    void settingsAtStart();
    void failedSave_data();
    void failedSave();
    void saveInReadOnlyDirectory_data();
    void saveInReadOnlyDirectory();
    void saveOverOddFile_data();
    void saveOverOddFile();
};

void TestFileFaults::cleanup()
{
    TFileDialog::executeHook = nullptr;
}

// ---- Loads that fail -----------------------------------------------------------------------

void TestFileFaults::failedLoad_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Fault>("fault");
    for (Kind kind : {Kind::Alarms, Kind::Parameters}) {
        const QByteArray name = kindName(kind).toLatin1();
        QTest::newRow(name + ": missing") << kind << Fault::Missing;
        QTest::newRow(name + ": directory") << kind << Fault::Directory;
        QTest::newRow(name + ": no read permission") << kind << Fault::Unreadable;
        QTest::newRow(name + ": read fails") << kind << Fault::ReadFails;
    }
    // An alarm file whose characters 2-3 stop being a number after some good lines.
    QTest::newRow("alarms: good lines, then binary bytes") << Kind::Alarms << Fault::LinesThenBinary;
}

void TestFileFaults::failedLoad()
{
    QFETCH(Kind, kind);
    QFETCH(Fault, fault);
    WindowFixture f;
    prepareWindow(f);
    const QDir dir(f.directory());
    QString path = dir.absoluteFilePath(fileNameOf(kind));
    QStringList queuedBefore{str("d")};
    std::unique_ptr<Unprivileged> unprivileged;

    switch (fault) {
    case Fault::Missing:
        break;
    case Fault::Directory:
        QVERIFY(dir.mkdir(fileNameOf(kind)));
        QVERIFY(writeFile(path + str("/inside"), "k0000000000\r\n"));
        break;
    case Fault::Unreadable:
        QVERIFY(writeFile(path, goodLines(kind, 3)));
        QVERIFY(setMode(path, QFile::WriteOwner | QFile::WriteUser));
        QVERIFY(setMode(f.directory(), Everything));
        unprivileged = std::make_unique<Unprivileged>();
        if (!unprivileged->ok())
            QSKIP("cannot give up root's rights here (setresuid)");
        if (QFile probe(path); probe.open(QIODevice::ReadOnly))
            QSKIP("permission bits do not bind this process");
        break;
    case Fault::ReadFails:
        // Opens, then every read fails (EIO at address 0), for root as for anybody.
        path = str("/proc/self/mem");
        break;
    case Fault::LinesThenBinary: {
        // The lines before the first one without a row number are queued all the same.
        QVERIFY(writeFile(path, goodLines(kind, 3) + binaryBytes(4096)));
        for (int r = 0; r < 3; ++r)
            queuedBefore.append(QString::fromLatin1(alarmLine(r)));
        break;
    }
    default:
        QFAIL("not a load fault");
    }

    const QStringList before = listing(f.directory());
    answerDialogsWith(path);
    runLoad(f.form(), kind);
    unprivileged.reset();

    QCOMPARE(boxTexts(f.messageBoxes()), QStringList{str("File read error ") + path});
    QCOMPARE(boxTexts(f.errorBoxes()), QStringList());
    // What was queued before stays; what the file gave before the failure follows it; no
    // "z0190" after a failed alarm load.
    QCOMPARE(f->link().commands(), queuedBefore);
    QCOMPARE(listing(f.directory()), before);
}

// ---- Loads of odd files --------------------------------------------------------------------

void TestFileFaults::oddLoad_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Fault>("fault");
    for (Kind kind : {Kind::Alarms, Kind::Parameters}) {
        const QByteArray name = kindName(kind).toLatin1();
        QTest::newRow(name + ": binary") << kind << Fault::Binary;
        QTest::newRow(name + ": 10 MB of lines") << kind << Fault::TenMegabytesOfLines;
        QTest::newRow(name + ": 10 MB in one line") << kind << Fault::TenMegabytesInOneLine;
    }
    // Every line queued, carriage returns inside lines and all (an alarm file ends at its
    // first line already, as in the binary row).
    QTest::newRow("parameters: 10 MB binary") << Kind::Parameters << Fault::TenMegabytesBinary;
}

void TestFileFaults::oddLoad()
{
    QFETCH(Kind, kind);
    QFETCH(Fault, fault);
    WindowFixture f;
    prepareWindow(f);
    const QString path = QDir(f.directory()).absoluteFilePath(fileNameOf(kind));

    QByteArray bytes;
    switch (fault) {
    case Fault::Binary: bytes = binaryBytes(64 * 1024); break;
    case Fault::TenMegabytesOfLines: bytes = tenMegabytesOfLines(kind); break;
    case Fault::TenMegabytesInOneLine: bytes = tenMegabytesInOneLine(kind); break;
    case Fault::TenMegabytesBinary: bytes = binaryBytes(TenMegabytes); break;
    default: QFAIL("not an odd file");
    }
    QVERIFY(writeFile(path, bytes));

    // What the load must queue behind the "d" that waits.
    QStringList expected{str("d")};
    QStringList expectedBoxes;
    if (kind == Kind::Parameters) {
        expected += nonEmptyLines(bytes); // every non-empty line, unchecked
    } else if (fault == Fault::Binary || fault == Fault::TenMegabytesBinary) {
        expectedBoxes.append(str("File read error ") + path); // "\x7f\x00\xff": no row number
    } else if (fault == Fault::TenMegabytesOfLines) {
        for (const QByteArray &line : bytes.split('\n'))
            if (!line.isEmpty())
                expected.append(QString::fromLatin1(line.chopped(1)));
        expected.append(str("z0190"));
    } else {
        expected.append(str("z0190")); // "k00" and 10 MB more: too long, skipped
    }
    bytes.clear();

    answerDialogsWith(path);
    QElapsedTimer clock;
    clock.start();
    runLoad(f.form(), kind);
    const double loadMs = msSince(clock);
    // The window must not freeze beyond the load itself: the next ticks take the queue's
    // head and the event loop gets its turn again. What the ticks cost is printed; what the
    // test holds them to is the cause of a freeze: a tick changes the hidden memo by the
    // line it took, and does not rewrite it.
    qint64 memoCharsChanged = 0;
    QObject::connect(f->CommandMemo->document(), &QTextDocument::contentsChange, f.operator->(),
                     [&memoCharsChanged](int, int removed, int added) {
                         memoCharsChanged += removed + added;
                     });
    clock.restart();
    const QByteArray written = f.tick();
    const double tickMs = msSince(clock);
    clock.restart();
    QCoreApplication::processEvents();
    const double eventsMs = msSince(clock);
    clock.restart();
    for (int i = 0; i < 10; ++i)
        f.tick();
    const double tenTicksMs = msSince(clock);
    qInfo("%s: load %.1f ms, first tick %.2f ms, event loop pass %.2f ms, next 10 ticks %.2f ms "
          "(%lld commands queued)",
          QTest::currentDataTag(), loadMs, tickMs, eventsMs, tenTicksMs,
          static_cast<long long>(expected.size()));

    qint64 charsTaken = 0; // the eleven commands the ticks took, with their line breaks
    for (const QString &command : expected.first(qMin<qsizetype>(11, expected.size())))
        charsTaken += command.size() + 1;
    qInfo("%s: the ticks changed %lld characters of the memo, for %lld taken",
          QTest::currentDataTag(), static_cast<long long>(memoCharsChanged),
          static_cast<long long>(charsTaken));
    QVERIFY(memoCharsChanged <= charsTaken + 1);

    QCOMPARE(boxTexts(f.messageBoxes()), expectedBoxes);
    QCOMPARE(boxTexts(f.errorBoxes()), QStringList());
    // The first tick wrote the "d" that was waiting, then ten more of the loaded commands.
    QCOMPARE(written, QByteArray("d"));
    const QStringList &queued = f->link().commands();
    const qsizetype taken = qMin<qsizetype>(11, expected.size());
    QCOMPARE(queued.size(), expected.size() - taken);
    if (queued.size() < 1000) {
        QCOMPARE(queued, expected.mid(taken));
    } else {
        QCOMPARE(queued.first(), expected.at(taken));
        QCOMPARE(queued.last(), expected.last());
        QVERIFY(queued == expected.mid(taken));
    }
    // The hidden memo mirrors the queue, one line per command, carriage returns inside the
    // lines of a binary file included.
    QCOMPARE(f->CommandMemo->document()->blockCount(), qMax<qsizetype>(1, queued.size()));
}

// ---- The settings file at start ------------------------------------------------------------

void TestFileFaults::settingsAtStart_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("missing") << Fault::Missing;
    QTest::newRow("directory") << Fault::Directory;
    QTest::newRow("no read permission") << Fault::Unreadable;
    QTest::newRow("binary") << Fault::Binary;
    QTest::newRow("10 MB, the section last") << Fault::TenMegabytesOfLines;
}

void TestFileFaults::settingsAtStart()
{
    QFETCH(Fault, fault);
    // WindowFixture writes the settings file and creates the window in one go; here the file
    // must be made unreadable in between, so the window is set up by hand.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(str("ZorvexClock.ini"));
    PortSettings expected; // COM1, 9600 baud, 8 data bits, no parity, one stop bit
    std::unique_ptr<Unprivileged> unprivileged;

    switch (fault) {
    case Fault::Missing:
        break;
    case Fault::Directory:
        QVERIFY(QDir(dir.path()).mkdir(str("ZorvexClock.ini")));
        break;
    case Fault::Unreadable:
        QVERIFY(writeFile(path, "[ComPort1]\r\nPort=/dev/ttyUSB7\r\n"));
        QVERIFY(setMode(path, QFile::WriteOwner | QFile::WriteUser));
        QVERIFY(setMode(dir.path(), Everything));
        unprivileged = std::make_unique<Unprivileged>();
        if (!unprivileged->ok())
            QSKIP("cannot give up root's rights here (setresuid)");
        if (QFile probe(path); probe.open(QIODevice::ReadOnly))
            QSKIP("permission bits do not bind this process");
        break;
    case Fault::Binary:
        QVERIFY(writeFile(path, binaryBytes(64 * 1024)));
        break;
    case Fault::TenMegabytesOfLines:
        QVERIFY(writeFile(path, tenMegabytesOfLines(Kind::Settings)));
        expected.Port = str("/dev/ttyUSB7");
        expected.BaudRate = br19200;
        break;
    default:
        QFAIL("not a settings fault");
    }

    FakePort port;
    QElapsedTimer clock;
    clock.start();
    auto form = std::make_unique<TForm1>(path, &port);
    const double createMs = msSince(clock);
    unprivileged.reset();
    qInfo("%s: window created, settings loaded, in %.1f ms", QTest::currentDataTag(), createMs);

    QCOMPARE(form->ComPort1->settings(), expected);
    QCOMPARE(form->findChildren<QMessageBox *>(), QList<QMessageBox *>());
    QCOMPARE(form->link().commands(), QStringList());
}

// ---- Saves that fail -----------------------------------------------------------------------

void TestFileFaults::failedSave_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Fault>("fault");
    for (Kind kind : {Kind::Alarms, Kind::Parameters, Kind::History, Kind::Settings}) {
        const QByteArray name = kindName(kind).toLatin1();
        if (kind == Kind::Settings)
            QTest::newRow(name + ": working directory removed") << kind << Fault::WorkingDirectoryGone;
        else
            QTest::newRow(name + ": missing directory") << kind << Fault::MissingDirectory;
        QTest::newRow(name + ": directory") << kind << Fault::Directory;
        QTest::newRow(name + ": no write permission") << kind << Fault::Unwritable;
        QTest::newRow(name + ": read-only directory, no file in it") << kind << Fault::ReadOnlyDirectory;
        QTest::newRow(name + ": read-only directory and file") << kind << Fault::ReadOnlyDirectoryAndFile;
        QTest::newRow(name + ": full disk") << kind << Fault::FullDisk;
        if (kind == Kind::Settings) // the settings are updated in place: the old file is read
            QTest::newRow(name + ": no read permission") << kind << Fault::Unreadable;
    }
}

void TestFileFaults::failedSave()
{
    QFETCH(Kind, kind);
    QFETCH(Fault, fault);
    // The settings file saved is the window's own, so it lies where the fault is made.
    QString settingsName = str("ZorvexClock.ini");
    if (kind == Kind::Settings) {
        if (fault == Fault::WorkingDirectoryGone)
            settingsName = str("gone/ZorvexClock.ini");
        else if (fault == Fault::Unwritable || fault == Fault::Unreadable
                 || fault == Fault::ReadOnlyDirectory || fault == Fault::ReadOnlyDirectoryAndFile)
            settingsName = str("sub/ZorvexClock.ini");
    }
    WindowFixture f(QByteArray(), settingsName);
    prepareWindow(f);
    QDir dir(f.directory());
    QString saveDir = f.directory();
    const QByteArray old = kind == Kind::Settings
                               ? QByteArray("; kept\r\n[ComPort1]\r\nPort=/dev/ttyS3\r\n")
                               : goodLines(Kind::Alarms, 2);
    std::unique_ptr<Unprivileged> unprivileged;
    bool removeWorkingDirectory = false;

    switch (fault) {
    case Fault::MissingDirectory:
        saveDir = dir.absoluteFilePath(str("gone"));
        break;
    case Fault::WorkingDirectoryGone:
        QVERIFY(dir.mkdir(str("gone")));
        saveDir = dir.absoluteFilePath(str("gone"));
        removeWorkingDirectory = true;
        break;
    case Fault::Directory:
        QVERIFY(dir.mkdir(fileNameOf(kind)));
        QVERIFY(writeFile(dir.absoluteFilePath(fileNameOf(kind) + str("/inside")), old));
        break;
    case Fault::Unwritable:
    case Fault::Unreadable:
    case Fault::ReadOnlyDirectory:
    case Fault::ReadOnlyDirectoryAndFile:
        QVERIFY(dir.mkdir(str("sub")));
        saveDir = dir.absoluteFilePath(str("sub"));
        break;
    case Fault::FullDisk:
        break;
    default:
        QFAIL("not a save fault");
    }
    const QString path = QDir(saveDir).absoluteFilePath(fileNameOf(kind));
    const bool permissions = fault == Fault::Unwritable || fault == Fault::Unreadable
                             || fault == Fault::ReadOnlyDirectory
                             || fault == Fault::ReadOnlyDirectoryAndFile;
    const bool readOnlyDirectory = fault == Fault::ReadOnlyDirectory
                                   || fault == Fault::ReadOnlyDirectoryAndFile;
    if (permissions && fault != Fault::ReadOnlyDirectory)
        QVERIFY(writeFile(path, old));
    if (fault == Fault::FullDisk)
        QVERIFY(writeFile(path, old));

    if (kind == Kind::Settings)
        QCOMPARE(f->settingsPath(), path);
    if (removeWorkingDirectory)
        QVERIFY(QDir(saveDir).removeRecursively());
    const QStringList before = listing(f.directory());

    std::unique_ptr<FileSizeLimit> limit;
    // Root's rights and the size limit come back on every way out.
    const auto restore = [&] {
        limit.reset();
        unprivileged.reset();
        setMode(saveDir, Everything);
    };
    auto restoreOnReturn = qScopeGuard(restore);
    if (permissions) {
        if (fault != Fault::ReadOnlyDirectory)
            QVERIFY(setMode(path, fault == Fault::Unreadable ? Writable : Readable));
        QVERIFY(setMode(saveDir, readOnlyDirectory ? Readable | Searchable : Everything));
        QVERIFY(setMode(f.directory(), Everything));
        unprivileged = std::make_unique<Unprivileged>();
        if (!unprivileged->ok())
            QSKIP("cannot give up root's rights here (setresuid)");
        const QString probePath = readOnlyDirectory ? saveDir + str("/probe") : path;
        QFile probe(probePath);
        if (fault == Fault::Unreadable ? probe.open(QIODevice::ReadOnly)
                                       : probe.open(QIODevice::ReadWrite)) {
            if (readOnlyDirectory)
                probe.remove();
            QSKIP("permission bits do not bind this process");
        }
    }
    if (fault == Fault::FullDisk) {
        limit = std::make_unique<FileSizeLimit>(8);
        if (!limit->ok())
            QSKIP("cannot set a file-size limit here (setrlimit)");
    }

    answerDialogsWith(path);
    runSave(f.form(), kind);
    restoreOnReturn.dismiss();
    restore();

    if (kind == Kind::Settings)
        QCOMPARE(boxTexts(f.messageBoxes()), QStringList()); // silence
    else
        QCOMPARE(boxTexts(f.messageBoxes()), QStringList{str("File save error ") + path});
    QCOMPARE(boxTexts(f.errorBoxes()), QStringList());
    // The old file is whole, no temporary file is left, nothing else changed.
    QCOMPARE(listing(f.directory()), before);
    if (QFileInfo(path).isFile())
        QCOMPARE(readFile(path), old);
    else if (fault == Fault::Directory)
        QCOMPARE(readFile(path + str("/inside")), old);
    // A save sends nothing to the clock.
    QCOMPARE(f->link().commands(), QStringList{str("d")});
}

// ---- Saves into a directory that may not be written ----------------------------------------

void TestFileFaults::saveInReadOnlyDirectory_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("fullDisk");
    for (Kind kind : {Kind::Alarms, Kind::Parameters, Kind::History, Kind::Settings}) {
        const QByteArray name = kindName(kind).toLatin1();
        QTest::newRow(name + ": the file may be written") << kind << false;
        QTest::newRow(name + ": the file may be written, full disk") << kind << true;
    }
}

// A file that may be written, in a directory that may not: no new file can be made beside it,
// so the save writes the file itself, as a plain replace does. It then holds exactly what the
// same save writes elsewhere, the old text longer than the new one cut off. On a full disk the
// save is reported (the settings file's silently) and the file holds what fitted.
void TestFileFaults::saveInReadOnlyDirectory()
{
    QFETCH(Kind, kind);
    QFETCH(bool, fullDisk);
    // The settings file is the one the window was created with: the window under test has it
    // in the directory that will be locked, a second window shows what the same save writes
    // where it may make its new file. Neither file exists when its window reads it.
    const bool settings = kind == Kind::Settings;
    WindowFixture f(QByteArray(), settings ? str("locked/ZorvexClock.ini") : str("ZorvexClock.ini"));
    WindowFixture reference(QByteArray(), str("open/ZorvexClock.ini"));
    prepareWindow(f);
    prepareWindow(reference);
    QDir dir(f.directory());
    // The settings go to COM1, much shorter than the old port name.
    const QByteArray old = settings
                               ? QByteArray("; kept\r\n[ComPort1]\r\nPort=/dev/serial/by-id/")
                                     + QByteArray(600, 'p') + "\r\n"
                               : goodLines(Kind::Alarms, 100);
    const QString previousDir = QDir::currentPath();
    auto save = [&](WindowFixture &window, const QString &path) {
        answerDialogsWith(path);
        runSave(window.form(), kind);
    };

    // What the save writes where it may make its new file.
    WindowFixture &open = settings ? reference : f;
    QDir openDir(open.directory());
    QVERIFY(openDir.mkdir(str("open")));
    const QString elsewhere = openDir.absoluteFilePath(str("open/") + fileNameOf(kind));
    QVERIFY(writeFile(elsewhere, old));
    save(open, elsewhere);
    const QByteArray expected = readFile(elsewhere);
    QVERIFY(!expected.isEmpty());
    QVERIFY(expected.size() < old.size());
    QCOMPARE(boxTexts(open.messageBoxes()), QStringList());

    QVERIFY(dir.mkdir(str("locked")));
    const QString locked = dir.absoluteFilePath(str("locked"));
    const QString path = QDir(locked).absoluteFilePath(fileNameOf(kind));
    QVERIFY(writeFile(path, old));
    QVERIFY(setMode(path, Readable | Writable));
    QVERIFY(setMode(locked, Readable | Searchable));
    QVERIFY(setMode(f.directory(), Everything));
    std::unique_ptr<FileSizeLimit> limit;
    std::unique_ptr<Unprivileged> unprivileged;
    const auto restore = [&] {
        limit.reset();
        unprivileged.reset();
        QDir::setCurrent(previousDir);
        setMode(locked, Everything);
    };
    auto restoreOnReturn = qScopeGuard(restore);
    unprivileged = std::make_unique<Unprivileged>();
    if (!unprivileged->ok())
        QSKIP("cannot give up root's rights here (setresuid)");
    if (QFile probe(locked + str("/probe")); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QSKIP("permission bits do not bind this process");
    }
    if (fullDisk) {
        limit = std::make_unique<FileSizeLimit>(8);
        if (!limit->ok())
            QSKIP("cannot set a file-size limit here (setrlimit)");
    }
    save(f, path);
    restoreOnReturn.dismiss();
    restore();

    QCOMPARE(boxTexts(f.errorBoxes()), QStringList());
    // Nothing but the file is in the directory.
    QCOMPARE(QDir(locked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{fileNameOf(kind)});
    if (!fullDisk) {
        QCOMPARE(boxTexts(f.messageBoxes()), QStringList());
        QCOMPARE(readFile(path), expected);
    } else {
        if (kind != Kind::Settings)
            QCOMPARE(boxTexts(f.messageBoxes()), QStringList{str("File save error ") + path});
        else
            QCOMPARE(boxTexts(f.messageBoxes()), QStringList());
        QCOMPARE(readFile(path), expected.left(8));
    }
    QCOMPARE(f->link().commands(), QStringList{str("d")});
}

// ---- Saves over odd files ------------------------------------------------------------------

void TestFileFaults::saveOverOddFile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Fault>("fault");
    for (Kind kind : {Kind::Alarms, Kind::Parameters, Kind::History, Kind::Settings}) {
        const QByteArray name = kindName(kind).toLatin1();
        QTest::newRow(name + ": over a binary file") << kind << Fault::Binary;
        QTest::newRow(name + ": over a file of 10 MB") << kind << Fault::TenMegabytesOfLines;
    }
}

void TestFileFaults::saveOverOddFile()
{
    QFETCH(Kind, kind);
    QFETCH(Fault, fault);
    WindowFixture f;
    prepareWindow(f);
    const QString path = QDir(f.directory()).absoluteFilePath(fileNameOf(kind));
    QByteArray old = fault == Fault::Binary ? binaryBytes(64 * 1024) : tenMegabytesOfLines(kind);
    if (kind == Kind::Settings && fault == Fault::Binary)
        old.replace('[', '{'); // no section header by chance
    QVERIFY(writeFile(path, old));

    answerDialogsWith(path);
    QElapsedTimer clock;
    clock.start();
    runSave(f.form(), kind);
    const double saveMs = msSince(clock);
    qInfo("%s: save %.1f ms", QTest::currentDataTag(), saveMs);

    QCOMPARE(boxTexts(f.messageBoxes()), QStringList());
    QCOMPARE(boxTexts(f.errorBoxes()), QStringList());
    const QByteArray now = readFile(path);
    const QList<QByteArray> lines = now.split('\n');
    switch (kind) {
    case Kind::Alarms:
        // Replaced by the 40 rows: "k" and the row, CR LF after each.
        QCOMPARE(lines.size(), 41);
        for (int r = 0; r < 40; ++r) {
            QVERIFY2(lines[r].size() == 12 && lines[r].startsWith('k')
                         && lines[r].mid(1, 2) == QByteArray::number(r).rightJustified(2, '0')
                         && lines[r].endsWith('\r'),
                     lines[r].constData());
        }
        QVERIFY(lines.last().isEmpty());
        break;
    case Kind::Parameters:
        QCOMPARE(lines.size(), 5);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(lines[i].left(1), QByteArray(1, "giqm"[i]));
            QVERIFY(lines[i].endsWith('\r'));
        }
        break;
    case Kind::History:
        QCOMPARE(now, QByteArray("Addr: 1f Cmd: 0c\r\nAddr: 05 Cmd: 10\r\nAddr: 11 Cmd: 8a\r\n"));
        break;
    case Kind::Settings: {
        // Updated in place: the old bytes stay, the port's keys are added or replaced.
        if (fault == Fault::Binary) {
            QVERIFY(now.startsWith(old));
            QVERIFY(now.mid(old.size()).contains("[ComPort1]"));
        } else {
            const qsizetype section = old.lastIndexOf("[ComPort1]");
            QVERIFY(now.startsWith(old.left(section)));
        }
        FakePort port;
        TForm1 reloaded(f.settingsPath(), &port);
        QCOMPARE(reloaded.ComPort1->settings(), PortSettings());
        break;
    }
    }
    QCOMPARE(QDir(f.directory()).entryList(QDir::Files | QDir::Hidden), QStringList{fileNameOf(kind)});
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication app(argc, argv);
    TestFileFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filefaults.moc"
