// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctloptions.h"

#include "link/fields.h"
#include "link/settingsfile.h"

#include <QFileInfo>

#include <limits>

namespace zorvex::ctl {

namespace {

// Commands of one word and of two, with the number of arguments each takes (-1: one or more).
struct CommandShape
{
    const char *name;
    int arguments;
};
constexpr CommandShape kCommands[] = {
    {"ports", 0},       {"info", 0},        {"time get", 0},    {"time sync", 0}, {"time set", 2},
    {"alarms save", 1}, {"alarms load", 1}, {"params save", 1}, {"params load", 1},
    {"measure", 0},     {"send", -1},       {"monitor", 0},
    {"history clocks", 0}, {"history export", 0}, {"history summary", 0},
    {"mqtt", 0},
};

bool parseNumber(const QString &text, int min, int max, int *value)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (!ok || n < min || n > max)
        return false;
    *value = n;
    return true;
}

} // namespace

QString localIso(qint64 utcMs, Qt::DateFormat format)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs);
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(format);
}

QString usageLine()
{
    return QStringLiteral("usage: zorvex-clock-ctl [--port NAME] [--baud N] [--timeout SEC] [--json]\n"
                          "                        COMMAND [ARGS]");
}

QString usageText()
{
    return usageLine() + QStringLiteral(R"(

Commands:
  ports                 the serial ports present
  info                  identification, date and time, settings, measurements
  time get              the clock's date and time
  time sync             sets the clock to the computer's date and time, reads
                        them back and prints the clock's offset as a bound
  time set YYYY-MM-DD HH:MM:SS
                        sets the clock's date and time, then reads them back
  alarms save FILE      writes the clock's alarms to an alarm file
  alarms load FILE      sends an alarm file to the clock, reads every row back
  params save FILE      writes the clock's parameters to a parameters file
  params load FILE      sends a parameters file to the clock
  measure [--follow] [--csv] [--record] [--database FILE]
                        the measurements once, or one line per reply until
                        interrupted; --record stores them in the sensor
                        history (FILE, by default the panel's history.sqlite)
  send TEXT...          raw commands (C-style escapes), printing each reply
  monitor               every command written and line received, with its
                        time, as the traffic monitor saves them, until
                        interrupted
  history clocks [--database FILE]
                        the clocks in the sensor history, with their rows
  history export [--from TIME] [--to TIME] [--clock ID] [--csv]
                 [--database FILE]
                        the measurements in time order (CSV by default)
  history summary --by hour|day [--from TIME] [--to TIME] [--clock ID]
                 [--database FILE]
                        count, min, max and mean of each value per period
                        (TIME: ISO 8601, local without an offset, or -7d,
                        -24h, -30m; no port needed)
  mqtt [--broker URL] [--ca-file FILE] [--cert-file FILE --key-file FILE]
       [--username NAME --password-file FILE] [--id ID]
       [--topic-prefix P] [--discovery-prefix P] [--no-discovery]
                        the clock on an MQTT broker, with Home Assistant's
                        discovery, until interrupted (URL: mqtt://HOST[:PORT]
                        or mqtts://HOST[:PORT], default mqtt://localhost)

Options:
  --port NAME    the clock's port (COM1, ttyUSB0, /dev/serial/by-id/...);
                 without it the port and its settings come from
                 ZorvexClock.ini in the working directory
  --baud N       the rate in bits per second
  --timeout SEC  how long the clock may stay silent (default 5)
  --json         one JSON document per command (JSON Lines with --follow and
                 monitor)
  --help         this text
  --version      the program's name and version
)");
}

ParseResult parseArguments(const QStringList &arguments)
{
    ParseResult result;
    Options options;
    QStringList words;
    auto fail = [&result](const QString &text) {
        result.error = text;
        return result;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Options stand anywhere before the command's own arguments; "--" ends them.
        if (a == QLatin1String("--")) {
            words.append(arguments.sliced(i + 1));
            break;
        }
        auto value = [&](QString *out) {
            if (i + 1 >= arguments.size())
                return false;
            *out = arguments[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            result.help = true;
            return result;
        } else if (a == QLatin1String("--version")) {
            result.version = true;
            return result;
        } else if (a == QLatin1String("--port")) {
            if (!value(&v) || v.isEmpty())
                return fail(QStringLiteral("--port needs a port name"));
            options.port = v;
        } else if (a == QLatin1String("--baud")) {
            int n = 0;
            if (!value(&v) || !parseNumber(v, 1, 100000000, &n))
                return fail(QStringLiteral("--baud needs a rate in bits per second"));
            options.baud = n;
        } else if (a == QLatin1String("--timeout")) {
            int n = 0;
            if (!value(&v) || !parseNumber(v, 1, 3600, &n))
                return fail(QStringLiteral("--timeout needs a number of seconds from 1 to 3600"));
            options.timeoutSeconds = n;
        } else if (a == QLatin1String("--json")) {
            options.json = true;
        } else if (a == QLatin1String("--follow")) {
            options.follow = true;
        } else if (a == QLatin1String("--csv")) {
            options.csv = true;
        } else if (a == QLatin1String("--record")) {
            options.record = true;
        } else if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            if (!value(&v) || v.isEmpty())
                return fail(QStringLiteral("%1 needs a time").arg(a));
            (a == QLatin1String("--from") ? options.from : options.to) = v;
        } else if (a == QLatin1String("--clock")) {
            int n = 0;
            if (!value(&v) || !parseNumber(v, 1, std::numeric_limits<int>::max(), &n))
                return fail(QStringLiteral("--clock needs a clock's id (history clocks lists them)"));
            options.clock = n;
        } else if (a == QLatin1String("--by")) {
            if (!value(&v) || (v != QLatin1String("hour") && v != QLatin1String("day")))
                return fail(QStringLiteral("--by needs hour or day"));
            options.by = v;
        } else if (a == QLatin1String("--database")) {
            if (!value(&v) || v.isEmpty())
                return fail(QStringLiteral("--database needs a file name"));
            options.database = v;
        } else if (a == QLatin1String("--broker") || a == QLatin1String("--ca-file")
                   || a == QLatin1String("--cert-file") || a == QLatin1String("--key-file")
                   || a == QLatin1String("--username") || a == QLatin1String("--password-file")
                   || a == QLatin1String("--id") || a == QLatin1String("--topic-prefix")
                   || a == QLatin1String("--discovery-prefix")) {
            if (!value(&v))
                return fail(QStringLiteral("%1 needs a value").arg(a));
            MqttOptions &m = options.mqtt;
            QString *target = a == QLatin1String("--broker")      ? &m.broker
                              : a == QLatin1String("--ca-file")   ? &m.caFile
                              : a == QLatin1String("--cert-file") ? &m.certFile
                              : a == QLatin1String("--key-file")  ? &m.keyFile
                              : a == QLatin1String("--username")  ? &m.username
                              : a == QLatin1String("--password-file") ? &m.passwordFile
                              : a == QLatin1String("--id")            ? &m.id
                              : a == QLatin1String("--topic-prefix")  ? &m.topicPrefix
                                                                      : &m.discoveryPrefix;
            *target = v;
            options.mqttOptionGiven = true;
        } else if (a == QLatin1String("--no-discovery")) {
            options.mqtt.discovery = false;
            options.mqttOptionGiven = true;
        } else if (a == QLatin1String("--password")) {
            return fail(QStringLiteral("--password: a password is never taken on the command "
                                       "line; give --password-file FILE"));
        } else if (a.startsWith(QLatin1String("--")) && words.value(0) != QLatin1String("send")) {
            return fail(QStringLiteral("unknown option %1").arg(a));
        } else {
            words.append(a);
        }
    }
    if (words.isEmpty())
        return fail(QStringLiteral("no command given"));

    const CommandShape *shape = nullptr;
    for (const CommandShape &c : kCommands) {
        const QStringList name = QString::fromLatin1(c.name).split(QLatin1Char(' '));
        if (words.mid(0, name.size()) == name) {
            shape = &c;
            options.command = QString::fromLatin1(c.name);
            options.args = words.sliced(name.size());
            break;
        }
    }
    if (!shape) {
        if (words.size() >= 2 && (words[0] == QLatin1String("time") || words[0] == QLatin1String("alarms")
                                  || words[0] == QLatin1String("params") || words[0] == QLatin1String("history")))
            return fail(QStringLiteral("unknown command %1 %2").arg(words[0], words[1]));
        return fail(QStringLiteral("unknown command %1").arg(words[0]));
    }
    const qsizetype n = options.args.size();
    if (shape->arguments == -1 ? n == 0 : n < shape->arguments)
        return fail(QStringLiteral("%1: missing argument").arg(options.command));
    if (shape->arguments >= 0 && n > shape->arguments)
        return fail(QStringLiteral("%1: too many arguments").arg(options.command));
    const bool history = options.command.startsWith(QLatin1String("history "));
    if ((options.follow || options.record) && options.command != QLatin1String("measure"))
        return fail(QStringLiteral("--follow and --record are options of measure"));
    if (options.csv && options.command != QLatin1String("measure")
        && options.command != QLatin1String("history export"))
        return fail(QStringLiteral("--csv is an option of measure and history export"));
    if (!options.database.isEmpty() && !options.record && !history)
        return fail(QStringLiteral("--database goes with measure --record and the history commands"));
    if ((options.from || options.to || options.clock) && options.command != QLatin1String("history export")
        && options.command != QLatin1String("history summary"))
        return fail(QStringLiteral("--from, --to and --clock are options of history export and summary"));
    if (!options.by.isEmpty() && options.command != QLatin1String("history summary"))
        return fail(QStringLiteral("--by is an option of history summary"));
    if (options.command == QLatin1String("history summary") && options.by.isEmpty())
        return fail(QStringLiteral("history summary: give --by hour or --by day"));
    if (options.csv && options.json)
        return fail(QStringLiteral("--csv and --json exclude each other"));
    if (options.mqttOptionGiven && options.command != QLatin1String("mqtt"))
        return fail(QStringLiteral("--broker and its kin are options of mqtt"));
    if (options.command == QLatin1String("time set")) {
        // The clock knows no time zone: the date and time stand as written, a time the
        // computer's zone skips or repeats (summer time) included.
        const QDate date = QDate::fromString(options.args.value(0), QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(options.args.value(1), QStringLiteral("HH:mm:ss"));
        options.setTime = QDateTime(date, time, Qt::UTC);
        if (!date.isValid() || !time.isValid())
            return fail(QStringLiteral("time set: give the date and time as YYYY-MM-DD HH:MM:SS"));
    }
    if (options.command == QLatin1String("send")) {
        for (const QString &text : std::as_const(options.args)) {
            QString why;
            if (!unescapeCommand(text, &why))
                return fail(QStringLiteral("send: %1").arg(why));
        }
    }
    result.options = options;
    return result;
}

void setBitsPerSecond(PortSettings &settings, int bitsPerSecond)
{
    for (int i = br110; i <= br256000; ++i) {
        if (baudRateValue(TBaudRate(i)) == bitsPerSecond) {
            settings.BaudRate = TBaudRate(i);
            return;
        }
    }
    settings.BaudRate = brCustom;
    settings.CustomBaudRate = bitsPerSecond;
}

PortChoice choosePort(const Options &options, const QString &iniPath)
{
    PortChoice choice;
    PortSettings settings;
    if (options.port) {
        settings.Port = *options.port;
    } else {
        if (!QFileInfo(iniPath).isFile()) {
            choice.error = QStringLiteral("no port: give --port NAME, or run in a directory "
                                          "holding ZorvexClock.ini");
            return choice;
        }
        if (!loadPortSettings(settings, iniPath)) {
            choice.error = QStringLiteral("no port: %1 cannot be read").arg(iniPath);
            return choice;
        }
    }
    if (options.baud)
        setBitsPerSecond(settings, *options.baud);
    choice.settings = settings;
    return choice;
}

std::optional<QString> unescapeCommand(const QString &text, QString *error)
{
    QString out;
    auto bad = [error](const QString &why) -> std::optional<QString> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\')) {
            if (c.unicode() > 0xff)
                return bad(QStringLiteral("%1 is no byte").arg(c));
            out.append(c);
            continue;
        }
        if (++i >= text.size())
            return bad(QStringLiteral("a lone backslash ends %1").arg(text));
        const char16_t e = text[i].unicode();
        switch (e) {
        case u'\\': out.append(QLatin1Char('\\')); break;
        case u'a': out.append(QChar(0x07)); break;
        case u'b': out.append(QChar(0x08)); break;
        case u't': out.append(QChar(0x09)); break;
        case u'n': out.append(QChar(0x0a)); break;
        case u'v': out.append(QChar(0x0b)); break;
        case u'f': out.append(QChar(0x0c)); break;
        case u'r': out.append(QChar(0x0d)); break;
        case u'e': out.append(QChar(0x1b)); break;
        case u'x': {
            int value = 0, digits = 0;
            while (digits < 2 && i + 1 < text.size()) {
                const int d = fields::hexDigit(text[i + 1]);
                if (d < 0)
                    break;
                value = value * 16 + d;
                ++digits;
                ++i;
            }
            if (digits == 0)
                return bad(QStringLiteral("\\x without hexadecimal digits in %1").arg(text));
            out.append(QChar(value));
            break;
        }
        default:
            if (e >= u'0' && e <= u'7') {
                int value = e - u'0', digits = 1;
                while (digits < 3 && i + 1 < text.size() && text[i + 1] >= QLatin1Char('0')
                       && text[i + 1] <= QLatin1Char('7')) {
                    value = value * 8 + (text[++i].unicode() - u'0');
                    ++digits;
                }
                if (value > 0xff)
                    return bad(QStringLiteral("octal escape above \\377 in %1").arg(text));
                out.append(QChar(value));
                break;
            }
            return bad(QStringLiteral("unknown escape \\%1 in %2").arg(QChar(e), text));
        }
    }
    if (out.isEmpty())
        return bad(QStringLiteral("an empty command"));
    return out;
}

} // namespace zorvex::ctl
