// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "infocommand.h"

#include "ctlformat.h"
#include "ctlsession.h"

#include <QJsonDocument>

namespace zorvex::ctl {

// Prints the clock's state once, as one JSON line or as labelled text, and then ends the session.
// Nothing is printed until the session reports the re-read complete; an earlier call just returns
// and leaves the session waiting. Both forms read the same ClockModel and change nothing in it, so
// a value added to one form usually belongs in the other as well.
void InfoCommand::progress()
{
    if (!session().rereadComplete())
        return;
    if (session().options().json)
        session().out() << QJsonDocument(json()).toJson(QJsonDocument::Compact) << '\n';
    else
        printForPeople();
    session().finish(ExitDone);
}

// The nested objects keep equal key names apart: mode and rotor both have "byte", pulse and rotor
// both have "sleep". QJsonObject keeps its keys sorted, so the order of these lines does not set
// the order of the output.
QJsonObject InfoCommand::json() const
{
    const ClockModel &s = session().model();
    QJsonObject o;
    o[QLatin1String("device")] = s.device();
    o[QLatin1String("version")] = s.version();
    o[QLatin1String("alarm_count")] = opt(s.ident().alarmCount);
    // The model holds this address as text, so it goes through number() with 16, while
    // printForPeople() shows the text as it stands.
    o[QLatin1String("rc5_address")] = number(s.ident().selfAddress, 16);
    // The text is trimmed only when there is one, since an empty optional must not be
    // dereferenced. QJsonValue() is null.
    o[QLatin1String("chip")] = s.ident().chipText ? QJsonValue(s.ident().chipText->trimmed())
                                                        : QJsonValue();
    // Date and time come from separate replies and have separate keys, so one can be null while
    // the other has a value.
    o[QLatin1String("date")] = s.date().date ? QJsonValue(s.date().date->toString(Qt::ISODate)) : QJsonValue();
    o[QLatin1String("weekday")] = number(s.date().weekday);
    // Two digits each on the 24-hour scale: five past six in the morning is 06:05:00.
    o[QLatin1String("time")] = s.time().time ? QJsonValue(s.time().time->toString(QStringLiteral("HH:mm:ss")))
                                           : QJsonValue();
    QJsonObject mode;
    mode[QLatin1String("byte")] = opt(s.mode().modeByte);
    mode[QLatin1String("ast")] = opt(s.mode().autoStandby);
    mode[QLatin1String("wur")] = opt(s.mode().wakeUpInRun);
    mode[QLatin1String("ncd")] = opt(s.mode().noCoilDriveInSleep);
    mode[QLatin1String("hour_sound")] = opt(s.mode().hourSound);
    mode[QLatin1String("sound_mode")] = opt(s.mode().soundMode);
    mode[QLatin1String("dcf77_sync")] = opt(s.mode().dcf77Sync);
    mode[QLatin1String("reinit")] = opt(s.mode().reInit);
    // The object is copied in here, so a key set on mode after this line would not reach the
    // output. The same holds for the other nested objects.
    o[QLatin1String("mode")] = mode;
    // The unit is part of the key, _s for seconds and _min for minutes, because the JSON value is
    // a bare number.
    o[QLatin1String("standby_time_s")] = opt(s.standbyTime().standbyTime);
    QJsonObject sound;
    sound[QLatin1String("from")] = opt(s.soundHours().fromHour);
    sound[QLatin1String("to")] = opt(s.soundHours().toHour);
    o[QLatin1String("sound_hours")] = sound;
    QJsonObject pulse;
    pulse[QLatin1String("run")] = opt(s.coilDrive().runPulse);
    pulse[QLatin1String("sleep")] = opt(s.coilDrive().sleepPulse);
    pulse[QLatin1String("current")] = opt(s.coilDrive().currentPulse);
    pulse[QLatin1String("current_period")] = opt(s.coilDrive().currentPeriod);
    o[QLatin1String("pulse")] = pulse;
    QJsonObject rotor;
    rotor[QLatin1String("byte")] = opt(s.rotorState().stateByte);
    rotor[QLatin1String("standby")] = opt(s.rotorState().standBy);
    rotor[QLatin1String("sleep")] = opt(s.rotorState().sleep);
    rotor[QLatin1String("coil")] = opt(s.rotorState().coilHighPower);
    rotor[QLatin1String("index")] = opt(s.rotorState().index);
    rotor[QLatin1String("deep_sleep")] = opt(s.rotorState().deepSleep);
    rotor[QLatin1String("invalid_time")] = opt(s.rotorState().timeInvalid);
    rotor[QLatin1String("remaining_s")] = opt(s.rotorState().remainingTime);
    rotor[QLatin1String("mode_text")] = opt(s.rotorState().rotorModeText);
    o[QLatin1String("rotor")] = rotor;
    QJsonObject relay;
    relay[QLatin1String("on")] = opt(s.relay().onLit);
    relay[QLatin1String("remaining_min")] = opt(s.relay().remainingMinutes);
    o[QLatin1String("relay")] = relay;
    o[QLatin1String("ir_on_time_min")] = opt(s.irOnTime().onTimeMinutes);
    // The same helper builds the rows of measure --json, so a change to its keys shows in both
    // commands.
    o[QLatin1String("measurements")] = measurementJson(s.measurement());
    QJsonObject off;
    off[QLatin1String("temperature")] = opt(s.offsets().temperatureOffset);
    off[QLatin1String("humidity")] = opt(s.offsets().humidityOffset);
    off[QLatin1String("pressure")] = opt(s.offsets().pressureOffset);
    o[QLatin1String("offsets")] = off;
    return o;
}

void InfoCommand::printForPeople()
{
    // For people: the panel's words and units, in the order of its tabs; "-" for what the
    // clock did not tell.
    const ClockModel &s = session().model();
    QTextStream &out = session().out();
    // Labels are padded to 16 characters so that the values line up. A longer label would not be
    // cut but would run straight into its value.
    auto line = [&out](const char *name, const QString &value) {
        out << QString::fromLatin1(name).leftJustified(16) << value << '\n';
    };
    // The unit is added only to a value: 30 with " s" gives "30 s", an unset one a plain "-". The
    // unit is read as UTF-8 because the degree sign takes two bytes.
    auto num = [](const std::optional<int> &v, const char *unit = "") {
        return v ? QString::number(*v) + QString::fromUtf8(unit) : QStringLiteral("-");
    };
    // Two digits with a leading zero: 10 becomes 0x0a and 255 becomes 0xff.
    auto hexByte = [](const std::optional<int> &v) {
        return v ? QStringLiteral("0x%1").arg(*v, 2, 16, QLatin1Char('0')) : QStringLiteral("-");
    };
    // The names of the flags set, or "none".
    auto flags = [](std::initializer_list<std::pair<const char *, std::optional<bool>>> list) {
        // A flag that is false and one the clock did not tell are both left out, so "none" means
        // that no flag was reported as set.
        QStringList set;
        for (const auto &[name, value] : list)
            if (value.value_or(false))
                set.append(QString::fromLatin1(name));
        return set.isEmpty() ? QStringLiteral("none") : set.join(QStringLiteral(", "));
    };
    const ModeReply &mode = s.mode();
    const RotorStateReply &rotor = s.rotorState();
    line("device", s.device());
    line("version", s.version());
    line("chip", s.ident().chipText ? s.ident().chipText->trimmed() : QStringLiteral("-"));
    line("alarms", num(s.ident().alarmCount));
    line("rc5 address", s.ident().selfAddress.value_or(QStringLiteral("-")));
    line("date and time", clockDateTimeText(s.date().date, s.time().time) + QStringLiteral(" (weekday %1)").arg(s.date().weekday.value_or(QStringLiteral("-"))));
    // The raw byte stands before the flag names. With no mode reply at all the line reads "-:
    // none".
    line("mode", hexByte(mode.modeByte) + QStringLiteral(": ")
                     + flags({{"AST", mode.autoStandby}, {"WUR", mode.wakeUpInRun},
                              {"NCD", mode.noCoilDriveInSleep}, {"hour sound", mode.hourSound},
                              {"sound mode", mode.soundMode},
                              {"DCF77 sync", mode.dcf77Sync}, {"re-init", mode.reInit}}));
    line("standby time", num(s.standbyTime().standbyTime, " s"));
    line("sound hours", QStringLiteral("from %1 to %2").arg(num(s.soundHours().fromHour),
                                                             num(s.soundHours().toHour)));
    line("pulse widths", QStringLiteral("run %1, sleep %2; current %3, period %4")
                             .arg(num(s.coilDrive().runPulse), num(s.coilDrive().sleepPulse),
                                  num(s.coilDrive().currentPulse), num(s.coilDrive().currentPeriod)));
    // The mode text brings its own "; " along, so the line does not end in a loose separator when
    // there is none.
    line("rotor", hexByte(rotor.stateByte) + QStringLiteral(": ")
                      + flags({{"standby", rotor.standBy}, {"sleep", rotor.sleep},
                               {"deep sleep", rotor.deepSleep}, {"coil", rotor.coilHighPower},
                               {"index", rotor.index}, {"time invalid", rotor.timeInvalid}})
                      + QStringLiteral("; remaining time %1").arg(num(rotor.remainingTime, " s"))
                      + (rotor.rotorModeText ? QStringLiteral("; ") + *rotor.rotorModeText : QString()));
    // The outer test asks whether the state was told, the inner one which it is. The parentheses
    // are needed because + binds tighter than ?:, and without them the remaining time would join
    // only the last choice.
    line("relay", (s.relay().onLit ? (*s.relay().onLit ? QStringLiteral("on") : QStringLiteral("off"))
                                     : QStringLiteral("-"))
                      + QStringLiteral(", remaining time %1").arg(num(s.relay().remainingMinutes, " min")));
    line("ir on-time", num(s.irOnTime().onTimeMinutes, " min"));
    const MeasurementReply &m = s.measurement();
    line("measurements", QStringLiteral("light %1, temperature %2, humidity %3, air pressure %4")
                             .arg(num(m.light), num(m.temperature, " \u00b0C"),
                                  num(m.humidity, " %"), num(m.airPressure, " hPa")));
    // No unit is passed for the offsets, so num() prints them as bare numbers.
    const OffsetReply &o = s.offsets();
    line("offsets", QStringLiteral("temperature %1, humidity %2, air pressure %3")
                        .arg(num(o.temperatureOffset), num(o.humidityOffset),
                             num(o.pressureOffset)));
}

} // namespace zorvex::ctl
