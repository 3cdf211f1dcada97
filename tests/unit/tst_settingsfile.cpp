// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file (section "ComPort1" of ZorvexClock.ini): what a store writes and keeps,
// what a load reads and falls back to, and the Setup dialog that changes the settings.

#include "link/inifile.h"
#include "link/settingsfile.h"
#include "serial/comport.h"
#include "ui/setupdialog.h"

#include "testmain.h"
#include "unprivileged.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zorvex;

namespace zorvex {
// Qt Test calls this to print both sides when a QCOMPARE of two PortSettings fails. It is found
// through the namespace of its argument, so it has to stay in zorvex. The caller frees the
// returned text with delete[], which is why it comes from QTest::toString() and not from a local
// buffer. A field added to PortSettings needs a place here too, or two unequal settings could
// print alike.
char *toString(const PortSettings &s)
{
    const FlowControlFlags &f = s.FlowControl;
    return QTest::toString(
        QStringLiteral("{Port \"%1\" BaudRate %2 Custom %3 DataBits %4 StopBits %5 Parity %6 "
                       "RTS %7 CTS %8 DSR %9 DTR %10 XonIn %11 XonOut %12}")
            .arg(s.Port)
            .arg(s.BaudRate)
            .arg(s.CustomBaudRate)
            .arg(s.DataBits)
            .arg(s.StopBits)
            .arg(s.Parity)
            .arg(f.ControlRTS)
            .arg(f.OutCTSFlow)
            .arg(f.OutDSRFlow)
            .arg(f.ControlDTR)
            .arg(f.XonXoffIn)
            .arg(f.XonXoffOut));
}
} // namespace zorvex

// Lets load_data() use PortSettings as a column type. The macro has to stand outside any
// namespace, hence the qualified name.
Q_DECLARE_METATYPE(zorvex::PortSettings)

namespace {

// Settings that differ from the start values in every field.
PortSettings unusual()
{
    // A base for tests that check what is left alone: a field that was reset by mistake shows up
    // against these values, where it would go unnoticed against the start values.
    PortSettings s;
    s.Port = QStringLiteral("/dev/ttyUSB3");
    s.BaudRate = br57600;
    s.CustomBaudRate = 1234;
    s.DataBits = dbSeven;
    s.StopBits = sbTwoStopBits;
    s.Parity = prOdd;
    s.FlowControl.ControlRTS = rtsEnable;
    s.FlowControl.OutDSRFlow = true;
    s.FlowControl.ControlDTR = dtrEnable;
    // XON/XOFF in one direction only matches no named flow control, so these flags derive to
    // Custom. dialogOkKeepsCustomFlagsAndRate() relies on that.
    s.FlowControl.XonXoffIn = true;
    return s;
}

// A file that can't be opened gives a marker instead of empty bytes, so a compare can't mistake a
// missing file for an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Opened without the Text flag, so the bytes go to disk as given and the line ends of a test file
// are the ones its row spells out. A short write counts as a failure, and the file is closed when
// the function returns.
bool writeAll(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(contents) == contents.size();
}

// Expects text with bare LF: a CR LF already in it would become CR CR LF. The parameter is a copy,
// so the caller's text stays as it was.
QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// What a store of the start values writes into an empty place, byte for byte, with StopBits ahead
// of DataBits. There is no CustomBaudRate line because the rate is a listed one; storeCustomRate()
// shows where that line goes.
const QByteArray startValuesSection = crlf("[ComPort1]\n"
                                           "Port=COM1\n"
                                           "BaudRate=9600\n"
                                           "StopBits=1\n"
                                           "DataBits=8\n"
                                           "Parity=None\n"
                                           "FlowControl=None\n");

// Finds a list of the dialog by its object name, at any depth. An unknown name gives null, and
// most callers use the result at once, so renaming a list in the dialog crashes these tests
// instead of failing a compare.
QComboBox *list(QWidget *dialog, const char *name)
{
    return dialog->findChild<QComboBox *>(QLatin1String(name));
}

// The texts in display order, so that a compare covers the order of the list as well as what is in
// it.
QStringList entries(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

} // namespace

// The tests fall into two groups: those on files, which write bytes, run a load or a store and
// compare the settings or the whole file, and those on SetupDialog, which change its lists and
// compare the port's settings after OK or Cancel. The last few also start the main window, to see
// which of its two files holds the panel's choices.
class TestSettingsFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this by name before each test function and before each row of a table, so no
    // row sees a file that an earlier one left.
    void init();

    void settingsFileOfTheWorkingDirectory();
    void missingFileKeepsSettings();
    void storeStartValues();
    void storeCustomRate();
    void load_data();
    void load();
    void unknownFlowControlKeepsFlags();
    void storeKeepsOldCustomRate();
    void storeKeepsTheRestOfTheFile_data();
    void storeKeepsTheRestOfTheFile();
    void storeAndLoadRoundTrip();
    void failedStoreIsSilent_data();
    void failedStoreIsSilent();
    void readOnlyDirectory_data();
    void readOnlyDirectory();
    void iniReadRules_data();
    void iniReadRules();
    void valuesCannotAddLines();
    void portLoadsAsOneBatch();
    void panelChoicesLiveInPanelConf();
    void panelSectionMovesOver();
    void removeSection_data();
    void removeSection();

    void dialogLayout();
    void dialogListsAndSelection();
    void dialogSelectsDerivedFlowName();
    void dialogAddsCurrentPort_data();
    void dialogAddsCurrentPort();
    void dialogCancelChangesNothing();
    void dialogTakesANetworkPort();
    void dialogOkApplies();
    void dialogOkKeepsCustomFlagsAndRate();
    void dialogWithoutPortSelection();
    void showSetupDialogRunsModally();

private:
    // Names the file without making it: after init() it does not exist until a test or a store
    // writes it.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("ZorvexClock.ini")); }

    // Owns the directory on disk as well: destroying or replacing the object removes it with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettingsFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The program's ".\ZorvexClock.ini": the working directory's file, as an absolute path, not
// the program's own directory's.
void TestSettingsFile::settingsFileOfTheWorkingDirectory()
{
    // The working directory belongs to the whole process. It is put back before the path is
    // compared because a failed QCOMPARE returns at once and would leave later tests in a
    // directory that is about to be removed.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const QString path = workingDirectorySettingsPath();
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(path, QDir(m_dir->path()).absoluteFilePath(QStringLiteral("ZorvexClock.ini")));
    QVERIFY(QFileInfo(path).isAbsolute());
    // Guards against a path built from the program's location: the temporary directory and the
    // program's directory differ, so the two ideas can't give the same answer here.
    QVERIFY(QFileInfo(path).absolutePath() != QCoreApplication::applicationDirPath());
}

void TestSettingsFile::missingFileKeepsSettings()
{
    PortSettings s = unusual();
    // A missing file counts as a successful load that finds no keys. Compare
    // portLoadsAsOneBatch(), where something stands at the path but can't be read and the load
    // returns false.
    QVERIFY(loadPortSettings(s, iniPath()));
    QCOMPARE(s, unusual());
    QVERIFY(!QFile::exists(iniPath()));

    // A file with other sections only changes nothing either.
    QVERIFY(writeAll(iniPath(), "[Other]\nPort=COM9\nBaudRate=110\n"));
    // The keys have the right names but the wrong section, and the load still succeeds.
    QVERIFY(loadPortSettings(s, iniPath()));
    QCOMPARE(s, unusual());
}

void TestSettingsFile::storeStartValues()
{
    QVERIFY(storePortSettings(PortSettings(), iniPath()));
    QCOMPARE(readAll(iniPath()), startValuesSection);
}

void TestSettingsFile::storeCustomRate()
{
    PortSettings s = unusual();
    s.BaudRate = brCustom;
    s.CustomBaudRate = 250000;
    // The flags of unusual() fit no named flow control. Naming one here gives the file a
    // FlowControl value other than Custom to check.
    s.setFlowControlName(fcHardware);
    QVERIFY(storePortSettings(s, iniPath()));
    // With the rate set to Custom, the number gets a line of its own directly after BaudRate.
    QCOMPARE(readAll(iniPath()), crlf("[ComPort1]\n"
                                      "Port=/dev/ttyUSB3\n"
                                      "BaudRate=Custom\n"
                                      "CustomBaudRate=250000\n"
                                      "StopBits=2\n"
                                      "DataBits=7\n"
                                      "Parity=Odd\n"
                                      "FlowControl=Hardware\n"));
}

void TestSettingsFile::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<PortSettings>("before");
    QTest::addColumn<PortSettings>("after");

    const PortSettings start;
    // Takes the settings by value, changes the copy and returns it, so a row can state its result
    // as a base plus the few fields that should differ.
    auto with = [](PortSettings s, auto change) {
        change(s);
        return s;
    };
    // Its custom rate is 1234, so rows that start from it can tell a fall back to 9600 from a rate
    // that was merely kept.
    const PortSettings custom = with(unusual(), [](PortSettings &s) { s.BaudRate = brCustom; });

    QTest::newRow("all keys") << QByteArray("[ComPort1]\r\nPort=ttyUSB0\r\nBaudRate=115200\r\n"
                                            "StopBits=1.5\r\nDataBits=5\r\nParity=Mark\r\n"
                                            "FlowControl=Software\r\n")
                              << start << with(start, [](PortSettings &s) {
                                     s.Port = QStringLiteral("ttyUSB0");
                                     s.BaudRate = br115200;
                                     s.StopBits = sbOne5StopBits;
                                     s.DataBits = dbFive;
                                     s.Parity = prMark;
                                     s.setFlowControlName(fcSoftware);
                                 });
    QTest::newRow("missing keys keep their settings")
        << QByteArray("[ComPort1]\nParity=Space\n") << unusual()
        << with(unusual(), [](PortSettings &s) { s.Parity = prSpace; });
    // The exception to the row above: once BaudRate says Custom, a missing CustomBaudRate does not
    // keep the old 1234 but resets it to 9600.
    QTest::newRow("custom without CustomBaudRate gives 9600")
        << QByteArray("[ComPort1]\nBaudRate=Custom\n") << unusual()
        << with(custom, [](PortSettings &s) { s.CustomBaudRate = 9600; });
    // 0x4B00 is 4 * 4096 + 11 * 256 = 19200. The next two rows give the same number with a $
    // prefix and with the other letter cases, the word "custom" included.
    QTest::newRow("CustomBaudRate 0x4B00 gives 19200")
        << QByteArray("[ComPort1]\nBaudRate=Custom\nCustomBaudRate=0x4B00\n") << start
        << with(start, [](PortSettings &s) {
               s.BaudRate = brCustom;
               s.CustomBaudRate = 19200;
           });
    QTest::newRow("CustomBaudRate $4B00 gives 19200")
        << QByteArray("[ComPort1]\nBaudRate=Custom\nCustomBaudRate=$4B00\n") << start
        << with(start, [](PortSettings &s) {
               s.BaudRate = brCustom;
               s.CustomBaudRate = 19200;
           });
    QTest::newRow("CustomBaudRate 0X4b00 gives 19200")
        << QByteArray("[ComPort1]\nBaudRate=custom\nCustomBaudRate=0X4b00\n") << start
        << with(start, [](PortSettings &s) {
               s.BaudRate = brCustom;
               s.CustomBaudRate = 19200;
           });
    QTest::newRow("CustomBaudRate decimal")
        << QByteArray("[ComPort1]\nBaudRate=Custom\nCustomBaudRate=250000\n") << start
        << with(start, [](PortSettings &s) {
               s.BaudRate = brCustom;
               s.CustomBaudRate = 250000;
           });
    // The text has to be a positive whole number from end to end. "19200bps" is not cut down to
    // 19200, nor "1e5" to 1; "-300" and "0" are numbers but no rates; 99999999999 is too large for
    // 32 bits. Each starts from the custom rate 1234 and has to end at 9600.
    for (const char *garbage : {"fast", "19200bps", "0x", "$", "0x4G00", "-300", "0", "",
                                "99999999999", "1e5"}) {
        QTest::addRow("CustomBaudRate \"%s\" gives 9600", garbage)
            << (QByteArray("[ComPort1]\nBaudRate=Custom\nCustomBaudRate=") + garbage + '\n')
            << custom << with(custom, [](PortSettings &s) { s.CustomBaudRate = 9600; });
    }
    // 300 is a valid rate, but BaudRate names a listed one, so the second key is passed over and
    // the custom rate stays at 1234.
    QTest::newRow("CustomBaudRate is not read without Custom")
        << QByteArray("[ComPort1]\nBaudRate=4800\nCustomBaudRate=300\n") << unusual()
        << with(unusual(), [](PortSettings &s) { s.BaudRate = br4800; });
    QTest::newRow("parity even in lower case")
        << QByteArray("[ComPort1]\nParity=even\n") << start
        << with(start, [](PortSettings &s) { s.Parity = prEven; });
    // A value that is present but unknown resets the field to its start value instead of keeping
    // the old one: 57600 becomes 9600 here. The next two rows show the same for two stop bits and
    // seven data bits.
    QTest::newRow("baud rate 9601 gives 9600")
        << QByteArray("[ComPort1]\nBaudRate=9601\n") << unusual()
        << with(unusual(), [](PortSettings &s) { s.BaudRate = br9600; });
    QTest::newRow("stop bits 3 gives one stop bit")
        << QByteArray("[ComPort1]\nStopBits=3\n") << unusual()
        << with(unusual(), [](PortSettings &s) { s.StopBits = sbOneStopBit; });
    QTest::newRow("data bits 9 gives eight")
        << QByteArray("[ComPort1]\nDataBits=9\n") << unusual()
        << with(unusual(), [](PortSettings &s) { s.DataBits = dbEight; });
    // An empty value is still a value: it clears the port name, where a missing key would have
    // left it as it was.
    QTest::newRow("empty port loads empty")
        << QByteArray("[ComPort1]\nPort=\n") << start
        << with(start, [](PortSettings &s) { s.Port.clear(); });
    QTest::newRow("port verbatim")
        << QByteArray("[ComPort1]\nPort=/tmp/my clock.tty\n") << start
        << with(start, [](PortSettings &s) { s.Port = QStringLiteral("/tmp/my clock.tty"); });
    // Section and key names match in any letter case, and blanks around the name and the value are
    // dropped, so "  PARITY = Odd " reads as Parity=Odd.
    QTest::newRow("names in other letter case, spaces around =")
        << QByteArray("[comport1]\n  PARITY = Odd \nbaudrate=1200\n") << start
        << with(start, [](PortSettings &s) {
               s.Parity = prOdd;
               s.BaudRate = br1200;
           });
    QTest::newRow("flow hardware")
        << QByteArray("[ComPort1]\nFlowControl=Hardware\n") << unusual()
        << with(unusual(), [](PortSettings &s) { s.setFlowControlName(fcHardware); });
    // Naming a flow control sets RTS, CTS and the two XON/XOFF flags. DSR and DTR are no part of
    // the name, so they keep the values from unusual().
    QTest::newRow("flow none clears the flags but not DSR and DTR")
        << QByteArray("[ComPort1]\nFlowControl=None\n") << unusual()
        << with(unusual(), [](PortSettings &s) {
               s.FlowControl.ControlRTS = rtsDisable;
               s.FlowControl.XonXoffIn = false;
           });
    // Two sections hold a Parity, one before and one after the port's own. Neither may leak in, so
    // the parity stays at its start value.
    QTest::newRow("keys of another section are not read")
        << QByteArray("[Other]\nParity=Even\n[ComPort1]\nDataBits=6\n[Third]\nParity=Mark\n")
        << start << with(start, [](PortSettings &s) { s.DataBits = dbSix; });
}

void TestSettingsFile::load()
{
    QFETCH(QByteArray, file);
    QFETCH(PortSettings, before);
    QFETCH(PortSettings, after);
    QVERIFY(writeAll(iniPath(), file));
    // Loading works on settings that already hold values, so the row's "before" shows through
    // wherever the file says nothing.
    PortSettings s = before;
    QVERIFY(loadPortSettings(s, iniPath()));
    QCOMPARE(s, after);
}

// Both loads go into the same port. The first sets the hardware flags; the second names a flow
// control that does not exist and has to leave those flags alone. This differs from an unknown
// baud rate, stop bits or data bits, which fall back to the start value.
void TestSettingsFile::unknownFlowControlKeepsFlags()
{
    TComPort port;
    QVERIFY(writeAll(iniPath(), "[ComPort1]\nFlowControl=Hardware\n"));
    QVERIFY(port.loadSettings(iniPath()));
    QCOMPARE(port.settings().FlowControl.ControlRTS, rtsHandshake);
    QVERIFY(port.settings().FlowControl.OutCTSFlow);

    QVERIFY(writeAll(iniPath(), "[ComPort1]\nFlowControl=RTS/CTS\n"));
    QVERIFY(port.loadSettings(iniPath()));
    QCOMPARE(port.settings().FlowControl.ControlRTS, rtsHandshake);
    QVERIFY(port.settings().FlowControl.OutCTSFlow);
    QCOMPARE(port.settings().flowControlName(), fcHardware);
}

void TestSettingsFile::storeKeepsOldCustomRate()
{
    const QByteArray old = crlf("[ComPort1]\n"
                                "Port=COM1\n"
                                "BaudRate=Custom\n"
                                "CustomBaudRate=4800\n"
                                "StopBits=1\n"
                                "DataBits=8\n"
                                "Parity=None\n"
                                "FlowControl=None\n");
    QVERIFY(writeAll(iniPath(), old));
    PortSettings s;
    QVERIFY(loadPortSettings(s, iniPath()));
    QCOMPARE(s.CustomBaudRate, 4800);
    s.BaudRate = br19200;
    QVERIFY(storePortSettings(s, iniPath()));
    // The store writes no CustomBaudRate for a listed rate, but it does not delete the line
    // either, so 4800 is still there if Custom is chosen again. The copy is needed because
    // replace() changes the array it is called on.
    QCOMPARE(readAll(iniPath()), QByteArray(old).replace("BaudRate=Custom", "BaudRate=19200"));
}

void TestSettingsFile::storeKeepsTheRestOfTheFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Keys already in the section keep their line and their spacing, as in "parity = None". The
    // missing ones go after the last key, ahead of the blank line, so they can't slip into the
    // next section or behind its comment.
    QTest::newRow("LF file: comments, foreign sections, key order and spacing kept")
        << QByteArray("; written by hand\n"
                      "[Window]\n"
                      "Left=10\n"
                      "\n"
                      "[comport1]\n"
                      "; the clock in the hall\n"
                      "parity = Odd\n"
                      "Port=COM3\n"
                      "Extra=yes\n"
                      "\n"
                      "; last section\n"
                      "[Last]\n"
                      "Port=COM8\n")
        << QByteArray("; written by hand\n"
                      "[Window]\n"
                      "Left=10\n"
                      "\n"
                      "[comport1]\n"
                      "; the clock in the hall\n"
                      "parity = None\n"
                      "Port=COM1\n"
                      "Extra=yes\n"
                      "BaudRate=9600\n"
                      "StopBits=1\n"
                      "DataBits=8\n"
                      "FlowControl=None\n"
                      "\n"
                      "; last section\n"
                      "[Last]\n"
                      "Port=COM8\n");
    // The last line has to be closed before anything can be added, or the new key would run on
    // into Port's value.
    QTest::newRow("CRLF file without a final line break")
        << QByteArray("[ComPort1]\r\nPort=COM7")
        << QByteArray("[ComPort1]\r\nPort=COM1\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\n"
                      "Parity=None\r\nFlowControl=None\r\n");
    // A section the file lacks goes to the end, parted from the one before it by a blank line.
    QTest::newRow("missing section appended after the others")
        << QByteArray("[Other]\r\na=1\r\n")
        << QByteArray("[Other]\r\na=1\r\n\r\n") + startValuesSection;
    // New lines take the line ends the file already uses, so the expected section is converted
    // from CR LF to LF.
    QTest::newRow("LF file gets LF lines")
        << QByteArray("[Other]\na=1\n")
        << QByteArray("[Other]\na=1\n\n") + QByteArray(startValuesSection).replace("\r\n", "\n");
    // A line is rewritten only if its value differs. The quoted "COM1" reads as COM1 and so keeps
    // its quotes, and trailing blanks and the tab survive. Values are compared with their letter
    // case: none becomes None.
    QTest::newRow("unchanged values stay byte for byte")
        << QByteArray("\xEF\xBB\xBF[ComPort1]\r\nPort = \"COM1\"\r\nBaudRate=9600  \r\n"
                      "StopBits\t=1\r\nDataBits=8\r\nParity=none\r\nFlowControl=None\r\n")
        << QByteArray("\xEF\xBB\xBF[ComPort1]\r\nPort = \"COM1\"\r\nBaudRate=9600  \r\n"
                      "StopBits\t=1\r\nDataBits=8\r\nParity=None\r\nFlowControl=None\r\n");
    // The store changes the same line that a load reads, the first one. The second Port stays, and
    // the new keys go below it.
    QTest::newRow("only the first of two equal keys is written")
        << QByteArray("[ComPort1]\nPort=COM5\nPort=COM6\n")
        << QByteArray("[ComPort1]\nPort=COM1\nPort=COM6\nBaudRate=9600\nStopBits=1\nDataBits=8\n"
                      "Parity=None\nFlowControl=None\n");
    // With no key to follow, the new lines go directly under the header and the blank line stays
    // in front of the next section.
    QTest::newRow("section without keys")
        << QByteArray("[ComPort1]\n\n[Next]\nk=v\n")
        << QByteArray("[ComPort1]\nPort=COM1\nBaudRate=9600\nStopBits=1\nDataBits=8\n"
                      "Parity=None\nFlowControl=None\n\n[Next]\nk=v\n");
    // The comment does not count as a key either when the place for new lines is sought: they go
    // under the header, above it.
    QTest::newRow("a commented-out key is not the key")
        << QByteArray("[ComPort1]\n;Port=COM4\n")
        << QByteArray("[ComPort1]\nPort=COM1\nBaudRate=9600\nStopBits=1\nDataBits=8\n"
                      "Parity=None\nFlowControl=None\n;Port=COM4\n");
}

void TestSettingsFile::storeKeepsTheRestOfTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QVERIFY(writeAll(iniPath(), before));
    QVERIFY(storePortSettings(PortSettings(), iniPath()));
    QCOMPARE(readAll(iniPath()), after);
}

void TestSettingsFile::storeAndLoadRoundTrip()
{
    // The custom rate and the two ends of the listed ones. A listed rate leaves CustomBaudRate out
    // of the file, so the reader below is given that number beforehand; for Custom it has to come
    // from the file.
    for (TBaudRate rate : {brCustom, br110, br256000}) {
        PortSettings stored = unusual();
        stored.BaudRate = rate;
        stored.CustomBaudRate = 31250;
        // Only the flow-control name is stored: DSR flow and DTR stay as the reader has them.
        stored.setFlowControlName(fcSoftware);
        QVERIFY(storePortSettings(stored, iniPath()));
        PortSettings loaded;
        loaded.FlowControl.OutDSRFlow = stored.FlowControl.OutDSRFlow;
        loaded.FlowControl.ControlDTR = stored.FlowControl.ControlDTR;
        if (rate != brCustom)
            loaded.CustomBaudRate = stored.CustomBaudRate;
        QVERIFY(loadPortSettings(loaded, iniPath()));
        // The reader starts from default settings apart from what the file can't carry, so a field
        // the store forgot shows up here as a difference.
        QCOMPARE(loaded, stored);
    }
}

void TestSettingsFile::failedStoreIsSilent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory is a file") << "notdir";
    QTest::newRow("no room for the new file beside the old one") << "longname";
    QTest::newRow("the path is a directory") << "isdir";
}

// Three ways to make a store fail without relying on permissions, which a privileged user would
// pass. What counts each time is the false result, unchanged settings in the port and an old file
// that is still complete.
void TestSettingsFile::failedStoreIsSilent()
{
    QFETCH(QString, kind);
    const QByteArray old = "; keep me\r\n[ComPort1]\r\nPort=COM4\r\n";
    QString path;
    QDir dir(m_dir->path());
    if (kind == QLatin1String("notdir")) {
        QVERIFY(writeAll(dir.filePath(QStringLiteral("plain")), old));
        // A path that leads through a regular file as if it were a directory: nothing can be
        // opened or created there.
        path = dir.filePath(QStringLiteral("plain/ZorvexClock.ini"));
    } else if (kind == QLatin1String("longname")) {
        // The new text goes to a temporary file beside the old one first; a name at the
        // length limit leaves no room for the temporary file's suffix.
        path = dir.filePath(QString(250, QLatin1Char('z')) + QStringLiteral(".ini"));
        QVERIFY(writeAll(path, old));
    } else if (kind == QLatin1String("isdir")) {
        path = dir.filePath(QStringLiteral("ZorvexClock.ini"));
        // A directory stands where the file should be, so it can neither be opened for writing nor
        // replaced by a file.
        QVERIFY(dir.mkdir(QStringLiteral("ZorvexClock.ini")));
    }

    TComPort port;
    PortSettings s;
    s.Port = QStringLiteral("ttyUSB1");
    port.setSettings(s);
    // Before the store the directory holds one file, or none in the "isdir" case. The count at the
    // end finds a temporary file that a failed store forgot, hidden ones included.
    QVERIFY(!port.storeSettings(path));
    QCOMPARE(port.settings(), s);
    if (kind == QLatin1String("isdir"))
        QVERIFY(QFileInfo(path).isDir());
    else if (kind == QLatin1String("notdir"))
        QCOMPARE(readAll(dir.filePath(QStringLiteral("plain"))), old);
    else
        QCOMPARE(readAll(path), old);
    // Nothing is left behind beside the old file.
    QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden).size(),
             kind == QLatin1String("isdir") ? 0 : 1);
}

void TestSettingsFile::readOnlyDirectory_data()
{
    // "stored" is the result the store should return. It also decides what the file holds
    // afterwards: the new text or the untouched old one.
    QTest::addColumn<QString>("before"); // the file before the store: "writable", "read-only", "none"
    QTest::addColumn<bool>("stored");
    QTest::newRow("the file may be written: written in place") << "writable" << true;
    QTest::newRow("no file, and none can be made") << "none" << false;
    QTest::newRow("the file may not be written either") << "read-only" << false;
}

// In a directory that may not be written, a settings file that may be is updated in place: it
// holds what the same store writes anywhere else, the longer old port name cut off with the rest
// of its old text. Without such a file the store fails.
void TestSettingsFile::readOnlyDirectory()
{
    QFETCH(QString, before);
    QFETCH(bool, stored);
    // The 300 letters make the old text longer than the new. Written in place without cutting the
    // file, the end of the old text would remain behind the new one.
    const QByteArray old = "; keep me\r\n[ComPort1]\r\nPort=/dev/serial/by-id/"
                           + QByteArray(300, 'p') + "\r\n[Other]\r\nKey=1\r\n";
    QDir dir(m_dir->path());
    const QString elsewhere = dir.filePath(QStringLiteral("ZorvexClock.ini"));
    QVERIFY(writeAll(elsewhere, old));
    QVERIFY(storePortSettings(PortSettings(), elsewhere));
    // The expected bytes come from the same store in an ordinary directory, so the test compares
    // the two ways of writing and does not spell out the format again. The check below makes sure
    // that the text really gets shorter.
    const QByteArray expected = readAll(elsewhere);
    QVERIFY(expected.size() < old.size());

    QVERIFY(dir.mkdir(QStringLiteral("ro")));
    const QString path = dir.filePath(QStringLiteral("ro/ZorvexClock.ini"));
    if (before != QLatin1String("none")) {
        QVERIFY(writeAll(path, old));
        // Qt holds permissions as one hex digit each for owner, user, group and others: 6 is read
        // and write, 4 is read only. They are set ahead of the directory's, while the file can
        // still be made.
        QVERIFY(QFile::setPermissions(path, before == QLatin1String("writable")
                                                ? QFile::Permissions(0x6666)
                                                : QFile::Permissions(0x4444)));
    }
    // Starts as the wrong answer, so the compare fails unless the store really delivers a result.
    bool result = !stored;
    {
        // The object lives for this store alone. It is gone before the results are read and the
        // directory is listed, and before init() or the end of the test removes the temporary
        // directory.
        const ReadOnlyDirectory locked(dir.filePath(QStringLiteral("ro")));
        // The skip ends the row at once, so where the directory can't be locked nothing below is
        // judged.
        if (!locked.skipReason().isEmpty())
            QSKIP(qPrintable(locked.skipReason()));
        result = storePortSettings(PortSettings(), path);
    }
    QCOMPARE(result, stored);
    if (before == QLatin1String("none"))
        QVERIFY(!QFile::exists(path));
    else
        QCOMPARE(readAll(path), stored ? expected : old);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("ro"))).entryList(QDir::Files | QDir::Hidden).size(),
             before == QLatin1String("none") ? 0 : 1);
}

void TestSettingsFile::iniReadRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // "<missing>" when the default comes back

    // Rows marked "<missing>" expect the default back. An empty value is a different case: it is
    // there, and gives an empty text.
    QTest::newRow("plain") << QByteArray("[S]\nk=v\n") << "S" << "k" << "v";
    QTest::newRow("names ignore letter case") << QByteArray("[ComPort1]\nBAUDRATE=1\n")
                                              << "COMPORT1" << "baudrate" << "1";
    QTest::newRow("spaces trimmed") << QByteArray("  [ S ]  \n  k  =  a b  \n") << "S" << "k"
                                    << "a b";
    // Quotes keep the blanks inside them, which would otherwise be trimmed.
    QTest::newRow("double quotes taken off") << QByteArray("[S]\nk=\" v \"\n") << "S" << "k"
                                             << " v ";
    QTest::newRow("single quotes taken off") << QByteArray("[S]\nk='v'\n") << "S" << "k" << "v";
    // Quotes come off as a pair; a single one belongs to the value.
    QTest::newRow("one quote stays") << QByteArray("[S]\nk=\"v\n") << "S" << "k" << "\"v";
    QTest::newRow("empty value") << QByteArray("[S]\nk=\n") << "S" << "k" << "";
    // The first = parts the name from the value, and later ones belong to the value.
    QTest::newRow("value holding =") << QByteArray("[S]\nk=a=b\n") << "S" << "k" << "a=b";
    QTest::newRow("first key counts") << QByteArray("[S]\nk=1\nk=2\n") << "S" << "k" << "1";
    // The search ends with the first section of that name: a key that stands only in the second
    // one is not found.
    QTest::newRow("first section counts") << QByteArray("[S]\na=1\n[S]\nk=2\n") << "S" << "k"
                                          << "<missing>";
    QTest::newRow("comment is no key") << QByteArray("[S]\n;k=1\n") << "S" << "k" << "<missing>";
    QTest::newRow("key before any section") << QByteArray("k=1\n[S]\n") << "S" << "k"
                                            << "<missing>";
    QTest::newRow("key of the next section") << QByteArray("[S]\n[T]\nk=1\n") << "S" << "k"
                                             << "<missing>";
    QTest::newRow("CRLF line ends") << QByteArray("[S]\r\nk=v\r\n") << "S" << "k" << "v";
    // The mark stands in front of the first header and must not hide it. It is also kept in the
    // bytes written back, as the test function checks.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[S]\nk=v\n") << "S" << "k" << "v";
    QTest::newRow("UTF-8 value") << QByteArray("[S]\nk=/dev/serial/by-id/\xC3\xA4\n") << "S"
                                 << "k" << QString::fromUtf8("/dev/serial/by-id/\xC3\xA4");
}

void TestSettingsFile::iniReadRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    IniFile ini;
    ini.setContents(file);
    // Reading must not tidy anything: contents that were set and not changed come back byte for
    // byte, odd spacing and a byte order mark included.
    QCOMPARE(ini.toByteArray(), file);
    QCOMPARE(ini.value(section, key, QStringLiteral("<missing>")), expected);
    // contains() has to follow the same rules as value(), so the two can't disagree on which keys
    // exist.
    QCOMPARE(ini.contains(section, key), expected != QLatin1String("<missing>"));
}

void TestSettingsFile::valuesCannotAddLines()
{
    PortSettings s;
    // Written as it stands, this name would end the Port line, open a section of its own and leave
    // the remaining keys under that header.
    s.Port = QStringLiteral("COM1\r\n[Evil]\r\nPort=COM9");
    QVERIFY(storePortSettings(s, iniPath()));
    IniFile ini;
    QVERIFY(ini.load(iniPath()));
    QVERIFY(!ini.contains(QStringLiteral("Evil"), QStringLiteral("Port")));
    // The line breaks are dropped and the rest is kept, so the whole name stays on one line as the
    // value of Port.
    QCOMPARE(ini.value(QStringLiteral("ComPort1"), QStringLiteral("Port")),
             QStringLiteral("COM1[Evil]Port=COM9"));
    // FlowControl is the last key written. Finding it under ComPort1 shows that the section was
    // not broken off after Port.
    QCOMPARE(ini.value(QStringLiteral("ComPort1"), QStringLiteral("FlowControl")),
             QStringLiteral("None"));
}

void TestSettingsFile::portLoadsAsOneBatch()
{
    // An unreadable file (here a directory) changes nothing.
    TComPort port;
    port.setSettings(unusual());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ZorvexClock.ini")));
    // Unlike a missing file, this one reports failure, and no field has changed by then.
    QVERIFY(!port.loadSettings(iniPath()));
    QCOMPARE(port.settings(), unusual());
}

void TestSettingsFile::dialogLayout()
{
    TComPort port;
    SetupDialog dialog(&port, QStringList{QStringLiteral("ttyS0")});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Setup"));
    auto *group = dialog.findChild<QGroupBox *>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral(" Settings "));

    // The index ties the three together: names[row] is the list expected beside labels[row], so a
    // new row goes into both arrays at the same place.
    const char *names[] = {"PortComboBox",   "BaudRateComboBox", "DataBitsComboBox",
                           "StopBitsComboBox", "ParityComboBox", "FlowControlComboBox"};
    const QStringList labels{"Port", "Baud rate", "Data bits", "Stop bits", "Parity",
                             "Flow control"};
    auto *form = qobject_cast<QFormLayout *>(group->layout());
    QVERIFY(form);
    QCOMPARE(form->rowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        QVERIFY(label);
        QCOMPARE(label->text(), labels.at(row));
        QComboBox *box = list(&dialog, names[row]);
        QVERIFY(box);
        // The list found by name has to be the widget in this row, which catches a label standing
        // next to the wrong list.
        QCOMPARE(form->itemAt(row, QFormLayout::FieldRole)->widget(), box);
        // The port is typed too (a port on another computer); the rest are lists.
        QCOMPARE(box->isEditable(), row == 0);
    }

    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("OkButton"));
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("CancelButton"));
    QVERIFY(ok && cancel);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    // The default button is the one Return presses; showSetupDialogRunsModally() relies on it
    // being OK.
    QVERIFY(ok->isDefault());
    QVERIFY(!cancel->isDefault());
}

void TestSettingsFile::dialogListsAndSelection()
{
    TComPort port;
    PortSettings s;
    s.Port = QStringLiteral("COM2");
    s.BaudRate = br115200;
    s.DataBits = dbSeven;
    s.StopBits = sbTwoStopBits;
    s.Parity = prMark;
    s.setFlowControlName(fcHardware);
    port.setSettings(s);

    SetupDialog dialog(&port, QStringList{"ttyUSB0", "COM2", "COM10", "ttyS1", "COM1"});
    // The ports given in mixed order come out sorted as plain text: COM10 stands before COM2, and
    // capitals before small letters.
    QCOMPARE(entries(list(&dialog, "PortComboBox")),
             QStringList({"COM1", "COM10", "COM2", "ttyS1", "ttyUSB0"}));
    QCOMPARE(entries(list(&dialog, "BaudRateComboBox")), baudRateTexts());
    QCOMPARE(entries(list(&dialog, "BaudRateComboBox")).first(), QStringLiteral("Custom"));
    QCOMPARE(entries(list(&dialog, "DataBitsComboBox")), QStringList({"5", "6", "7", "8"}));
    QCOMPARE(entries(list(&dialog, "StopBitsComboBox")), QStringList({"1", "1.5", "2"}));
    QCOMPARE(entries(list(&dialog, "ParityComboBox")),
             QStringList({"None", "Odd", "Even", "Mark", "Space"}));
    QCOMPARE(entries(list(&dialog, "FlowControlComboBox")),
             QStringList({"Hardware", "Software", "None", "Custom"}));

    // From here on the selection is checked: the lists show the port's settings, not their first
    // entries.
    QCOMPARE(list(&dialog, "PortComboBox")->currentText(), QStringLiteral("COM2"));
    QCOMPARE(list(&dialog, "BaudRateComboBox")->currentText(), QStringLiteral("115200"));
    QCOMPARE(list(&dialog, "DataBitsComboBox")->currentText(), QStringLiteral("7"));
    QCOMPARE(list(&dialog, "StopBitsComboBox")->currentText(), QStringLiteral("2"));
    QCOMPARE(list(&dialog, "ParityComboBox")->currentText(), QStringLiteral("Mark"));
    QCOMPARE(list(&dialog, "FlowControlComboBox")->currentText(), QStringLiteral("Hardware"));
}

void TestSettingsFile::dialogSelectsDerivedFlowName()
{
    TComPort port;
    PortSettings s;
    // The dialog gets its selection from the flags, not from a stored name, and one direction
    // alone is neither Software nor None.
    s.FlowControl.XonXoffIn = true; // XON/XOFF one way only
    port.setSettings(s);
    SetupDialog dialog(&port, QStringList());
    QCOMPARE(list(&dialog, "FlowControlComboBox")->currentText(), QStringLiteral("Custom"));
    QCOMPARE(list(&dialog, "BaudRateComboBox")->currentText(), QStringLiteral("9600"));
}

void TestSettingsFile::dialogAddsCurrentPort_data()
{
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("expected");

    // The current port is sorted in with the found ones, not put on top: the slash comes before
    // the letters, which places /dev/pts/7 first.
    QTest::newRow("pseudo-terminal from the settings file")
        << QStringList{"ttyS0", "ttyS1"} << "/dev/pts/7"
        << QStringList{"/dev/pts/7", "ttyS0", "ttyS1"};
    QTest::newRow("COM1 on a machine naming its ports ttyS")
        << QStringList{"ttyS0", "ttyUSB0"} << "COM1" << QStringList{"COM1", "ttyS0", "ttyUSB0"};
    QTest::newRow("current among the found is not repeated")
        << QStringList{"ttyUSB0", "ttyS0"} << "ttyS0" << QStringList{"ttyS0", "ttyUSB0"};
    QTest::newRow("no ports found") << QStringList{} << "COM1" << QStringList{"COM1"};
    QTest::newRow("empty current name is not listed")
        << QStringList{"ttyS0"} << "" << QStringList{"ttyS0"};
}

void TestSettingsFile::dialogAddsCurrentPort()
{
    QFETCH(QStringList, found);
    QFETCH(QString, current);
    QFETCH(QStringList, expected);
    // Checked twice: here the static function that makes the list, and below the dialog, which has
    // to show that list with the current port selected.
    QCOMPARE(SetupDialog::portEntries(found, current), expected);

    TComPort port;
    PortSettings s;
    s.Port = current;
    port.setSettings(s);
    SetupDialog dialog(&port, found);
    QComboBox *box = list(&dialog, "PortComboBox");
    QCOMPARE(entries(box), expected);
    QCOMPARE(box->currentText(), current);
    // Index -1 means no selection. It is expected for an empty name and for no other, since a port
    // that has a name was added to the list.
    QCOMPARE(box->currentIndex() < 0, current.isEmpty());
}

void TestSettingsFile::dialogTakesANetworkPort()
{
    // A port on another computer is typed in; over raw TCP the line lists rest (the server's
    // settings apply), over RFC 2217 they are sent as chosen.
    TComPort port;
    SetupDialog dialog(&port, QStringList{"ttyS0"});
    QComboBox *box = list(&dialog, "PortComboBox");
    // The blanks around the address must not keep it from being recognised as raw TCP.
    box->setEditText(QStringLiteral(" tcp://clockpi:3333 "));
    QVERIFY(!list(&dialog, "BaudRateComboBox")->isEnabled());
    QVERIFY(!list(&dialog, "FlowControlComboBox")->isEnabled());
    box->setEditText(QStringLiteral("rfc2217://clockpi:3333"));
    // The lists come back to life when the text changes, without closing the dialog, and a rate
    // chosen afterwards is taken over by OK.
    QVERIFY(list(&dialog, "BaudRateComboBox")->isEnabled());
    list(&dialog, "BaudRateComboBox")->setCurrentText(QStringLiteral("19200"));
    dialog.accept();
    QCOMPARE(port.settings().Port, QStringLiteral("rfc2217://clockpi:3333"));
    QCOMPARE(port.settings().BaudRate, br19200);
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("NetworkNote")));
}

void TestSettingsFile::dialogCancelChangesNothing()
{
    TComPort port;
    port.setSettings(unusual());
    {
        SetupDialog dialog(&port, QStringList{"ttyS0", "ttyS1"});
        // Each of the six lists is moved off its setting, so a list that wrote to the port at once
        // would be noticed after the Cancel.
        list(&dialog, "PortComboBox")->setCurrentText(QStringLiteral("ttyS1"));
        list(&dialog, "BaudRateComboBox")->setCurrentIndex(0);
        list(&dialog, "DataBitsComboBox")->setCurrentIndex(0);
        list(&dialog, "StopBitsComboBox")->setCurrentIndex(1);
        list(&dialog, "ParityComboBox")->setCurrentIndex(4);
        list(&dialog, "FlowControlComboBox")->setCurrentIndex(0);
        dialog.reject();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QCOMPARE(port.settings(), unusual());
    {
        // The second way out without OK. The window is shown first because closing a dialog that
        // is not visible does not reject it.
        SetupDialog dialog(&port, QStringList{"ttyS0"});
        dialog.show();
        list(&dialog, "ParityComboBox")->setCurrentIndex(0);
        dialog.close(); // the window's close box
    }
    QCOMPARE(port.settings(), unusual());
}

void TestSettingsFile::dialogOkApplies()
{
    TComPort port;
    port.setSettings(unusual());
    SetupDialog dialog(&port, QStringList{"ttyS0", "ttyS1"});
    // The port list is editable and takes the text as typed. The five others select the entry with
    // that text and do nothing if there is none, so a missing entry shows up as an old value in
    // the compare below.
    list(&dialog, "PortComboBox")->setCurrentText(QStringLiteral("ttyS1"));
    list(&dialog, "BaudRateComboBox")->setCurrentText(QStringLiteral("128000"));
    list(&dialog, "DataBitsComboBox")->setCurrentText(QStringLiteral("5"));
    list(&dialog, "StopBitsComboBox")->setCurrentText(QStringLiteral("1.5"));
    list(&dialog, "ParityComboBox")->setCurrentText(QStringLiteral("Space"));
    list(&dialog, "FlowControlComboBox")->setCurrentText(QStringLiteral("Hardware"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // The expected settings start from the old ones, which also checks that the custom rate of
    // 1234 survives an OK with a listed rate.
    PortSettings expected = unusual();
    expected.Port = QStringLiteral("ttyS1");
    expected.BaudRate = br128000;
    expected.DataBits = dbFive;
    expected.StopBits = sbOne5StopBits;
    expected.Parity = prSpace;
    // Sets the flags the way the dialog should, leaving DSR and DTR alone.
    expected.setFlowControlName(fcHardware);
    QCOMPARE(port.settings(), expected);
    QCOMPARE(port.settings().FlowControl.OutDSRFlow, true);  // not the dialog's
    QCOMPARE(port.settings().FlowControl.ControlDTR, dtrEnable);
}

void TestSettingsFile::dialogOkKeepsCustomFlagsAndRate()
{
    TComPort port;
    PortSettings s = unusual(); // its flags derive to Custom, its custom rate is 1234
    QCOMPARE(s.flowControlName(), fcCustom);
    port.setSettings(s);
    SetupDialog dialog(&port, QStringList());
    QCOMPARE(list(&dialog, "FlowControlComboBox")->currentText(), QStringLiteral("Custom"));
    list(&dialog, "BaudRateComboBox")->setCurrentText(QStringLiteral("Custom"));
    // OK with Custom still selected must leave the flags as they are: Custom names no particular
    // set that could be written in their place.
    dialog.accept();
    s.BaudRate = brCustom;
    QCOMPARE(port.settings(), s);
    // With the rate on Custom, the speed in use is the stored number, which the dialog has no
    // field for.
    QCOMPARE(port.settings().bitsPerSecond(), 1234);
}

void TestSettingsFile::dialogWithoutPortSelection()
{
    // An empty port name from the settings file: the list shows no selection, and OK keeps
    // the name as it is (so the next open fails as it would have).
    TComPort port;
    PortSettings s;
    s.Port.clear();
    port.setSettings(s);
    SetupDialog dialog(&port, QStringList{"ttyS0"});
    QCOMPARE(list(&dialog, "PortComboBox")->currentIndex(), -1);
    list(&dialog, "ParityComboBox")->setCurrentText(QStringLiteral("Even"));
    // Only the parity was touched. The empty name must not turn into ttyS0, the one entry in the
    // list.
    dialog.accept();
    s.Parity = prEven;
    QCOMPARE(port.settings(), s);
}

void TestSettingsFile::showSetupDialogRunsModally()
{
    TComPort port;
    port.setSettings(unusual());
    bool sawModal = false;
    QString portEntry;
    // Choose "Even" in the running dialog, then press its default button with Return.
    QTimer::singleShot(0, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<SetupDialog *>(modal);
        // Noted outside the dialog, so the test can tell a call that ran this dialog from one that
        // returned true without it.
        sawModal = dialog != nullptr;
        if (!dialog)
            return;
        list(dialog, "ParityComboBox")->setCurrentText(QStringLiteral("Even"));
        portEntry = list(dialog, "PortComboBox")->currentText();
        // Return goes to the dialog itself and so tests the default button, where a click on OK
        // would not.
        QTest::keyClick(dialog, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject(); // never leave the test hanging
    });
    QVERIFY(ShowSetupDialog(&port, nullptr));
    QVERIFY(sawModal);
    QCOMPARE(portEntry, unusual().Port); // the machine's ports plus the current one
    PortSettings expected = unusual();
    expected.Parity = prEven;
    QCOMPARE(port.settings(), expected);

    // The same again with Cancel: the call has to return false, and the parity stays Even although
    // Odd was chosen.
    QTimer::singleShot(0, this, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            list(dialog, "ParityComboBox")->setCurrentText(QStringLiteral("Odd"));
            dialog->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        }
    });
    QVERIFY(!ShowSetupDialog(&port, nullptr));
    QCOMPARE(port.settings(), expected);
}

namespace {

// An unreadable file gives empty bytes. The callers compare with text that is not empty or check
// how it starts, so the failure still shows.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The panel's own choices are written to panel.conf the moment they change; ZorvexClock.ini,
// the port's file, stays as it was until Save settings.
void TestSettingsFile::panelChoicesLiveInPanelConf()
{
    const QByteArray ini = "[ComPort1]\r\nPort=COM3\r\n";
    WindowFixture f(ini);
    // trigger() acts like a click on the menu entry: it flips the check mark and runs what hangs
    // on it.
    f->SetClockTimeOnConnect1->trigger();
    f->ReconnectAutomatically1->trigger();
    QCOMPARE(fileBytes(f.settingsPath()), ini);
    {
        // Read through a separate QSettings, in a scope of its own so that it is gone before the
        // next window opens the file. The values come back as the text "true" because the INI
        // format stores text.
        QSettings panel(f.panelSettingsPath(), QSettings::IniFormat);
        QCOMPARE(panel.value(QStringLiteral("link/setClockTimeOnConnect")).toString(), QStringLiteral("true"));
        QCOMPARE(panel.value(QStringLiteral("link/reconnectAutomatically")).toString(), QStringLiteral("true"));
    }
    // A second window on the same two files stands for the next start of the program. It has to
    // take the choices from panel.conf, as the INI file does not mention them.
    TForm1 again(f.settingsPath(), &f.port(), nullptr, f.panelSettingsPath());
    QVERIFY(again.SetClockTimeOnConnect1->isChecked());
    QVERIFY(again.ReconnectAutomatically1->isChecked());
    // The check mark alone is not enough: the choice has to reach the link, which acts on it.
    QVERIFY(again.link().setTimeOnConnect());
    f->SetClockTimeOnConnect1->trigger(); // off again
    // Only one of the two choices was switched off again, so the third window shows that each is
    // stored by itself.
    TForm1 third(f.settingsPath(), &f.port(), nullptr, f.panelSettingsPath());
    QVERIFY(!third.SetClockTimeOnConnect1->isChecked());
    QVERIFY(third.ReconnectAutomatically1->isChecked());
    QCOMPARE(fileBytes(f.settingsPath()), ini);
}

// A "Panel" section that an earlier version wrote into ZorvexClock.ini is read once, at the
// first start without those choices in panel.conf, and moved there; Save settings then writes
// the file without it.
void TestSettingsFile::panelSectionMovesOver()
{
    const QByteArray ini = "; mine\r\n[ComPort1]\r\nPort=COM3\r\n\r\n[Panel]\r\n"
                           "SetClockTimeOnConnect=1\r\nReconnectAutomatically=1\r\n\r\n"
                           "[Other]\r\nx = 1\r\n";
    WindowFixture f(ini);
    QVERIFY(f->SetClockTimeOnConnect1->isChecked());
    QVERIFY(f->ReconnectAutomatically1->isChecked());
    // Moving the choices fills panel.conf but leaves the old section in place; it goes at the save
    // further down.
    QCOMPARE(fileBytes(f.settingsPath()), ini); // written only by Save settings
    {
        QSettings panel(f.panelSettingsPath(), QSettings::IniFormat);
        QCOMPARE(panel.value(QStringLiteral("link/setClockTimeOnConnect")).toString(), QStringLiteral("true"));
        QCOMPARE(panel.value(QStringLiteral("link/reconnectAutomatically")).toString(), QStringLiteral("true"));
    }

    // From now on panel.conf counts, whatever the old section says.
    QFile file(f.settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Turns both old choices to 0 so that they contradict panel.conf. "x = 1" in the last section
    // does not match because of its blanks.
    file.write(QByteArray(ini).replace("=1", "=0"));
    file.close();
    TForm1 again(f.settingsPath(), &f.port(), nullptr, f.panelSettingsPath());
    QVERIFY(again.SetClockTimeOnConnect1->isChecked());
    QVERIFY(again.ReconnectAutomatically1->isChecked());

    // The save does two things to the file: it writes the port's keys and takes the old section
    // out.
    again.Savesettings1Click();
    const QByteArray saved = fileBytes(f.settingsPath());
    QVERIFY2(!saved.contains("Panel") && !saved.contains("SetClockTimeOnConnect"), saved.constData());
    // The comment and the existing Port line are kept, and BaudRate follows as the first of the
    // added keys.
    QVERIFY(saved.startsWith("; mine\r\n[ComPort1]\r\nPort=COM3\r\nBaudRate="));
    QVERIFY(saved.endsWith("\r\n[Other]\r\nx = 1\r\n"));
}

// Taking a section out: its header and lines to the next header go; the blank line before it
// stays to part its neighbours, unless it was the last section.
void TestSettingsFile::removeSection_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // The comment and the blank line inside the section go with it, and the blank line above stays
    // to part A from B.
    QTest::newRow("between two") << QByteArray("[A]\r\na=1\r\n\r\n[Panel]\r\nx=1\r\n; c\r\n\r\n[B]\r\nb=2\r\n")
                                 << QByteArray("[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n");
    // With nothing left to part, the blank line above goes too, and the file ends after a=1.
    QTest::newRow("last") << QByteArray("[A]\r\na=1\r\n\r\n[Panel]\r\nx=1\r\n")
                          << QByteArray("[A]\r\na=1\r\n");
    QTest::newRow("last, no final break") << QByteArray("[A]\na=1\n\n[panel]\nx=1")
                                          << QByteArray("[A]\na=1\n");
    QTest::newRow("first") << QByteArray("; top\r\n[Panel]\r\nx=1\r\n[A]\r\na=1\r\n")
                           << QByteArray("; top\r\n[A]\r\na=1\r\n");
    // Both sections go, the one with blanks inside its brackets too. Reading stops at the first
    // match; removing does not.
    QTest::newRow("twice") << QByteArray("[Panel]\nx=1\n[A]\na=1\n[ Panel ]\ny=2\n[B]\n")
                           << QByteArray("[A]\na=1\n[B]\n");
    QTest::newRow("absent") << QByteArray("[A]\r\na=1\r\n") << QByteArray("[A]\r\na=1\r\n");
}

void TestSettingsFile::removeSection()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    IniFile ini;
    ini.setContents(before);
    // Section names are matched as in reading, in any letter case, which the row with "[panel]"
    // needs.
    ini.removeSection(QStringLiteral("Panel"));
    QCOMPARE(ini.toByteArray(), after);
}

ZORVEX_TEST_MAIN(TestSettingsFile)

#include "tst_settingsfile.moc"
