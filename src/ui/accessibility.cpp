// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include "formbuilder.h"
#include "hexedit.h"
#include "led.h"
#include "spinedit.h"
#include "zorvexmain.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace zorvex {

namespace {

// A field and the words a screen reader speaks for it. `caption` is the text of the label
// beside or above the field on its panel, which becomes the field's buddy; `name` is the
// accessible name, or the caption without its colon when there is none. Check boxes and
// buttons with a caption of their own need no entry: Qt names them by their text.
// The names are translated in the context "zorvex::Accessibility"; a caption is the label's
// own text, translated as the window translates it ("zorvex::TForm1").
QString spoken(const char *text)
{
    return QCoreApplication::translate("zorvex::Accessibility", text);
}

struct Caption
{
    QWidget *field;
    const char *caption;
    const char *name;
};

QString withoutColon(QString text)
{
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// The labels of one panel by their text; a text seen twice keeps its first label.
QHash<QString, QLabel *> labelsOf(const QWidget *panel)
{
    QHash<QString, QLabel *> labels;
    for (QLabel *label : panel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (!labels.contains(label->text()))
            labels.insert(label->text(), label);
    }
    return labels;
}

void nameFields(const std::vector<Caption> &captions)
{
    const QWidget *panel = nullptr;
    QHash<QString, QLabel *> labels;
    for (const Caption &c : captions) {
        if (!c.field) // on a panel not built yet (TForm1::Build::VisibleTabFirst)
            continue;
        QString name = c.name ? spoken(c.name) : QString();
        if (c.caption) {
            if (c.field->parentWidget() != panel) {
                panel = c.field->parentWidget();
                labels = labelsOf(panel);
            }
            const QString caption = QCoreApplication::translate("zorvex::TForm1", c.caption);
            if (QLabel *label = labels.value(caption))
                label->setBuddy(c.field);
            if (name.isEmpty())
                name = withoutColon(caption);
        }
        c.field->setAccessibleName(name);
    }
}

const char *const kWeekdays[7] = {
    QT_TRANSLATE_NOOP("zorvex::Accessibility", "Monday"),
    QT_TRANSLATE_NOOP("zorvex::Accessibility", "Tuesday"),
    QT_TRANSLATE_NOOP("zorvex::Accessibility", "Wednesday"),
    QT_TRANSLATE_NOOP("zorvex::Accessibility", "Thursday"),
    QT_TRANSLATE_NOOP("zorvex::Accessibility", "Friday"),
    QT_TRANSLATE_NOOP("zorvex::Accessibility", "Saturday"),
    QT_TRANSLATE_NOOP("zorvex::Accessibility", "Sunday")};

// Every member of a row says which alarm it belongs to; the column headings above the rows
// are no buddies of any one row.
void nameAlarmRow(const AlarmRow &row)
{
    // "Alarm 07 enabled": the row's number in the words of the language.
    const QString alarm = QCoreApplication::translate("zorvex::Accessibility", "Alarm %1 %2")
                              .arg(row.AlmEdit->text());
    const auto say = [&alarm](const char *what) { return alarm.arg(spoken(what)); };
    row.AlmEdit->setAccessibleName(say(QT_TRANSLATE_NOOP("zorvex::Accessibility", "number")));
    row.AlmEnableCheckBox->setAccessibleName(say(QT_TRANSLATE_NOOP("zorvex::Accessibility", "enabled")));
    const auto weekdays = row.weekdays();
    for (int d = 0; d < 7; ++d)
        weekdays[d]->setAccessibleName(say(kWeekdays[d]));
    row.AlmTimePicker->setAccessibleName(say(QT_TRANSLATE_NOOP("zorvex::Accessibility", "time")));
    row.AlmIgnoreHourCheckBox->setAccessibleName(say(QT_TRANSLATE_NOOP("zorvex::Accessibility", "ignore hour")));
    row.AlmPonCheckBox->setAccessibleName(say(QT_TRANSLATE_NOOP("zorvex::Accessibility", "Zorvex on")));
    row.AlmPoffCheckBox->setAccessibleName(say(QT_TRANSLATE_NOOP("zorvex::Accessibility", "Zorvex off")));
    row.AlmSoundCheckBox->setAccessibleName(say(QT_TRANSLATE_NOOP("zorvex::Accessibility", "sound")));
    row.AlmRelOnCheckBox->setAccessibleName(say(QT_TRANSLATE_NOOP("zorvex::Accessibility", "Relais on")));
    row.AlmSpinEdit->setAccessibleName(say(QT_TRANSLATE_NOOP("zorvex::Accessibility", "on time min. or sound count")));
    row.AlmSendButton->setAccessibleName(say(QT_TRANSLATE_NOOP("zorvex::Accessibility", "Send")));
}

void chain(const std::vector<QWidget *> &order)
{
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// The Tab key's order on a panel of fields placed by coordinates: line by line from the top,
// left to right within a line. Fields whose vertical centres each lie within the other's
// height stand on one line (a button is a few pixels taller than the field beside it).
void readingOrder(QWidget *panel)
{
    std::vector<QWidget *> fields;
    for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && (child->focusPolicy() & Qt::TabFocus))
            fields.push_back(child);
    }
    auto centre = [](const QWidget *w) { return w->y() * 2 + w->height(); }; // twice the centre
    std::stable_sort(fields.begin(), fields.end(),
                     [&](const QWidget *a, const QWidget *b) { return centre(a) < centre(b); });
    auto within = [&](const QWidget *w, const QWidget *of) {
        return centre(w) >= of->y() * 2 && centre(w) < (of->y() + of->height()) * 2;
    };
    std::vector<QWidget *> order;
    order.reserve(fields.size());
    for (size_t start = 0; start < fields.size();) {
        size_t end = start + 1;
        while (end < fields.size() && within(fields[end], fields[start])
               && within(fields[start], fields[end]))
            ++end;
        std::stable_sort(fields.begin() + start, fields.begin() + end,
                         [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        order.insert(order.end(), fields.begin() + start, fields.begin() + end);
        start = end;
    }
    chain(order);
}

// The twenty rows of an alarm panel: their names, and the Tab key through each row left to
// right, row after row, then the four buttons under the rows.
void describeAlarmPanel(const TForm1 &window, int firstRow, std::array<QPushButton *, 4> buttons)
{
    std::vector<QWidget *> order;
    order.reserve(20 * 17 + 4);
    for (int row = firstRow; row < firstRow + 20; ++row) {
        const AlarmRow &r = window.AlarmTable[row];
        if (!r.AlmEdit)
            continue;
        nameAlarmRow(r);
        const auto controls = r.controls();
        order.insert(order.end(), controls.begin(), controls.end());
    }
    order.insert(order.end(), buttons.begin(), buttons.end());
    chain(order);
}

// Runs a piece of work once, when its panel is first shown. The 340 controls of an alarm panel
// are named then rather than with the window: Qt makes an accessibility object for each
// widget that is given a name, some 2 us a control (Qt 6.4), 1.4 ms for the forty rows, which
// start-up need not pay for a tab the user may never open. A screen reader learns of a
// widget only when it is shown.
class OnFirstShow : public QObject
{
public:
    OnFirstShow(QWidget *panel, std::function<void()> work)
        : QObject(panel)
        , m_work(std::move(work))
    {
        panel->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            const auto work = std::move(m_work);
            deleteLater();
            work();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void describeForAssistiveTechnology(TForm1 &w)
{
    nameFields({
        // The top row has no captions.
        {w.LED1, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Link lamp")},
        {w.DeviceEdit, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Device")},
        {w.VersionEdit, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Version")},
        {w.DateTimePicker3, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Clock date")},
        {w.DateTimePicker2, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Clock time")},
        {w.RelaisLED, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Relais lamp")},

        {w.ZorvexDatePicker, QT_TRANSLATE_NOOP("zorvex::TForm1", "Date and time from Zorvex Clock:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Zorvex Clock date")},
        {w.ZorvexWdayEdit, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Zorvex Clock weekday")},
        {w.ZorvexTimePicker, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Zorvex Clock time")},
        {w.DatePicker, QT_TRANSLATE_NOOP("zorvex::TForm1", "Date and time from Computer:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Computer date")},
        {w.WdayEdit, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Computer weekday")},
        {w.TimePicker, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Computer time")},
        {w.TimeInvalidLED, QT_TRANSLATE_NOOP("zorvex::TForm1", "Time invalid"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Time invalid lamp")},

        {w.ASTSpinEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Auto standby time [sec]:"), nullptr},
        {w.SendASTButton, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Send auto standby time")},
        {w.FromSpinEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Form"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Sound generated from hour")},
        {w.ToSpinEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "To"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Sound generated to hour")},

        {w.CoilHpLED, QT_TRANSLATE_NOOP("zorvex::TForm1", "Run mode:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Run mode lamp")},
        {w.CoilLpLED, QT_TRANSLATE_NOOP("zorvex::TForm1", "Sleep mode:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Sleep mode lamp")},
        {w.CoilNoLED, QT_TRANSLATE_NOOP("zorvex::TForm1", "Deep Sleep mode:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Deep Sleep mode lamp")},
        {w.CurrentPulseSpinEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Pulse width:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Current pulse width")},
        {w.CurrentPeriodSpinEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Period:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Current period")},
        {w.RunPulseSpinEdit, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Run mode pulse width")},
        {w.NewRPulseSpinEdit, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "New run mode pulse width")},
        {w.SleepPulseSpinEdit, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Sleep mode pulse width")},
        {w.NewSPulseSpinEdit, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "New sleep mode pulse width")},
        {w.SendPwmButton, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Send pulse widths")},

        {w.SelfAddressEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Address of clock:"), nullptr},
        {w.RC5AddressEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Address:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Last received RC5 address")},
        {w.RC5CommandEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Commad:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Last received RC5 command")},
        {w.AddressHexEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Execute RC5 packet:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "RC5 packet address")},
        {w.CommandHexEdit, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "RC5 packet command")},
        {w.Rc5Button, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Send RC5 packet")},
        {w.IRPacketMemo, QT_TRANSLATE_NOOP("zorvex::TForm1", "Received packet history:"), nullptr},
        {w.SaveHistoryButton, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Save packet history")},

        {w.ErrorLED, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Error lamp")},
        {w.IndexLED, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Index lamp")},
        {w.RemainingTimeEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Remaining time [sec]"), nullptr},

        {w.RelaisSpinEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "On time:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "On time [minute]")},
        {w.RelaisRemainingEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Remaining time:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Remaining time [minute]")},
        {w.RelOnIrSpinEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "On time for IR commands:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "On time for IR commands [minute]")},
        {w.RelaisOnIrButton, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Send on time for IR commands")},

        {w.DCFYearEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Year:"), nullptr},
        {w.DCFMonthEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Month:"), nullptr},
        {w.DCFDayEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Day:"), nullptr},
        {w.DCFWDayEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Day of week:"), nullptr},
        {w.DCFHourEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Hour:"), nullptr},
        {w.DCFMinuteEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Minute:"), nullptr},
        {w.DCFSuccessEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Number of successfull synchronizations:"), nullptr},

        {w.LightEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Light:"), nullptr},
        {w.TemperatureEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Temperature:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Temperature [°C]")},
        {w.HumidityEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Humidity:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Humidity [%]")},
        {w.AirPressureEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Air pressure:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Air pressure [hPa]")},
        {w.TempOffsetSpinEdit, QT_TRANSLATE_NOOP("zorvex::TForm1", "Offsets:"), QT_TRANSLATE_NOOP("zorvex::Accessibility", "Temperature offset")},
        {w.HumidityOffsetSpinEdit, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Humidity offset")},
        {w.PressureOffsetSpinEdit, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Air pressure offset")},
        {w.SendTempOffsetButton, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Send temperature offset")},
        {w.SendHumidityOffsetButton, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Send humidity offset")},
        {w.SendPressureOffsetButton, nullptr, QT_TRANSLATE_NOOP("zorvex::Accessibility", "Send air pressure offset")},
    });

    // The top row is laid out by its layout, later than now: its order is the design's.
    chain({w.DeviceEdit, w.VersionEdit, w.DateTimePicker3, w.DateTimePicker2, w.OpenButton,
           w.ExitButton});
    for (QFrame *panel : {w.DateTimePanel, w.ModePanel, w.PWMPanel, w.RC5Panel, w.ZorvexPanel,
                          w.RelaisPanel, w.DCF77Panel, w.MeasurementPanel})
        if (panel)
            readingOrder(panel);
    if (!w.AlarmPanel) // the rest once the window is whole (it runs again then)
        return;
    TForm1 *window = &w;
    new OnFirstShow(w.AlarmPanel, [window] {
        describeAlarmPanel(*window, 0,
                           {window->RereadAlarmsButton, window->DisableAlarmsButton,
                            window->ClearAlarmSoundButton, window->SendAlarmsButton});
    });
    new OnFirstShow(w.AlarmIIPanel, [window] {
        describeAlarmPanel(*window, 20,
                           {window->RereadAlarms2Button, window->DisableAlarms2Button,
                            window->ClearAlarmSound2Button, window->SendAlarms2Button});
    });
}

} // namespace zorvex
