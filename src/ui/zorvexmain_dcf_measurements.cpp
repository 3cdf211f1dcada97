// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "DCF77 synchron" and "Measurements" tabs: the DCF77 decoder, the sensors and their
// offsets.

#include "zorvexmain.h"

#include "formbuilder.h"
#include "led.h"
#include "replyfields.h"
#include "spinedit.h"

#include "clock/clockmodel.h"
#include "clock/sensors.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace zorvex {

// Builds both tabs' panels and stores each widget in a member of the form. showDcfReplies() passes
// many of these members to form::bind(), so they have to be filled before a reply can be shown.
// Coordinates are relative to the panel that is passed as the first argument.
void TForm1::createDcfPanels()
{
    DCF77Panel = createPanel(str("DCF77Panel"));
    QFrame *p = DCF77Panel;

    form::label(p, tr("DCF77 decoding state:"), 16, 16);
    // The indicators stand in one column, 22 apart, from 36 down to 146; a new one has to keep
    // clear of the buttons at 184.
    DCFWaitSyncLEDlabel = form::ledLabel(p, str("DCFWaitSyncLEDlabel"), lcBlue,
                                         tr("Wait for synchron"), 16, 36, 240);
    DCFErrorLEDLabel = form::ledLabel(p, str("DCFErrorLEDLabel"), lcRed, tr("Error"), 16, 58,
                                      240);
    DCFParityErrorLEDLabel = form::ledLabel(p, str("DCFParityErrorLEDLabel"), lcPurple,
                                            tr("Parity error"), 16, 80, 240);
    DCFReadyLEDLabel = form::ledLabel(p, str("DCFReadyLEDLabel"), lcGreen, tr("Data ready"), 16,
                                      102, 240);
    DCFSummerTimeLEDLabel = form::ledLabel(p, str("DCFSummerTimeLEDLabel"), lcWhite,
                                           tr("Last decoded time used CEST=UTC+2"), 16, 124, 240);
    DCFEnabledLEDLabel = form::ledLabel(p, str("DCFEnabledLEDLabel"), lcYellow, tr("Disabled"),
                                        16, 146, 240);
    DCFButton = form::button(p, str("DCFButton"), tr("Get state"), 16, 184);
    DCFClearButton = form::button(p, str("DCFClearButton"), tr("Clear"), 104, 184);

    form::label(p, tr("DCF77 decoded:"), 320, 16);
    // One line of the decoded-time table. The field is a pointer to the form's member pointer, so
    // the loop below can store the widget it has just made in the right member.
    struct Row
    {
        const char *label;
        const char *name;
        QLineEdit **field;
    };
    // The texts are only marked for translation here; tr(row.label) looks them up when the label
    // is made. The order of the entries is the order on screen and need not match that of the
    // reply's bindings.
    const Row rows[] = {
        {QT_TR_NOOP("Year:"), "DCFYearEdit", &DCFYearEdit},     {QT_TR_NOOP("Month:"), "DCFMonthEdit", &DCFMonthEdit},
        {QT_TR_NOOP("Day:"), "DCFDayEdit", &DCFDayEdit},        {QT_TR_NOOP("Day of week:"), "DCFWDayEdit", &DCFWDayEdit},
        {QT_TR_NOOP("Hour:"), "DCFHourEdit", &DCFHourEdit},     {QT_TR_NOOP("Minute:"), "DCFMinuteEdit", &DCFMinuteEdit},
    };
    // The six rows get the tops 36, 60, 84, 108, 132 and 156. The loop leaves 180 in the variable,
    // which puts the caption below at 199 and its field at 216, so adding a row moves both down by
    // 24.
    int top = 36;
    for (const Row &row : rows) {
        form::label(p, tr(row.label), 320, top + 3);
        *row.field = form::displayEdit(p, str(row.name), QString(), 432, top, 33);
        top += 24;
    }
    form::label(p, tr("Number of successfull synchronizations:"), 320, top + 19);
    DCFSuccessEdit = form::displayEdit(p, str("DCFSuccessEdit"), QString(), 320, top + 36, 41);

    form::onClick(DCFButton, this, &TForm1::DCFButtonClick);
    // DCFClearButton has no action.

    MeasurementPanel = createPanel(str("MeasurementPanel"));
    QFrame *m = MeasurementPanel;

    form::label(m, tr("Offsets:"), 232, 19);
    // Like Row, with a unit to show after the reading; a null unit means the reading has none, as
    // for light.
    struct Sensor
    {
        const char *label;
        const char *name;
        QLineEdit **field;
        const char *unit;
    };
    const Sensor sensors[] = {
        {QT_TR_NOOP("Light:"), "LightEdit", &LightEdit, nullptr},
        {QT_TR_NOOP("Temperature:"), "TemperatureEdit", &TemperatureEdit, "\u00b0C"},
        {QT_TR_NOOP("Humidity:"), "HumidityEdit", &HumidityEdit, "%"},
        {QT_TR_NOOP("Air pressure:"), "AirPressureEdit", &AirPressureEdit, "hPa"},
    };
    // The rows fall at 40, 68, 96 and 124. The offset boxes below repeat the last three numbers as
    // constants, so a changed start, step or row order must be carried over to them by hand.
    top = 40;
    for (const Sensor &sensor : sensors) {
        form::label(m, tr(sensor.label), 16, top + 3);
        *sensor.field = form::displayEdit(m, str(sensor.name), str("0"), 112, top, 49);
        // The null test comes first because light has no unit. The degree sign is not ASCII, hence
        // the explicit UTF-8 conversion.
        if (sensor.unit)
            form::label(m, QString::fromUtf8(sensor.unit), 168, top + 3);
        top += 28;
    }
    // The offsets stand in the rows of their sensors: temperature, humidity, air pressure.
    TempOffsetSpinEdit = form::spinEdit(m, field::TempOffsetSpinEdit, 0, 232, 68, 49);
    HumidityOffsetSpinEdit = form::spinEdit(m, field::HumidityOffsetSpinEdit, 0, 232, 96, 49);
    PressureOffsetSpinEdit = form::spinEdit(m, field::PressureOffsetSpinEdit, 0, 232, 124, 49);
    // Each button is 24 high and starts 1 above its offset box: 67, 95 and 123 against 68, 96 and
    // 124.
    SendTempOffsetButton =
        form::button(m, field::SendTempOffsetButton, tr("Send"), 288, 67, 57, 24);
    SendHumidityOffsetButton =
        form::button(m, field::SendHumidityOffsetButton, tr("Send"), 288, 95, 57, 24);
    SendPressureOffsetButton =
        form::button(m, field::SendPressureOffsetButton, tr("Send"), 288, 123, 57, 24);
    for (QPushButton *button :
         {SendTempOffsetButton, SendHumidityOffsetButton, SendPressureOffsetButton})
        form::onClick(button, this, &TForm1::SendTempOffsetButtonClick);
}

// Connects the model's replies to the widgets made by createDcfPanels(). Each table of bindings is
// a local, so the lambdas capture it by value; a reference would dangle once this method returns.
// Calling the method twice would connect every reply twice.
void TForm1::showDcfReplies()
{
    const ClockModel &m = clockModel();

    // '[' answers "{": the DCF77 decoder's state and the time it decoded last, in the
    // decoder's order; the first field that fails ends the line.
    const form::ReplyFields<DcfStateReply> dcfState{
        form::bind(&DcfStateReply::successText, DCFSuccessEdit),
        form::bind(&DcfStateReply::yearText, DCFYearEdit),
        form::bind(&DcfStateReply::monthText, DCFMonthEdit),
        form::bind(&DcfStateReply::waitingForSyncLit, DCFWaitSyncLEDlabel),
        form::bind(&DcfStateReply::readyLit, DCFReadyLEDLabel),
        form::bind(&DcfStateReply::dayText, DCFDayEdit),
        form::bind(&DcfStateReply::weekdayText, DCFWDayEdit),
        form::bind(&DcfStateReply::parityErrorLit, DCFParityErrorLEDLabel),
        form::bind(&DcfStateReply::errorLit, DCFErrorLEDLabel),
        form::bind(&DcfStateReply::hourText, DCFHourEdit),
        form::bind(&DcfStateReply::summerTimeLit, DCFSummerTimeLEDLabel),
        form::bind(&DcfStateReply::minuteText, DCFMinuteEdit),
    };
    connect(&m, &ClockModel::dcfStateReceived, this,
            [dcfState](const DcfStateReply &r) { dcfState.show(r); });

    // Backslash answers the poll command vertical bar: the four sensor readings.
    const form::ReplyFields<MeasurementReply> measurements{
        form::bind(&MeasurementReply::lightText, LightEdit),
        form::bind(&MeasurementReply::temperatureText, TemperatureEdit),
        form::bind(&MeasurementReply::humidityText, HumidityEdit),
        form::bind(&MeasurementReply::airPressureText, AirPressureEdit),
    };
    connect(&m, &ClockModel::measurementReceived, this,
            [measurements](const MeasurementReply &r) { measurements.show(r); });

    // '_' answers DEL: the three offsets, already held within -10..10.
    const form::ReplyFields<OffsetReply> offsets{
        form::bind(&OffsetReply::temperatureOffset, TempOffsetSpinEdit),
        form::bind(&OffsetReply::humidityOffset, HumidityOffsetSpinEdit),
        form::bind(&OffsetReply::pressureOffset, PressureOffsetSpinEdit),
    };
    // These are the boxes the "Send" buttons read from, so the offsets read from the clock become
    // the starting point for the next offset command.
    connect(&m, &ClockModel::offsetsReceived, this,
            [offsets](const OffsetReply &r) { offsets.show(r); });
}

// Only queues the request. The fields change later, when the answer arrives as dcfStateReceived
// and runs the bindings set up in showDcfReplies().
void TForm1::DCFButtonClick(QObject *)
{
    queue(QString::fromLatin1(DcfStateCommand));
}

// All three boxes are read at the moment of the click, so a changed but unsent value in another
// row travels in the command too. With tag 64, for example, the temperature and pressure values
// are still passed along.
void TForm1::SendTempOffsetButtonClick(QObject *Sender)
{
    // One handler for the three "Send" buttons: the pressed button's tag (128, 64 or 32)
    // tells the clock which offset to take; every command carries all three.
    queue(BuildOffsetCommand(tagOf(Sender), sentValue(TempOffsetSpinEdit),
                             sentValue(HumidityOffsetSpinEdit), sentValue(PressureOffsetSpinEdit)));
}

} // namespace zorvex
