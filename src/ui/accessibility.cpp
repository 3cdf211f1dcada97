#include "accessibility.h"

#include "formbuilder.h"
#include "hexedit.h"
#include "led.h"
#include "spinedit.h"
#include "zorvexmain.h"

#include <QCheckBox>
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
        QString name = c.name ? str(c.name) : QString();
        if (c.caption) {
            if (c.field->parentWidget() != panel) {
                panel = c.field->parentWidget();
                labels = labelsOf(panel);
            }
            const QString caption = str(c.caption);
            if (QLabel *label = labels.value(caption))
                label->setBuddy(c.field);
            if (name.isEmpty())
                name = withoutColon(caption);
        }
        c.field->setAccessibleName(name);
    }
}

const char *const kWeekdays[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                  "Friday", "Saturday", "Sunday"};

// Every member of a row says which alarm it belongs to; the column headings above the rows
// are no buddies of any one row.
void nameAlarmRow(const AlarmRow &row)
{
    const QString alarm = str("Alarm ") + row.AlmEdit->text() + QLatin1Char(' ');
    row.AlmEdit->setAccessibleName(alarm + str("number"));
    row.AlmEnableCheckBox->setAccessibleName(alarm + str("enabled"));
    const auto weekdays = row.weekdays();
    for (int d = 0; d < 7; ++d)
        weekdays[d]->setAccessibleName(alarm + str(kWeekdays[d]));
    row.AlmTimePicker->setAccessibleName(alarm + str("time"));
    row.AlmIgnoreHourCheckBox->setAccessibleName(alarm + str("ignore hour"));
    row.AlmPonCheckBox->setAccessibleName(alarm + str("Zorvex on"));
    row.AlmPoffCheckBox->setAccessibleName(alarm + str("Zorvex off"));
    row.AlmSoundCheckBox->setAccessibleName(alarm + str("sound"));
    row.AlmRelOnCheckBox->setAccessibleName(alarm + str("Relais on"));
    row.AlmSpinEdit->setAccessibleName(alarm + str("on time min. or sound count"));
    row.AlmSendButton->setAccessibleName(alarm + str("Send"));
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
        {w.LED1, nullptr, "Link lamp"},
        {w.DeviceEdit, nullptr, "Device"},
        {w.VersionEdit, nullptr, "Version"},
        {w.DateTimePicker3, nullptr, "Clock date"},
        {w.DateTimePicker2, nullptr, "Clock time"},
        {w.RelaisLED, nullptr, "Relais lamp"},

        {w.ZorvexDatePicker, "Date and time from Zorvex Clock:", "Zorvex Clock date"},
        {w.ZorvexWdayEdit, nullptr, "Zorvex Clock weekday"},
        {w.ZorvexTimePicker, nullptr, "Zorvex Clock time"},
        {w.DatePicker, "Date and time from Computer:", "Computer date"},
        {w.WdayEdit, nullptr, "Computer weekday"},
        {w.TimePicker, nullptr, "Computer time"},
        {w.TimeInvalidLED, "Time invalid", "Time invalid lamp"},

        {w.ASTSpinEdit, "Auto standby time [sec]:", nullptr},
        {w.SendASTButton, nullptr, "Send auto standby time"},
        {w.FromSpinEdit, "Form", "Sound generated from hour"},
        {w.ToSpinEdit, "To", "Sound generated to hour"},

        {w.CoilHpLED, "Run mode:", "Run mode lamp"},
        {w.CoilLpLED, "Sleep mode:", "Sleep mode lamp"},
        {w.CoilNoLED, "Deep Sleep mode:", "Deep Sleep mode lamp"},
        {w.CurrentPulseSpinEdit, "Pulse width:", "Current pulse width"},
        {w.CurrentPeriodSpinEdit, "Period:", "Current period"},
        {w.RunPulseSpinEdit, nullptr, "Run mode pulse width"},
        {w.NewRPulseSpinEdit, nullptr, "New run mode pulse width"},
        {w.SleepPulseSpinEdit, nullptr, "Sleep mode pulse width"},
        {w.NewSPulseSpinEdit, nullptr, "New sleep mode pulse width"},
        {w.SendPwmButton, nullptr, "Send pulse widths"},

        {w.SelfAddressEdit, "Address of clock:", nullptr},
        {w.RC5AddressEdit, "Address:", "Last received RC5 address"},
        {w.RC5CommandEdit, "Commad:", "Last received RC5 command"},
        {w.AddressHexEdit, "Execute RC5 packet:", "RC5 packet address"},
        {w.CommandHexEdit, nullptr, "RC5 packet command"},
        {w.Rc5Button, nullptr, "Send RC5 packet"},
        {w.IRPacketMemo, "Received packet history:", nullptr},
        {w.SaveHistoryButton, nullptr, "Save packet history"},

        {w.ErrorLED, nullptr, "Error lamp"},
        {w.IndexLED, nullptr, "Index lamp"},
        {w.RemainingTimeEdit, "Remaining time [sec]", nullptr},

        {w.RelaisSpinEdit, "On time:", "On time [minute]"},
        {w.RelaisRemainingEdit, "Remaining time:", "Remaining time [minute]"},
        {w.RelOnIrSpinEdit, "On time for IR commands:", "On time for IR commands [minute]"},
        {w.RelaisOnIrButton, nullptr, "Send on time for IR commands"},

        {w.DCFYearEdit, "Year:", nullptr},
        {w.DCFMonthEdit, "Month:", nullptr},
        {w.DCFDayEdit, "Day:", nullptr},
        {w.DCFWDayEdit, "Day of week:", nullptr},
        {w.DCFHourEdit, "Hour:", nullptr},
        {w.DCFMinuteEdit, "Minute:", nullptr},
        {w.DCFSuccessEdit, "Number of successfull synchronizations:", nullptr},

        {w.LightEdit, "Light:", nullptr},
        {w.TemperatureEdit, "Temperature:", "Temperature [\xb0" "C]"},
        {w.HumidityEdit, "Humidity:", "Humidity [%]"},
        {w.AirPressureEdit, "Air pressure:", "Air pressure [hPa]"},
        {w.TempOffsetSpinEdit, "Offsets:", "Temperature offset"},
        {w.HumidityOffsetSpinEdit, nullptr, "Humidity offset"},
        {w.PressureOffsetSpinEdit, nullptr, "Air pressure offset"},
        {w.SendTempOffsetButton, nullptr, "Send temperature offset"},
        {w.SendHumidityOffsetButton, nullptr, "Send humidity offset"},
        {w.SendPressureOffsetButton, nullptr, "Send air pressure offset"},
    });

    // The top row is laid out by its layout, later than now: its order is the design's.
    chain({w.DeviceEdit, w.VersionEdit, w.DateTimePicker3, w.DateTimePicker2, w.OpenButton,
           w.ExitButton});
    for (QFrame *panel : {w.DateTimePanel, w.ModePanel, w.PWMPanel, w.RC5Panel, w.ZorvexPanel,
                          w.RelaisPanel, w.DCF77Panel, w.MeasurementPanel})
        readingOrder(panel);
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
