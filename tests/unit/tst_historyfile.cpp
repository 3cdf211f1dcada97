// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/infrared.h"
#include "files/historyfile.h"
#include "filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvex;

// Each test saves a list of history lines to a file in a temporary folder of its own and compares
// the bytes on disk. Lines end in CR LF, the last one too, so "Addr: 05 Cmd: 10" takes 18 bytes.
class TestHistoryFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void savesTheDecodedPackets();
    void emptyHistoryGivesAnEmptyFile();
    void fullHistory();
    void receivedBytesKeptAsTheyCame();
    void failedSaveKeepsTheOldFile();
    void diskFullHalfwayKeepsTheOldFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestHistoryFile::init()
{
    // Qt Test runs init() before each test function. Replacing the pointer destroys the previous
    // QTemporaryDir, which removes its folder, so no test sees files left by another.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestHistoryFile::savesTheDecodedPackets()
{
    QStringList history;
    appendHistoryLine(history, DecodeRc5Reply(u"A1f0c").historyLine);
    appendHistoryLine(history, DecodeRc5Reply(u"A0510").historyLine);
    const QString fileName = path(QStringLiteral("ir.his"));
    QVERIFY(saveHistoryFile(fileName, history));
    QCOMPARE(contents(fileName), QByteArray("Addr: 1f Cmd: 0c\r\nAddr: 05 Cmd: 10\r\n"));
    QCOMPARE(history.size(), 2); // saving leaves the history as it was
}

void TestHistoryFile::emptyHistoryGivesAnEmptyFile()
{
    const QString fileName = path(QStringLiteral("empty.his"));
    {
        // The file starts with a line in it, so a size of 0 afterwards shows that saving an empty
        // history replaces old content instead of leaving it.
        QFile old(fileName);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("Addr: 1f Cmd: 0c\r\n");
    }
    QVERIFY(saveHistoryFile(fileName, {}));
    QVERIFY(QFileInfo::exists(fileName));
    QCOMPARE(QFileInfo(fileName).size(), 0);
}

void TestHistoryFile::fullHistory()
{
    QStringList history;
    // 150 lines go in and 101 come out: those for i = 49 to 149. Both ends carry the address 49,
    // since 149 % 100 is 49 too.
    for (int i = 0; i < 150; ++i)
        appendHistoryLine(history, rc5HistoryLine(QString::number(i % 100), u"0c"));
    const QString fileName = path(QStringLiteral("full.his"));
    QVERIFY(saveHistoryFile(fileName, history));
    const QByteArray bytes = contents(fileName);
    QCOMPARE(bytes.count("\r\n"), 101);
    QVERIFY(bytes.startsWith("Addr: 49 Cmd: 0c\r\n"));
    QVERIFY(bytes.endsWith("Addr: 49 Cmd: 0c\r\n"));
}

// The address and command characters are written as the clock sent them, byte for byte.
void TestHistoryFile::receivedBytesKeptAsTheyCame()
{
    // Latin-1 maps each byte to the character of the same value, so 0xE9 must come out as one
    // byte. Writing the file as UTF-8 would turn it into two.
    const QString line = rc5HistoryLine(QString::fromLatin1("\xe9\x01"), QString::fromLatin1("\xff"));
    const QString fileName = path(QStringLiteral("odd.his"));
    QVERIFY(saveHistoryFile(fileName, {line}));
    QCOMPARE(contents(fileName), QByteArray("Addr: \xe9\x01 Cmd: \xff\r\n"));
}

void TestHistoryFile::failedSaveKeepsTheOldFile()
{
    const QString fileName = path(QStringLiteral("taken.his"));
    // A folder already holding the target name makes the save fail, and it must still be a folder
    // afterwards.
    QVERIFY(QDir().mkdir(fileName));
    QVERIFY(!saveHistoryFile(fileName, {QStringLiteral("Addr: 1f Cmd: 0c")}));
    QVERIFY(QFileInfo(fileName).isDir());
    // Saving doesn't create a missing parent folder; it fails even with nothing to write.
    QVERIFY(!saveHistoryFile(path(QStringLiteral("nowhere/x.his")), {}));
}

// A full history of 101 lines (1818 bytes) meets a disk that is full after 1000 bytes.
void TestHistoryFile::diskFullHalfwayKeepsTheOldFile()
{
    const QString fileName = path(QStringLiteral("kept.his"));
    const QByteArray old = "Addr: 1f Cmd: 0c\r\n";
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    QStringList history;
    for (int i = 0; i < 101; ++i)
        appendHistoryLine(history, rc5HistoryLine(u"05", u"10"));
    bool saved = true;
    bool limited = false;
    {
        // The limit lasts only for this block. Both results are kept in variables and checked
        // after it, once files can grow again.
        FileSizeLimit limit(1000);
        limited = limit.ok();
        saved = saveHistoryFile(fileName, history);
    }
    QVERIFY(limited);
    QVERIFY(!saved);
    QCOMPARE(contents(fileName), old);
    // Hidden files are listed as well, so a partly written temporary file left in the folder would
    // fail the comparison.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("kept.his")});
    // The same history saves once the limit is gone, so the size limit was what stopped it before.
    QVERIFY(saveHistoryFile(fileName, history));
    QCOMPARE(QFileInfo(fileName).size(), 101 * 18);
}

QTEST_GUILESS_MAIN(TestHistoryFile)
#include "tst_historyfile.moc"
