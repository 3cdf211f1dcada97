// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs the fuzz targets in tests/fuzz found to break an invariant, kept here as they were
// found (the file bytes as literals) so the faults stay fixed.
//
// The settings file: a store on top of any ZorvexClock.ini keeps every line that is not ours,
// and loading the stored file gives the settings that were stored.

#include "link/portsettings.h"
#include "serial/comport.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvex;

namespace {

QByteArray bytes(const char *data, qsizetype size)
{
    return QByteArray(data, size);
}
#define FILE_BYTES(literal) bytes(literal, sizeof(literal) - 1)

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

} // namespace

class TestFuzzRegressions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsRoundTrip_data();
    void settingsRoundTrip();
};

void TestFuzzRegressions::settingsRoundTrip_data()
{
    QTest::addColumn<QByteArray>("file");
    // The port name set before the store (as the setup dialog would); null: as loaded.
    QTest::addColumn<QString>("port");
    // The port name a load of the file gives, before anything is changed.
    QTest::addColumn<QString>("loadedPort");

    // A carriage return inside a line used to be part of the value read, while the store
    // drops line breaks from what it writes: the port read back lost its CR. (The 0xAE is no
    // UTF-8 and reads as U+FFFD.)
    QTest::newRow("carriage return inside the port value")
        << FILE_BYTES("\xef\xbb; panel settings\r\n[Other]\r\nPort=COM7\r\n\r\n[ComPort1]\r\n"
                      "Port = /dev/ttyUSBm\rl=S\xae" "t\nC")
        << QString() << QString::fromUtf8("/dev/ttyUSBml=S\xEF\xBF\xBDt");

    // A value with blanks at its ends, or enclosed in quotes, was written as it stood and read
    // back trimmed or unquoted.
    const QByteArray noSection = FILE_BYTES(
        "Port=COM3\nKComPort1 ]\n:\x00\x00\x00\x00\x00\x00\x00=  \"COM4\"  \nBaudRate=Custom\n");
    QTest::newRow("port name starting with a blank")
        << noSection
        << QString::fromLatin1(" ]:\x00\x00\x00\x00\x00\x00\x00=  \"COM4\"  Ba", 22)
        << QStringLiteral("COM1");
    QTest::newRow("port name with blanks at both ends") << noSection << QStringLiteral(" COM4 ")
                                                       << QStringLiteral("COM1");
    QTest::newRow("port name in double quotes") << noSection << QStringLiteral("\"COM4\"")
                                                << QStringLiteral("COM1");
    QTest::newRow("port name in single quotes") << noSection << QStringLiteral("'COM4'")
                                                << QStringLiteral("COM1");

    // A value starting with U+FEFF lost it when read: the UTF-8 decoder took it for a byte
    // order mark.
    QTest::newRow("port name starting with U+FEFF")
        << FILE_BYTES("[comport1]\n\xef\xbb\xbf" "baub[udrate=9600\ndrato=9601\nstopb\x00\x00\x00"
                      "\x00\x00\x00\x00=3\ndatnbits=9\nflowcontrol=Hardware\nCustomBaudRate=$258"
                      "\x00\x00\x00\x00omPo\x01\x00\x00\x00\x00\x00\x00\n%t2")
        << QString(QChar(0xFEFF)) + QStringLiteral("baub[udrate=9600d") << QStringLiteral("COM1");

    // A header whose name ends in a cut-off UTF-8 sequence names another section, not
    // "ComPort1": the decoder that keeps U+FEFF must not drop the cut-off bytes either.
    QTest::newRow("section name ending in a cut-off UTF-8 sequence")
        << FILE_BYTES("[ComPort1\xdd\r\nPort=:COM1\r\nBauda\x00\x00\x00\x00settings\r\n[Other]\r\n"
                      "Port=COM7\r\n\r\n[ComPRate=*\x1a" "00\r\nStopBits=1\r\nDa\t\x00\x00\x00\x00"
                      "\x00\x00\x00\r\nParit1=N\xf1one\r\nFlowConxrol=None\r\n")
        << QString() << QStringLiteral("COM1");
}

void TestFuzzRegressions::settingsRoundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, port);
    QFETCH(QString, loadedPort);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ZorvexClock.ini"));
    QVERIFY(writeAll(path, file));

    TComPort comPort;
    QVERIFY(comPort.loadSettings(path));
    QCOMPARE(comPort.settings().Port, loadedPort);
    if (!port.isNull()) {
        PortSettings changed = comPort.settings();
        changed.Port = port;
        comPort.setSettings(changed);
    }
    const PortSettings stored = comPort.settings();
    QVERIFY(comPort.storeSettings(path));
    const QByteArray written = readAll(path);

    // None of these files holds a key of ours that the store changes, so every line of the
    // file stays as it was, in order, among the lines the store added.
    const QByteArrayList before = file.split('\n');
    const QByteArrayList after = written.split('\n');
    qsizetype j = 0;
    for (const QByteArray &line : before) {
        while (j < after.size() && after.at(j) != line)
            ++j;
        QVERIFY2(j < after.size(), line.constData());
        ++j;
    }

    TComPort reloaded;
    QVERIFY(reloaded.loadSettings(path));
    QCOMPARE(reloaded.settings().Port, stored.Port);
    QVERIFY(reloaded.settings() == stored);

    // A second store of the same settings changes nothing.
    QVERIFY(comPort.storeSettings(path));
    QCOMPARE(readAll(path), written);
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)

#include "tst_fuzz_regressions.moc"
