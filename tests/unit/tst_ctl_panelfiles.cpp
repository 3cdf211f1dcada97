// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The files zorvex-clock-ctl saves are the bytes the panel's own Save alarms and Save
// parameters write for the same clock: the panel here is the window over a fake port, given
// the replies the same fake clock gives the program.

#include "fakeclock.h"
#include "openwindow.h"
#include "testmain.h"
#include "windowfixture.h"
#include "ctl/ctloptions.h"
#include "ctl/ctlsession.h"
#include "ui/filedialog.h"
#include "link/latin1.h"

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zorvex;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("(missing)");
    return f.readAll();
}

int runCtl(FakeClock &clock, const QStringList &args)
{
    ctl::Options o = *ctl::parseArguments(args).options;
    o.timeoutSeconds = 2;
    QString out, err;
    QTextStream os(&out), es(&err);
    ctl::Session session(&clock, o, os, es);
    session.setTickInterval(5);
    QEventLoop loop;
    int status = -1;
    QObject::connect(&session, &ctl::Session::finished, &loop, [&](int s) {
        status = s;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, [&] { loop.quit(); });
    session.start();
    loop.exec();
    return status;
}

// The panel saves through its menu item, the file dialog answered with path.
void panelSave(QAction *item, const QString &path)
{
    TFileDialog::executeHook = [path](TFileDialog &dialog) {
        dialog.setFileName(path);
        return true;
    };
    item->setEnabled(true);
    item->trigger();
    TFileDialog::executeHook = nullptr;
}

} // namespace

class TestCtlPanelFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void alarmsAsThePanelSavesThem_data();
    void alarmsAsThePanelSavesThem();
    void parametersAsThePanelSavesThem();
};

void TestCtlPanelFiles::alarmsAsThePanelSavesThem_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("40 alarms") << 40;
    QTest::newRow("20 alarms") << 20;
}

void TestCtlPanelFiles::alarmsAsThePanelSavesThem()
{
    QFETCH(int, count);
    FakeClock clock;
    clock.alarmCount = count;
    clock.rows[3] = "81321559";  // hour ignored
    clock.rows[4] = "7f0a0085";  // relay, 5 minutes
    clock.rows[5] = "ff126070";  // minute 60: the row keeps what it had from there on
    clock.rows[6] = "c2071ee3";  // rotor on and off both set
    clock.rows[19] = "ab2359ff";
    clock.rows[33] = "a2100a85";
    QTemporaryDir dir;
    const QString ctlFile = dir.filePath(str("ctl.alm"));
    QCOMPARE(runCtl(clock, {"alarms", "save", ctlFile}), 0);

    OpenWindow w;
    for (const char *c : {"p", "v", "o"})
        w.reply(clock.answer(c));
    for (int row = 0; row < count; ++row)
        w.reply(clock.answer(QByteArray("l") + QByteArray::number(row).rightJustified(2, '0')));
    w.reply(clock.answer("z0190"));
    const QString panelFile = dir.filePath(str("panel.alm"));
    panelSave(w.form().SaveAlarms, panelFile);

    QCOMPARE(fileBytes(ctlFile), fileBytes(panelFile));
    QCOMPARE(fileBytes(ctlFile).count("\r\n"), count);
}

void TestCtlPanelFiles::parametersAsThePanelSavesThem()
{
    FakeClock clock;
    clock.mode = "e5";
    clock.table["j"] = "J0e10";
    clock.table["r"] = "R2306";
    clock.table["n"] = "N7f3100312831"; // run width above the field's range
    QTemporaryDir dir;
    const QString ctlFile = dir.filePath(str("ctl.par"));
    QCOMPARE(runCtl(clock, {"params", "save", ctlFile}), 0);

    OpenWindow w;
    for (const char *c : {"h", "j", "r", "n"})
        w.reply(clock.answer(c));
    const QString panelFile = dir.filePath(str("panel.par"));
    panelSave(w.form().Saveparameters, panelFile);
    QCOMPARE(fileBytes(ctlFile), fileBytes(panelFile));
}

ZORVEX_TEST_MAIN(TestCtlPanelFiles)
#include "tst_ctl_panelfiles.moc"
