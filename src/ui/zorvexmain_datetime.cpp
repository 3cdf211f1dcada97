// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "Date - Time" tab: the clock's identification, date and time beside the computer's.

#include "zorvexmain.h"

#include "formbuilder.h"
#include "led.h"

#include "clock/clockmodel.h"
#include "clock/computerclock.h"
#include "clock/identity.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>

namespace zorvex {

namespace {

// The pickers show dates and times in the computer's short date and long time formats. A
// time zone in the long format ("t") is left out: the clock's time carries none.
QString dateDisplayFormat()
{
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString timeDisplayFormat()
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(str("\\s*t+\\s*$")));
    format.remove(QRegularExpression(str("^\\s*t+\\s*")));
    return format;
}

} // namespace

void TForm1::createDateTimePanel()
{
    DateTimePanel = createPanel(str("DateTimePanel"));
    QFrame *p = DateTimePanel;

    form::label(p, tr("Date and time from Zorvex Clock:"), 16, 16);
    ZorvexDatePicker = form::datePicker(p, str("ZorvexDatePicker"), 16, 34, 121);
    ZorvexDatePicker->setEnabled(false);
    ZorvexWdayEdit = form::edit(p, str("ZorvexWdayEdit"), str("1"), 144, 34, 25);
    ZorvexWdayEdit->setEnabled(false);
    ZorvexTimePicker = form::timePicker(p, str("ZorvexTimePicker"), 176, 34, 97);
    ZorvexTimePicker->setEnabled(false);

    form::label(p, tr("Date and time from Computer:"), 16, 72);
    DatePicker = form::datePicker(p, str("DatePicker"), 16, 90, 121);
    WdayEdit = form::edit(p, str("WdayEdit"), str("1"), 144, 90, 25);
    WdayEdit->setEnabled(false);
    TimePicker = form::timePicker(p, str("TimePicker"), 176, 90, 97);

    SendDateButton = form::button(p, str("SendDateButton"), tr("Send Date"), 16, 128, 81);
    SendTimeButton = form::button(p, str("SendTimeButton"), tr("Send Time"), 104, 128, 81);
    ClearSecButton = form::button(p, str("ClearSecButton"), tr("Clear seconds"), 192, 128, 89);
    // A caption longer than the English one widens its button; the buttons to its right move
    // along, so that none covers the next. The English captions keep their places.
    for (const auto &[left, right] : {std::pair{SendDateButton, SendTimeButton},
                                      std::pair{SendTimeButton, ClearSecButton}})
        if (right->x() < left->geometry().right() + 8)
            right->move(left->geometry().right() + 8, right->y());
    RefreshTimeCheckBox = form::checkBox(p, str("RefreshTimeCheckBox"), tr("Refresh time"), 16,
                                         168, 97);
    RefreshTimeCheckBox->setChecked(true);

    TimeInvalidLED = form::led(p, str("TimeInvalidLED"), lcRed, 16, 208);
    form::label(p, tr("Time invalid"), 34, 208);

    for (QDateEdit *picker : {ZorvexDatePicker, DatePicker, DateTimePicker3})
        picker->setDisplayFormat(dateDisplayFormat());
    for (QTimeEdit *picker : {ZorvexTimePicker, TimePicker, DateTimePicker2})
        picker->setDisplayFormat(timeDisplayFormat());

    form::onClick(SendDateButton, this, &TForm1::SendDateButtonClick);
    form::onClick(SendTimeButton, this, &TForm1::SendTimeButtonClick);
    form::onClick(ClearSecButton, this, &TForm1::ClearSecButtonClick);
    form::connectSender(DatePicker, &QDateEdit::dateChanged, this, &TForm1::DatePickerChange);
    form::connectSender(DateTimePicker3, &QDateEdit::dateChanged, this, &TForm1::DatePickerChange);
}

void TForm1::showDateTimeReplies()
{
    const ClockModel &m = clockModel();

    connect(&m, &ClockModel::deviceReceived, this,
            [this](const QString &text) { form::setField(DeviceEdit, text); });
    connect(&m, &ClockModel::versionReceived, this,
            [this](const QString &text) { form::setField(VersionEdit, text); });

    // Identification: the alarm count, the clock's own RC5 address and the chip; starts the
    // read of every alarm.
    connect(&m, &ClockModel::identReceived, this, [this](const IdentReply &reply) {
        link().setAlarmCount(*reply.alarmCount);
        if (SelfAddressEdit) // on the "Infra RC5 commands" tab
            form::setField(SelfAddressEdit, reply.selfAddress.value_or(QString()));
        setBusyCursor();
        queue(reply.commands); // the alarm reads and "z0190" in one append
        setStatusText(0, tr("Connected"));
        if (reply.chipText)
            form::setField(DeviceEdit, DeviceEdit->text() + *reply.chipText);
    });

    // The end of a read ("Z" answers the "z0190" that closes every alarm batch).
    connect(&m, &ClockModel::readEnded, this, [this] {
        setArrowCursor();
        for (QAction *item : {LoadAlarms, SaveAlarms, Loadparameters, Saveparameters,
                              SaveIRcommandhistory})
            item->setEnabled(true);
        link().setInitialRead(false);
        link().readEnded();
    });

    // The clock's date, which the link compares with the day of a time it sets. The
    // computer-side date follows today's while "Refresh time" is ticked.
    connect(&m, &ClockModel::dateReceived, this, [this](const DateReply &reply) {
        form::setField(ZorvexDatePicker, *reply.date);
        form::setField(DateTimePicker3, ZorvexDatePicker->date());
        form::setField(ZorvexWdayEdit, reply.weekday.value_or(QString()));
        link().clockDateRead(*reply.date); // a time of another day brings the date with it
        if (RefreshTimeCheckBox->isChecked())
            form::setField(DatePicker, computerNow().date);
        form::setField(WdayEdit, weekdayDigit(DatePicker->date()));
    });

    // The clock's time; the computer-side time follows the computer's clock while "Refresh
    // time" is ticked.
    connect(&m, &ClockModel::timeReceived, this, [this](const TimeReply &reply) {
        form::setField(ZorvexTimePicker, *reply.time);
        form::setField(DateTimePicker2, ZorvexTimePicker->time());
        if (RefreshTimeCheckBox->isChecked()) {
            // The picker shows whole seconds; it is written when the second it shows changes.
            const QTime now = computerNow().time;
            const QTime shown = TimePicker->time();
            if (shown.hour() != now.hour() || shown.minute() != now.minute()
                || shown.second() != now.second())
                TimePicker->setTime(now);
        }
    });
}

// The date and time commands carry the clock's fixed layout whatever the pickers show.
// With "Refresh time" ticked they carry the computer's date and time of the moment they reach
// the clock (see ClockLink::queueComputerTime()).
void TForm1::SendDateButtonClick(QObject *)
{
    if (RefreshTimeCheckBox->isChecked())
        link().queueComputerDate();
    else
        queue(BuildDateCommand(DatePicker->date(), WdayEdit->text()));
}

void TForm1::SendTimeButtonClick(QObject *)
{
    if (RefreshTimeCheckBox->isChecked())
        link().queueComputerTime();
    else
        queue(BuildTimeCommand(TimePicker->time()));
}

void TForm1::ClearSecButtonClick(QObject *)
{
    queue(BuildClearSecondsCommand());
}

void TForm1::DatePickerChange(QObject *)
{
    WdayEdit->setText(weekdayDigit(DatePicker->date()));
}

} // namespace zorvex
