// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "infocommand.h"

#include "ctlformat.h"
#include "ctlsession.h"

#include <QJsonDocument>

namespace zorvex::ctl {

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

QJsonObject InfoCommand::json() const
{
    const ClockState &s = session().state();
    QJsonObject o;
    o[QLatin1String("device")] = s.device;
    o[QLatin1String("version")] = s.version;
    o[QLatin1String("alarm_count")] = opt(s.ident.AlarmCount);
    o[QLatin1String("rc5_address")] = number(s.ident.SelfAddressEdit, 16);
    o[QLatin1String("chip")] = s.ident.DeviceEditAppend ? QJsonValue(s.ident.DeviceEditAppend->trimmed())
                                                        : QJsonValue();
    o[QLatin1String("date")] = s.date.date ? QJsonValue(s.date.date->toString(Qt::ISODate)) : QJsonValue();
    o[QLatin1String("weekday")] = number(s.date.weekday);
    o[QLatin1String("time")] = s.time.time ? QJsonValue(s.time.time->toString(QStringLiteral("HH:mm:ss")))
                                           : QJsonValue();
    QJsonObject mode;
    mode[QLatin1String("byte")] = opt(s.mode.modeByte);
    mode[QLatin1String("ast")] = opt(s.mode.ASTCheckBox);
    mode[QLatin1String("wur")] = opt(s.mode.WURCheckBox);
    mode[QLatin1String("ncd")] = opt(s.mode.NCDCheckBox);
    mode[QLatin1String("hour_sound")] = opt(s.mode.HourSoundCheckBox);
    mode[QLatin1String("sound_mode")] = opt(s.mode.SoundModeCheckBox);
    mode[QLatin1String("dcf77_sync")] = opt(s.mode.DCF77SyncCheckBox);
    mode[QLatin1String("reinit")] = opt(s.mode.ReInitCheckBox);
    o[QLatin1String("mode")] = mode;
    o[QLatin1String("standby_time_s")] = opt(s.standby.ASTSpinEdit);
    QJsonObject sound;
    sound[QLatin1String("from")] = opt(s.soundHours.FromSpinEdit);
    sound[QLatin1String("to")] = opt(s.soundHours.ToSpinEdit);
    o[QLatin1String("sound_hours")] = sound;
    QJsonObject pulse;
    pulse[QLatin1String("run")] = opt(s.pwm.RunPulseSpinEdit);
    pulse[QLatin1String("sleep")] = opt(s.pwm.SleepPulseSpinEdit);
    pulse[QLatin1String("current")] = opt(s.pwm.CurrentPulseSpinEdit);
    pulse[QLatin1String("current_period")] = opt(s.pwm.CurrentPeriodSpinEdit);
    o[QLatin1String("pulse")] = pulse;
    QJsonObject rotor;
    rotor[QLatin1String("byte")] = opt(s.rotor.stateByte);
    rotor[QLatin1String("standby")] = opt(s.rotor.StandByCheckBox);
    rotor[QLatin1String("sleep")] = opt(s.rotor.SleepCheckBox);
    rotor[QLatin1String("coil")] = opt(s.rotor.CoilCheckBox);
    rotor[QLatin1String("index")] = opt(s.rotor.IndexCheckBox);
    rotor[QLatin1String("deep_sleep")] = opt(s.rotor.DeapSleepCheckBox);
    rotor[QLatin1String("invalid_time")] = opt(s.rotor.InvalidTimeCheckBox);
    rotor[QLatin1String("remaining_s")] = opt(s.rotor.remainingTime);
    rotor[QLatin1String("mode_text")] = opt(s.rotor.rotorModeText);
    o[QLatin1String("rotor")] = rotor;
    QJsonObject relay;
    relay[QLatin1String("on")] = opt(s.relay.RelaisLED);
    relay[QLatin1String("remaining_min")] = opt(s.relay.remainingMinutes);
    o[QLatin1String("relay")] = relay;
    o[QLatin1String("ir_on_time_min")] = opt(s.irOnTime.RelOnIrSpinEdit);
    o[QLatin1String("measurements")] = measurementJson(s.measurement);
    QJsonObject off;
    off[QLatin1String("temperature")] = opt(s.offsets.TempOffsetSpinEdit);
    off[QLatin1String("humidity")] = opt(s.offsets.HumidityOffsetSpinEdit);
    off[QLatin1String("pressure")] = opt(s.offsets.PressureOffsetSpinEdit);
    o[QLatin1String("offsets")] = off;
    return o;
}

void InfoCommand::printForPeople()
{
    // For people: the panel's words and units, in the order of its tabs; "-" for what the
    // clock did not tell.
    const ClockState &s = session().state();
    QTextStream &out = session().out();
    auto line = [&out](const char *name, const QString &value) {
        out << QString::fromLatin1(name).leftJustified(16) << value << '\n';
    };
    auto num = [](const std::optional<int> &v, const char *unit = "") {
        return v ? QString::number(*v) + QString::fromUtf8(unit) : QStringLiteral("-");
    };
    auto hexByte = [](const std::optional<int> &v) {
        return v ? QStringLiteral("0x%1").arg(*v, 2, 16, QLatin1Char('0')) : QStringLiteral("-");
    };
    // The names of the flags set, or "none".
    auto flags = [](std::initializer_list<std::pair<const char *, std::optional<bool>>> list) {
        QStringList set;
        for (const auto &[name, value] : list)
            if (value.value_or(false))
                set.append(QString::fromLatin1(name));
        return set.isEmpty() ? QStringLiteral("none") : set.join(QStringLiteral(", "));
    };
    const ModeReply &mode = s.mode;
    const RotorStateReply &rotor = s.rotor;
    line("device", s.device);
    line("version", s.version);
    line("chip", s.ident.DeviceEditAppend ? s.ident.DeviceEditAppend->trimmed() : QStringLiteral("-"));
    line("alarms", num(s.ident.AlarmCount));
    line("rc5 address", s.ident.SelfAddressEdit.value_or(QStringLiteral("-")));
    line("date and time", clockDateTimeText(s.date.date, s.time.time) + QStringLiteral(" (weekday %1)").arg(s.date.weekday.value_or(QStringLiteral("-"))));
    line("mode", hexByte(mode.modeByte) + QStringLiteral(": ")
                     + flags({{"AST", mode.ASTCheckBox}, {"WUR", mode.WURCheckBox},
                              {"NCD", mode.NCDCheckBox}, {"hour sound", mode.HourSoundCheckBox},
                              {"sound mode", mode.SoundModeCheckBox},
                              {"DCF77 sync", mode.DCF77SyncCheckBox}, {"re-init", mode.ReInitCheckBox}}));
    line("standby time", num(s.standby.ASTSpinEdit, " s"));
    line("sound hours", QStringLiteral("from %1 to %2").arg(num(s.soundHours.FromSpinEdit),
                                                             num(s.soundHours.ToSpinEdit)));
    line("pulse widths", QStringLiteral("run %1, sleep %2; current %3, period %4")
                             .arg(num(s.pwm.RunPulseSpinEdit), num(s.pwm.SleepPulseSpinEdit),
                                  num(s.pwm.CurrentPulseSpinEdit), num(s.pwm.CurrentPeriodSpinEdit)));
    line("rotor", hexByte(rotor.stateByte) + QStringLiteral(": ")
                      + flags({{"standby", rotor.StandByCheckBox}, {"sleep", rotor.SleepCheckBox},
                               {"deep sleep", rotor.DeapSleepCheckBox}, {"coil", rotor.CoilCheckBox},
                               {"index", rotor.IndexCheckBox}, {"time invalid", rotor.InvalidTimeCheckBox}})
                      + QStringLiteral("; remaining time %1").arg(num(rotor.remainingTime, " s"))
                      + (rotor.rotorModeText ? QStringLiteral("; ") + *rotor.rotorModeText : QString()));
    line("relay", (s.relay.RelaisLED ? (*s.relay.RelaisLED ? QStringLiteral("on") : QStringLiteral("off"))
                                     : QStringLiteral("-"))
                      + QStringLiteral(", remaining time %1").arg(num(s.relay.remainingMinutes, " min")));
    line("ir on-time", num(s.irOnTime.RelOnIrSpinEdit, " min"));
    const MeasurementReply &m = s.measurement;
    line("measurements", QStringLiteral("light %1, temperature %2, humidity %3, air pressure %4")
                             .arg(num(m.light), num(m.temperature, " \u00b0C"),
                                  num(m.humidity, " %"), num(m.airPressure, " hPa")));
    const OffsetReply &o = s.offsets;
    line("offsets", QStringLiteral("temperature %1, humidity %2, air pressure %3")
                        .arg(num(o.TempOffsetSpinEdit), num(o.HumidityOffsetSpinEdit),
                             num(o.PressureOffsetSpinEdit)));
}

} // namespace zorvex::ctl
