// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctlsession.h"

#include "link/telnet.h"

#include "history/historyquery.h"

#include "clock/computertime.h"
#include "clock/numbers.h"
#include "files/alarmfile.h"
#include "files/parametersfile.h"
#include "history/historyrecorder.h"
#include "history/historystore.h"
#include "link/clocklink.h"
#include "link/clockport.h"
#include "link/latin1.h"
#include "link/traffic.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace zorvex::ctl {

namespace {

// A reply letter stands for its group: the answer to a read and to a write of the same thing.
QChar groupOf(QChar letter)
{
    switch (letter.unicode()) {
    case u'B': return u'D';
    case u'C': case u'S': return u'T';
    case u'M': return u'N';
    case u'G': return u'H';
    case u'I': return u'J';
    case u'Q': return u'R';
    case u'X': return u'Y';
    case u'K': return u'L';
    case u'U': return u'Z';
    default: return letter;
    }
}

// A wall-clock reading as milliseconds, counted as if it were UTC: the clock knows no zone.
qint64 wallMs(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

// The clock's date and time come in replies of their own, a tick apart: when the clock passed
// midnight between the two, the pair stands a day off (the old date with the new day's time,
// or the reverse). Within a minute of midnight, the pair is taken a day nearer to the moment
// expected.
qint64 readBackMs(QDate date, QTime time, qint64 expectedMs)
{
    const qint64 ms = wallMs(date, time);
    const int second = time.msecsSinceStartOfDay() / 1000;
    if (ms - expectedMs < -kMsPerLocalDay / 2 && second < 60)
        return ms + kMsPerLocalDay;
    if (ms - expectedMs > kMsPerLocalDay / 2 && second >= 86400 - 60)
        return ms - kMsPerLocalDay;
    return ms;
}

QString wallText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QJsonValue opt(const std::optional<int> &v) { return v ? QJsonValue(*v) : QJsonValue(); }
QJsonValue opt(const std::optional<bool> &v) { return v ? QJsonValue(*v) : QJsonValue(); }
QJsonValue opt(const std::optional<QString> &v) { return v ? QJsonValue(*v) : QJsonValue(); }
// A number the clock sends as digits (the weekday, in hexadecimal the RC5 address), as a number.
QJsonValue number(const std::optional<QString> &v, int base = 10)
{
    bool ok = false;
    const int n = v ? v->toInt(&ok, base) : 0;
    return ok ? QJsonValue(n) : QJsonValue();
}

// The four measurements under the names the manual page gives (info and measure).
QJsonObject measurementJson(const MeasurementReply &m)
{
    QJsonObject o;
    o[QLatin1String("light")] = opt(m.light);
    o[QLatin1String("temperature")] = opt(m.temperature);
    o[QLatin1String("humidity")] = opt(m.humidity);
    o[QLatin1String("pressure")] = opt(m.airPressure);
    return o;
}
QString text(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("-");
    if (v.isBool())
        return v.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    if (v.isDouble())
        return QString::number(v.toInteger());
    return v.toString();
}

} // namespace

ParametersFields parametersFields(const ClockState &s)
{
    ParametersFields f;
    f.mode.autoStandby = s.mode.autoStandby.value_or(false);
    f.mode.wakeUpInRun = s.mode.wakeUpInRun.value_or(false);
    f.mode.noCoilDriveInSleep = s.mode.noCoilDriveInSleep.value_or(false);
    f.mode.hourSound = s.mode.hourSound.value_or(false);
    f.mode.soundMode = s.mode.soundMode.value_or(false);
    f.mode.dcf77Sync = s.mode.dcf77Sync.value_or(false);
    f.mode.reInit = s.mode.reInit.value_or(false);
    f.standbyTime = s.standby.standbyTime.value_or(0);
    f.fromHour = s.soundHours.fromHour.value_or(0);
    f.toHour = s.soundHours.toHour.value_or(0);
    f.runPulse = s.pwm.runPulse.value_or(0);
    f.sleepPulse = s.pwm.sleepPulse.value_or(0);
    return f;
}

QString fileProblem(const QString &path, bool forRead)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("%1: Is a directory").arg(path);
    if (forRead) {
        if (!info.exists())
            return QStringLiteral("%1: No such file or directory").arg(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("%1: %2").arg(path, file.errorString());
        return QString();
    }
    const QFileInfo dir(info.absolutePath());
    if (!dir.exists())
        return QStringLiteral("%1: No such file or directory").arg(path);
    if (!dir.isDir())
        return QStringLiteral("%1: Not a directory").arg(path);
    return QString();
}

Session::Session(ClockPort *port, const Options &options, QTextStream &out, QTextStream &err,
                 QObject *parent)
    : QObject(parent)
    , m_port(port)
    , m_link(new ClockLink(port, this))
    , m_options(options)
    , m_out(out)
    , m_err(err)
{
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(200);
    connect(&m_tick, &QTimer::timeout, this, &Session::afterTick);
    m_silence.setSingleShot(true);
    m_silence.setInterval(options.timeoutSeconds * 1000);
    connect(&m_silence, &QTimer::timeout, this, &Session::silence);
    // send: once the replies to the last command have stopped for two ticks, it is done.
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(400);
    connect(&m_quiet, &QTimer::timeout, this, [this] { finish(ExitDone); });
    connect(m_link, &ClockLink::answeringChanged, this, [this](bool answering) {
        if (answering)
            m_answeringNow = true;
    });
    // The port's own words, after its name as a file's reason follows the file's.
    connect(m_link, &ClockLink::writeFailed, this, [this](const QString &text) {
        finish(ExitNoAnswer, portName() + QStringLiteral(": ") + text);
    });
    connect(m_port, &ClockPort::rxChar, this, [this] { m_received = true; });
    connect(m_port, &ClockPort::failed, this, [this](const QString &text) {
        QString message = portName() + QStringLiteral(": ") + text;
        if (!m_port->errorDetail().isEmpty())
            message += QLatin1Char('\n') + m_port->errorDetail();
        // A port served over the network that never came up could not be opened, as a device
        // that is not there (its connection is made after the open has returned).
        const bool neverUp = !m_received && isNetworkPortName(portName());
        finish(neverUp ? ExitPort : ExitNoAnswer, message);
    });
    if (options.record) {
        m_recorder = new HistoryRecorder(
            options.database.isEmpty() ? defaultHistoryPath() : options.database, this);
        connect(m_port, &ClockPort::afterOpen, m_recorder, &HistoryRecorder::portOpened);
        connect(m_port, &ClockPort::afterClose, m_recorder, &HistoryRecorder::portClosed);
        connect(m_recorder, &HistoryRecorder::message, this, [this](const QString &text) {
            // A write failing in the last flush: finish() names the rows it leaves, and
            // recording does not go on.
            if (m_done && m_recorder->isFailing())
                return;
            m_err << "zorvex-clock-ctl: " << text << '\n';
            m_err.flush();
        });
        // A logger that records nothing is no logger: a database that cannot be opened for
        // writing ends the command (the message above named it and said why).
        connect(m_recorder, &HistoryRecorder::opened, this, [this](bool writable) {
            if (!writable)
                finish(ExitFile);
        });
    }
    // The program shows no traffic window: monitor prints each entry as it comes, and no
    // command keeps a ring of them (a logger would carry a megabyte of it for nothing).
    m_link->traffic().setCapacity(0);
    if (options.command == QLatin1String("monitor"))
        m_link->traffic().setObserver([this](const TrafficEntry &entry) { printTraffic(entry); });
    setComputerTime(std::make_shared<ClockComputerTime>());
    m_link->setLineTime([this](int characters) { return lineTimeMs(m_portSettings, characters); });
    registerDecoders();
}

void Session::setComputerTime(std::shared_ptr<ComputerTime> computerTime)
{
    m_computerTime = std::move(computerTime);
    m_link->setComputerTime(m_computerTime);
}

Session::~Session()
{
    if (m_port->connected())
        m_port->close();
}

void Session::setTickInterval(int ms)
{
    m_baseTickMs = ms;
    m_tick.setInterval(ms);
    m_quiet.setInterval(2 * ms);
}

void Session::registerDecoders()
{
    ReplyDispatcher &d = m_link->dispatcher();
    // Every letter, so that send sees each reply line; the clock's own ones are decoded.
    for (int c = 0x40; c < 0x60; ++c) {
        const QChar letter(c);
        d.registerDecoder(letter, [this, letter](const QString &line) {
            lineDecoded(letter, line);
        });
    }
}

void Session::lineDecoded(QChar letter, const QString &line)
{
    ClockState &s = m_state;
    // send: a command's replies are every line that comes before the next command is written,
    // one the decoders refuse included (a broken line is what a diagnosis looks for).
    if (m_options.command == QLatin1String("send") && !m_sent.isEmpty()) {
        m_sent.last().second.append(line);
        if (m_holdTick)
            m_quiet.start();
    }
    // The timeout counts from the last line that brought the command on: a reply of a group
    // not seen yet, and for the commands that wait for the alarm rows, a row or the end of a
    // read. The poll's replies (and the re-read a silent command sets off again and again) go
    // on whatever the clock leaves unanswered, so they alone would keep a one-shot command
    // waiting for ever. Streaming commands count every line.
    const QString &command = m_options.command;
    const bool streaming = m_options.follow || command == QLatin1String("monitor")
                           || command == QLatin1String("send");
    const bool waitsForRows = command.startsWith(QLatin1String("alarms")) || m_options.record;
    if (streaming || !m_seen.contains(groupOf(letter))
        || (waitsForRows && (letter == u'K' || letter == u'L' || letter == u'U' || letter == u'Z')))
        m_silence.start();
    bool refused = false; // a line the decoder refuses: an answer that brought nothing
    switch (letter.unicode()) {
    case u'P': s.device = DecodeDeviceReply(line); break;
    case u'V': s.version = DecodeVersionReply(line); break;
    case u'O': {
        IdentReply ident = DecodeIdentReply(line);
        if (!ident.alarmCount) {
            refused = true;
            break;
        }
        s.ident = ident;
        // The read of all alarms, as the panel starts it on every identification.
        m_link->queueCommands(ident.commands);
        break;
    }
    case u'U': case u'Z': ++s.endOfReads; break;
    case u'B': case u'D': {
        const DateReply r = DecodeDateReply(line);
        if (!r.date) {
            refused = true;
            break;
        }
        s.date = r;
        break;
    }
    case u'C': case u'S': case u'T': {
        const TimeReply r = DecodeTimeReply(line);
        if (!r.time) {
            refused = true;
            break;
        }
        s.time = r;
        m_timeDecodedAtMs = m_computerTime->utcNowMs();
        break;
    }
    case u'G': case u'H': s.mode = DecodeModeReply(line); break;
    case u'I': case u'J': s.standby = DecodeStandbyTimeReply(line); break;
    case u'Q': case u'R': s.soundHours = DecodeSoundHoursReply(line); break;
    case u'M': case u'N': s.pwm = DecodePwmReply(line, m_link->initialRead()); break;
    case u'W': s.rotor = DecodeRotorStateReply(line); break;
    case u'X': case u'Y': s.relay = DecodeRelayReply(line); break;
    case u'@': s.irOnTime = DecodeIrOnTimeReply(line); break;
    case u'\\': {
        s.measurement = DecodeMeasurementReply(line);
        if (m_stage == 0 && m_options.command == QLatin1String("measure") && s.measurement.light)
            printMeasurement();
        break;
    }
    case u'_': s.offsets = DecodeOffsetReply(line); break;
    case u'K': case u'L': {
        const AlarmReply r = DecodeAlarmReply(line);
        if (!r.inTable()) {
            refused = true;
            break;
        }
        s.alarms[*r.row] = r.appliedTo(s.alarms[*r.row]);
        if (letter == u'L')
            s.alarmRead[*r.row] = true;
        break;
    }
    default: break;
    }
    const QChar group = groupOf(letter);
    m_seen.insert(group);
    if (letter == u'L' && s.endOfReads == 0)
        ++m_alarmRepliesRead; // a row past the table's 40 too
    showReading();
    if (refused) {
        m_refused.insert(group, line);
        progress();
        return;
    }
    m_refused.remove(group);
    m_read.insert(group);
    if (letter == u'Z' || letter == u'U')
        m_link->setInitialRead(false);
    feedRecorder(letter);
    if (m_options.command == QLatin1String("params load") && m_stage == 1)
        m_stage = 2; // the answer to the file's last line
    progress();
}

// The same calls the panel's history hook makes from the window's decoded signals: the device
// field as the window shows it (the 'O' reply's chip appended), so that both programs store
// one clock under one row.
void Session::feedRecorder(QChar letter)
{
    if (!m_recorder)
        return;
    const ClockState &s = m_state;
    switch (letter.unicode()) {
    case u'P': m_recorder->deviceDecoded(s.device); break;
    case u'V': m_recorder->versionDecoded(s.version); break;
    case u'O': m_recorder->selfAddressDecoded(s.ident.selfAddress.value_or(QString())); break;
    case u'U': case u'Z': m_recorder->readEnded(s.device + s.ident.chipText.value_or(QString())); break;
    case u'\\': {
        const MeasurementReply &m = s.measurement;
        m_recorder->measurementDecoded(m.light, m.temperature, m.humidity, m.airPressure);
        break;
    }
    case u'_': {
        const OffsetReply &o = s.offsets;
        m_recorder->offsetsDecoded(o.temperatureOffset, o.humidityOffset,
                                   o.pressureOffset);
        break;
    }
    default: break;
    }
}

void Session::start()
{
    const QString &command = m_options.command;
    auto later = [this](int status, const QString &message) {
        QMetaObject::invokeMethod(this, [this, status, message] { finish(status, message); },
                                  Qt::QueuedConnection);
    };
    QStringList own;
    const QString file = m_options.args.value(0);
    if (command == QLatin1String("alarms load") || command == QLatin1String("params load")
        || command == QLatin1String("alarms save") || command == QLatin1String("params save")) {
        const QString problem = fileProblem(file, command.endsWith(QLatin1String("load")));
        if (!problem.isEmpty())
            return later(ExitFile, problem);
    }
    if (command == QLatin1String("params load")) {
        const ParametersLoad load = loadParametersFile(file);
        if (load.readError)
            return later(ExitFile, QStringLiteral("%1: File read error").arg(file));
        if (load.lines.isEmpty())
            return later(ExitFile, QStringLiteral("%1: no parameters in the file").arg(file));
        own = load.lines;
        m_loadedLines = load.lines;
    } else if (command == QLatin1String("send")) {
        for (const QString &a : std::as_const(m_options.args))
            own.append(*unescapeCommand(a));
    } else if (command == QLatin1String("time set")) {
        const QDate date = m_options.setTime.date();
        own = {BuildDateCommand(date, weekdayDigit(date)),
               BuildTimeCommand(m_options.setTime.time())};
    }

    if (!m_port->open()) {
        QString message = portName() + QStringLiteral(": ") + m_port->errorText();
        if (!m_port->errorDetail().isEmpty())
            message += QLatin1Char('\n') + m_port->errorDetail();
        return later(ExitPort, message);
    }
    // As buttons pressed right after the open: the commands go out first, one a tick.
    m_ownTotal = int(own.size());
    m_link->queueCommands(own);
    if (command == QLatin1String("time sync")) {
        // As Send Date and Send Time with "Refresh time" ticked: each built for the moment it
        // reaches the clock, the tick that writes the time moved to just before a second.
        m_link->queueComputerDate();
        m_link->queueComputerTime();
        m_ownTotal = int(m_link->commands().size());
    }
    m_silence.start();
    m_tick.start();
}

void Session::afterTick()
{
    if (m_done)
        return;
    if (m_holdTick)
        return;
    const qsizetype before = m_link->commands().size();
    m_answeringNow = false;
    m_link->tick();
    if (m_done)
        return;
    // A command carrying the computer's time moves its tick; the pace goes on from there.
    const int next = m_link->tickInterval() == ClockLink::kTickMs ? m_baseTickMs
                                                                  : m_link->tickInterval();
    if (m_tick.interval() != next)
        m_tick.start(next);
    // Waiting for a moved tick (up to a second for time sync's "s") is the program's own wait,
    // not the clock's silence: the timeout counts again from the command written then.
    const bool moved = m_link->tickInterval() != ClockLink::kTickMs;
    if (moved && m_silence.isActive()) {
        m_silence.stop();
        m_silenceHeld = true;
    } else if (!moved && m_silenceHeld) {
        m_silence.start();
        m_silenceHeld = false;
    }
    const qsizetype added = m_answeringNow ? ClockLink::rereadList().size() : 0;
    const bool took = before + added - m_link->commands().size() == 1;
    if (took && m_ownWritten < m_ownTotal) {
        ++m_ownWritten;
        if (m_options.command == QLatin1String("send")) {
            m_sent.append({m_link->lastCommand(), {}});
            // After the last one the poll waits: its replies are the last lines that come.
            if (m_ownWritten == m_ownTotal)
                m_holdTick = true;
        }
        if (m_ownWritten == m_ownTotal && m_options.command == QLatin1String("params load"))
            m_stage = 1; // the next reply answers the last line of the file
    }
    progress();
}

void Session::forget(std::initializer_list<QChar> groups)
{
    for (const QChar group : groups) {
        m_seen.remove(group);
        m_read.remove(group);
        m_refused.remove(group);
    }
}

QString Session::portName() const
{
    return m_options.port.value_or(QStringLiteral("the port"));
}

bool Session::rereadComplete() const
{
    // Every reply letter is its command's first character minus 0x20.
    for (const QString &command : ClockLink::rereadList())
        if (!m_seen.contains(groupOf(QChar(command.front().unicode() - 0x20))))
            return false;
    return true;
}

void Session::progress()
{
    if (m_done)
        return;
    const QString &command = m_options.command;
    const ClockState &s = m_state;
    if (command == QLatin1String("info")) {
        if (rereadComplete()) {
            printInfo();
            finish(ExitDone);
        }
    } else if (command == QLatin1String("time get")) {
        if (m_read.contains(u'D') && m_read.contains(u'T')) {
            if (m_options.json) {
                QJsonObject o;
                o[QLatin1String("date")] = s.date.date->toString(Qt::ISODate);
                o[QLatin1String("weekday")] = number(s.date.weekday);
                o[QLatin1String("time")] = s.time.time->toString(QStringLiteral("HH:mm:ss"));
                m_out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
            } else {
                m_out << clockDateTimeText() << '\n';
            }
            finish(ExitDone);
        }
    } else if (command == QLatin1String("time set")) {
        if (m_stage == 0 && m_ownWritten == m_ownTotal && m_read.contains(u'T')) {
            // The answer to "s": the date and time read after it are the check.
            m_stage = 1;
            m_sinceSet.start();
            forget({u'D', u'T'});
        } else if (m_stage == 1 && m_read.contains(u'D') && m_read.contains(u'T')) {
            const qint64 expectedMs = wallMs(m_options.setTime.date(), m_options.setTime.time())
                                      + m_sinceSet.elapsed();
            const qint64 clockMs = readBackMs(*s.date.date, *s.time.time, expectedMs);
            const qint64 off = clockMs - expectedMs;
            // More than 2 s away from what was set (and the time since) fails the check.
            const bool ok = off >= -2000 && off <= 2000;
            const QString reading = wallText(clockMs);
            if (m_options.json) {
                QJsonObject o;
                o[QLatin1String("set")] = m_options.setTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                o[QLatin1String("date")] = reading.left(10);
                o[QLatin1String("time")] = reading.mid(11);
                o[QLatin1String("ok")] = ok;
                m_out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
            } else {
                m_out << reading << '\n';
            }
            if (ok)
                finish(ExitDone);
            else
                finish(ExitNoAnswer, QStringLiteral("the clock on %1 reads %2 after it was set to %3")
                                         .arg(portName(), reading,
                                              m_options.setTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        }
    } else if (command == QLatin1String("time sync")) {
        if (m_stage == 0 && m_ownWritten == m_ownTotal && m_read.contains(u'T')) {
            // The answer to "s": the date and time read after it are the check.
            m_stage = 1;
            forget({u'D', u'T'});
        } else if (m_stage == 1 && m_read.contains(u'D') && m_read.contains(u'T')) {
            // The clock tells whole seconds: when its time line was decoded, the clock stood
            // between that second and the next, so the clock's time minus the computer's lies
            // in [offset, offset + 1000 ms) (later by the reply's own way down the line).
            const qint64 computerMs = m_timeDecodedAtMs + m_computerTime->localOffsetMs(m_timeDecodedAtMs);
            const qint64 clockMs = readBackMs(*s.date.date, *s.time.time, computerMs);
            const qint64 offset = clockMs - computerMs;
            const bool ok = offset > -2000 && offset < 1000;
            const QString reading = wallText(clockMs);
            if (m_options.json) {
                QJsonObject o;
                o[QLatin1String("date")] = reading.left(10);
                o[QLatin1String("time")] = reading.mid(11);
                o[QLatin1String("offset_min_ms")] = offset;
                o[QLatin1String("offset_max_ms")] = offset + 1000;
                o[QLatin1String("ok")] = ok;
                m_out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
            } else {
                m_out << reading << '\n'
                      << QStringLiteral("clock minus computer: between %1 ms and %2 ms\n")
                             .arg(offset).arg(offset + 1000);
                // The verdict in words: the larger end of the same bound.
                if (ok)
                    m_out << QStringLiteral("set; the clock is within %1 ms of the computer\n")
                                 .arg(std::max(std::abs(offset), std::abs(offset + 1000)));
            }
            if (ok)
                finish(ExitDone);
            else
                finish(ExitNoAnswer, QStringLiteral("the clock on %1 reads %2 after it was set to the computer's time")
                                         .arg(portName(), reading));
        }
    } else if (command == QLatin1String("alarms save")) {
        if (s.endOfReads >= 1 && s.ident.alarmCount) {
            const QString file = m_options.args.value(0);
            const int count = *s.ident.alarmCount;
            if (!saveAlarmFile(file, s.alarms, count))
                return finish(ExitFile, QStringLiteral("%1: File save error").arg(file));
            const int rows = alarmFileRowCount(count);
            if (m_options.json) {
                QJsonObject o;
                o[QLatin1String("file")] = file;
                o[QLatin1String("alarm_count")] = count;
                o[QLatin1String("rows")] = rows;
                m_out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
            } else {
                m_out << QStringLiteral("%1 alarm rows saved to %2\n").arg(rows).arg(file);
            }
            finish(ExitDone);
        }
    } else if (command == QLatin1String("alarms load")) {
        const QString file = m_options.args.value(0);
        if (m_stage == 0 && s.endOfReads >= 1 && s.ident.alarmCount) {
            const AlarmFileLoad load = loadAlarmFile(file, *s.ident.alarmCount);
            if (load.readError)
                return finish(ExitFile, QStringLiteral("%1: File read error").arg(file));
            m_loadedLines = load.accepted;
            m_stage = 1;
            m_link->queueCommands(load.commands());
        } else if (m_stage == 1 && s.endOfReads >= 2) {
            // Every row read back, as "Reread alarms" does.
            m_stage = 2;
            m_state.alarmRead.fill(false);
            m_link->queueCommands(alarmReadCommands(*s.ident.alarmCount));
        } else if (m_stage == 2 && s.endOfReads >= 3) {
            QStringList differ;
            QJsonArray rows;
            for (const QString &line : std::as_const(m_loadedLines)) {
                const AlarmReply sent = DecodeAlarmReply(line);
                if (!sent.inTable())
                    continue; // a row past the table's 40, which the panel leaves out too
                const int row = *sent.row;
                if (!s.alarmRead[row] || sent.appliedTo({}) != s.alarms[row]) {
                    const QString name = QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
                    if (!differ.contains(name)) {
                        differ.append(name);
                        rows.append(row);
                    }
                }
            }
            if (m_options.json) {
                QJsonObject o;
                o[QLatin1String("file")] = file;
                o[QLatin1String("rows")] = int(m_loadedLines.size());
                o[QLatin1String("differ")] = rows;
                m_out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
            } else if (differ.isEmpty()) {
                m_out << QStringLiteral("%1 alarm rows loaded from %2 and read back\n")
                             .arg(m_loadedLines.size()).arg(file);
            }
            if (differ.isEmpty())
                finish(ExitDone);
            else
                finish(ExitNoAnswer, QStringLiteral("alarm rows on %1 that differ after the load: %2")
                                         .arg(portName(), differ.join(QStringLiteral(", "))));
        }
    } else if (command == QLatin1String("params save")) {
        if (rereadComplete()) {
            const QString file = m_options.args.value(0);
            const ParametersFields fields = parametersFields(s);
            if (!saveParametersFile(file, fields))
                return finish(ExitFile, QStringLiteral("%1: File save error").arg(file));
            if (m_options.json) {
                QJsonObject o;
                o[QLatin1String("file")] = file;
                o[QLatin1String("lines")] = QJsonArray::fromStringList(parametersFileLines(fields));
                m_out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
            } else {
                m_out << QStringLiteral("parameters saved to %1\n").arg(file);
            }
            finish(ExitDone);
        }
    } else if (command == QLatin1String("params load")) {
        // Stage 2: the file's last line was written and a reply came after it.
        if (m_stage == 2) {
            const QString file = m_options.args.value(0);
            if (m_options.json) {
                QJsonObject o;
                o[QLatin1String("file")] = file;
                o[QLatin1String("lines")] = QJsonArray::fromStringList(m_loadedLines);
                m_out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
            } else {
                m_out << QStringLiteral("%1 parameter lines sent from %2\n").arg(m_ownTotal).arg(file);
            }
            finish(ExitDone);
        }
    } else if (command == QLatin1String("measure")) {
        // --record stores nothing before the first read has identified the clock.
        if (m_stage == 1 && !m_options.follow && (!m_recorder || m_state.endOfReads > 0))
            finish(ExitDone);
    }
}

void Session::printMeasurement()
{
    clearReading();
    const MeasurementReply &m = m_state.measurement;
    const QString now = localIso(QDateTime::currentMSecsSinceEpoch(), Qt::ISODate);
    if (m_options.json) {
        QJsonObject o = measurementJson(m);
        o[QLatin1String("time")] = now;
        m_out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
    } else if (m_options.csv) {
        // The one CSV dialect of every export (the history window's, history export): a CSV
        // reader can put their rows together. The time is the computer's with its offset.
        if (!m_csvHeader)
            m_out << history::kCsvHeader;
        m_csvHeader = true;
        const SensorSample sample{0, m.light, m.temperature, m.humidity, m.airPressure};
        m_out << history::csvLine(localIso(QDateTime::currentMSecsSinceEpoch(), Qt::ISODateWithMs),
                                  sample);
    } else {
        m_out << now << "  light " << text(opt(m.light)) << "  temperature "
              << text(opt(m.temperature)) << "  humidity " << text(opt(m.humidity))
              << "  air pressure " << text(opt(m.airPressure)) << '\n';
    }
    m_out.flush();
    if (outputClosed())
        return;
    if (!m_options.follow)
        m_stage = 1;
}

// monitor: one line as the traffic monitor's file holds it, or one JSON document.
void Session::printTraffic(const TrafficEntry &entry)
{
    if (m_done)
        return;
    if (m_options.json) {
        QJsonObject o;
        o[QLatin1String("time")] = localIso(entry.utcMs, Qt::ISODateWithMs);
        o[QLatin1String("utc_ms")] = entry.utcMs;
        o[QLatin1String("direction")] = entry.sent ? QStringLiteral("TX") : QStringLiteral("RX");
        o[QLatin1String("text")] = escapeTraffic(entry.bytes);
        o[QLatin1String("routine")] = entry.routine;
        m_out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
    } else {
        m_out << trafficLine(entry) << '\n';
    }
    m_out.flush();
    outputClosed();
}

QString Session::clockDateTimeText() const
{
    const ClockState &s = m_state;
    if (!s.date.date || !s.time.time)
        return QStringLiteral("-");
    return s.date.date->toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
        + s.time.time->toString(QStringLiteral("HH:mm:ss"));
}

QJsonObject Session::infoJson() const
{
    const ClockState &s = m_state;
    QJsonObject o;
    o[QLatin1String("device")] = s.device;
    o[QLatin1String("version")] = s.version;
    o[QLatin1String("alarm_count")] = opt(s.ident.alarmCount);
    o[QLatin1String("rc5_address")] = number(s.ident.selfAddress, 16);
    o[QLatin1String("chip")] = s.ident.chipText ? QJsonValue(s.ident.chipText->trimmed())
                                                        : QJsonValue();
    o[QLatin1String("date")] = s.date.date ? QJsonValue(s.date.date->toString(Qt::ISODate)) : QJsonValue();
    o[QLatin1String("weekday")] = number(s.date.weekday);
    o[QLatin1String("time")] = s.time.time ? QJsonValue(s.time.time->toString(QStringLiteral("HH:mm:ss")))
                                           : QJsonValue();
    QJsonObject mode;
    mode[QLatin1String("byte")] = opt(s.mode.modeByte);
    mode[QLatin1String("ast")] = opt(s.mode.autoStandby);
    mode[QLatin1String("wur")] = opt(s.mode.wakeUpInRun);
    mode[QLatin1String("ncd")] = opt(s.mode.noCoilDriveInSleep);
    mode[QLatin1String("hour_sound")] = opt(s.mode.hourSound);
    mode[QLatin1String("sound_mode")] = opt(s.mode.soundMode);
    mode[QLatin1String("dcf77_sync")] = opt(s.mode.dcf77Sync);
    mode[QLatin1String("reinit")] = opt(s.mode.reInit);
    o[QLatin1String("mode")] = mode;
    o[QLatin1String("standby_time_s")] = opt(s.standby.standbyTime);
    QJsonObject sound;
    sound[QLatin1String("from")] = opt(s.soundHours.fromHour);
    sound[QLatin1String("to")] = opt(s.soundHours.toHour);
    o[QLatin1String("sound_hours")] = sound;
    QJsonObject pulse;
    pulse[QLatin1String("run")] = opt(s.pwm.runPulse);
    pulse[QLatin1String("sleep")] = opt(s.pwm.sleepPulse);
    pulse[QLatin1String("current")] = opt(s.pwm.currentPulse);
    pulse[QLatin1String("current_period")] = opt(s.pwm.currentPeriod);
    o[QLatin1String("pulse")] = pulse;
    QJsonObject rotor;
    rotor[QLatin1String("byte")] = opt(s.rotor.stateByte);
    rotor[QLatin1String("standby")] = opt(s.rotor.standBy);
    rotor[QLatin1String("sleep")] = opt(s.rotor.sleep);
    rotor[QLatin1String("coil")] = opt(s.rotor.coilHighPower);
    rotor[QLatin1String("index")] = opt(s.rotor.index);
    rotor[QLatin1String("deep_sleep")] = opt(s.rotor.deepSleep);
    rotor[QLatin1String("invalid_time")] = opt(s.rotor.timeInvalid);
    rotor[QLatin1String("remaining_s")] = opt(s.rotor.remainingTime);
    rotor[QLatin1String("mode_text")] = opt(s.rotor.rotorModeText);
    o[QLatin1String("rotor")] = rotor;
    QJsonObject relay;
    relay[QLatin1String("on")] = opt(s.relay.onLit);
    relay[QLatin1String("remaining_min")] = opt(s.relay.remainingMinutes);
    o[QLatin1String("relay")] = relay;
    o[QLatin1String("ir_on_time_min")] = opt(s.irOnTime.onTimeMinutes);
    o[QLatin1String("measurements")] = measurementJson(s.measurement);
    QJsonObject off;
    off[QLatin1String("temperature")] = opt(s.offsets.temperatureOffset);
    off[QLatin1String("humidity")] = opt(s.offsets.humidityOffset);
    off[QLatin1String("pressure")] = opt(s.offsets.pressureOffset);
    o[QLatin1String("offsets")] = off;
    return o;
}

void Session::printInfo()
{
    if (m_options.json) {
        m_out << QJsonDocument(infoJson()).toJson(QJsonDocument::Compact) << '\n';
        return;
    }
    // For people: the panel's words and units, in the order of its tabs; "-" for what the
    // clock did not tell.
    const ClockState &s = m_state;
    auto line = [this](const char *name, const QString &value) {
        m_out << QString::fromLatin1(name).leftJustified(16) << value << '\n';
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
    line("chip", s.ident.chipText ? s.ident.chipText->trimmed() : QStringLiteral("-"));
    line("alarms", num(s.ident.alarmCount));
    line("rc5 address", s.ident.selfAddress.value_or(QStringLiteral("-")));
    line("date and time", clockDateTimeText() + QStringLiteral(" (weekday %1)").arg(s.date.weekday.value_or(QStringLiteral("-"))));
    line("mode", hexByte(mode.modeByte) + QStringLiteral(": ")
                     + flags({{"AST", mode.autoStandby}, {"WUR", mode.wakeUpInRun},
                              {"NCD", mode.noCoilDriveInSleep}, {"hour sound", mode.hourSound},
                              {"sound mode", mode.soundMode},
                              {"DCF77 sync", mode.dcf77Sync}, {"re-init", mode.reInit}}));
    line("standby time", num(s.standby.standbyTime, " s"));
    line("sound hours", QStringLiteral("from %1 to %2").arg(num(s.soundHours.fromHour),
                                                             num(s.soundHours.toHour)));
    line("pulse widths", QStringLiteral("run %1, sleep %2; current %3, period %4")
                             .arg(num(s.pwm.runPulse), num(s.pwm.sleepPulse),
                                  num(s.pwm.currentPulse), num(s.pwm.currentPeriod)));
    line("rotor", hexByte(rotor.stateByte) + QStringLiteral(": ")
                      + flags({{"standby", rotor.standBy}, {"sleep", rotor.sleep},
                               {"deep sleep", rotor.deepSleep}, {"coil", rotor.coilHighPower},
                               {"index", rotor.index}, {"time invalid", rotor.timeInvalid}})
                      + QStringLiteral("; remaining time %1").arg(num(rotor.remainingTime, " s"))
                      + (rotor.rotorModeText ? QStringLiteral("; ") + *rotor.rotorModeText : QString()));
    line("relay", (s.relay.onLit ? (*s.relay.onLit ? QStringLiteral("on") : QStringLiteral("off"))
                                     : QStringLiteral("-"))
                      + QStringLiteral(", remaining time %1").arg(num(s.relay.remainingMinutes, " min")));
    line("ir on-time", num(s.irOnTime.onTimeMinutes, " min"));
    const MeasurementReply &m = s.measurement;
    line("measurements", QStringLiteral("light %1, temperature %2, humidity %3, air pressure %4")
                             .arg(num(m.light), num(m.temperature, " \u00b0C"),
                                  num(m.humidity, " %"), num(m.airPressure, " hPa")));
    const OffsetReply &o = s.offsets;
    line("offsets", QStringLiteral("temperature %1, humidity %2, air pressure %3")
                        .arg(num(o.temperatureOffset), num(o.humidityOffset),
                             num(o.pressureOffset)));
}

void Session::silence()
{
    if (m_done)
        return;
    // send: some command was answered, so the clock is there; finish() names those that
    // were not.
    if (m_holdTick && std::any_of(m_sent.cbegin(), m_sent.cend(),
                                  [](const auto &sent) { return !sent.second.isEmpty(); }))
        return finish(ExitDone);
    QString message = QStringLiteral("the clock did not answer within %1 s on %2")
                          .arg(m_options.timeoutSeconds)
                          .arg(portName());
    if (!m_refused.isEmpty()) {
        QStringList lines;
        for (const QString &line : std::as_const(m_refused))
            lines.append(escapeTraffic(line.toLatin1()));
        message += QStringLiteral("; lines it sent that cannot be read: %1")
                       .arg(lines.join(QStringLiteral(", ")));
    }
    finish(ExitNoAnswer, message);
}

// The first read takes some 10 s with its alarm rows (41 commands, one a tick): a command that
// waits for it, and measure --follow whose second reading comes after it, says how far it is.
void Session::showReading()
{
    const QString &command = m_options.command;
    if (!m_progressShown || m_done
        || !(command.startsWith(QLatin1String("alarms")) || command == QLatin1String("measure")))
        return;
    QString text;
    if (m_state.endOfReads == 0) {
        text = QStringLiteral("reading the clock");
        if (m_state.ident.alarmCount)
            text += QStringLiteral(": alarm %1 of %2").arg(m_alarmRepliesRead).arg(*m_state.ident.alarmCount);
    }
    if (text == m_readingText)
        return;
    if (text.isEmpty())
        return clearReading();
    // Written over the line before, its rest blanked.
    m_err << '\r' << text.leftJustified(m_readingText.size()) << '\r' << text;
    m_err.flush();
    m_readingText = text;
}

void Session::clearReading()
{
    if (m_readingText.isEmpty())
        return;
    m_err << '\r' << QString(m_readingText.size(), QLatin1Char(' ')) << '\r';
    m_err.flush();
    m_readingText.clear();
}

bool Session::runsUntilInterrupted() const
{
    return (m_options.command == QLatin1String("measure") && (m_options.follow || m_options.record))
           || m_options.command == QLatin1String("monitor");
}

void Session::interrupt()
{
    if (runsUntilInterrupted())
        finish(ExitDone);
    else
        finish(ExitNoAnswer, QStringLiteral("interrupted"));
}

bool Session::outputClosed()
{
    if (m_out.status() == QTextStream::Ok)
        return false;
    // The reader has gone (measure --follow | head): a logger ends as an interrupt ends it.
    if (runsUntilInterrupted())
        finish(ExitDone);
    else
        finish(ExitFile, QStringLiteral("standard output cannot be written"));
    return true;
}

void Session::finish(int status, const QString &message)
{
    if (m_done)
        return;
    m_done = true;
    clearReading();
    m_tick.stop();
    m_silence.stop();
    m_quiet.stop();
    if (m_options.command == QLatin1String("send")) {
        QJsonArray all;
        QStringList unanswered;
        for (const auto &[command, replies] : std::as_const(m_sent)) {
            if (m_options.json) {
                QJsonObject o;
                o[QLatin1String("command")] = command;
                o[QLatin1String("replies")] = QJsonArray::fromStringList(replies);
                all.append(o);
            } else {
                for (const QString &reply : replies)
                    m_out << escapeTraffic(reply.toLatin1()) << '\n';
            }
            if (replies.isEmpty())
                unanswered.append(escapeTraffic(command.toLatin1()));
        }
        if (m_options.json && status != ExitPort && status != ExitUsage)
            m_out << QJsonDocument(QJsonObject{{QLatin1String("commands"), all}})
                         .toJson(QJsonDocument::Compact)
                  << '\n';
        if (status == ExitDone && !unanswered.isEmpty()) {
            status = ExitNoAnswer;
            m_err << "zorvex-clock-ctl: no reply on " << portName() << " to "
                  << unanswered.join(QStringLiteral(", ")) << '\n';
        }
    }
    if (m_recorder) {
        // The last rows, and those kept since a write failed, committed before the program
        // ends; what still cannot be stored is named, and the command has not done its work.
        m_recorder->flush();
        const QList<SensorSample> unstored = m_recorder->unstoredRows();
        if (!unstored.isEmpty()) {
            const QString path = QDir::toNativeSeparators(m_recorder->path());
            const auto [oldest, newest] = std::minmax_element(
                unstored.cbegin(), unstored.cend(),
                [](const SensorSample &a, const SensorSample &b) { return a.timeMs < b.timeMs; });
            const QString first = localIso(oldest->timeMs, Qt::ISODate);
            m_err << "zorvex-clock-ctl: "
                  << (unstored.size() == 1
                          ? QStringLiteral("The measurement of %1").arg(first)
                          : QStringLiteral("The %1 measurements of %2 to %3")
                                .arg(unstored.size())
                                .arg(first, localIso(newest->timeMs, Qt::ISODate)))
                  << QStringLiteral(" could not be stored in the sensor history %1 (%2).")
                         .arg(path, m_recorder->lastError())
                  << '\n';
        }
        if ((m_recorder->isUnavailable() || !unstored.isEmpty()) && status == ExitDone)
            status = ExitFile;
    }
    m_out.flush();
    QString text = message;
    if (m_out.status() != QTextStream::Ok && status == ExitDone && !runsUntilInterrupted()) {
        status = ExitFile;
        text = QStringLiteral("standard output cannot be written");
    }
    if (!text.isEmpty())
        m_err << "zorvex-clock-ctl: " << text << '\n';
    m_err.flush();
    if (m_port->connected())
        m_port->close();
    QMetaObject::invokeMethod(this, [this, status] { Q_EMIT finished(status); },
                              Qt::QueuedConnection);
}

} // namespace zorvex::ctl
