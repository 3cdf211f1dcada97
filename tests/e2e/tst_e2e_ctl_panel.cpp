// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-clock-ctl and the panel against one simulated clock on a pseudo-terminal, one after
// the other: the alarm and parameters files the program saves are the bytes the panel's own
// Save alarms and Save parameters write for the same clock.

#include "ctlprocess.h"
#include "e2e_panel.h"
#include "testmain.h"

#include "ui/filedialog.h"
#include "link/latin1.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvex;

namespace {

// The program's exit status; its standard error in err.
int ctl(const QStringList &args, QString *err)
{
    const CtlResult r = runCtl(args);
    *err = r.err;
    return r.exitCode;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Alarm rows of every kind (weekdays, ignored hour, relay, sound and light actions), each
// different, as the panel writes them.
QByteArray alarmFile(int rows)
{
    QByteArray text;
    for (int row = 0; row < rows; ++row) {
        const int days = (row % 2 ? 0x80 : 0) | ((row * 53) & 0x7f);
        const int action = (row * 29) & 0xff;
        text += QStringLiteral("k%1%2%3%4%5\r\n")
                    .arg(row, 2, 10, QLatin1Char('0'))
                    .arg(days, 2, 16, QLatin1Char('0'))
                    .arg(row % 24, 2, 10, QLatin1Char('0'))
                    .arg((row * 11) % 60, 2, 10, QLatin1Char('0'))
                    .arg(action, 2, 16, QLatin1Char('0'))
                    .toLatin1();
    }
    return text;
}

} // namespace

class TestE2eCtlPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { TFileDialog::executeHook = nullptr; }
    void savedFilesAreThePanels_data();
    void savedFilesAreThePanels();
};

void TestE2eCtlPanel::savedFilesAreThePanels_data()
{
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<int>("alarms");
    QTest::newRow("40 alarms") << QStringList{} << 40;
    QTest::newRow("20 alarms, no chip") << QStringList{"--alarms", "20", "--no-chip"} << 20;
}

void TestE2eCtlPanel::savedFilesAreThePanels()
{
    QFETCH(QStringList, simArguments);
    QFETCH(int, alarms);
    SimClock sim(simArguments);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir dir;
    QString err;
    // The clock's rows set first, so that both read more than its examples and empty rows.
    const QString rows = dir.filePath(str("rows.alm"));
    {
        QFile f(rows);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(alarmFile(alarms));
    }
    QCOMPARE(ctl(at(sim, {str("alarms"), str("load"), rows}), &err), 0);

    const QString panelAlarms = dir.filePath(str("panel.alm"));
    const QString panelParams = dir.filePath(str("panel.par"));
    {
        e2e::Panel panel(sim.portPath());
        panel.clickOpen();
        QVERIFY(panel.isOpen());
        // The first read's end enables the File menu (hang bound only).
        QTRY_VERIFY_WITH_TIMEOUT(panel.fileItemsEnabled() == 5 && !panel.link().initialRead(), 60000);
        for (const auto &[item, path] : {std::pair{panel->SaveAlarms, panelAlarms},
                                         std::pair{panel->Saveparameters, panelParams}}) {
            TFileDialog::executeHook = [path](TFileDialog &dialog) {
                dialog.setFileName(path);
                return true;
            };
            item->trigger();
        }
        panel.clickOpen(); // closed: the port is free for the program
        QVERIFY(!panel.isOpen());
    }

    const QString ctlAlarms = dir.filePath(str("ctl.alm"));
    const QString ctlParams = dir.filePath(str("ctl.par"));
    QVERIFY2(ctl(at(sim, {str("alarms"), str("save"), ctlAlarms}), &err) == 0,
             qPrintable(err));
    QVERIFY2(ctl(at(sim, {str("params"), str("save"), ctlParams}), &err) == 0,
             qPrintable(err));
    QCOMPARE(fileBytes(ctlAlarms), fileBytes(panelAlarms));
    QCOMPARE(fileBytes(ctlParams), fileBytes(panelParams));
    // Both wrote every row the clock holds (a row is written from what the table shows, so an
    // action byte with bits the table has no box for comes back without them).
    QCOMPARE(fileBytes(ctlAlarms).count("\r\n"), qsizetype(alarms));
}

ZORVEX_TEST_MAIN(TestE2eCtlPanel)
#include "tst_e2e_ctl_panel.moc"
