// The "Mode" tab: the clock's mode options, auto-standby time and sound hours.

#include "zorvexmain.h"

#include "formbuilder.h"
#include "spinedit.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>

namespace zorvex {

namespace {
QString str(const char *text)
{
    return QString::fromLatin1(text);
}
} // namespace

void TForm1::createModePanel()
{
    ModePanel = createPanel(str("ModePanel"));
    QFrame *p = ModePanel;

    ASTCheckBox = form::checkBox(p, str("ASTCheckBox"), str("Auto standby"), 16, 16, 200);
    WURCheckBox = form::checkBox(p, str("WURCheckBox"), str("Wake up in Run mode"), 16, 40, 200);
    NCDCheckBox = form::checkBox(p, str("NCDCheckBox"), str("No coil drive in Sleep mode"), 16,
                                 64, 200);
    ReInitCheckBox = form::checkBox(p, str("ReInitCheckBox"), str("Reread time at midnight"), 16,
                                    88, 200);
    DCF77SyncCheckBox = form::checkBox(p, str("DCF77SyncCheckBox"), str("DCF77 synchronization"),
                                       16, 112, 200);
    ZorvexTimeSyncCheckBox = form::checkBox(p, str("ZorvexTimeSyncCheckBox"),
                                            str("Zorvex's time synchronization"), 16, 136, 200);
    ZorvexTimeSyncCheckBox->setEnabled(false);
    HourSoundCheckBox = form::checkBox(p, str("HourSoundCheckBox"), str("Sound at hour change"),
                                       16, 160, 200);
    SoundModeCheckBox = form::checkBox(p, str("SoundModeCheckBox"), str("Sound mode"), 16, 184,
                                       200);
    SendModeButton = form::button(p, str("SendModeButton"), str("Send mode"), 16, 216, 89);

    form::label(p, str("Auto standby time [sec]:"), 280, 19);
    ASTSpinEdit = form::spinEdit(p, str("ASTSpinEdit"), 0, 65535, 0, 5, 432, 16, 65);
    SendASTButton = form::button(p, str("SendASTButton"), str("Send "), 504, 15, 75);

    form::label(p, str("Sound generated"), 280, 64);
    form::label(p, str("Form"), 280, 84);
    form::label(p, str("To"), 344, 84);
    FromSpinEdit = form::spinEdit(p, str("FromSpinEdit"), 0, 23, 0, 2, 280, 100, 49);
    ToSpinEdit = form::spinEdit(p, str("ToSpinEdit"), 0, 23, 0, 2, 344, 100, 49);
    SendSoundParButton = form::button(p, str("SendSoundParButton"), str("Send times"), 408, 99,
                                      89);

    connect(SendModeButton, &QPushButton::clicked, this,
            [this] { SendModeButtonClick(SendModeButton); });
    connect(SendASTButton, &QPushButton::clicked, this,
            [this] { SendASTButtonClick(SendASTButton); });
    connect(SendSoundParButton, &QPushButton::clicked, this,
            [this] { SendSoundParButtonClick(SendSoundParButton); });
}

void TForm1::registerModeDecoders()
{
    // To come: "G" and "H" mode byte (also DCFEnabledLEDLabel), "I" and "J" auto-standby
    // time, "Q" and "R" sound hours.
}

void TForm1::SendModeButtonClick(QObject *)
{
    // To come: queues "g" and the mode byte built from the eight boxes.
}

void TForm1::SendASTButtonClick(QObject *)
{
    // To come: queues "i" and ASTSpinEdit's seconds as four hexadecimal digits.
}

void TForm1::SendSoundParButtonClick(QObject *)
{
    // To come: queues "q" and the hours of FromSpinEdit and ToSpinEdit.
}

} // namespace zorvex
