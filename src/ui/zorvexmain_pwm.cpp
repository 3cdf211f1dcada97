// The "PWM parameters" and "Zorvex" tabs: the coil drive's pulse widths and the rotor state.

#include "zorvexmain.h"

#include "formbuilder.h"
#include "led.h"
#include "spinedit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace zorvex {

namespace {
QString str(const char *text)
{
    return QString::fromLatin1(text);
}
} // namespace

void TForm1::createPwmPanels()
{
    PWMPanel = createPanel(str("PWMPanel"));
    QFrame *p = PWMPanel;

    form::label(p, str("Current setting:"), 112, 16);
    CoilHpLED = form::led(p, str("CoilHpLED"), lcRed, 232, 17);
    form::label(p, str("Run mode:"), 248, 16);
    CoilLpLED = form::led(p, str("CoilLpLED"), lcYellow, 384, 17);
    form::label(p, str("Sleep mode:"), 400, 16);
    CoilNoLED = form::led(p, str("CoilNoLED"), lcGreen, 536, 17);
    form::label(p, str("Deep Sleep mode:"), 552, 16);

    form::label(p, str("Pulse width:"), 16, 51);
    form::label(p, str("Period:"), 16, 83);
    CurrentPulseSpinEdit = form::spinEdit(p, str("CurrentPulseSpinEdit"), 0, 255, 32, 3, 112, 48,
                                          57);
    CurrentPulseSpinEdit->setEnabled(false);
    CurrentPeriodSpinEdit = form::spinEdit(p, str("CurrentPeriodSpinEdit"), 0, 256, 32, 3, 112,
                                           80, 57);
    CurrentPeriodSpinEdit->setEnabled(false);
    RunPulseSpinEdit = form::spinEdit(p, str("RunPulseSpinEdit"), 0, 48, 32, 0, 248, 48, 57);
    RunPulseSpinEdit->setEnabled(false);
    NewRPulseSpinEdit = form::spinEdit(p, str("NewRPulseSpinEdit"), 0, 48, 40, 0, 312, 48, 57);
    SleepPulseSpinEdit = form::spinEdit(p, str("SleepPulseSpinEdit"), 0, 48, 32, 0, 400, 48, 57);
    SleepPulseSpinEdit->setEnabled(false);
    NewSPulseSpinEdit = form::spinEdit(p, str("NewSPulseSpinEdit"), 0, 48, 12, 0, 464, 48, 57);

    SendPwmButton = form::button(p, str("SendPwmButton"), str("Send"), 312, 120);
    form::setTag(SendPwmButton, 0);
    Button1 = form::button(p, str("Button1"), str("Dafault"), 464, 120);
    form::setTag(Button1, 1);

    form::label(p, str("Zorvex commands:"), 16, 176);
    Button2 = form::button(p, str("Button2"), str("Start"), 16, 196);
    Button3 = form::button(p, str("Button3"), str("Stop"), 104, 196);

    connect(SendPwmButton, &QPushButton::clicked, this,
            [this] { SendPwmButtonClick(SendPwmButton); });
    connect(Button1, &QPushButton::clicked, this, [this] { SendPwmButtonClick(Button1); });
    connect(Button2, &QPushButton::clicked, this, [this] { StartButtonClick(Button2); });
    connect(Button3, &QPushButton::clicked, this, [this] { StopButtonClick(Button3); });

    ZorvexPanel = createPanel(str("ZorvexPanel"));
    QFrame *z = ZorvexPanel;

    ErrorLED = form::led(z, str("ErrorLED"), lcRed, 16, 18);
    InvalidTimeCheckBox = form::checkBox(z, str("InvalidTimeCheckBox"), str("Time invalid"), 36,
                                         16, 160);
    InvalidTimeCheckBox->setChecked(true);
    InvalidTimeCheckBox->setEnabled(false);
    DeapSleepCheckBox = form::checkBox(z, str("DeapSleepCheckBox"), str("In Deep Sleep mode"), 36,
                                       40, 160);
    DeapSleepCheckBox->setEnabled(false);
    StandByCheckBox = form::checkBox(z, str("StandByCheckBox"), str("In StandBy mode"), 36, 64,
                                     160);
    StandByCheckBox->setEnabled(false);
    SleepCheckBox = form::checkBox(z, str("SleepCheckBox"), str("In Sleep mode"), 36, 88, 160);
    SleepCheckBox->setEnabled(false);
    CoilCheckBox = form::checkBox(z, str("CoilCheckBox"), str("High power on coil"), 36, 112,
                                  160);
    CoilCheckBox->setEnabled(false);
    IndexLED = form::led(z, str("IndexLED"), lcGreen, 16, 138);
    IndexCheckBox = form::checkBox(z, str("IndexCheckBox"), str("Index LED on"), 36, 136, 160);
    IndexCheckBox->setEnabled(false);

    form::label(z, str("Zorvex commands:"), 280, 16);
    StartButton = form::button(z, str("StartButton"), str("Start"), 280, 36);
    StopButton = form::button(z, str("StopButton"), str("Stop"), 368, 36);
    form::label(z, str("Remaining time [sec]"), 280, 84);
    RemainingTimeEdit = form::displayEdit(z, str("RemainingTimeEdit"), QString(), 280, 102, 89);

    connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(StartButton); });
    connect(StopButton, &QPushButton::clicked, this, [this] { StopButtonClick(StopButton); });
}

void TForm1::registerPwmDecoders()
{
    // To come: "M" and "N" pulse widths (DecodePwmReply), "W" rotor state
    // (DecodeRotorStateReply).
}

void TForm1::SendPwmButtonClick(QObject *)
{
    // To come: tag 0 queues "m" with the two new pulse widths; any other tag "m283d0c3d".
}

void TForm1::StartButtonClick(QObject *)
{
    // To come: queues "w01".
}

void TForm1::StopButtonClick(QObject *)
{
    // To come: queues "w00".
}

void TForm1::Timer2Timer()
{
    // To come: ErrorLED and TimeInvalidLED each change to the opposite of their lit state.
}

} // namespace zorvex
