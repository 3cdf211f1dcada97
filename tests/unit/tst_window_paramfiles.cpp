// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters file and the infrared history file from the window: what the File menu and
// the history's "Save" button write and queue, the shared dialogs they set up, and what the
// user is told when a file cannot be read or written.

#include "filesizelimit.h"
#include "openwindow.h"
#include "testmain.h"
#include "unprivileged.h"

#include "link/clocklink.h"
#include "ui/filedialog.h"
#include "ui/spinedit.h"
#include "link/latin1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvex;

namespace {

// What a dialog was asked to show.
struct Shown
{
    // answer() fills this struct from a plain braced list, so the order of the members matters.
    // Four of them are strings, and swapping two would still compile but compare the wrong texts.
    TFileDialog::Kind kind = TFileDialog::Open;
    QString filter;
    QString defaultExt;
    QString title;
    QString offeredName; // FileName as the dialog came up
};

// What setExampleFields() amounts to as a file: boxes 0x01 + 0x02 + 0x08 + 0x40 + 0x80 = 0xcb, 300
// = 0x012c, the hours 07 and 22 in decimal, and the pulse widths 40 = 0x28 and 12 = 0x0c, each
// followed by 31. With the line ends it is 30 bytes long.
const QByteArray ExampleBytes = "gcb\r\ni012c\r\nq0722\r\nm28310c31\r\n";

} // namespace

// Each data row gets a new window from init(). No real dialog opens: answer() installs a hook that
// plays the user, and m_shown collects what each dialog looked like when it came up.
class TestWindowParamFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dialogs_data();
    void dialogs();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void dialogsOfferTheNameChosenLast();

    void saveParameters_data();
    void saveParameters();
    void savedModeLineIsTheSendModeCommand();
    void savingReplacesAnExistingFile();

    void loadParameters_data();
    void loadParameters();
    void loadReadErrors_data();
    void loadReadErrors();

    void saveErrorsKeepTheOldFile_data();
    void saveErrorsKeepTheOldFile();

    void historyFile_data();
    void historyFile();
    void emptyHistoryGivesAnEmptyFile();
    void historyButtonWorksBeforeTheMenuItem();

private:
    // Answers the next dialog with fileName (or cancels when it is empty) and records it.
    void answer(const QString &fileName);
    // Needs the window of the current row, since the directory belongs to f. All files of these
    // tests are made below it.
    QString path(const char *name) const { return QDir(f->directory()).filePath(str(name)); }
    QList<QString> messages() const;
    void setExampleFields();

    std::unique_ptr<OpenWindow> f;
    // Belongs to the test object, which outlives a row, so init() has to clear it; otherwise the
    // size checks would count dialogs of earlier rows.
    QList<Shown> m_shown;
};

void TestWindowParamFiles::init()
{
    f = std::make_unique<OpenWindow>();
    m_shown.clear();
    // The File menu's items are usable once the first read has ended.
    TForm1 &w = f->form();
    // trigger() does nothing on a disabled action, and these tests do not go through a first read,
    // so without this no menu item would open its dialog.
    for (QAction *item : {w.Loadparameters, w.Saveparameters, w.SaveIRcommandhistory})
        item->setEnabled(true);
}

void TestWindowParamFiles::cleanup()
{
    // The hook is static and holds a pointer to this object and the last file name. Left in place
    // it would go on answering dialogs after the row that set it.
    TFileDialog::executeHook = nullptr;
    f.reset();
}

void TestWindowParamFiles::answer(const QString &fileName)
{
    // The file name is captured by value because callers pass temporaries such as
    // path("mode.par"), which are gone when the dialog comes up. The hook is not used up by one
    // dialog: it stays until the next answer() or cleanup().
    TFileDialog::executeHook = [this, fileName](TFileDialog &d) {
        // Recorded before setFileName() below, so offeredName is the name the dialog came up with
        // and not the one chosen here.
        m_shown.append({d.kind(), d.filter(), d.defaultExt(), d.title(), d.fileName()});
        // Returning false is the cancel. The dialog's own file name is left as it was.
        if (fileName.isEmpty())
            return false;
        d.setFileName(fileName);
        return true;
    };
}

QList<QString> TestWindowParamFiles::messages() const
{
    // The texts keep the order of the boxes, and an empty list means the user was told nothing.
    QList<QString> texts;
    for (QMessageBox *box : f->messageBoxes())
        texts.append(box->text());
    return texts;
}

// The worked example: five boxes, 300 s, 7 to 22, the clock's pulse widths 40 and 12; the
// new-pulse fields hold other widths, which the file does not take.
void TestWindowParamFiles::setExampleFields()
{
    // Only checks boxes and never unchecks one, so the mask 0xcb comes out only from a window
    // whose other three boxes are still unchecked.
    TForm1 &w = f->form();
    for (QCheckBox *box : {w.ASTCheckBox, w.WURCheckBox, w.HourSoundCheckBox, w.ReInitCheckBox,
                           w.DCF77SyncCheckBox})
        box->setChecked(true);
    w.ASTSpinEdit->setValue(300);
    w.FromSpinEdit->setValue(7);
    w.ToSpinEdit->setValue(22);
    w.RunPulseSpinEdit->setValue(40);
    w.SleepPulseSpinEdit->setValue(12);
    // 20 and 30 would show up as 14 and 1e, so a file that took the wrong pair of fields would
    // read "m14311e31" instead of "m28310c31".
    w.NewRPulseSpinEdit->setValue(20);
    w.NewSPulseSpinEdit->setValue(30);
}

void TestWindowParamFiles::dialogs_data()
{
    // The controls are given by object name and looked up in the window, so one table can hold
    // both menu items and a button.
    QTest::addColumn<QString>("control"); // a menu item or a button
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("defaultExt");
    QTest::addColumn<QString>("title");
    const QString par = str("Zorvex clock parameters *.par|*.par|All Files *.*|*.*");
    const QString his = str("Zorvex clock IR history *.his|*.his|All Files *.*|*.*");
    QTest::newRow("Load parameters") << str("Loadparameters") << int(TFileDialog::Open) << par
                                     << str("par") << str("Open parameters");
    QTest::newRow("Save parameters") << str("Saveparameters") << int(TFileDialog::Save) << par
                                     << str("par") << str("Save parameters");
    QTest::newRow("Save IR command history") << str("SaveIRcommandhistory") << int(TFileDialog::Save)
                                             << his << str("his") << str("Save IR command history");
    QTest::newRow("the history's Save button") << str("SaveHistoryButton") << int(TFileDialog::Save)
                                               << his << str("his") << str("Save IR command history");
}

void TestWindowParamFiles::dialogs()
{
    QFETCH(QString, control);
    QFETCH(int, kind);
    QFETCH(QString, filter);
    QFETCH(QString, defaultExt);
    QFETCH(QString, title);
    TForm1 &w = f->form();
    // Another use of the shared dialogs first: each operation sets them up itself.
    for (TFileDialog *d : {w.OpenDialog, w.SaveDialog}) {
        d->setFilter(str("Zorvex clock alarms *.alm|*.alm|All Files *.*|*.*"));
        d->setDefaultExt(str("alm"));
        d->setTitle(str("Open alarms"));
    }
    // Cancelling is enough here: the dialog has been set up by the time the hook sees it, and no
    // file is read or written.
    answer(QString());
    // findChild() gives null when no object of that type has the name, so a menu item is tried
    // first and then a button. A misspelt name in the table ends in the failure instead of passing
    // unnoticed.
    if (auto *item = w.findChild<QAction *>(control))
        item->trigger();
    else if (auto *button = w.findChild<QPushButton *>(control))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        QFAIL("no such control");
    // Checked before m_shown[0] is used, which must not be read when no dialog came up.
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(int(m_shown[0].kind), kind);
    QCOMPARE(m_shown[0].filter, filter);
    QCOMPARE(m_shown[0].defaultExt, defaultExt);
    QCOMPARE(m_shown[0].title, title);
}

void TestWindowParamFiles::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("Load parameters") << str("Loadparameters");
    QTest::newRow("Save parameters") << str("Saveparameters");
    QTest::newRow("Save IR command history") << str("SaveIRcommandhistory");
}

void TestWindowParamFiles::cancelChangesNothing()
{
    QFETCH(QString, item);
    TForm1 &w = f->form();
    // Gives the window something to lose: changed fields, one history entry from "A1f0c" and "w01"
    // in the queue. The two snapshots below are taken after this.
    setExampleFields();
    f->feed({"A1f0c"});
    QTest::mouseClick(w.StartButton, Qt::LeftButton);
    const QStringList queuedBefore = f->queued();
    const QStringList entriesBefore = QDir(f->directory()).entryList(QDir::Files);
    // Both dialogs already name an existing file. An operation that ignored the cancel would then
    // queue "w00" from it or overwrite it, and either is caught below.
    w.SaveDialog->setFileName(path("offered.par"));
    w.OpenDialog->setFileName(path("offered.par"));
    QVERIFY(writeBytes(path("offered.par"), "w00\r\n"));
    answer(QString());
    w.findChild<QAction *>(item)->trigger();
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(f->queued(), queuedBefore);
    QCOMPARE(contents(path("offered.par")), QByteArray("w00\r\n"));
    // entryList() sorts by name, so appending "offered.par" to the earlier list matches only as
    // long as it sorts behind whatever was there before.
    QCOMPARE(QDir(f->directory()).entryList(QDir::Files), entriesBefore + QStringList{str("offered.par")});
    QVERIFY(messages().isEmpty());
    QCOMPARE(w.irHistory(), QStringList{str("Addr: 1f Cmd: 0c")});
}

void TestWindowParamFiles::dialogsOfferTheNameChosenLast()
{
    TForm1 &w = f->form();
    const QString par = path("kept.par");
    const QString his = path("kept.his");
    // Five dialogs follow, and each must offer what the previous choice in the same dialog left.
    // The first two saves really write their files, and the load further down reads the parameters
    // file written here.
    answer(par);
    w.Saveparameters->trigger();
    answer(his);
    w.SaveIRcommandhistory->trigger(); // the same save dialog: it offers the parameters file
    // Cancelled, as only the offered name matters: kept.his, chosen for the history, although this
    // is the parameters operation again.
    answer(QString());
    w.Saveparameters->trigger();
    answer(par);
    w.Loadparameters->trigger(); // the open dialog has a name of its own
    answer(QString());
    w.Loadparameters->trigger();
    QCOMPARE(m_shown.size(), 5);
    QCOMPARE(m_shown[0].offeredName, QString());
    QCOMPARE(m_shown[1].offeredName, par);
    QCOMPARE(m_shown[2].offeredName, his);
    // Still empty after two names were chosen in the save dialog, which shows that the open dialog
    // does not share them.
    QCOMPARE(m_shown[3].offeredName, QString());
    QCOMPARE(m_shown[4].offeredName, par);
}

void TestWindowParamFiles::saveParameters_data()
{
    QTest::addColumn<bool>("example");   // the worked example's fields, else all off and zero
    QTest::addColumn<QString>("standby"); // then these texts, "keep" for as they are
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("the worked example") << true << str("keep") << QString() << QString()
                                        << ExampleBytes;
    // The pulse widths are not zero in this row: their fields start at 32 = 0x20, hence
    // "m20312031".
    QTest::newRow("all off and zero") << false << str("0") << str("0") << str("0")
                                      << QByteArray("g00\r\ni0000\r\nq0000\r\nm20312031\r\n");
    // Typed, not yet left: the fields' clamped values, so every line keeps its width.
    QTest::newRow("typed beyond the ranges") << true << str("70000") << str("99") << str("-4")
                                             << QByteArray("gcb\r\niffff\r\nq2300\r\nm28310c31\r\n");
    // An empty text and a lone minus both count as 0, and the zeros are written at full width.
    QTest::newRow("emptied fields") << true << str("") << str("-") << str("")
                                    << QByteArray("gcb\r\ni0000\r\nq0000\r\nm28310c31\r\n");
}

void TestWindowParamFiles::saveParameters()
{
    QFETCH(bool, example);
    QFETCH(QString, standby);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QByteArray, bytes);
    TForm1 &w = f->form();
    if (example) {
        setExampleFields();
        // "keep" covers all three fields together; the other two texts of such a row are not
        // looked at.
        if (standby != str("keep")) {
            w.ASTSpinEdit->setText(standby);
            w.FromSpinEdit->setText(from);
            w.ToSpinEdit->setText(to);
        }
    } else {
        // The start state: no box, 0 s, 0 to 0, the pulse fields at 32.
        w.ASTSpinEdit->setText(standby);
        w.FromSpinEdit->setText(from);
        w.ToSpinEdit->setText(to);
    }
    const QString fileName = path("saved.par");
    answer(fileName);
    w.Saveparameters->trigger();
    QCOMPARE(contents(fileName), bytes);
    QVERIFY(messages().isEmpty());
    QVERIFY(f->queued().isEmpty()); // saving sends nothing
}

void TestWindowParamFiles::savedModeLineIsTheSendModeCommand()
{
    TForm1 &w = f->form();
    // 0x5a and 0xa5 are each other's complement, so every bit is seen both set and clear; 0xdf
    // leaves out bit 5 alone.
    for (int mask : {0x00, 0x41, 0x5a, 0xa5, 0xdf, 0xff}) {
        const QList<QCheckBox *> boxes{w.ASTCheckBox,       w.WURCheckBox,
                                       w.NCDCheckBox,       w.HourSoundCheckBox,
                                       w.SoundModeCheckBox, w.ZorvexTimeSyncCheckBox,
                                       w.DCF77SyncCheckBox, w.ReInitCheckBox};
        for (int bit = 0; bit < 8; ++bit)
            boxes[bit]->setChecked(mask & (1 << bit));
        answer(path("mode.par"));
        // Saving and sending start from the same boxes, and the two results are compared with each
        // other instead of with a fixed text. The file line and the button's command therefore
        // cannot drift apart.
        w.Saveparameters->trigger();
        QTest::mouseClick(w.SendModeButton, Qt::LeftButton);
        // Everything before the first carriage return, for example "g41" for the mask 0x41. The
        // queue grows by one command in each turn, so last() is the one of this mask.
        const QByteArray firstLine = contents(path("mode.par")).split('\r').first();
        QCOMPARE(QString::fromLatin1(firstLine), f->queued().last());
    }
}

void TestWindowParamFiles::savingReplacesAnExistingFile()
{
    const QString fileName = path("old.par");
    // Far longer than the 30 new bytes, so writing over the start without dropping the rest would
    // leave a tail of x behind.
    QVERIFY(writeBytes(fileName, QByteArray(5000, 'x')));
    setExampleFields();
    answer(fileName);
    f->form().Saveparameters->trigger();
    QCOMPARE(contents(fileName), ExampleBytes);
    QVERIFY(messages().isEmpty());
    // Nothing else may remain beside the file, such as a temporary or a backup copy.
    QCOMPARE(QDir(f->directory()).entryList(QDir::Files), QStringList{str("old.par")});
}

void TestWindowParamFiles::loadParameters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines"); // queued behind "w01"
    const QStringList example{str("gcb"), str("i012c"), str("q0722"), str("m28310c31")};
    QTest::newRow("the worked example") << ExampleBytes << example;
    // Empty lines are dropped whichever way they end; the lone line feed before the last command
    // is one of them.
    QTest::newRow("empty lines between") << QByteArray("\r\ngcb\r\n\r\n\r\ni012c\r\nq0722\r\n\nm28310c31\r\n\r\n")
                                         << example;
    QTest::newRow("line feeds only, no last line end") << QByteArray("gcb\ni012c\nq0722\nm28310c31")
                                                       << example;
    // An alarm file is taken as it stands: every line queued, no "z0190" added.
    QTest::newRow("an alarm file") << QByteArray("k0081081200\r\nk0100000000\r\nk0201820730\r\n")
                                   << QStringList{str("k0081081200"), str("k0100000000"),
                                                  str("k0201820730")};
    // Lines are neither checked nor trimmed, so " x " keeps its spaces. The literal is split after
    // \x7f because a hexadecimal escape takes every hexadecimal digit that follows, and "80fd0002"
    // consists of nothing else.
    QTest::newRow("any lines at all") << QByteArray("hello\r\n x \r\nw00\r\n\x7f" "80fd0002\r\n")
                                      << QStringList{str("hello"), str(" x "), str("w00"),
                                                     QChar(0x7f) + str("80fd0002")};
    QTest::newRow("an empty file") << QByteArray() << QStringList();
}

void TestWindowParamFiles::loadParameters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    TForm1 &w = f->form();
    // With "w01" already waiting, the comparison shows that the loaded lines are added behind it
    // and do not replace the queue.
    QTest::mouseClick(w.StartButton, Qt::LeftButton); // something queued already
    const QString fileName = path("loaded.par");
    QVERIFY(writeBytes(fileName, bytes));
    // Created after the click, so it counts only the changes made by loading: one for any number
    // of lines, none when the file has no line to queue.
    QSignalSpy changes(&w.link(), &ClockLink::queueChanged);
    answer(fileName);
    w.Loadparameters->trigger();
    QCOMPARE(f->queued(), QStringList{str("w01")} + lines);
    // All in one go, before any tick could take the first of them.
    QCOMPARE(changes.count(), lines.isEmpty() ? 0 : 1);
    QCOMPARE(f->commandMemoLines(), QStringList{str("w01")} + lines);
    QVERIFY(messages().isEmpty());
    QCOMPARE(contents(fileName), bytes);
}

void TestWindowParamFiles::loadReadErrors_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("lines"); // queued behind "w01" all the same
    QTest::newRow("missing file") << str("missing") << QStringList();
    QTest::newRow("a directory") << str("directory") << QStringList();
    // The lines before the bad one are queued although the load ends in an error; "m28310c31",
    // which stands after it, is not.
    QTest::newRow("a line too long after two commands") << str("long")
                                                        << QStringList{str("gcb"), str("i012c")};
}

void TestWindowParamFiles::loadReadErrors()
{
    QFETCH(QString, how);
    QFETCH(QStringList, lines);
    TForm1 &w = f->form();
    QTest::mouseClick(w.StartButton, Qt::LeftButton);
    const QString fileName = path("bad.par");
    // The row "missing" has no branch: the file is simply never made.
    if (how == str("directory")) {
        QVERIFY(QDir().mkdir(fileName));
    } else if (how == str("long")) {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("gcb\r\ni012c\r\n");
        // One line of 16777216 + 10 bytes. The QFile closes at the end of this branch, so
        // everything is written out before the window reads it.
        file.write(QByteArray((16 << 20) + 10, 'q'));
        file.write("\r\nm28310c31\r\n");
    }
    answer(fileName);
    w.Loadparameters->trigger();
    QCOMPARE(f->queued(), QStringList{str("w01")} + lines);
    QCOMPARE(messages(), QList<QString>{str("File read error ") + fileName});
}

void TestWindowParamFiles::saveErrorsKeepTheOldFile_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("how");
    for (const char *item : {"Saveparameters", "SaveIRcommandhistory"}) {
        // addRow() builds the row name from a format, giving each of the two menu items its own
        // four ways to fail.
        QTest::addRow("%s onto a directory", item) << str(item) << str("directory");
        QTest::addRow("%s into a missing directory", item) << str(item) << str("missing");
        QTest::addRow("%s, disk full halfway", item) << str(item) << str("full");
        QTest::addRow("%s into a read-only directory, no file there", item) << str(item) << str("read-only");
    }
}

// Sets up one obstacle for each row, saves into it, and then looks at four things: the message,
// the old contents, the files left in the directory and the history in the window.
void TestWindowParamFiles::saveErrorsKeepTheOldFile()
{
    QFETCH(QString, item);
    QFETCH(QString, how);
    TForm1 &w = f->form();
    setExampleFields();
    f->feed({"A1f0c", "A0510"});
    const QByteArray old = "old contents\r\n";
    QString fileName = path("kept");
    // Stays true in the rows that set no limit, so the check after the block matters only for the
    // full disk.
    bool limited = true;
    if (how == str("directory")) {
        // The target is a directory with a file in it, so it cannot be replaced as an empty one
        // might be. The listing at the end expects no files here, because it leaves directories
        // out.
        QVERIFY(QDir().mkdir(fileName));
        QVERIFY(writeBytes(fileName + str("/inside"), old));
    } else if (how == str("missing")) {
        fileName = path("nowhere/kept");
    } else if (how == str("read-only")) {
        QVERIFY(QDir().mkdir(path("locked")));
        fileName = path("locked/kept");
    } else {
        QVERIFY(writeBytes(fileName, old));
    }
    answer(fileName);
    {
        // The parameters file is 30 bytes, the history 36: the disk is full after 20.
        std::unique_ptr<FileSizeLimit> limit;
        if (how == str("full")) {
            limit = std::make_unique<FileSizeLimit>(20);
            limited = limit->ok();
        }
        std::unique_ptr<ReadOnlyDirectory> locked;
        if (how == str("read-only")) {
            locked = std::make_unique<ReadOnlyDirectory>(path("locked"));
            // Where the directory cannot be locked, the row is skipped with the reason given
            // instead of failing. QSKIP returns from the function, and the unique_ptr releases the
            // object on the way out.
            if (!locked->skipReason().isEmpty())
                QSKIP(qPrintable(locked->skipReason()));
        }
        w.findChild<QAction *>(item)->trigger();
    }
    QVERIFY(limited);
    QCOMPARE(messages(), QList<QString>{str("File save error ") + fileName});
    // The rows "missing" and "read-only" had no old file, so there is nothing to compare for them.
    if (how == str("directory"))
        QCOMPARE(contents(fileName + str("/inside")), old);
    else if (how != str("missing") && how != str("read-only"))
        QCOMPARE(contents(fileName), old);
    // No half-written file is left behind, and the history is as it was.
    QCOMPARE(QDir(QFileInfo(fileName).path()).entryList(QDir::Files | QDir::Hidden),
             how == str("missing") || how == str("directory") || how == str("read-only")
                 ? QStringList()
                 : QStringList{str("kept")});
    // The extra parentheses are needed because QCOMPARE is a macro: a comma inside bare braces
    // would split the list into two arguments.
    QCOMPARE(w.irHistory(), (QStringList{str("Addr: 1f Cmd: 0c"), str("Addr: 05 Cmd: 10")}));
}

void TestWindowParamFiles::historyFile_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("the menu item") << str("SaveIRcommandhistory");
    QTest::newRow("the Save button") << str("SaveHistoryButton");
}

void TestWindowParamFiles::historyFile()
{
    QFETCH(QString, control);
    TForm1 &w = f->form();
    f->feed({"A1f0c", "A0510"});
    const QString fileName = path("ir.his");
    QVERIFY(writeBytes(fileName, QByteArray(300, 'x'))); // replaced without a question
    answer(fileName);
    // The menu item and the button must lead to the same file, so the rest of the function does
    // not ask which one was used.
    if (auto *item = w.findChild<QAction *>(control))
        item->trigger();
    else
        QTest::mouseClick(w.findChild<QPushButton *>(control), Qt::LeftButton);
    QCOMPARE(contents(fileName), QByteArray("Addr: 1f Cmd: 0c\r\nAddr: 05 Cmd: 10\r\n"));
    QVERIFY(messages().isEmpty());
    // Saving neither clears nor shortens the history.
    const QStringList history{str("Addr: 1f Cmd: 0c"), str("Addr: 05 Cmd: 10")};
    QCOMPARE(w.irHistory(), history);
    // The memo separates its lines with a single line feed, while the file ends each line, the
    // last included, with carriage return and line feed.
    QCOMPARE(w.IRPacketMemo->toPlainText(), history.join(QLatin1Char('\n')));
    // A third entry after the first save: the second save must write all three again, not just the
    // new one.
    f->feed({"A1d01"});
    answer(fileName);
    w.SaveIRcommandhistory->trigger();
    QCOMPARE(contents(fileName),
             QByteArray("Addr: 1f Cmd: 0c\r\nAddr: 05 Cmd: 10\r\nAddr: 1d Cmd: 01\r\n"));
}

void TestWindowParamFiles::emptyHistoryGivesAnEmptyFile()
{
    const QString fileName = path("empty.his");
    // The file starts with an 18-byte entry, so size 0 afterwards shows that it was really
    // emptied, and the check before it that it was not deleted instead.
    QVERIFY(writeBytes(fileName, "Addr: 1f Cmd: 0c\r\n"));
    answer(fileName);
    f->form().SaveIRcommandhistory->trigger();
    QVERIFY(QFileInfo::exists(fileName));
    QCOMPARE(QFileInfo(fileName).size(), 0);
    QVERIFY(messages().isEmpty());
}

void TestWindowParamFiles::historyButtonWorksBeforeTheMenuItem()
{
    TForm1 &w = f->form();
    // Undoes what init() did for this item. The hook below would supply a valid name, so if the
    // disabled item did anything, a dialog would be recorded and the file would appear.
    w.SaveIRcommandhistory->setEnabled(false); // as until the first read has ended
    f->feed({"A1f0c"});
    const QString fileName = path("early.his");
    answer(fileName);
    w.SaveIRcommandhistory->trigger(); // a disabled item does nothing
    QVERIFY(m_shown.isEmpty());
    QVERIFY(!QFileInfo::exists(fileName));
    // The button does not depend on the menu item's enabled state, and entries received early can
    // be saved through it.
    QTest::mouseClick(w.SaveHistoryButton, Qt::LeftButton);
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(contents(fileName), QByteArray("Addr: 1f Cmd: 0c\r\n"));
}

ZORVEX_TEST_MAIN(TestWindowParamFiles)

#include "tst_window_paramfiles.moc"
