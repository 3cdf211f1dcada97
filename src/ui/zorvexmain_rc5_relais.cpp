// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "Infra RC5 commands" and "Relais" tabs: RC5 packets and the relay.

#include "zorvexmain.h"

#include "formbuilder.h"
#include "hexedit.h"
#include "led.h"
#include "replyfields.h"
#include "spinedit.h"

#include "clock/clockmodel.h"
#include "clock/infrared.h"
#include "clock/irhistory.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zorvex {

void TForm1::createRc5Panels()
{
    RC5Panel = createPanel(str("RC5Panel"));
    QFrame *p = RC5Panel;

    form::label(p, tr("Address of clock:"), 16, 16);
    SelfAddressEdit = form::displayEdit(p, str("SelfAddressEdit"), QString(), 16, 34, 41);

    form::label(p, tr("Last received RC5 packet:"), 16, 72);
    form::label(p, tr("Address:"), 16, 90);
    form::label(p, tr("Commad:"), 80, 90);
    RC5AddressEdit = form::displayEdit(p, str("RC5AddressEdit"), QString(), 16, 108, 41);
    RC5CommandEdit = form::displayEdit(p, str("RC5CommandEdit"), QString(), 80, 108, 41);

    form::label(p, tr("Execute RC5 packet:"), 16, 148);
    AddressHexEdit = form::hexEdit(p, field::AddressHexEdit, 16, 166, 41);
    CommandHexEdit = form::hexEdit(p, field::CommandHexEdit, 80, 166, 41);
    form::label(p, tr("Add 0x80 to set toggle bit"), 128, 170);
    Rc5Button = form::button(p, str("Rc5Button"), tr("Send"), 16, 200);

    form::label(p, tr("Received packet history:"), 320, 16);
    IRPacketMemo = form::memo(p, str("IRPacketMemo"), 320, 34, 241, 393);
    IRPacketMemo->setReadOnly(true);
    IRPacketMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    IRPacketMemo->setFocusPolicy(Qt::ClickFocus); // not reached by the Tab key
    IRPacketMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The history grows for as long as the program runs; an undo record per packet would
    // grow with it and is of no use in a read-only field.
    IRPacketMemo->setUndoRedoEnabled(false);
    SaveHistoryButton = form::button(p, str("SaveHistoryButton"), tr("Save"), 320, 436);

    form::onClick(Rc5Button, this, &TForm1::Rc5ButtonClick);
    form::onClick(SaveHistoryButton, this, &TForm1::SaveIRcommandhistoryClick);

    RelaisPanel = createPanel(str("RelaisPanel"));
    QFrame *r = RelaisPanel;

    RelaisLEDLabel = form::ledLabel(r, str("RelaisLEDLabel"), lcYellow, tr("Relais is on"), 16,
                                    16);
    form::label(r, tr("On time:"), 16, 55);
    RelaisSpinEdit = form::spinEdit(r, field::RelaisSpinEdit, 0, 176, 52, 57);
    form::label(r, tr("[minute]"), 240, 55);
    RelaisOnButton = form::button(r, str("RelaisOnButton"), tr("Turn On"), 312, 50);
    RelaisOnButton->setEnabled(false);

    form::label(r, tr("Remaining time:"), 16, 87);
    RelaisRemainingEdit = form::edit(r, str("RelaisRemainingEdit"), str("0"), 176, 84, 57);
    RelaisRemainingEdit->setEnabled(false);
    form::label(r, tr("[minute]"), 240, 87);
    relaisOffButton = form::button(r, str("relaisOffButton"), tr("Turn Off"), 312, 82);

    form::label(r, tr("On time for IR commands:"), 16, 131);
    RelOnIrSpinEdit = form::spinEdit(r, field::RelOnIrSpinEdit, 255, 176, 128, 57);
    form::label(r, tr("[minute]"), 240, 131);
    RelaisOnIrButton = form::button(r, str("RelaisOnIrButton"), tr("Send"), 312, 126);

    form::onClick(RelaisOnButton, this, &TForm1::RelaisOnButtonClick);
    form::onClick(relaisOffButton, this, &TForm1::relaisOffButtonClick);
    form::onClick(RelaisOnIrButton, this, &TForm1::RelaisOnIrButtonClick);
    connect(RelaisSpinEdit, &TSpinEdit::OnChange, this, &TForm1::RelaisSpinEditChange);
    connect(RelOnIrSpinEdit, &TSpinEdit::OnChange, this, &TForm1::RelaisSpinEditChange);
}

void TForm1::showRc5Replies()
{
    const ClockModel &m = clockModel();

    // 'A': a packet the clock's receiver picked up (or executed for "a"), whenever it comes.
    // It goes into the history; the fields follow once the receive event's lines are decoded.
    m_irHistory = new IrHistory(this);
    m_irHistory->setObjectName(str("IrHistory"));
    connect(&m, &ClockModel::infraredPacketReceived, m_irHistory, &IrHistory::add);
    connect(&link(), &ClockLink::linesDecoded, m_irHistory, &IrHistory::publish);
    connect(m_irHistory, &IrHistory::changed, this, &TForm1::showIrPackets);

    // '@': the relay on-time for infrared commands. Its change runs RelaisSpinEditChange.
    const form::ReplyFields<IrOnTimeReply> irOnTime{
        form::bind(&IrOnTimeReply::onTimeMinutes, RelOnIrSpinEdit),
    };
    connect(&m, &ClockModel::irOnTimeReceived, this,
            [irOnTime](const IrOnTimeReply &r) { irOnTime.show(r); });

    // 'X' answers "x", 'Y' the poll command "y": remaining time first, then the state and
    // what the decoder works out from it.
    const form::ReplyFields<RelayReply> relayState{
        form::bind(&RelayReply::remainingText, RelaisRemainingEdit),
        form::bind(&RelayReply::onLabelLit, RelaisLEDLabel),
        form::bind(&RelayReply::onLit, RelaisLED),
        form::bind(&RelayReply::relayText,
                   [this](const QString &text) { setStatusText(2, tr(qPrintable(text))); }),
    };
    connect(&m, &ClockModel::relayReceived, this,
            [relayState](const RelayReply &r) { relayState.show(r); });
}

const QStringList &TForm1::irHistory() const
{
    return m_irHistory->lines();
}

// IRPacketMemo is changed by the lines at either end rather than rewritten, so a full history
// costs no more per receive event than a short one (see docs/notes/window-performance.md,
// "What a decoder's write costs"). As appendPlainText() does, a field in view whose scroll bar stood at the end keeps
// the newest line in view.
void TForm1::showIrPackets()
{
    const IrHistory::News news = m_irHistory->takeNews();
    if (news.added.isEmpty())
        return;
    form::setField(RC5AddressEdit, m_irHistory->lastAddress());
    form::setField(RC5CommandEdit, m_irHistory->lastCommand());
    QTextDocument *document = IRPacketMemo->document();
    QScrollBar *bar = IRPacketMemo->verticalScrollBar();
    const bool followNewest = IRPacketMemo->isVisible() && bar->value() == bar->maximum();
    const QString added = news.added.join(QLatin1Char('\n'));
    if (news.whole) {
        IRPacketMemo->setPlainText(added);
    } else {
        QTextCursor cursor(document);
        cursor.beginEditBlock();
        if (news.dropped > 0) {
            cursor.setPosition(document->findBlockByNumber(news.dropped).position(),
                               QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        cursor.setPosition(document->characterCount() - 1);
        cursor.insertText(QLatin1Char('\n') + added);
        cursor.endEditBlock();
    }
    if (followNewest)
        bar->setValue(bar->maximum());
}

void TForm1::Rc5ButtonClick(QObject *)
{
    // The command byte goes as entered: its bit 7 is the RC5 toggle bit.
    queue(BuildRc5Command(AddressHexEdit->value(), CommandHexEdit->value()));
}

void TForm1::RelaisOnButtonClick(QObject *)
{
    queue(BuildRelayOnCommand(sentValue(RelaisSpinEdit)));
}

void TForm1::relaisOffButtonClick(QObject *)
{
    queue(BuildRelayOffCommand());
}

void TForm1::RelaisOnIrButtonClick(QObject *)
{
    queue(BuildIrOnTimeCommand(sentValue(RelOnIrSpinEdit)));
}

void TForm1::RelaisSpinEditChange(QObject *)
{
    // Whichever of the two fields changed, the rule is RelaisSpinEdit's.
    RelaisOnButton->setEnabled(relayOnAllowed(sentValue(RelaisSpinEdit)));
}

} // namespace zorvex
