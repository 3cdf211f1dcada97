// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's dialogs as the user meets them: Qt's own QFileDialog (the offscreen platform
// has no native one), shown by the five File menu items and answered through its widgets, the
// file-type list, the name field, the list of files and the Save or Open button.
//
// What holds: each dialog's first file type lists the names with its extension and "All Files
// *.*" lists every name, names without a dot included; choosing "All Files *.*" never turns
// into part of the name given back; the default extension is added to a name typed without
// one, whatever the file type.

#include "testmain.h"
#include "windowfixture.h"

#include "ui/filedialog.h"
#include "link/latin1.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

using namespace zorvex;

namespace {

// The names of the directory the dialogs show: one per file type and two without a dot.
const char *const Names[] = {"README", "alarms", "x.alm", "x.his", "x.par"};

// The names the dialog's list of files shows, sorted; a name shown greyed out (a platform that
// disables what the file type excludes instead of hiding it) is marked so.
QString shownNames(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QListView *>(str("listView"));
    if (!view)
        return str("(no list of files)");
    const QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    QStringList names;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        names.append(index.data().toString()
                     + ((model->flags(index) & Qt::ItemIsEnabled) ? QString() : str(" (greyed)")));
    }
    names.sort();
    return names.join(u' ');
}

// The list of files fills from a thread of its own, and follows a new file type a little later:
// waits until what it shows passes `ready`, and gives what it shows then. The five seconds only
// bound a hang; a correct list comes at once.
QString shownNamesWhen(QFileDialog &dialog, const std::function<bool(const QString &)> &ready)
{
    const QDeadlineTimer deadline(5000);
    QString shown = shownNames(dialog);
    while (!ready(shown) && !deadline.hasExpired()) {
        QTest::qWait(10);
        shown = shownNames(dialog);
    }
    return shown;
}

QString shownNamesWhenLoaded(QFileDialog &dialog, const QString &expected)
{
    return shownNamesWhen(dialog, [&expected](const QString &shown) { return shown == expected; });
}

QComboBox *fileTypes(QFileDialog &dialog)
{
    return dialog.findChild<QComboBox *>(str("fileTypeCombo"));
}

// Picks a file type as the user does, with the arrow keys on the list of file types.
void chooseFileType(QFileDialog &dialog, int index)
{
    QComboBox *types = fileTypes(dialog);
    while (types && types->currentIndex() < index)
        QTest::keyClick(types, Qt::Key_Down);
    while (types && types->currentIndex() > index)
        QTest::keyClick(types, Qt::Key_Up);
}

} // namespace

class TestFileDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fileTypesList_data();
    void fileTypesList();
    void chosenName_data();
    void chosenName();

private:
    // Shows the dialog of the File menu item and runs `answer` on it. False when no dialog
    // came up.
    bool runItem(const QString &item, const std::function<void(QFileDialog &)> &answer);
    QString inFiles(const QString &name) const { return QDir(m_files).absoluteFilePath(name); }

    std::unique_ptr<WindowFixture> f;
    QString m_files;
};

void TestFileDialog::init()
{
    TFileDialog::executeHook = nullptr;
    f = std::make_unique<WindowFixture>();
    f->clickOpen();
    f->reply("Z"); // the end of the first read enables the File items
    // The dialogs start in a directory of their own, which holds the names above only.
    QVERIFY(QDir(f->directory()).mkdir(str("files")));
    m_files = QDir(f->directory()).absoluteFilePath(str("files"));
    for (const char *name : Names) {
        QFile file(inFiles(str(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    f->form().OpenDialog->setInitialDir(m_files);
    f->form().SaveDialog->setInitialDir(m_files);
}

void TestFileDialog::cleanup()
{
    f.reset();
}

bool TestFileDialog::runItem(const QString &item, const std::function<void(QFileDialog &)> &answer)
{
    auto *action = f->form().findChild<QAction *>(item);
    if (!action || !action->isEnabled())
        return false;
    bool came = false;
    int tries = 0;
    QObject polling; // a poll still waiting when the item returns dies with it
    std::function<void()> poll = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++tries < 500)
                QTimer::singleShot(10, &polling, poll);
            return;
        }
        came = true;
        answer(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    };
    QTimer::singleShot(0, &polling, poll);
    action->trigger();
    return came;
}

void TestFileDialog::fileTypesList_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("firstType");
    QTest::addColumn<QString>("ownFile");
    QTest::newRow("Save alarms") << str("SaveAlarms") << str("Zorvex clock alarms *.alm") << str("x.alm");
    QTest::newRow("Open alarms") << str("LoadAlarms") << str("Zorvex clock alarms *.alm") << str("x.alm");
    QTest::newRow("Save parameters")
        << str("Saveparameters") << str("Zorvex clock parameters *.par") << str("x.par");
    QTest::newRow("Open parameters")
        << str("Loadparameters") << str("Zorvex clock parameters *.par") << str("x.par");
    QTest::newRow("Save IR command history")
        << str("SaveIRcommandhistory") << str("Zorvex clock IR history *.his") << str("x.his");
}

// Each file type lists what its caption says: the first the files of its extension, "All Files
// *.*" every name, README and alarms too; the list of file types shows the captions as they
// stand.
void TestFileDialog::fileTypesList()
{
    QFETCH(QString, item);
    QFETCH(QString, firstType);
    QFETCH(QString, ownFile);
    QStringList captions;
    QString firstList, allList, backList;
    QVERIFY(runItem(item, [&](QFileDialog &dialog) {
        if (QComboBox *types = fileTypes(dialog))
            for (int i = 0; i < types->count(); ++i)
                captions.append(types->itemText(i));
        firstList = shownNamesWhenLoaded(dialog, ownFile);
        chooseFileType(dialog, 1);
        allList = shownNamesWhenLoaded(dialog, str("README alarms x.alm x.his x.par"));
        chooseFileType(dialog, 0);
        backList = shownNamesWhenLoaded(dialog, ownFile);
    }));
    f->closeBoxes();
    QCOMPARE(captions, (QStringList{firstType, str("All Files *.*")}));
    QCOMPARE(firstList, ownFile);
    QCOMPARE(allList, str("README alarms x.alm x.his x.par"));
    QCOMPARE(backList, ownFile);
}

void TestFileDialog::chosenName_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("offered"); // the name chosen last, offered again ("" for none)
    QTest::addColumn<int>("fileType");    // the file type picked: 0 the first, 1 "All Files *.*"
    QTest::addColumn<QString>("typed");   // typed into the name field ("" to keep it)
    QTest::addColumn<QString>("clicked"); // clicked in the list of files ("" for none)
    QTest::addColumn<QString>("chosen");  // the name the dialog gives back

    const std::pair<const char *, const char *> saves[] = {
        {"SaveAlarms", "Save alarms"},
        {"Saveparameters", "Save parameters"},
        {"SaveIRcommandhistory", "Save IR command history"}};
    for (const auto &[item, title] : saves)
        QTest::addRow("%s: All Files keeps the offered kept.par", title)
            << str(item) << str("kept.par") << 1 << QString() << QString() << str("kept.par");
    QTest::newRow("Save parameters: All Files keeps a typed extension")
        << str("Saveparameters") << QString() << 1 << str("notes.txt") << QString() << str("notes.txt");
    QTest::newRow("Save alarms: All Files, typed without extension, gets alm")
        << str("SaveAlarms") << QString() << 1 << str("notes") << QString() << str("notes.alm");
    // Picking a file type with an extension puts that extension in place of the name's.
    QTest::newRow("Save alarms: back to the alarm type, kept.par becomes kept.alm")
        << str("SaveAlarms") << str("kept.par") << 0 << QString() << QString() << str("kept.alm");
    QTest::newRow("Open alarms: All Files, the file alarms clicked")
        << str("LoadAlarms") << QString() << 1 << QString() << str("alarms") << str("alarms");
    QTest::newRow("Open parameters: All Files, README clicked")
        << str("Loadparameters") << QString() << 1 << QString() << str("README") << str("README");
}

// The name the dialog gives back when the user picks a file type, then types or clicks a name
// (or keeps the one offered) and presses Save or Open.
void TestFileDialog::chosenName()
{
    QFETCH(QString, item);
    QFETCH(QString, offered);
    QFETCH(int, fileType);
    QFETCH(QString, typed);
    QFETCH(QString, clicked);
    QFETCH(QString, chosen);
    TForm1 &w = f->form();
    const bool saving = item.startsWith(u"Save");
    TFileDialog &shared = saving ? *w.SaveDialog : *w.OpenDialog;
    if (!offered.isEmpty())
        shared.setFileName(inFiles(offered));

    QString nameField, problem;
    QVERIFY(runItem(item, [&](QFileDialog &dialog) {
        auto *field = dialog.findChild<QLineEdit *>(str("fileNameEdit"));
        auto *buttons = dialog.findChild<QDialogButtonBox *>(str("buttonBox"));
        QPushButton *accept = buttons ? buttons->button(saving ? QDialogButtonBox::Save
                                                               : QDialogButtonBox::Open)
                                      : nullptr;
        if (!field || !accept) {
            problem = str("no name field or no accept button");
            return;
        }
        // Lets the list fill: each dialog's first file type has one file here.
        shownNamesWhen(dialog, [](const QString &shown) { return !shown.isEmpty(); });
        // From the other file type to the one the row picks, as a user changes their mind.
        chooseFileType(dialog, 1 - fileType);
        chooseFileType(dialog, fileType);
        if (!typed.isEmpty()) {
            field->clear();
            QTest::keyClicks(field, typed);
        }
        if (!clicked.isEmpty()) {
            shownNamesWhen(dialog, [&clicked](const QString &shown) {
                return shown.split(u' ').contains(clicked);
            });
            auto *view = dialog.findChild<QListView *>(str("listView"));
            const QAbstractItemModel *model = view->model();
            const QModelIndexList found = model->match(model->index(0, 0, view->rootIndex()),
                                                       Qt::DisplayRole, clicked, 1,
                                                       Qt::MatchExactly);
            if (found.isEmpty()) {
                problem = clicked + str(" is not in the list: ") + shownNames(dialog);
                return;
            }
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(found.first()).center());
        }
        nameField = field->text();
        QTest::mouseClick(accept, Qt::LeftButton);
    }));
    // Saving, or loading an empty file, shows no message.
    QStringList boxes;
    for (const QMessageBox *box : f->messageBoxes())
        boxes.append(box->text());
    f->closeBoxes();
    QCOMPARE(boxes, QStringList());
    QCOMPARE(problem, QString());
    QVERIFY2(!nameField.contains(u'*'), qPrintable(nameField));
    QCOMPARE(shared.fileName(), inFiles(chosen));
    if (saving) {
        // The handler saved under that name, and under no other.
        QVERIFY(QFileInfo(inFiles(chosen)).isFile());
        QCOMPARE(QDir(m_files).entryList(QDir::Files).filter(str("*")), QStringList());
    }
}

ZORVEX_TEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
