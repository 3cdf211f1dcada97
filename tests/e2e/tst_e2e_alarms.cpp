// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window against the simulated clock over a real pseudo-terminal: the first read fills the
// alarm table and unlocks the File menu, a 20-alarm clock gets the notice on "Alarms II",
// "Send Time" sets the clock's time, and an alarm file carries one clock's alarms to another.
//
// Three simulated clocks run side by side from the start, so their first reads (about 12 s of
// 200 ms ticks for forty alarms) happen once and at the same time.

#include "e2e_panel.h"
#include "testmain.h"
#include "windowfixture.h"

#include "ui/filedialog.h"
#include "ui/spinedit.h"
#include "ui/zorvexmain.h"
#include "link/latin1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <memory>

using namespace zorvex;

namespace {

// The first read of forty alarms takes about 60 ticks of 200 ms; this leaves room for a slow,
// busy machine.
constexpr int kFirstReadMs = 60000;

// What no reply of the clock can leave in a row: every box checked at once.
const char *const kNotRead = "E 1234567 12:34 I PFSR 9";
const char *const kEmptyAlarm = "- ------- 00:00 - ---- 0";

// One simulated clock and a window whose real port is opened on it, every row showing what
// no reply can leave in it until the clock's replies fill the rows.
struct PanelOnSim : e2e::SimPanel
{
    using SimPanel::SimPanel;

    void start()
    {
        SimPanel::start([](TForm1 &form) {
            for (int r = 0; r < 40; ++r)
                setRow(form.alarmRow(r), str(kNotRead));
        });
    }

    bool readDone() const
    {
        return form->LoadAlarms->isEnabled() && !form->link().initialRead();
    }

    QList<QByteArray> commandsLogged() const { return sim.loggedCommands(); }
};

} // namespace

class TestE2eAlarms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void fortyAlarmsFillTheTableAndUnlockTheFileMenu();
    void twentyAlarmClockShowsTheNotice();
    void sendTimeSetsTheClock();
    void alarmFileCarriesTheAlarmsToAnotherClock();

private:
    std::unique_ptr<PanelOnSim> m_forty;  // 40 alarms, the file is saved from here
    std::unique_ptr<PanelOnSim> m_other;  // 40 alarms, the file is loaded here
    std::unique_ptr<PanelOnSim> m_twenty; // --alarms 20
};

void TestE2eAlarms::initTestCase()
{
    m_forty = std::make_unique<PanelOnSim>(QStringList{});
    m_other = std::make_unique<PanelOnSim>(QStringList{str("--chip"), str("87")});
    m_twenty = std::make_unique<PanelOnSim>(QStringList{str("--alarms"), str("20"), str("--no-chip")});
    for (PanelOnSim *panel : {m_forty.get(), m_other.get(), m_twenty.get()}) {
        panel->start();
        if (QTest::currentTestFailed())
            return;
    }
}

void TestE2eAlarms::cleanupTestCase()
{
    for (auto *panel : {&m_forty, &m_other, &m_twenty}) {
        if (*panel && (*panel)->form && (*panel)->form->OpenButton->text() == str("Close"))
            (*panel)->form->OpenButton->click();
        panel->reset();
    }
}

void TestE2eAlarms::cleanup()
{
    TFileDialog::executeHook = nullptr;
}

void TestE2eAlarms::fortyAlarmsFillTheTableAndUnlockTheFileMenu()
{
    TForm1 &form = *m_forty->form;
    QTRY_VERIFY_WITH_TIMEOUT(m_forty->readDone(), kFirstReadMs);

    for (QAction *item : {form.LoadAlarms, form.SaveAlarms, form.Loadparameters,
                          form.Saveparameters, form.SaveIRcommandhistory})
        QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    QCOMPARE(form.link().alarmCount(), 40);
    QCOMPARE(form.DeviceEdit->text(), str("PZorvex clock base 16F88"));
    QCOMPARE(form.VersionEdit->text(), str("V3.09 simulated"));
    QCOMPARE(form.SelfAddressEdit->text(), str("1d"));
    QCOMPARE(form.statusText(0), str("Connected"));

    // Rows 0 to 2 hold the clock's examples; every other row was read as an empty alarm.
    QStringList expected(40, str(kEmptyAlarm));
    expected[0] = str("E 12345-- 07:30 - --S- 3");
    expected[1] = str("E -----67 09:00 - P--- 0");
    expected[2] = str("E 1234567 23:00 - -F-- 0");
    QCOMPARE(allRows(form), expected);

    // The read asked for every alarm in order and ended with "z0190".
    const QList<QByteArray> logged = m_forty->commandsLogged();
    const qsizetype first = logged.indexOf("l00");
    QVERIFY(first >= 0);
    for (int r = 0; r < 40; ++r)
        QCOMPARE(logged.value(first + r), QStringLiteral("l%1").arg(r, 2, 10, QLatin1Char('0')).toLatin1());
    QCOMPARE(logged.value(first + 40), QByteArray("z0190"));

    form.AlarmsII1->trigger();
    QVERIFY(form.AlarmIIPanel->isVisible());
    QVERIFY(!form.AlarmIIDisablePanel->isVisible());
}

void TestE2eAlarms::twentyAlarmClockShowsTheNotice()
{
    TForm1 &form = *m_twenty->form;
    QTRY_VERIFY_WITH_TIMEOUT(m_twenty->readDone(), kFirstReadMs);

    QCOMPARE(form.link().alarmCount(), 20);
    // Without a chip code the family follows from the count.
    QCOMPARE(form.DeviceEdit->text(), str("PZorvex clock base 16F628 - 648"));
    const QList<QByteArray> logged = m_twenty->commandsLogged();
    QVERIFY(logged.contains("l19"));
    QVERIFY(!logged.contains("l20"));
    for (int r = 3; r < 20; ++r)
        QCOMPARE(rowText(form.alarmRow(r)), str(kEmptyAlarm));
    for (int r = 20; r < 40; ++r)
        QCOMPARE(rowText(form.alarmRow(r)), str(kNotRead));

    form.AlarmsII1->trigger();
    QVERIFY(form.AlarmIIDisablePanel->isVisible());
    QVERIFY(!form.AlarmIIPanel->isVisible());
    QVERIFY(form.AlarmIIDisableLabel->isVisible());
    QCOMPARE(form.AlarmIIDisableLabel->text(),
             str("Not avaible on Zorvex Clock's base built with 16F628(A) or 16F648A."));
    form.Alarms1->trigger();
    QVERIFY(form.AlarmPanel->isVisible());
    QVERIFY(!form.AlarmIIDisablePanel->isVisible());
}

void TestE2eAlarms::sendTimeSetsTheClock()
{
    TForm1 &form = *m_forty->form;
    QTRY_VERIFY_WITH_TIMEOUT(m_forty->readDone(), kFirstReadMs);

    // A time far from the computer's, so that the clock shows it only once it has taken it.
    form.RefreshTimeCheckBox->setChecked(false);
    const QTime now = QTime::currentTime();
    const QTime sent = QTime(now.hour(), now.minute(), now.second()).addSecs(7 * 3600 + 1234);
    form.TimePicker->setTime(sent);

    QTest::mouseClick(form.SendTimeButton, Qt::LeftButton);
    const QByteArray command = "s" + sent.toString(str("HHmmss")).toLatin1();
    QVERIFY2(m_forty->sim.waitForCommand(command, 5000), command.constData());
    for (const QByteArray &logged : m_forty->commandsLogged()) {
        if (logged.startsWith('s')) {
            QCOMPARE(logged.size(), 7);
            for (char c : logged.mid(1))
                QVERIFY2(c >= '0' && c <= '9', logged.constData());
        }
    }

    // The clock's "S" answer, and the polled times after it, run on from the time sent.
    auto shownNearSent = [&] {
        const int ahead = sent.secsTo(form.ZorvexTimePicker->time());
        return (ahead >= 0 && ahead <= 10) || (ahead <= -86390);
    };
    QTRY_VERIFY_WITH_TIMEOUT(shownNearSent(), 5000);
    QCOMPARE(form.DateTimePicker2->time(), form.ZorvexTimePicker->time());
    QCOMPARE(form.TimePicker->time(), sent); // not refreshed while the box is clear
}

void TestE2eAlarms::alarmFileCarriesTheAlarmsToAnotherClock()
{
    TForm1 &a = *m_forty->form;
    TForm1 &b = *m_other->form;
    QTRY_VERIFY_WITH_TIMEOUT(m_forty->readDone(), kFirstReadMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_other->readDone(), kFirstReadMs);

    // The table of the first window as the user edited it: saving writes what it shows.
    const QStringList edited{
        str("E 12345-- 07:30 - --S- 3"),   str("E 1234567 13:15 I ---R 10"),
        str("- ------7 06:05 - P-S- 19"),  str("E ------- 23:59 - ---R 127"),
        str("E -2-4-6- 00:00 I -F-- 0"),   str("E 1------ 05:45 - P--- 0"),
    };
    for (int r = 0; r < 40; ++r) {
        const QString text = r < edited.size()
            ? edited[r]
            : QStringLiteral("E %1 %2:%3 - --S- %4")
                  .arg(QString(str("1234567")).replace(r % 7, 1, u'-'))
                  .arg(r % 24, 2, 10, QLatin1Char('0'))
                  .arg((r * 7) % 60, 2, 10, QLatin1Char('0'))
                  .arg(r % 16);
        setRow(a.alarmRow(r), text);
    }
    QStringList expected = allRows(a);
    expected[1] = str("E 1234567 00:15 I ---R 10"); // the hour is not stored with ignore hour
    expected[2] = str("- ------7 06:05 - P-S- 3");  // the sound count travels modulo 16

    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString path = files.filePath(str("clock.alm"));
    TFileDialog::executeHook = [&path](TFileDialog &dialog) {
        dialog.setFileName(path);
        return true;
    };
    a.SaveAlarms->trigger();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().split('\n');
    QCOMPARE(lines.size(), 41); // forty lines and the empty rest after the last line end

    b.LoadAlarms->trigger();
    // The second clock takes every line and answers each with its 'K' echo, which fills the
    // row it names.
    QTRY_COMPARE_WITH_TIMEOUT(allRows(b), expected, 30000);

    // The clock got the file's lines as they stand, in file order, and "z0190" after them.
    QList<QByteArray> sent;
    for (int r = 0; r < 40; ++r)
        sent.append(lines[r].chopped(1)); // without the CR
    sent.append("z0190");
    QTRY_VERIFY_WITH_TIMEOUT(m_other->commandsLogged().count("z0190") >= 2, 5000);
    const QList<QByteArray> logged = m_other->commandsLogged();
    const qsizetype first = logged.indexOf(sent.first());
    QVERIFY(first >= 0);
    QCOMPARE(logged.mid(first, sent.size()), sent);
}

ZORVEX_TEST_MAIN(TestE2eAlarms)

#include "tst_e2e_alarms.moc"
