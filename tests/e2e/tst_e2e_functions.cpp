// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window against the simulated clock over a real pseudo-terminal, for the clock functions
// beyond the date, the time and the alarms: the rotor started and stopped and its states on
// "Zorvex", "PWM parameters" and in the status bar; the relay and its remaining time; the
// infrared packets the clock picks up; the DCF77 decoder and the drifting measurements; and a
// parameters file saved from one clock and loaded into another.
//
// Three simulated clocks of twenty alarms run side by side from the start, so their first
// reads (about 8 s of 200 ms ticks) happen once and at the same time. The first one sends an
// infrared packet every second.
//
// With ZORVEX_E2E_GRAB_DIR set, lookAtTheTabs saves a picture of every tab of these functions
// there, as the window shows them while connected (run it under Xvfb with
// QT_QPA_PLATFORM=xcb to see the real platform's drawing).

#include "e2e_panel.h"
#include "testmain.h"

#include "ui/filedialog.h"
#include "ui/hexedit.h"
#include "ui/led.h"
#include "ui/spinedit.h"
#include "ui/zorvexmain.h"
#include "link/latin1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace zorvex;

namespace {

// The first read of twenty alarms takes about 36 ticks of 200 ms; this leaves room for a slow,
// busy machine.
constexpr int kFirstReadMs = 60000;
// A reply to a queued command comes within a few ticks.
constexpr int kReplyMs = 5000;

// Processes events until done() holds, at most timeoutMs; tick() runs once a second.
bool waitUntil(const std::function<bool()> &done, int timeoutMs,
               const std::function<void()> &tick = {})
{
    QElapsedTimer clock;
    clock.start();
    qint64 nextTick = 0;
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        if (tick && clock.elapsed() >= nextTick) {
            tick();
            nextTick = clock.elapsed() + 1000;
        }
        QTest::qWait(50);
    }
    return true;
}

// One simulated clock and a window whose real port is opened on it.
struct PanelOnSim : e2e::SimPanel
{
    using SimPanel::SimPanel;

    bool readDone() const
    {
        return form->Saveparameters->isEnabled() && !form->link().initialRead()
            && form->link().commands().isEmpty();
    }

    // The commands the clock received since mark().
    QList<QByteArray> commandsSinceMark() const { return sim.loggedCommands().mid(m_mark); }
    void mark() { m_mark = sim.loggedCommands().size(); }

    // Selects a tab through the View menu, as the user does.
    void showTab(int index) { form->View1->actions().at(index)->trigger(); }

    qsizetype m_mark = 0;
};

// With ZORVEX_E2E_GRAB_DIR set, saves a picture of the window showing the tab of index as
// name.png there; otherwise does nothing.
void grabTab(PanelOnSim &panel, int index, const char *name)
{
    const QString out = qEnvironmentVariable("ZORVEX_E2E_GRAB_DIR");
    if (out.isEmpty())
        return;
    QDir().mkpath(out);
    panel.showTab(index);
    QTest::qWait(100);
    panel.form->grab().save(QDir(out).filePath(str(name) + str(".png")));
}

int remainingSeconds(const TForm1 &w)
{
    return w.RemainingTimeEdit->text().trimmed().toInt();
}

} // namespace

class TestE2eFunctions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void startAndStopShowTheRotorState();
    void timeBecomesValidWithDcf77();
    void relayShowsItsRemainingTime();
    void infraredPacketsAppearInTheHistory();
    void measurementsChangeOnTheirTab();
    void offsetsGoToTheClock();
    void parametersCarryToAnotherClock();
    void lookAtTheTabs();

private:
    std::unique_ptr<PanelOnSim> a; // --ir-every 1
    std::unique_ptr<PanelOnSim> b; // the parameters file is saved from this one
    std::unique_ptr<PanelOnSim> c; // and loaded into this one
    QTemporaryDir m_files;
};

void TestE2eFunctions::initTestCase()
{
    QVERIFY(m_files.isValid());
    a = std::make_unique<PanelOnSim>(QStringList{str("--alarms"), str("20"), str("--ir-every"), str("1"),
                                                 str("--seed"), str("7")});
    b = std::make_unique<PanelOnSim>(QStringList{str("--alarms"), str("20"), str("--seed"), str("8")});
    c = std::make_unique<PanelOnSim>(QStringList{str("--alarms"), str("20"), str("--seed"), str("9")});
    for (PanelOnSim *p : {a.get(), b.get(), c.get()}) {
        p->start();
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(waitUntil([this] { return a->readDone() && b->readDone() && c->readDone(); },
                      kFirstReadMs));
}

void TestE2eFunctions::cleanupTestCase()
{
    TFileDialog::executeHook = nullptr;
    for (auto *p : {&a, &b, &c}) {
        if (*p) {
            (*p)->form.reset();
            QVERIFY((*p)->sim.stop());
            p->reset();
        }
    }
}

// The clock starts with its rotor running and auto standby after 300 s. "Stop" leaves it in
// stand-by, "Start" runs it again; a standby time of 2 s lets it fall asleep, and "No coil
// drive in Sleep mode" turns the sleep into deep sleep.
void TestE2eFunctions::startAndStopShowTheRotorState()
{
    TForm1 &w = *a->form;
    QVERIFY(w.CoilCheckBox->isChecked());
    QVERIFY(w.IndexCheckBox->isChecked());
    QVERIFY(w.CoilHpLED->lit());
    QCOMPARE(w.statusText(1), str("Zorvex in run mode"));
    QVERIFY(remainingSeconds(w) > 0);
    QCOMPARE(w.CurrentPulseSpinEdit->value(), 0x28);
    QCOMPARE(w.CurrentPeriodSpinEdit->value(), 0x3d);
    grabTab(*a, 6, "zorvex-running-time-invalid");

    a->showTab(6);
    QTest::mouseClick(w.StopButton, Qt::LeftButton);
    QVERIFY(waitUntil([&w] { return w.StandByCheckBox->isChecked(); }, kReplyMs));
    QVERIFY(a->sim.waitForCommand("w00"));
    QVERIFY(!w.CoilCheckBox->isChecked());
    QVERIFY(!w.IndexCheckBox->isChecked());
    QVERIFY(!w.SleepCheckBox->isChecked());
    QVERIFY(!w.CoilHpLED->lit());
    QVERIFY(!w.IndexLED->lit());
    QCOMPARE(w.RemainingTimeEdit->text(), str("       0"));
    QCOMPARE(w.statusText(1), str("Zorvex in run mode")); // stand-by is not the sleep bit
    grabTab(*a, 6, "zorvex-stopped");
    // The drive is off: the PWM tab shows no pulse now.
    QVERIFY(waitUntil([&w] { return w.CurrentPulseSpinEdit->value() == 0; }, kReplyMs));
    QCOMPARE(w.CurrentPeriodSpinEdit->value(), 0);

    a->showTab(4);
    QTest::mouseClick(w.Button2, Qt::LeftButton); // "Start" on the PWM tab
    QVERIFY(waitUntil([&w] { return w.CoilCheckBox->isChecked(); }, kReplyMs));
    QVERIFY(!w.StandByCheckBox->isChecked());
    QVERIFY(w.CoilHpLED->lit());
    QVERIFY(w.IndexLED->lit());
    QVERIFY(!w.CoilLpLED->lit());
    QVERIFY(remainingSeconds(w) > 250 && remainingSeconds(w) <= 300);
    QVERIFY(waitUntil([&w] { return w.CurrentPulseSpinEdit->value() == 0x28; }, kReplyMs));

    // Asleep after 2 s of auto standby.
    a->showTab(3);
    w.ASTSpinEdit->setValue(2);
    QTest::mouseClick(w.SendASTButton, Qt::LeftButton);
    QVERIFY(waitUntil([&w] { return w.SleepCheckBox->isChecked(); }, 10000));
    QVERIFY(waitUntil([&w] { return w.statusText(1) == str("Zorvex in sleep mode"); }, kReplyMs));
    QVERIFY(w.CoilLpLED->lit());
    QVERIFY(!w.CoilHpLED->lit());
    QVERIFY(!w.CoilNoLED->lit());
    QCOMPARE(w.ASTSpinEdit->value(), 2);
    QVERIFY(waitUntil([&w] { return w.CurrentPulseSpinEdit->value() == 0x0c; }, kReplyMs));
    grabTab(*a, 4, "pwm-sleep");
    grabTab(*a, 6, "zorvex-sleep");

    // Deep sleep once the coil drive is off in sleep mode.
    QVERIFY(!w.NCDCheckBox->isChecked());
    w.NCDCheckBox->setChecked(true);
    a->mark();
    QTest::mouseClick(w.SendModeButton, Qt::LeftButton);
    QVERIFY(waitUntil([&w] { return w.statusText(1) == str("Zorvex in deap sleep mode"); },
                      kReplyMs));
    QVERIFY(a->commandsSinceMark().contains("g4d")); // auto standby, NCD, hour sound, DCF77
    QVERIFY(w.DeapSleepCheckBox->isChecked());
    QVERIFY(w.CoilNoLED->lit());
    QVERIFY(!w.CoilLpLED->lit());
    grabTab(*a, 4, "pwm-deep-sleep");
    grabTab(*a, 6, "zorvex-deep-sleep");

    // Back to the clock's settings, and running.
    w.NCDCheckBox->setChecked(false);
    QTest::mouseClick(w.SendModeButton, Qt::LeftButton);
    w.ASTSpinEdit->setValue(300);
    QTest::mouseClick(w.SendASTButton, Qt::LeftButton);
    a->showTab(6);
    QTest::mouseClick(w.StartButton, Qt::LeftButton);
    QVERIFY(waitUntil([&w] { return w.statusText(1) == str("Zorvex in run mode")
                                    && w.CoilHpLED->lit() && remainingSeconds(w) > 250; },
                      kReplyMs));
    QVERIFY(!w.NCDCheckBox->isChecked());
    QVERIFY(!w.CoilNoLED->lit());
}

// Until the clock's DCF77 receiver has synchronised (20 s after the clock starts) its time is
// invalid and the two lamps blink; then they go dark and stay dark.
void TestE2eFunctions::timeBecomesValidWithDcf77()
{
    TForm1 &w = *a->form;
    QVERIFY(waitUntil([&w] { return w.statusText(3) == str("Time is valid"); }, 40000));
    QVERIFY(!w.InvalidTimeCheckBox->isChecked());
    QVERIFY(!w.Timer2->isActive());
    QVERIFY(!w.ErrorLED->lit());
    QVERIFY(!w.TimeInvalidLED->lit());

    // "Get state" shows what the receiver decoded.
    a->showTab(8);
    QVERIFY(waitUntil([&w] { return w.DCFReadyLEDLabel->lit(); }, 10000,
                      [&w] { QTest::mouseClick(w.DCFButton, Qt::LeftButton); }));
    QVERIFY(w.DCFSuccessEdit->text().trimmed().toInt() >= 1);
    QCOMPARE(w.DCFSuccessEdit->text().size(), 3);
    const QDate today = QDate::currentDate();
    QCOMPARE(w.DCFYearEdit->text(), QStringLiteral("%1").arg(today.year() % 100, 2, 10, QLatin1Char('0')));
    QCOMPARE(w.DCFMonthEdit->text(), QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    QVERIFY(!w.DCFErrorLEDLabel->lit());
    QVERIFY(!w.DCFParityErrorLEDLabel->lit());
    QVERIFY(!w.DCFEnabledLEDLabel->lit()); // DCF77 synchronisation is on
}

void TestE2eFunctions::relayShowsItsRemainingTime()
{
    TForm1 &w = *a->form;
    a->showTab(7);
    QVERIFY(!w.RelaisOnButton->isEnabled());
    QCOMPARE(w.statusText(2), str("Relais is off"));
    w.RelaisSpinEdit->setValue(2);
    QVERIFY(w.RelaisOnButton->isEnabled());
    QTest::mouseClick(w.RelaisOnButton, Qt::LeftButton);
    QVERIFY(waitUntil([&w] { return w.RelaisLEDLabel->lit(); }, kReplyMs));
    QVERIFY(a->sim.waitForCommand("x0102"));
    QCOMPARE(w.RelaisRemainingEdit->text(), str("  2"));
    QVERIFY(w.RelaisLED->lit());
    QCOMPARE(w.statusText(2), str("Relais is on"));
    // The poll keeps asking; the clock keeps answering the same.
    a->mark();
    QVERIFY(waitUntil([this] { return a->commandsSinceMark().count("y") >= 2; }, kReplyMs));
    QCOMPARE(w.RelaisRemainingEdit->text(), str("  2"));
    QVERIFY(w.RelaisLEDLabel->lit());

    QTest::mouseClick(w.relaisOffButton, Qt::LeftButton);
    QVERIFY(waitUntil([&w] { return !w.RelaisLEDLabel->lit(); }, kReplyMs));
    QCOMPARE(w.RelaisRemainingEdit->text(), str("  0"));
    QVERIFY(!w.RelaisLED->lit());
    QCOMPARE(w.statusText(2), str("Relais is off"));
}

void TestE2eFunctions::infraredPacketsAppearInTheHistory()
{
    TForm1 &w = *a->form;
    a->showTab(5);
    QVERIFY(waitUntil([&w] { return w.irHistory().size() >= 3; }, 10000));
    const QRegularExpression line(str("^Addr: (1d|00|05|11) Cmd: [0-9a-f]{2}$"));
    for (const QString &entry : w.irHistory())
        QVERIFY2(line.match(entry).hasMatch(), qPrintable(entry));
    QCOMPARE(w.IRPacketMemo->toPlainText(), w.irHistory().join(QLatin1Char('\n')));
    const QString last = w.irHistory().last();
    QCOMPARE(last, str("Addr: ") + w.RC5AddressEdit->text() + str(" Cmd: ") + w.RC5CommandEdit->text());

    // A packet sent for the clock to execute comes back as it went.
    w.AddressHexEdit->setValue(0x1f);
    w.CommandHexEdit->setValue(0x8c);
    QTest::mouseClick(w.Rc5Button, Qt::LeftButton);
    QVERIFY(waitUntil([&w] { return w.irHistory().contains(str("Addr: 1f Cmd: 8c")); }, kReplyMs));
    QVERIFY(a->sim.waitForCommand("a1f8c"));

    // The history saved from the tab's button, line for line.
    const QString fileName = m_files.filePath(str("ir.his"));
    QStringList saved;
    TFileDialog::executeHook = [&](TFileDialog &d) {
        d.setFileName(fileName);
        saved = w.irHistory();
        return true;
    };
    QTest::mouseClick(w.SaveHistoryButton, Qt::LeftButton);
    TFileDialog::executeHook = nullptr;
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), (saved.join(str("\r\n")) + str("\r\n")).toLatin1());
}

// The clock's sensors drift a little every second; the poll reads them once per pass.
void TestE2eFunctions::measurementsChangeOnTheirTab()
{
    TForm1 &w = *a->form;
    a->showTab(9);
    const auto readings = [&w] {
        return QStringList{w.LightEdit->text(), w.TemperatureEdit->text(), w.HumidityEdit->text(),
                           w.AirPressureEdit->text()};
    };
    const QStringList first = readings();
    QCOMPARE(first[0].size(), 3);
    QCOMPARE(first[1].size(), 3);
    QCOMPARE(first[2].size(), 3);
    QCOMPARE(first[3].size(), 4);
    const int pressure = first[3].toInt();
    QVERIFY2(pressure >= 995 && pressure <= 1031, qPrintable(first[3]));
    QVERIFY(waitUntil([&] { return readings() != first; }, 60000));
}

void TestE2eFunctions::offsetsGoToTheClock()
{
    TForm1 &w = *a->form;
    a->showTab(9);
    QCOMPARE(w.HumidityOffsetSpinEdit->value(), 0);
    const int humidity = w.HumidityEdit->text().toInt();
    w.HumidityOffsetSpinEdit->setValue(-10);
    w.TempOffsetSpinEdit->setValue(5);
    a->mark();
    QTest::mouseClick(w.SendHumidityOffsetButton, Qt::LeftButton);
    QVERIFY(a->sim.waitForCommand("\x7f" "4005f600"));
    // The clock takes only the humidity offset; its reply sets all three fields.
    QVERIFY(waitUntil([&w] { return w.TempOffsetSpinEdit->value() == 0; }, kReplyMs));
    QCOMPARE(w.HumidityOffsetSpinEdit->value(), -10);
    QCOMPARE(w.PressureOffsetSpinEdit->value(), 0);
    QVERIFY(waitUntil([&] { return qAbs(w.HumidityEdit->text().toInt() - (humidity - 10)) <= 2; },
                      kReplyMs));
    w.HumidityOffsetSpinEdit->setValue(0);
    QTest::mouseClick(w.SendHumidityOffsetButton, Qt::LeftButton);
    QVERIFY(a->sim.waitForCommand("\x7f" "40000000"));
}

// A parameters file saved from the clock b and loaded into the clock c gives c the same mode,
// standby time, sound hours and pulse widths, as c's own replies show them afterwards.
void TestE2eFunctions::parametersCarryToAnotherClock()
{
    TForm1 &wb = *b->form;
    TForm1 &wc = *c->form;
    // b starts from the clock's settings: mode 49, 300 s, 7 to 22, pulse widths 40 and 12.
    QCOMPARE(wb.link().initialRead(), false);
    QVERIFY(wb.ASTCheckBox->isChecked());
    QCOMPARE(wb.ASTSpinEdit->value(), 300);
    QCOMPARE(wb.RunPulseSpinEdit->value(), 40);
    QCOMPARE(wb.NewRPulseSpinEdit->value(), 40); // from the first read
    QCOMPARE(wb.NewSPulseSpinEdit->value(), 12);

    // Other settings for b: wake up in run mode, hour sound, sound mode, reread at midnight.
    for (QCheckBox *box : {wb.ASTCheckBox, wb.DCF77SyncCheckBox})
        box->setChecked(false);
    for (QCheckBox *box : {wb.WURCheckBox, wb.SoundModeCheckBox, wb.ReInitCheckBox})
        box->setChecked(true);
    QTest::mouseClick(wb.SendModeButton, Qt::LeftButton);
    wb.ASTSpinEdit->setValue(600);
    QTest::mouseClick(wb.SendASTButton, Qt::LeftButton);
    wb.FromSpinEdit->setValue(8);
    wb.ToSpinEdit->setValue(20);
    QTest::mouseClick(wb.SendSoundParButton, Qt::LeftButton);
    wb.NewRPulseSpinEdit->setValue(32);
    wb.NewSPulseSpinEdit->setValue(16);
    QTest::mouseClick(wb.SendPwmButton, Qt::LeftButton);
    QVERIFY(b->sim.waitForCommand("m20311031"));
    // The file takes the widths the clock reports, so wait for its reply.
    QVERIFY(waitUntil([&wb] { return wb.RunPulseSpinEdit->value() == 32
                                     && wb.SleepPulseSpinEdit->value() == 16; }, kReplyMs));
    QVERIFY(wb.DCFEnabledLEDLabel->lit()); // DCF77 synchronisation is off now

    const QString fileName = m_files.filePath(str("clock.par"));
    TFileDialog::executeHook = [&fileName](TFileDialog &d) {
        d.setFileName(fileName);
        return true;
    };
    wb.Saveparameters->trigger();
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("g9a\r\ni0258\r\nq0820\r\nm20311031\r\n"));

    // c holds the clock's settings until the file is loaded.
    QCOMPARE(wc.ASTSpinEdit->value(), 300);
    QCOMPARE(wc.RunPulseSpinEdit->value(), 40);
    c->mark();
    wc.Loadparameters->trigger();
    TFileDialog::executeHook = nullptr;
    QVERIFY(c->sim.waitForCommand("m20311031"));
    const QList<QByteArray> loaded = c->commandsSinceMark();
    const QList<QByteArray> lines{"g9a", "i0258", "q0820", "m20311031"};
    QCOMPARE(loaded.mid(loaded.indexOf("g9a"), 4), lines);

    // Whatever the window shows now, the clock's answers to a refresh put it back.
    QVERIFY(waitUntil([&wc] { return wc.RunPulseSpinEdit->value() == 32; }, kReplyMs));
    for (QCheckBox *box : {wc.ASTCheckBox, wc.WURCheckBox, wc.NCDCheckBox, wc.HourSoundCheckBox,
                           wc.SoundModeCheckBox, wc.DCF77SyncCheckBox, wc.ReInitCheckBox})
        box->setChecked(!box->isChecked());
    wc.ASTSpinEdit->setValue(1);
    wc.FromSpinEdit->setValue(1);
    wc.ToSpinEdit->setValue(1);
    wc.RunPulseSpinEdit->setValue(1);
    wc.SleepPulseSpinEdit->setValue(1);
    c->mark();
    wc.Refresh1->trigger();
    QVERIFY(waitUntil([&] {
        const QList<QByteArray> sent = c->commandsSinceMark();
        return sent.contains("h") && sent.contains("j") && sent.contains("r") && sent.contains("n")
            && wc.link().commands().isEmpty() && wc.SleepPulseSpinEdit->value() == 16;
    }, 15000));
    QVERIFY(!wc.ASTCheckBox->isChecked());
    QVERIFY(wc.WURCheckBox->isChecked());
    QVERIFY(!wc.NCDCheckBox->isChecked());
    QVERIFY(wc.HourSoundCheckBox->isChecked());
    QVERIFY(wc.SoundModeCheckBox->isChecked());
    QVERIFY(!wc.DCF77SyncCheckBox->isChecked());
    QVERIFY(wc.ReInitCheckBox->isChecked());
    QVERIFY(wc.DCFEnabledLEDLabel->lit());
    QCOMPARE(wc.ASTSpinEdit->value(), 600);
    QCOMPARE(wc.FromSpinEdit->value(), 8);
    QCOMPARE(wc.ToSpinEdit->value(), 20);
    QCOMPARE(wc.RunPulseSpinEdit->value(), 32);
    QCOMPARE(wc.SleepPulseSpinEdit->value(), 16);
    // The new-pulse fields are the user's after the first read.
    QCOMPARE(wc.NewRPulseSpinEdit->value(), 40);
    QCOMPARE(wc.NewSPulseSpinEdit->value(), 12);
}

void TestE2eFunctions::lookAtTheTabs()
{
    const QString out = qEnvironmentVariable("ZORVEX_E2E_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set ZORVEX_E2E_GRAB_DIR to save a picture of each tab");
    QVERIFY(QDir().mkpath(out));
    TForm1 &w = *a->form;
    // Something to see beyond the states the clock is in now: the relay on, the DCF77 state
    // read, an offset typed.
    w.RelaisSpinEdit->setValue(3);
    QTest::mouseClick(w.RelaisOnButton, Qt::LeftButton);
    QTest::mouseClick(w.DCFButton, Qt::LeftButton);
    w.TempOffsetSpinEdit->setValue(-3);
    QVERIFY(waitUntil([&w] { return w.RelaisLEDLabel->lit(); }, kReplyMs));
    QTest::qWait(1000);
    const char *const names[] = {"date-time", "alarms-1", "alarms-2", "mode", "pwm", "rc5",
                                 "zorvex", "relais", "dcf77", "measurements"};
    for (int tab = 0; tab < 10; ++tab) {
        a->showTab(tab);
        QTest::qWait(100);
        const QString file = QDir(out).filePath(QStringLiteral("%1-%2.png").arg(tab).arg(str(names[tab])));
        QVERIFY(w.grab().save(file));
    }
    // The second clock, whose DCF77 is switched off ("Disabled" lit) and whose mode differs.
    c->showTab(3);
    QTest::qWait(100);
    QVERIFY(c->form->grab().save(QDir(out).filePath(str("c-mode.png"))));
    c->showTab(8);
    QTest::qWait(100);
    QVERIFY(c->form->grab().save(QDir(out).filePath(str("c-dcf77.png"))));
    QTest::mouseClick(w.relaisOffButton, Qt::LeftButton);
}

ZORVEX_TEST_MAIN(TestE2eFunctions)

#include "tst_e2e_functions.moc"
