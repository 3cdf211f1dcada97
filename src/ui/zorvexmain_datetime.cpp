// The "Date - Time" tab: the clock's identification, date and time beside the computer's.

#include "zorvexmain.h"

#include "formbuilder.h"
#include "led.h"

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

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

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

    form::label(p, str("Date and time from Zorvex Clock:"), 16, 16);
    ZorvexDatePicker = form::datePicker(p, str("ZorvexDatePicker"), 16, 34, 121);
    ZorvexDatePicker->setEnabled(false);
    ZorvexWdayEdit = form::edit(p, str("ZorvexWdayEdit"), str("1"), 144, 34, 25);
    ZorvexWdayEdit->setEnabled(false);
    ZorvexTimePicker = form::timePicker(p, str("ZorvexTimePicker"), 176, 34, 97);
    ZorvexTimePicker->setEnabled(false);

    form::label(p, str("Date and time from Computer:"), 16, 72);
    DatePicker = form::datePicker(p, str("DatePicker"), 16, 90, 121);
    WdayEdit = form::edit(p, str("WdayEdit"), str("1"), 144, 90, 25);
    WdayEdit->setEnabled(false);
    TimePicker = form::timePicker(p, str("TimePicker"), 176, 90, 97);

    SendDateButton = form::button(p, str("SendDateButton"), str("Send Date"), 16, 128, 81);
    SendTimeButton = form::button(p, str("SendTimeButton"), str("Send Time"), 104, 128, 81);
    ClearSecButton = form::button(p, str("ClearSecButton"), str("Clear seconds"), 192, 128, 89);
    RefreshTimeCheckBox = form::checkBox(p, str("RefreshTimeCheckBox"), str("Refresh time"), 16,
                                         168, 97);
    RefreshTimeCheckBox->setChecked(true);

    TimeInvalidLED = form::led(p, str("TimeInvalidLED"), lcRed, 16, 208);
    form::label(p, str("Time invalid"), 34, 208);

    for (QDateEdit *picker : {ZorvexDatePicker, DatePicker, DateTimePicker3})
        picker->setDisplayFormat(dateDisplayFormat());
    for (QTimeEdit *picker : {ZorvexTimePicker, TimePicker, DateTimePicker2})
        picker->setDisplayFormat(timeDisplayFormat());

    connect(SendDateButton, &QPushButton::clicked, this,
            [this] { SendDateButtonClick(SendDateButton); });
    connect(SendTimeButton, &QPushButton::clicked, this,
            [this] { SendTimeButtonClick(SendTimeButton); });
    connect(ClearSecButton, &QPushButton::clicked, this,
            [this] { ClearSecButtonClick(ClearSecButton); });
    connect(DatePicker, &QDateEdit::dateChanged, this, [this] { DatePickerChange(DatePicker); });
    connect(DateTimePicker3, &QDateEdit::dateChanged, this,
            [this] { DatePickerChange(DateTimePicker3); });
}

void TForm1::registerDateTimeDecoders()
{
    // To come: "P" device text, "V" version, "O" identification, "U" and "Z" end of read,
    // "B" and "D" date, "C", "S" and "T" time.
}

void TForm1::SendDateButtonClick(QObject *)
{
    // To come: queues "b", DatePicker's short-date text without dots, "0" and the weekday.
}

void TForm1::SendTimeButtonClick(QObject *)
{
    // To come: queues "s" and TimePicker's long-time text without colons.
}

void TForm1::ClearSecButtonClick(QObject *)
{
    // To come: queues "c".
}

void TForm1::DatePickerChange(QObject *)
{
    // To come: WdayEdit shows the weekday digit of DatePicker's date.
}

} // namespace zorvex
