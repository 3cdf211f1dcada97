// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The clock's side of the serial line: any byte stream arriving at the panel. The bytes go
// into a real main window over an in-memory port, in chunks of random size (chosen from the
// input, so a crash replays exactly), through the link's receive path: framing, dispatch and
// every decoder the window has registered, with poll ticks, lamp blinks and event processing
// in between. Every framed line is also handed to every reply decoder on its own, whatever its
// letter.
//
// Checked while it runs:
//  - the link's RxBuffer stays below 4096 characters, the reply queue ReceiveMemo is empty
//    after every receive event, and after a final line feed nothing is left pending;
//  - every framed line is non-empty and holds no CR or LF, and the window decodes the same
//    lines (VersionEdit shows the last version reply);
//  - every command queued or written is one the panel builds (a letter from 0x60 to 0x7F and
//    lower-case hexadecimal or decimal digits), and CommandMemo shows the queue;
//  - the alarm count is one two decimal digits can give, every spin field holds a value in
//    its range, the forty alarm rows stay as created;
//  - each decoder's result keeps its own rules (ranges, fields set in order, action boxes
//    consistent, a row outside the table sets nothing).

#include "fuzzport.h"
#include "fuzzsupport.h"

#include "clock/alarms.h"
#include "clock/coildrive.h"
#include "clock/identity.h"
#include "clock/infrared.h"
#include "clock/mode.h"
#include "clock/sensors.h"
#include "link/framer.h"
#include "ui/spinedit.h"
#include "ui/zorvexmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>

#include <array>

namespace {

using namespace zorvex;

fuzz::FuzzPort *port = nullptr;
TForm1 *form = nullptr;
QList<TSpinEdit *> spinEdits;
std::array<std::array<QWidget *, 17>, AlarmRowCount> alarmControls{};

template <typename T>
bool inRange(const std::optional<T> &value, T low, T high)
{
    return !value || (*value >= low && *value <= high);
}

// Each decoder on its own, on any line.
void checkDecoders(const QString &line, bool initialRead)
{
    {
        const AlarmReply r = DecodeAlarmReply(line);
        if (!r.inTable())
            FUZZ_CHECK(!r.enable && !r.weekdays && !r.ignoreHour && !r.time && !r.relOn
                       && !r.pon && !r.poff && !r.sound && !r.spin);
        FUZZ_CHECK(!r.enable || r.row);
        FUZZ_CHECK(bool(r.enable) == bool(r.weekdays));
        FUZZ_CHECK(!r.ignoreHour || r.weekdays);
        FUZZ_CHECK(!r.time || (r.ignoreHour && r.time->isValid() && r.time->second() == 0));
        FUZZ_CHECK(bool(r.relOn) == bool(r.pon) && bool(r.pon) == bool(r.poff)
                   && bool(r.poff) == bool(r.sound) && bool(r.sound) == bool(r.spin));
        FUZZ_CHECK(!r.relOn || r.time);
        FUZZ_CHECK(inRange(r.spin, AlarmSpinMin, AlarmSpinMax));
        if (r.relOn) {
            FUZZ_CHECK(!(*r.relOn && (*r.pon || *r.poff || *r.sound)));
            FUZZ_CHECK(!(*r.pon && *r.poff));
        }
    }
    {
        const PwmReply r = DecodePwmReply(line, initialRead);
        FUZZ_CHECK(inRange(r.runPulse, PulseWidthMin, PulseWidthMax));
        FUZZ_CHECK(inRange(r.sleepPulse, PulseWidthMin, PulseWidthMax));
        FUZZ_CHECK(inRange(r.newRunPulse, PulseWidthMin, PulseWidthMax));
        FUZZ_CHECK(inRange(r.newSleepPulse, PulseWidthMin, PulseWidthMax));
        FUZZ_CHECK(inRange(r.currentPulse, CurrentPulseMin, CurrentPulseMax));
        FUZZ_CHECK(inRange(r.currentPeriod, CurrentPeriodMin, CurrentPeriodMax));
        FUZZ_CHECK(!r.sleepPulse || r.runPulse);
        FUZZ_CHECK(!r.currentPulse || r.sleepPulse);
        FUZZ_CHECK(!r.currentPeriod || r.currentPulse);
        if (!initialRead)
            FUZZ_CHECK(!r.newRunPulse && !r.newSleepPulse);
        else {
            FUZZ_CHECK(r.newRunPulse == r.runPulse);
            FUZZ_CHECK(r.newSleepPulse == r.sleepPulse);
        }
    }
    {
        const RotorStateReply r = DecodeRotorStateReply(line);
        FUZZ_CHECK(inRange(r.stateByte, 0, 255));
        FUZZ_CHECK(bool(r.stateByte) == bool(r.timeInvalid));
        FUZZ_CHECK(!r.remainingTime || r.stateByte);
        if (r.remainingTime) {
            FUZZ_CHECK(*r.remainingTime >= 0 && *r.remainingTime <= 0xFFFF);
            FUZZ_CHECK(r.remainingTimeText == remainingTimeText(*r.remainingTime));
        }
    }
    {
        const IdentReply r = DecodeIdentReply(line);
        if (!r.alarmCount) {
            FUZZ_CHECK(!r.selfAddress && r.commands.isEmpty() && !r.chipText);
        } else {
            FUZZ_CHECK(*r.alarmCount >= -9 && *r.alarmCount <= 99);
            FUZZ_CHECK(r.selfAddress && r.selfAddress->size() <= 2);
            FUZZ_CHECK(r.commands == alarmReadCommands(*r.alarmCount));
            FUZZ_CHECK(r.commands.size() == qMax(0, *r.alarmCount) + 1);
            FUZZ_CHECK(r.commands.back() == EndOfReadCommand);
            for (const QString &command : r.commands)
                FUZZ_CHECK(fuzz::isPanelCommand(command));
        }
    }
    {
        const DateReply r = DecodeDateReply(line);
        FUZZ_CHECK(bool(r.date) == bool(r.weekday));
        FUZZ_CHECK(!r.date || r.date->isValid());
        FUZZ_CHECK(!r.weekday || r.weekday->size() <= 1);
    }
    {
        const TimeReply r = DecodeTimeReply(line);
        FUZZ_CHECK(!r.time || r.time->isValid());
    }
    {
        const Rc5Reply r = DecodeRc5Reply(line);
        FUZZ_CHECK(r.address.size() <= 2 && r.command.size() <= 2);
        FUZZ_CHECK(r.historyLine == rc5HistoryLine(r.address, r.command));
    }
    FUZZ_CHECK(inRange(DecodeIrOnTimeReply(line).onTimeMinutes, RelayMinutesMin, RelayMinutesMax));
    {
        const RelayReply r = DecodeRelayReply(line);
        FUZZ_CHECK(inRange(r.remainingMinutes, 0, 255));
        FUZZ_CHECK(!r.remainingMinutes
                   || r.remainingText == relayRemainingText(*r.remainingMinutes));
        FUZZ_CHECK(r.onLit == r.onLabelLit);
        FUZZ_CHECK(bool(r.stateByte) == bool(r.onLit));
    }
    {
        const ModeReply r = DecodeModeReply(line);
        const bool all = r.modeByte && r.autoStandby && r.wakeUpInRun && r.noCoilDriveInSleep
                         && r.hourSound && r.soundMode && r.dcf77Sync
                         && r.reInit && r.dcfDisabledLit;
        const bool none = !r.modeByte && !r.autoStandby && !r.wakeUpInRun && !r.noCoilDriveInSleep
                          && !r.hourSound && !r.soundMode
                          && !r.dcf77Sync && !r.reInit && !r.dcfDisabledLit;
        FUZZ_CHECK(all || none);
        if (all)
            FUZZ_CHECK(*r.dcfDisabledLit == !*r.dcf77Sync);
    }
    FUZZ_CHECK(inRange(DecodeStandbyTimeReply(line).standbyTime, StandbyTimeMin, StandbyTimeMax));
    {
        const SoundHoursReply r = DecodeSoundHoursReply(line);
        FUZZ_CHECK(inRange(r.fromHour, SoundHourMin, SoundHourMax));
        FUZZ_CHECK(inRange(r.toHour, SoundHourMin, SoundHourMax));
        FUZZ_CHECK(!r.toHour || r.fromHour);
    }
    {
        const DcfStateReply r = DecodeDcfStateReply(line);
        FUZZ_CHECK(bool(r.successCount) == bool(r.successText));
        FUZZ_CHECK(!r.yearText || r.successCount);
        FUZZ_CHECK(!r.month || r.yearText);
        FUZZ_CHECK(!r.day || r.month);
        FUZZ_CHECK(!r.hour || r.day);
        FUZZ_CHECK(!r.minute || r.hour);
        FUZZ_CHECK(!r.yearText || r.yearText->size() <= 2);
    }
    {
        const MeasurementReply r = DecodeMeasurementReply(line);
        FUZZ_CHECK(inRange(r.light, 0, 255));
        FUZZ_CHECK(inRange(r.temperature, -128, 127));
        FUZZ_CHECK(inRange(r.humidity, 0, 255));
        FUZZ_CHECK(inRange(r.airPressure, 0, 0xFFFF));
        FUZZ_CHECK(!r.temperature || r.light);
        FUZZ_CHECK(!r.humidity || r.temperature);
        FUZZ_CHECK(!r.airPressure || r.humidity);
    }
    {
        const OffsetReply r = DecodeOffsetReply(line);
        FUZZ_CHECK(inRange(r.temperatureOffset, OffsetMin, OffsetMax));
        FUZZ_CHECK(inRange(r.humidityOffset, OffsetMin, OffsetMax));
        FUZZ_CHECK(inRange(r.pressureOffset, OffsetMin, OffsetMax));
    }
    FUZZ_CHECK(DecodeDeviceReply(line) == line);
    FUZZ_CHECK(DecodeVersionReply(line) == line);
}

void checkLink()
{
    const ClockLink &link = form->link();
    FUZZ_CHECK(link.rxBuffer().size() < ReplyFramer::MaxPending);
    FUZZ_CHECK(!link.rxBuffer().contains(QLatin1Char('\r')));
    FUZZ_CHECK(!link.rxBuffer().contains(QLatin1Char('\n')));
    FUZZ_CHECK(form->ReceiveMemo->document()->isEmpty());
    FUZZ_CHECK(link.alarmCount() >= -9 && link.alarmCount() <= 99);
}

void checkWindow()
{
    const ClockLink &link = form->link();
    for (const QString &command : link.commands())
        FUZZ_CHECK(fuzz::isPanelCommand(command));
    FUZZ_CHECK(form->CommandMemo->toPlainText() == link.commands().join(QLatin1Char('\n')));
    for (TSpinEdit *spin : std::as_const(spinEdits))
        if (spin->minValue() < spin->maxValue())
            FUZZ_CHECK(spin->value() >= spin->minValue() && spin->value() <= spin->maxValue());
    for (int row = 0; row < AlarmRowCount; ++row)
        FUZZ_CHECK(form->alarmRow(row).controls() == alarmControls[size_t(row)]);
}

} // namespace

// Memory that fontconfig keeps for the life of the process (its caches, filled lazily when a
// widget first draws some text) is no leak of ours; the leak checker is told so.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUpEnvironment();
    fuzz::installMessageHandler();
    static int argc = 1;
    static char name[] = "fuzz_replies";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);

    // The window's settings file lies in an empty directory of its own, so no settings file of
    // the developer's is read.
    static QTemporaryDir workDir;
    FUZZ_CHECK(workDir.isValid());
    port = new fuzz::FuzzPort;
    form = new TForm1(workDir.filePath(QStringLiteral("ZorvexClock.ini")), port);
    form->show();
    QApplication::processEvents();

    spinEdits = form->findChildren<TSpinEdit *>();
    for (int row = 0; row < AlarmRowCount; ++row) {
        alarmControls[size_t(row)] = form->alarmRow(row).controls();
        for (QWidget *control : alarmControls[size_t(row)])
            FUZZ_CHECK(control);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Random random(data, size);
    ClockLink &link = form->link();

    // A start as after an open: the tick and the blink run only when the input says so.
    form->Timer1->stop();
    form->Timer2->stop();
    link.clearQueue();
    link.setAlarmCount(0);
    link.setReplyReceived(false);
    const bool initialRead = random.oneIn(2);
    link.setInitialRead(initialRead);
    const bool wantOpen = !random.oneIn(8);
    if (port->connected() != wantOpen)
        form->OpenButtonClick(form->OpenButton);
    FUZZ_CHECK(port->connected() == wantOpen);

    ReplyFramer framer; // frames the same bytes for the decoders on their own
    QStringList lines;
    auto receiveEvent = [&](int count) {
        port->rxEvent(count);
        checkLink();
        const QStringList framed = framer.feed(QString::fromLatin1(port->takeLastRead()));
        // The window decoded the same lines: the last version reply is what VersionEdit shows.
        for (qsizetype i = framed.size() - 1; i >= 0; --i) {
            if (framed[i].front() == QLatin1Char('V')) {
                FUZZ_CHECK(form->VersionEdit->text() == framed[i]);
                break;
            }
        }
        for (const QString &line : framed) {
            FUZZ_CHECK(!line.isEmpty() && line.size() < ReplyFramer::MaxPending);
            FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
            checkDecoders(line, link.initialRead());
            if (lines.size() < 64)
                lines.append(line);
        }
    };

    const auto *bytes = reinterpret_cast<const char *>(data);
    size_t pos = 0;
    while (pos < size) {
        const size_t n = random.oneIn(4) ? size - pos : qMin(size - pos, 1 + random.below(32));
        port->push(QByteArrayView(bytes + pos, qsizetype(n)));
        pos += n;
        const int waiting = int(port->waiting());
        switch (random.below(8)) {
        case 0: receiveEvent(0); break;                                   // nothing read
        case 1: receiveEvent(1 + int(random.below(size_t(waiting)))); break; // fewer
        case 2: receiveEvent(waiting + 7); break;                         // more than waiting
        default: receiveEvent(waiting); break;
        }
        if (random.oneIn(8))
            form->Timer1Timer();
        if (random.oneIn(16))
            form->Timer2Timer();
        if (random.oneIn(32))
            QApplication::processEvents();
    }

    // A final line feed takes out whatever line is still pending.
    port->push("\n");
    while (port->waiting() > 0)
        receiveEvent(int(port->waiting()));
    receiveEvent(0);
    FUZZ_CHECK(link.rxBuffer().isEmpty());
    FUZZ_CHECK(framer.pending().isEmpty() && !framer.discarding());

    // The reply queue's own path: a line appended to ReceiveMemo is decoded at once.
    if (!lines.isEmpty() && random.oneIn(4)) {
        form->ReceiveMemo->appendPlainText(lines.at(qsizetype(random.below(size_t(lines.size())))));
        checkLink();
    }
    if (random.oneIn(4))
        QApplication::processEvents();

    checkWindow();
    link.clearQueue();
    return 0;
}
