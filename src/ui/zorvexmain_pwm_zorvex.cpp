// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "PWM parameters" and "Zorvex" tabs: the coil drive's pulse widths and the rotor state.

#include "zorvexmain.h"

#include "formbuilder.h"
#include "led.h"
#include "replyfields.h"
#include "spinedit.h"

#include "clock/clockmodel.h"
#include "clock/coildrive.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace zorvex {

// The status bar's texts that the decoders give (rotorModeText(), timeValidityText() and
// relayText() in src/clock), for the translations: the window shows them through tr().
[[maybe_unused]] const char *const kDecodedStatusTexts[] = {
    QT_TRANSLATE_NOOP("zorvex::TForm1", "Zorvex in deap sleep mode"),
    QT_TRANSLATE_NOOP("zorvex::TForm1", "Zorvex in sleep mode"),
    QT_TRANSLATE_NOOP("zorvex::TForm1", "Zorvex in run mode"),
    QT_TRANSLATE_NOOP("zorvex::TForm1", "Time is invalid"),
    QT_TRANSLATE_NOOP("zorvex::TForm1", "Time is valid"),
    QT_TRANSLATE_NOOP("zorvex::TForm1", "Relais is on"),
    QT_TRANSLATE_NOOP("zorvex::TForm1", "Relais is off"),
};

void TForm1::createPwmPanels()
{
    PWMPanel = createPanel(str("PWMPanel"));
    QFrame *p = PWMPanel;

    form::label(p, tr("Current setting:"), 112, 16);
    CoilHpLED = form::led(p, str("CoilHpLED"), lcRed, 232, 17);
    form::label(p, tr("Run mode:"), 248, 16);
    CoilLpLED = form::led(p, str("CoilLpLED"), lcYellow, 384, 17);
    form::label(p, tr("Sleep mode:"), 400, 16);
    CoilNoLED = form::led(p, str("CoilNoLED"), lcGreen, 536, 17);
    form::label(p, tr("Deep Sleep mode:"), 552, 16);

    form::label(p, tr("Pulse width:"), 16, 51);
    form::label(p, tr("Period:"), 16, 83);
    CurrentPulseSpinEdit = form::spinEdit(p, field::CurrentPulseSpinEdit, 32, 112, 48, 57);
    CurrentPulseSpinEdit->setEnabled(false);
    CurrentPeriodSpinEdit = form::spinEdit(p, field::CurrentPeriodSpinEdit, 32, 112, 80, 57);
    CurrentPeriodSpinEdit->setEnabled(false);
    RunPulseSpinEdit = form::spinEdit(p, field::RunPulseSpinEdit, 32, 248, 48, 57);
    RunPulseSpinEdit->setEnabled(false);
    NewRPulseSpinEdit = form::spinEdit(p, field::NewRPulseSpinEdit, 40, 312, 48, 57);
    SleepPulseSpinEdit = form::spinEdit(p, field::SleepPulseSpinEdit, 32, 400, 48, 57);
    SleepPulseSpinEdit->setEnabled(false);
    NewSPulseSpinEdit = form::spinEdit(p, field::NewSPulseSpinEdit, 12, 464, 48, 57);

    SendPwmButton = form::button(p, field::SendPwmButton, tr("Send"), 312, 120);
    Button1 = form::button(p, field::Button1, tr("Dafault"), 464, 120);

    form::label(p, tr("Zorvex commands:"), 16, 176);
    Button2 = form::button(p, str("Button2"), tr("Start"), 16, 196);
    Button3 = form::button(p, str("Button3"), tr("Stop"), 104, 196);

    form::onClick(SendPwmButton, this, &TForm1::SendPwmButtonClick);
    form::onClick(Button1, this, &TForm1::SendPwmButtonClick);
    form::onClick(Button2, this, &TForm1::StartButtonClick);
    form::onClick(Button3, this, &TForm1::StopButtonClick);

    ZorvexPanel = createPanel(str("ZorvexPanel"));
    QFrame *z = ZorvexPanel;

    ErrorLED = form::led(z, str("ErrorLED"), lcRed, 16, 18);
    InvalidTimeCheckBox = form::checkBox(z, str("InvalidTimeCheckBox"), tr("Time invalid"), 36,
                                         16, 160);
    InvalidTimeCheckBox->setChecked(true);
    InvalidTimeCheckBox->setEnabled(false);
    DeapSleepCheckBox = form::checkBox(z, str("DeapSleepCheckBox"), tr("In Deep Sleep mode"), 36,
                                       40, 160);
    DeapSleepCheckBox->setEnabled(false);
    StandByCheckBox = form::checkBox(z, str("StandByCheckBox"), tr("In StandBy mode"), 36, 64,
                                     160);
    StandByCheckBox->setEnabled(false);
    SleepCheckBox = form::checkBox(z, str("SleepCheckBox"), tr("In Sleep mode"), 36, 88, 160);
    SleepCheckBox->setEnabled(false);
    CoilCheckBox = form::checkBox(z, str("CoilCheckBox"), tr("High power on coil"), 36, 112,
                                  160);
    CoilCheckBox->setEnabled(false);
    IndexLED = form::led(z, str("IndexLED"), lcGreen, 16, 138);
    IndexCheckBox = form::checkBox(z, str("IndexCheckBox"), tr("Index LED on"), 36, 136, 160);
    IndexCheckBox->setEnabled(false);

    form::label(z, tr("Zorvex commands:"), 280, 16);
    StartButton = form::button(z, str("StartButton"), tr("Start"), 280, 36);
    StopButton = form::button(z, str("StopButton"), tr("Stop"), 368, 36);
    form::label(z, tr("Remaining time [sec]"), 280, 84);
    RemainingTimeEdit = form::displayEdit(z, str("RemainingTimeEdit"), QString(), 280, 102, 89);

    form::onClick(StartButton, this, &TForm1::StartButtonClick);
    form::onClick(StopButton, this, &TForm1::StopButtonClick);
}

void TForm1::showPwmReplies()
{
    const ClockModel &m = clockModel();

    // 'M' answers "m", 'N' the poll command "n". While the first read runs, the new-pulse
    // fields start from what the clock holds (the reported value after clamping).
    const form::ReplyFields<PwmReply> pwm{
        form::bind(&PwmReply::runPulse, RunPulseSpinEdit),
        form::bindWhenSet(&PwmReply::newRunPulse, NewRPulseSpinEdit),
        form::bind(&PwmReply::sleepPulse, SleepPulseSpinEdit),
        form::bindWhenSet(&PwmReply::newSleepPulse, NewSPulseSpinEdit),
        form::bind(&PwmReply::currentPulse, CurrentPulseSpinEdit),
        form::bind(&PwmReply::currentPeriod, CurrentPeriodSpinEdit),
    };
    connect(&m, &ClockModel::coilDriveReceived, this, [pwm](const PwmReply &r) { pwm.show(r); });

    // 'W' answers "w01", "w00" and the poll command "w80". The decoder works out the lamps,
    // Timer2 and the status texts from the state it read; they come only once the remaining
    // time has read as well.
    const form::ReplyFields<RotorStateReply> rotorState{
        form::bind(&RotorStateReply::standBy, StandByCheckBox),
        form::bind(&RotorStateReply::sleep, SleepCheckBox),
        form::bind(&RotorStateReply::coilHighPower, CoilCheckBox),
        form::bind(&RotorStateReply::index, IndexCheckBox),
        form::bind(&RotorStateReply::deepSleep, DeapSleepCheckBox),
        form::bind(&RotorStateReply::timeInvalid, InvalidTimeCheckBox),
        form::bind(&RotorStateReply::remainingTimeText, RemainingTimeEdit),
        form::bind(&RotorStateReply::errorLit, ErrorLED),
        form::bind(&RotorStateReply::timeInvalidLit, TimeInvalidLED),
        form::bind(&RotorStateReply::timeInvalidBlinking,
                   [this](bool running) {
                       // QTimer::start() would restart a running timer; switching Timer2 on
                       // while it runs leaves its interval running as it was.
                       if (!running)
                           Timer2->stop();
                       else if (!Timer2->isActive())
                           Timer2->start();
                   }),
        form::bind(&RotorStateReply::indexLit, IndexLED),
        form::bind(&RotorStateReply::coilHighPowerLit, CoilHpLED),
        form::bind(&RotorStateReply::coilLowPowerLit, CoilLpLED),
        form::bind(&RotorStateReply::coilOffLit, CoilNoLED),
        // The decoders' status texts (clock/coildrive.cpp) in the user's language.
        form::bind(&RotorStateReply::rotorModeText,
                   [this](const QString &text) { setStatusText(1, tr(qPrintable(text))); }),
        form::bind(&RotorStateReply::timeValidityText,
                   [this](const QString &text) { setStatusText(3, tr(qPrintable(text))); }),
    };
    connect(&m, &ClockModel::rotorStateReceived, this,
            [rotorState](const RotorStateReply &r) { rotorState.show(r); });
}

void TForm1::SendPwmButtonClick(QObject *Sender)
{
    // "Send" (tag 0) sends the new pulse widths, "Dafault" (tag 1) the fixed default drive.
    queue(pwmButtonCommand(tagOf(Sender), sentValue(NewRPulseSpinEdit),
                           sentValue(NewSPulseSpinEdit)));
}

void TForm1::StartButtonClick(QObject *)
{
    queue(QString::fromLatin1(StartRotorCommand));
}

void TForm1::StopButtonClick(QObject *)
{
    queue(QString::fromLatin1(StopRotorCommand));
}

void TForm1::Timer2Timer()
{
    // The two time-invalid lamps blink together: from program start, and after every rotor
    // state that reports the time invalid.
    ErrorLED->setLit(!ErrorLED->lit());
    TimeInvalidLED->setLit(!TimeInvalidLED->lit());
}

} // namespace zorvex
