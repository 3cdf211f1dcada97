// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "Alarms I" and "Alarms II" tabs: the clock's forty alarms, twenty rows on each tab.

#include "zorvexmain.h"

#include "formbuilder.h"
#include "spinedit.h"

#include "clock/alarms.h"
#include "clock/clockmodel.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>

namespace zorvex {

namespace {

// The name prefix of a row's controls: "Alm07".
QString rowPrefix(int row)
{
    return QStringLiteral("Alm%1").arg(row, 2, 10, QLatin1Char('0'));
}

// Where a row's controls stand: left edge and width of each, heights where they are fixed.
constexpr int kRowTop = 24;
constexpr int kRowPitch = 22;
constexpr int kWeekdayLeft[7] = {96, 112, 128, 144, 160, 176, 192};

// What every row shares, worked out once for the forty rows rather than once per row: the
// time picker's format and time (rows 1 to 39 take those of Alm00TimePicker) and the
// condensed face of the spin field. 41 pixels leave the text beside the arrows room for two
// digits of the usual font; the relay's on-time needs three ("127"), which fit in the
// condensed face.
struct RowShared
{
    QString timeFormat;
    QTime time;
    QFont spinFont;
};

RowShared rowShared(const QWidget *panel, const QTimeEdit *timeTemplate)
{
    RowShared shared;
    shared.timeFormat = timeTemplate ? timeTemplate->displayFormat() : str("'     'HH':'mm");
    shared.time = timeTemplate ? timeTemplate->time() : QTime(0, 0);
    shared.spinFont = form::condensed(panel->font(), QFont::Condensed);
    return shared;
}

// Creates the seventeen controls of a row on its panel. Row 0 is the designed row; the others
// take the time and display format of Alm00TimePicker.
AlarmRow makeAlarmRow(QWidget *panel, int row, const RowShared &shared)
{
    const int top = (row % 20) * kRowPitch + kRowTop;
    const QString prefix = rowPrefix(row);
    const auto name = [&prefix](const char *member) { return prefix + str(member); };
    const auto box = [&](const char *member, int left) {
        return form::checkBox(panel, name(member), QString(), left, top, 17);
    };
    AlarmRow r;
    r.AlmEdit = form::edit(panel, name("Edit"), prefix.mid(3), 16, top, 25, 21);
    r.AlmEdit->setEnabled(false);
    r.AlmEnableCheckBox = box("EnableCheckBox", 56);
    static const char *const weekdayNames[7] = {"W1CheckBox", "W2CheckBox", "W3CheckBox",
                                                "W4CheckBox", "W5CheckBox", "W6CheckBox",
                                                "W7CheckBox"};
    std::array<QCheckBox *, 7> weekdays{};
    for (int d = 0; d < 7; ++d) {
        weekdays[d] = box(weekdayNames[d], kWeekdayLeft[d]);
        weekdays[d]->setToolTip(QString::number(d + 1));
    }
    r.AlmW1CheckBox = weekdays[0];
    r.AlmW2CheckBox = weekdays[1];
    r.AlmW3CheckBox = weekdays[2];
    r.AlmW4CheckBox = weekdays[3];
    r.AlmW5CheckBox = weekdays[4];
    r.AlmW6CheckBox = weekdays[5];
    r.AlmW7CheckBox = weekdays[6];

    r.AlmTimePicker = new QTimeEdit(panel);
    r.AlmTimePicker->setObjectName(name("TimePicker"));
    r.AlmTimePicker->setDisplayFormat(shared.timeFormat);
    r.AlmTimePicker->setTime(shared.time);
    r.AlmTimePicker->setGeometry(224, top, 89, 21);

    r.AlmIgnoreHourCheckBox = box("IgnoreHourCheckBox", 344);
    r.AlmPonCheckBox = box("PonCheckBox", 448);
    r.AlmPoffCheckBox = box("PoffCheckBox", 472);
    r.AlmSoundCheckBox = box("SoundCheckBox", 512);
    r.AlmRelOnCheckBox = box("RelOnCheckBox", 576);
    r.AlmSpinEdit = form::spinEdit(panel, name(field::AlmSpinEdit.name), field::AlmSpinEdit, 0, 600,
                                   top, 41);
    r.AlmSpinEdit->setFont(shared.spinFont);
    r.AlmSendButton = form::button(panel, name("SendButton"), TForm1::tr("Send"), 656, top, 65, 21);

    // The row number tells the shared handlers which row fired them.
    for (QObject *control : {static_cast<QObject *>(r.AlmSendButton),
                             static_cast<QObject *>(r.AlmPonCheckBox),
                             static_cast<QObject *>(r.AlmPoffCheckBox),
                             static_cast<QObject *>(r.AlmSoundCheckBox),
                             static_cast<QObject *>(r.AlmRelOnCheckBox)})
        form::setTag(control, row);
    return r;
}

void connectAlarmRow(TForm1 *window, const AlarmRow &r)
{
    form::onClick(r.AlmSendButton, window, &TForm1::Alm00SendButtonClick);
    // The action rules run on every change of a box, by a click or by a decoded reply.
    form::connectSender(r.AlmPonCheckBox, &QCheckBox::toggled, window,
                        &TForm1::Alm00PonCheckBoxClick);
    form::connectSender(r.AlmPoffCheckBox, &QCheckBox::toggled, window,
                        &TForm1::Alm00PoffCheckBoxClick);
    form::connectSender(r.AlmSoundCheckBox, &QCheckBox::toggled, window,
                        &TForm1::Alm00SoundCheckBoxClick);
    form::connectSender(r.AlmRelOnCheckBox, &QCheckBox::toggled, window,
                        &TForm1::Alm00RelOnCheckBoxClick);
}

// The one line of column labels above the rows. It is set a little narrower than the rest of
// the window so that the last label, "On time min. / Sound count", ends inside the panel.
void addColumnLabels(QWidget *panel)
{
    struct Column
    {
        const char *text;
        int left;
    };
    static constexpr Column columns[] = {
        {QT_TRANSLATE_NOOP("zorvex::TForm1", "Alm:"), 16},
        {QT_TRANSLATE_NOOP("zorvex::TForm1", "Enable:"), 48},
        {QT_TRANSLATE_NOOP("zorvex::TForm1", "On days of week:"), 96},
        {QT_TRANSLATE_NOOP("zorvex::TForm1", "Alarm time:"), 224},
        {QT_TRANSLATE_NOOP("zorvex::TForm1", "Ignore hour"), 328},
        {QT_TRANSLATE_NOOP("zorvex::TForm1", "Zorvex "), 400},
        {QT_TRANSLATE_NOOP("zorvex::TForm1", "On"), 448},
        {QT_TRANSLATE_NOOP("zorvex::TForm1", "Off"), 470},
        {QT_TRANSLATE_NOOP("zorvex::TForm1", "Sound"), 506},
        {QT_TRANSLATE_NOOP("zorvex::TForm1", "Relais"), 540},
        {QT_TRANSLATE_NOOP("zorvex::TForm1", "On"), 576},
        {QT_TRANSLATE_NOOP("zorvex::TForm1", "On time min. / Sound count"), 600},
    };
    const QFont font = form::condensed(panel->font(), QFont::SemiCondensed);
    for (const Column &column : columns) {
        QLabel *label = new QLabel(TForm1::tr(column.text), panel);
        label->setFont(font);
        label->adjustSize();
        label->move(column.left, 6);
    }
}

} // namespace

void TForm1::createAlarmPanels()
{
    AlarmPanel = createPanel(str("AlarmPanel"));
    AlarmIIPanel = createPanel(str("AlarmIIPanel"));
    AlarmIIDisablePanel = createPanel(str("AlarmIIDisablePanel"));

    addColumnLabels(AlarmPanel);
    addColumnLabels(AlarmIIPanel);

    // Row 0 as designed.
    const AlarmRow row0 = makeAlarmRow(AlarmPanel, 0, rowShared(AlarmPanel, nullptr));
    Alm00Edit = row0.AlmEdit;
    Alm00EnableCheckBox = row0.AlmEnableCheckBox;
    Alm00W1CheckBox = row0.AlmW1CheckBox;
    Alm00W2CheckBox = row0.AlmW2CheckBox;
    Alm00W3CheckBox = row0.AlmW3CheckBox;
    Alm00W4CheckBox = row0.AlmW4CheckBox;
    Alm00W5CheckBox = row0.AlmW5CheckBox;
    Alm00W6CheckBox = row0.AlmW6CheckBox;
    Alm00W7CheckBox = row0.AlmW7CheckBox;
    Alm00TimePicker = row0.AlmTimePicker;
    Alm00IgnoreHourCheckBox = row0.AlmIgnoreHourCheckBox;
    Alm00PonCheckBox = row0.AlmPonCheckBox;
    Alm00PoffCheckBox = row0.AlmPoffCheckBox;
    Alm00SoundCheckBox = row0.AlmSoundCheckBox;
    Alm00RelOnCheckBox = row0.AlmRelOnCheckBox;
    Alm00SpinEdit = row0.AlmSpinEdit;
    Alm00SendButton = row0.AlmSendButton;
    AlarmTable[0] = row0;
    connectAlarmRow(this, row0);

    // The four buttons under the rows of each tab, told apart by their tags.
    auto bulkButtons = [this](QWidget *panel, const FieldLimits &rereadField,
                              const FieldLimits &disableField, const FieldLimits &clearField,
                              const FieldLimits &sendField) {
        const int top = 20 * kRowPitch + kRowTop + 16;
        QPushButton *reread = form::button(panel, rereadField, tr("Reread alarms"), 16, top, 113);
        QPushButton *disable = form::button(panel, disableField, tr("Disable all alarms"), 136,
                                            top, 113);
        QPushButton *clear = form::button(panel, clearField, tr("Clear alarm sound"), 256, top,
                                          113);
        QPushButton *send = form::button(panel, sendField, tr("Send all alarms"), 608, top, 113);
        form::onClick(reread, this, &TForm1::RereadAlarmsButtonClick);
        form::onClick(disable, this, &TForm1::SendAlarmsButtonClick);
        form::onClick(clear, this, &TForm1::ClearAlarmSoundButtonClick);
        form::onClick(send, this, &TForm1::SendAlarmsButtonClick);
        return std::array<QPushButton *, 4>{reread, disable, clear, send};
    };
    const auto first =
        bulkButtons(AlarmPanel, field::RereadAlarmsButton, field::DisableAlarmsButton,
                    field::ClearAlarmSoundButton, field::SendAlarmsButton);
    RereadAlarmsButton = first[0];
    DisableAlarmsButton = first[1];
    ClearAlarmSoundButton = first[2];
    SendAlarmsButton = first[3];
    const auto second =
        bulkButtons(AlarmIIPanel, field::RereadAlarms2Button, field::DisableAlarms2Button,
                    field::ClearAlarmSound2Button, field::SendAlarms2Button);
    RereadAlarms2Button = second[0];
    DisableAlarms2Button = second[1];
    ClearAlarmSound2Button = second[2];
    SendAlarms2Button = second[3];

    AlarmIIDisableLabel = form::label(
        AlarmIIDisablePanel,
        tr("Not avaible on Zorvex Clock's base built with 16F628(A) or 16F648A."), 16, 24);
    AlarmIIDisableLabel->setObjectName(str("AlarmIIDisableLabel"));
}

void TForm1::createAlarmRows()
{
    const RowShared shared = rowShared(AlarmPanel, Alm00TimePicker);
    for (int row = 1; row < int(AlarmTable.size()); ++row) {
        QWidget *panel = row < 20 ? AlarmPanel : AlarmIIPanel;
        AlarmTable[row] = makeAlarmRow(panel, row, shared);
        connectAlarmRow(this, AlarmTable[row]);
    }
}

namespace {

// The values row shows, as BuildAlarmCommand reads them.
AlarmValues alarmValues(const TForm1 &window, int row)
{
    AlarmValues values;
    const AlarmRow r = window.alarmRow(row);
    if (!r.AlmEdit)
        return values;
    values.enable = r.AlmEnableCheckBox->isChecked();
    const auto weekdays = r.weekdays();
    for (int d = 0; d < 7; ++d)
        values.weekdays[d] = weekdays[d]->isChecked();
    const QTime time = r.AlmTimePicker->time();
    values.hour = time.hour();
    values.minute = time.minute();
    values.ignoreHour = r.AlmIgnoreHourCheckBox->isChecked();
    values.pon = r.AlmPonCheckBox->isChecked();
    values.poff = r.AlmPoffCheckBox->isChecked();
    values.sound = r.AlmSoundCheckBox->isChecked();
    values.relOn = r.AlmRelOnCheckBox->isChecked();
    values.spin = r.AlmSpinEdit->value();
    return values;
}

void applyAlarmReply(const TForm1 &window, const AlarmReply &reply)
{
    // A row number beyond the table's forty rows names no row; such a reply is dropped.
    if (!reply.inTable())
        return;
    const AlarmRow r = window.alarmRow(*reply.row);
    if (reply.enable)
        form::setField(r.AlmEnableCheckBox, *reply.enable);
    if (reply.weekdays) {
        const auto weekdays = r.weekdays();
        for (int d = 0; d < 7; ++d)
            form::setField(weekdays[d], (*reply.weekdays)[d]);
    }
    if (reply.ignoreHour)
        form::setField(r.AlmIgnoreHourCheckBox, *reply.ignoreHour);
    if (reply.time)
        form::setField(r.AlmTimePicker, *reply.time);
    // Each box set runs its action rule through its toggled handler. The decoded boxes keep
    // the rules already, so whatever the row showed before, it ends up showing them.
    if (reply.relOn)
        form::setField(r.AlmRelOnCheckBox, *reply.relOn);
    if (reply.pon)
        form::setField(r.AlmPonCheckBox, *reply.pon);
    if (reply.poff)
        form::setField(r.AlmPoffCheckBox, *reply.poff);
    if (reply.sound)
        form::setField(r.AlmSoundCheckBox, *reply.sound);
    if (reply.spin)
        r.AlmSpinEdit->setValue(*reply.spin);
}

// The action rules: a box that becomes checked clears the boxes of its row that it excludes;
// one that becomes clear changes nothing. They run on every change, clicked or decoded.
void runActionRule(const TForm1 &window, const QObject *box, ActionBox changed)
{
    const int row = TForm1::tagOf(box);
    if (row < 0 || row >= AlarmRowCount)
        return;
    const AlarmValues before = alarmValues(window, row);
    const AlarmValues after = applyActionRule(before, changed);
    const AlarmRow r = window.alarmRow(row);
    // The rules only clear boxes, and a box that becomes clear runs a rule that does nothing.
    if (before.relOn != after.relOn)
        r.AlmRelOnCheckBox->setChecked(after.relOn);
    if (before.pon != after.pon)
        r.AlmPonCheckBox->setChecked(after.pon);
    if (before.poff != after.poff)
        r.AlmPoffCheckBox->setChecked(after.poff);
    if (before.sound != after.sound)
        r.AlmSoundCheckBox->setChecked(after.sound);
}

} // namespace

QString TForm1::alarmCommand(int row) const
{
    return BuildAlarmCommand(row, alarmValues(*this, row));
}

AlarmValuesArray TForm1::alarmTableValues() const
{
    AlarmValuesArray table;
    for (int row = 0; row < AlarmRowCount; ++row)
        table[row] = alarmValues(*this, row);
    return table;
}

void TForm1::showAlarmReplies()
{
    // 'K' answers "k", 'L' answers "l"; both carry one alarm row.
    connect(&clockModel(), &ClockModel::alarmReceived, this,
            [this](const AlarmReply &reply) { applyAlarmReply(*this, reply); });
}

void TForm1::Alm00SendButtonClick(QObject *Sender)
{
    const int row = tagOf(Sender);
    if (row < 0 || row >= AlarmRowCount)
        return;
    queue(alarmCommand(row));
}

void TForm1::SendAlarmsButtonClick(QObject *Sender)
{
    // By the button: Send all and Disable all on "Alarms I" work on rows 0 to 19, the two on
    // "Alarms II" on rows 20 to 39. Any other caller is told apart by its tag (0, 1, 20, 21).
    int firstRow = 0;
    bool disable = false;
    if (Sender == SendAlarmsButton) {
    } else if (Sender == DisableAlarmsButton) {
        disable = true;
    } else if (Sender == SendAlarms2Button) {
        firstRow = AlarmPanelRows;
    } else if (Sender == DisableAlarms2Button) {
        firstRow = AlarmPanelRows;
        disable = true;
    } else {
        const int tag = tagOf(Sender);
        firstRow = tag >= AlarmPanelRows ? AlarmPanelRows : 0;
        disable = (tag & 1) != 0;
    }

    setBusyCursor();
    if (disable) {
        for (int row = firstRow; row < firstRow + AlarmPanelRows; ++row)
            AlarmTable[row].AlmEnableCheckBox->setChecked(false);
    }
    // The twenty commands and "z0190" in one append.
    queue(sendAlarmsCommands(alarmTableValues(), firstRow, disable));
}

void TForm1::RereadAlarmsButtonClick(QObject *Sender)
{
    int firstRow = 0;
    if (Sender == RereadAlarms2Button)
        firstRow = AlarmPanelRows;
    else if (Sender != RereadAlarmsButton)
        firstRow = tagOf(Sender) >= AlarmPanelRows ? AlarmPanelRows : 0;
    setBusyCursor();
    queue(rereadAlarmsCommands(firstRow));
}

void TForm1::ClearAlarmSoundButtonClick(QObject *)
{
    queue(clearAlarmSoundCommand());
}

void TForm1::Alm00PonCheckBoxClick(QObject *Sender)
{
    runActionRule(*this, Sender, ActionBox::Pon);
}

void TForm1::Alm00PoffCheckBoxClick(QObject *Sender)
{
    runActionRule(*this, Sender, ActionBox::Poff);
}

void TForm1::Alm00SoundCheckBoxClick(QObject *Sender)
{
    runActionRule(*this, Sender, ActionBox::Sound);
}

void TForm1::Alm00RelOnCheckBoxClick(QObject *Sender)
{
    runActionRule(*this, Sender, ActionBox::RelOn);
}

} // namespace zorvex
