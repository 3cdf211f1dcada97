// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "Mode" tab: the clock's mode options, auto-standby time and sound hours.

#include "zorvexmain.h"

#include "formbuilder.h"
#include "led.h"
#include "replyfields.h"
#include "spinedit.h"

#include "clock/clockmodel.h"
#include "clock/mode.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>

namespace zorvex {

// Builds the tab that edits the clock's mode options, auto-standby time and sound hours, and
// carries those values both ways. createModePanel() makes the widgets, so it has to run before
// showModeReplies(), which binds them to the replies that ClockModel signals. In the other
// direction the three click handlers read the widgets and queue one command each. modeCheckBoxes()
// and sentValue() gather what is sent, and saving a parameters file uses them too, so a change
// there alters both the commands and the saved files.
void TForm1::createModePanel()
{
    ModePanel = createPanel(str("ModePanel"));
    QFrame *p = ModePanel;

    ASTCheckBox = form::checkBox(p, str("ASTCheckBox"), tr("Auto standby"), 16, 16, 200);
    WURCheckBox = form::checkBox(p, str("WURCheckBox"), tr("Wake up in Run mode"), 16, 40, 200);
    NCDCheckBox = form::checkBox(p, str("NCDCheckBox"), tr("No coil drive in Sleep mode"), 16,
                                 64, 200);
    ReInitCheckBox = form::checkBox(p, str("ReInitCheckBox"), tr("Reread time at midnight"), 16,
                                    88, 200);
    DCF77SyncCheckBox = form::checkBox(p, str("DCF77SyncCheckBox"), tr("DCF77 synchronization"),
                                       16, 112, 200);
    ZorvexTimeSyncCheckBox = form::checkBox(p, str("ZorvexTimeSyncCheckBox"),
                                            tr("Zorvex's time synchronization"), 16, 136, 200);
    // The user cannot toggle this box, yet modeCheckBoxes() still reads it, so whatever state it
    // holds goes out with the mode byte.
    ZorvexTimeSyncCheckBox->setEnabled(false);
    HourSoundCheckBox = form::checkBox(p, str("HourSoundCheckBox"), tr("Sound at hour change"),
                                       16, 160, 200);
    SoundModeCheckBox = form::checkBox(p, str("SoundModeCheckBox"), tr("Sound mode"), 16, 184,
                                       200);
    SendModeButton = form::button(p, str("SendModeButton"), tr("Send mode"), 16, 216, 89);

    form::label(p, tr("Auto standby time [sec]:"), 280, 19);
    ASTSpinEdit = form::spinEdit(p, field::ASTSpinEdit, 0, 432, 16, 65);
    SendASTButton = form::button(p, str("SendASTButton"), tr("Send "), 504, 15, 75);

    form::label(p, tr("Sound generated"), 280, 64);
    form::label(p, tr("Form"), 280, 84);
    form::label(p, tr("To"), 344, 84);
    FromSpinEdit = form::spinEdit(p, field::FromSpinEdit, 0, 280, 100, 49);
    ToSpinEdit = form::spinEdit(p, field::ToSpinEdit, 0, 344, 100, 49);
    SendSoundParButton = form::button(p, str("SendSoundParButton"), tr("Send times"), 408, 99,
                                      89);

    // Editing a box or field sends nothing by itself. Values leave this tab only when the button
    // of their group is clicked.
    form::onClick(SendModeButton, this, &TForm1::SendModeButtonClick);
    form::onClick(SendASTButton, this, &TForm1::SendASTButtonClick);
    form::onClick(SendSoundParButton, this, &TForm1::SendSoundParButtonClick);
}

// Also needs DCFEnabledLEDLabel to exist, which createModePanel() does not create.
void TForm1::showModeReplies()
{
    const ClockModel &m = clockModel();

    // 'G' answers "g", 'H' answers "h". Bit 5 is not read back: ZorvexTimeSyncCheckBox stays
    // as it is. The "Disabled" lamp of the DCF77 tab follows the decoded DCF77 option here
    // only.
    const form::ReplyFields<ModeReply> mode{
        form::bind(&ModeReply::autoStandby, ASTCheckBox),
        form::bind(&ModeReply::wakeUpInRun, WURCheckBox),
        form::bind(&ModeReply::noCoilDriveInSleep, NCDCheckBox),
        form::bind(&ModeReply::hourSound, HourSoundCheckBox),
        form::bind(&ModeReply::soundMode, SoundModeCheckBox),
        form::bind(&ModeReply::dcf77Sync, DCF77SyncCheckBox),
        form::bind(&ModeReply::reInit, ReInitCheckBox),
        form::bind(&ModeReply::dcfDisabledLit, DCFEnabledLEDLabel),
    };
    // The lambda holds its own copy of the bindings because the local one is gone when this method
    // returns. Passing this as context ends the connection when the window is destroyed.
    connect(&m, &ClockModel::modeReceived, this, [mode](const ModeReply &r) { mode.show(r); });

    const form::ReplyFields<StandbyTimeReply> standbyTime{
        form::bind(&StandbyTimeReply::standbyTime, ASTSpinEdit),
    };
    connect(&m, &ClockModel::standbyTimeReceived, this,
            [standbyTime](const StandbyTimeReply &r) { standbyTime.show(r); });

    const form::ReplyFields<SoundHoursReply> soundHours{
        form::bind(&SoundHoursReply::fromHour, FromSpinEdit),
        form::bind(&SoundHoursReply::toHour, ToSpinEdit),
    };
    connect(&m, &ClockModel::soundHoursReceived, this,
            [soundHours](const SoundHoursReply &r) { soundHours.show(r); });
}

// Takes the options from the widgets and not from the last reply, so ticks the user has not sent
// yet are included.
ModeOptions TForm1::modeCheckBoxes() const
{
    ModeOptions boxes;
    boxes.autoStandby = ASTCheckBox->isChecked();
    boxes.wakeUpInRun = WURCheckBox->isChecked();
    boxes.noCoilDriveInSleep = NCDCheckBox->isChecked();
    boxes.hourSound = HourSoundCheckBox->isChecked();
    boxes.soundMode = SoundModeCheckBox->isChecked();
    boxes.zorvexTimeSync = ZorvexTimeSyncCheckBox->isChecked();
    boxes.dcf77Sync = DCF77SyncCheckBox->isChecked();
    boxes.reInit = ReInitCheckBox->isChecked();
    return boxes;
}

// Gives the field's value limited to the field's own range, and leaves the field itself unchanged.
// With limits 1 and 99, 120 gives 99 and 0 gives 1.
int TForm1::sentValue(const TSpinEdit *field)
{
    const int value = field->value();
    // Equal limits stand for "no limits". Without this test, limits of 0 and 0 would turn 45 into
    // 0.
    if (field->minValue() == field->maxValue())
        return value; // no range, as when writing Value
    return qBound(field->minValue(), value, field->maxValue());
}

// The options travel together in one byte, so a click sends the unchanged ones again along with
// the changed one.
void TForm1::SendModeButtonClick(QObject *)
{
    queue(BuildModeCommand(modeByte(modeCheckBoxes())));
}

void TForm1::SendASTButtonClick(QObject *)
{
    queue(BuildStandbyTimeCommand(sentValue(ASTSpinEdit)));
}

// Both hours go out in one command, the start hour first, each limited to the range of its own
// field.
void TForm1::SendSoundParButtonClick(QObject *)
{
    queue(BuildSoundHoursCommand(sentValue(FromSpinEdit), sentValue(ToSpinEdit)));
}

} // namespace zorvex
