// The "PWM parameters" and "Zorvex" tabs: the coil drive's pulse widths and the rotor state.

#include "zorvexmain.h"

#include "formbuilder.h"
#include "led.h"
#include "spinedit.h"

#include "clock/coildrive.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace zorvex {

// Builds the tabs for the coil drive's pulse widths and the rotor state, fills them from the
// clock's replies and queues the commands of their buttons. createPwmPanels() makes the widgets,
// and the decoders from registerPwmDecoders() write into them as reply lines arrive. A decoder
// works through a reply in order and stops at the first missing value, so a partial reply updates
// only the leading fields. The rotor decoder also starts and stops Timer2, whose tick blinks the
// two time-invalid lamps.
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
    CurrentPulseSpinEdit = form::spinEdit(p, field::CurrentPulseSpinEdit, 32, 112, 48, 57);
    CurrentPulseSpinEdit->setEnabled(false);
    CurrentPeriodSpinEdit = form::spinEdit(p, field::CurrentPeriodSpinEdit, 32, 112, 80, 57);
    CurrentPeriodSpinEdit->setEnabled(false);
    RunPulseSpinEdit = form::spinEdit(p, field::RunPulseSpinEdit, 32, 248, 48, 57);
    // Shows the width the clock reported and is written by the decoder only. The user types into
    // NewRPulseSpinEdit, which is the one that gets sent; the sleep pair below works the same way.
    RunPulseSpinEdit->setEnabled(false);
    NewRPulseSpinEdit = form::spinEdit(p, field::NewRPulseSpinEdit, 40, 312, 48, 57);
    SleepPulseSpinEdit = form::spinEdit(p, field::SleepPulseSpinEdit, 32, 400, 48, 57);
    SleepPulseSpinEdit->setEnabled(false);
    NewSPulseSpinEdit = form::spinEdit(p, field::NewSPulseSpinEdit, 12, 464, 48, 57);

    SendPwmButton = form::button(p, field::SendPwmButton, str("Send"), 312, 120);
    Button1 = form::button(p, field::Button1, str("Dafault"), 464, 120);

    form::label(p, str("Zorvex commands:"), 16, 176);
    Button2 = form::button(p, str("Button2"), str("Start"), 16, 196);
    Button3 = form::button(p, str("Button3"), str("Stop"), 104, 196);

    form::onClick(SendPwmButton, this, &TForm1::SendPwmButtonClick);
    form::onClick(Button1, this, &TForm1::SendPwmButtonClick);
    // These two buttons repeat StartButton and StopButton of the other tab and share their
    // handlers.
    form::onClick(Button2, this, &TForm1::StartButtonClick);
    form::onClick(Button3, this, &TForm1::StopButtonClick);

    ZorvexPanel = createPanel(str("ZorvexPanel"));
    QFrame *z = ZorvexPanel;

    ErrorLED = form::led(z, str("ErrorLED"), lcRed, 16, 18);
    InvalidTimeCheckBox = form::checkBox(z, str("InvalidTimeCheckBox"), str("Time invalid"), 36,
                                         16, 160);
    // The time counts as invalid until a rotor state reply says otherwise.
    InvalidTimeCheckBox->setChecked(true);
    // The state boxes are disabled because the 'W' decoder keeps the rotor state in them and reads
    // most of it back for the lamps. A user's click would falsify that state.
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

    form::onClick(StartButton, this, &TForm1::StartButtonClick);
    form::onClick(StopButton, this, &TForm1::StopButtonClick);
}

// The decoders reach the widgets through this when a line arrives, so the widgets, Timer2 and
// TimeInvalidLED must exist before the first reply is dispatched.
void TForm1::registerPwmDecoders()
{
    ReplyDispatcher &dispatcher = link().dispatcher();

    // 'M' answers "m", 'N' the poll command "n". While the first read runs, the new-pulse
    // fields start from what the clock holds (the reported value after clamping).
    const auto pwm = [this](const QString &line) {
        // initialRead() is asked again for each line, so replies after the first read leave the
        // widths the user is typing alone.
        const PwmReply reply = DecodePwmReply(line, link().initialRead());
        if (!reply.RunPulseSpinEdit)
            return;
        RunPulseSpinEdit->setValue(*reply.RunPulseSpinEdit);
        // The copy comes from the field just set, so the order matters: done earlier, it would
        // pick up the previous width.
        if (reply.NewRPulseSpinEdit)
            NewRPulseSpinEdit->setValue(RunPulseSpinEdit->value());
        // A reply that ends after the run pulse has updated that field by now; the sleep and
        // current fields keep their old values.
        if (!reply.SleepPulseSpinEdit)
            return;
        SleepPulseSpinEdit->setValue(*reply.SleepPulseSpinEdit);
        if (reply.NewSPulseSpinEdit)
            NewSPulseSpinEdit->setValue(SleepPulseSpinEdit->value());
        if (!reply.CurrentPulseSpinEdit)
            return;
        CurrentPulseSpinEdit->setValue(*reply.CurrentPulseSpinEdit);
        // The pulse may come without a period, and then the old period stays on show.
        if (reply.CurrentPeriodSpinEdit)
            CurrentPeriodSpinEdit->setValue(*reply.CurrentPeriodSpinEdit);
    };
    dispatcher.registerDecoder(u'M', pwm);
    dispatcher.registerDecoder(u'N', pwm);

    // 'W' answers "w01", "w00" and the poll command "w80". The check boxes hold the rotor
    // state; the lamps, Timer2 and the status texts follow them, and only once the remaining
    // time has read as well.
    dispatcher.registerDecoder(u'W', [this](const QString &line) {
        const RotorStateReply reply = DecodeRotorStateReply(line);
        // The six state values below are read without a test of their own, so
        // DecodeRotorStateReply() must set them whenever it sets stateByte.
        if (!reply.stateByte)
            return;
        form::setField(StandByCheckBox, *reply.StandByCheckBox);
        form::setField(SleepCheckBox, *reply.SleepCheckBox);
        form::setField(CoilCheckBox, *reply.CoilCheckBox);
        form::setField(IndexCheckBox, *reply.IndexCheckBox);
        form::setField(DeapSleepCheckBox, *reply.DeapSleepCheckBox);
        form::setField(InvalidTimeCheckBox, *reply.InvalidTimeCheckBox);
        // After this return the boxes show the new state, while the lamps and status texts still
        // show that of the last complete reply.
        if (!reply.RemainingTimeEdit)
            return;
        form::setField(RemainingTimeEdit, *reply.RemainingTimeEdit);

        const bool invalid = InvalidTimeCheckBox->isChecked();
        // Both lamps get the same state here, which keeps them in step, as Timer2Timer() inverts
        // each one separately. When the time is valid they go dark and the timer stops, so no
        // later tick lights them again.
        ErrorLED->setLit(invalid);
        TimeInvalidLED->setLit(invalid);
        // QTimer::start() would restart a running timer; switching Timer2 on while it runs
        // leaves its interval running as it was.
        if (!invalid)
            Timer2->stop();
        else if (!Timer2->isActive())
            Timer2->start();

        const bool sleep = SleepCheckBox->isChecked();
        const bool deapSleep = DeapSleepCheckBox->isChecked();
        IndexLED->setLit(IndexCheckBox->isChecked());
        CoilHpLED->setLit(CoilCheckBox->isChecked());
        // Deep sleep wins over sleep: with both boxes set only CoilNoLED of these two lights, with
        // sleep alone only CoilLpLED, and with neither both stay dark. CoilHpLED follows its own
        // box regardless.
        CoilLpLED->setLit(sleep && !deapSleep);
        CoilNoLED->setLit(deapSleep);
        // Rotor state uses status texts 1 and 3; number 2 belongs to the relay.
        setStatusText(1, rotorModeText(sleep, deapSleep));
        setStatusText(3, timeValidityText(invalid));
    });
}

// Both new-pulse fields are read and limited to their ranges whichever button was clicked; the
// sender's tag then decides which command results.
void TForm1::SendPwmButtonClick(QObject *Sender)
{
    // "Send" (tag 0) sends the new pulse widths, "Dafault" (tag 1) the fixed default drive.
    queue(pwmButtonCommand(tagOf(Sender), sentValue(NewRPulseSpinEdit),
                           sentValue(NewSPulseSpinEdit)));
}

// Only queues the command. The boxes and lamps change when a 'W' reply reports the new state.
void TForm1::StartButtonClick(QObject *)
{
    queue(QString::fromLatin1(StartRotorCommand));
}

void TForm1::StopButtonClick(QObject *)
{
    queue(QString::fromLatin1(StopRotorCommand));
}

// Each lamp is inverted from its own present state, so they blink together only if they were equal
// before the tick. Code that sets one of them while the timer runs must set the other too.
void TForm1::Timer2Timer()
{
    // The two time-invalid lamps blink together: from program start, and after every rotor
    // state that reports the time invalid.
    ErrorLED->setLit(!ErrorLED->lit());
    TimeInvalidLED->setLit(!TimeInvalidLED->lit());
}

} // namespace zorvex
