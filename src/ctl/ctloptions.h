// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/portsettings.h"
#include "mqttoptions.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of zorvex-clock-ctl: the program's options, the command with its own
// options and arguments, and the exit statuses the program ends with. The program's options
// and every command's own stand anywhere before "--", before the command as after it (scripts
// and the example units put them first); an option of another command is bad usage.
namespace zorvex::ctl {

enum ExitStatus {
    ExitDone = 0,
    ExitNoAnswer = 1, // the clock did not answer within the timeout, or a check failed
    ExitUsage = 2,    // unknown command or option, missing or bad argument, no port
    ExitPort = 3,     // the port could not be opened
    ExitFile = 4,     // a file could not be read or written
};

inline constexpr int DefaultTimeoutSeconds = 5;

// The commands, the first word or two of the command line.
enum class Command {
    Ports,
    Info,
    TimeGet,
    TimeSync,
    TimeSet,
    AlarmsSave,
    AlarmsLoad,
    ParamsSave,
    ParamsLoad,
    Measure,
    Send,
    Monitor,
    HistoryClocks,
    HistoryExport,
    HistorySummary,
    Mqtt,
};

// The command's words, "time get", "alarms save", ... (joined by one blank).
QString commandName(Command command);
// The history commands read the sensor history and need no port.
bool isHistoryCommand(Command command);

struct Options
{
    std::optional<QString> port; // --port NAME
    std::optional<int> baud;     // --baud N, bits per second
    int timeoutSeconds = DefaultTimeoutSeconds;
    bool json = false;
    Command command = Command::Info;
    QStringList args;  // the command's own arguments
    bool follow = false; // measure --follow
    bool csv = false;    // measure --csv
    bool record = false; // measure --record: into the sensor history
    QString database;    // --database FILE: the history database (default: the panel's)
    QDateTime setTime;   // time set: the date and time as given, in UTC (the clock knows no zone)
    std::optional<QString> from; // history export/summary --from TIME
    std::optional<QString> to;   // --to TIME
    std::optional<qint64> clock; // --clock ID
    QString by;                  // history summary --by hour|day
    MqttOptions mqtt;            // mqtt's options
};

struct ParseResult
{
    std::optional<Options> options;
    QString error; // why the command line is bad (options unset)
    bool help = false;
    std::optional<Command> helpFor; // COMMAND --help: that command's help, not the program's
    bool version = false; // --version
};

// Reads the arguments after the program's name.
ParseResult parseArguments(const QStringList &arguments);

// The computer's local time of a moment, ISO 8601 with its offset from UTC, so that a log
// read later or elsewhere (or across a change to summer time) names one moment.
QString localIso(qint64 utcMs, Qt::DateFormat format);

// The usage line and the list of commands, for --help and (first line) after bad usage.
QString usageText();
QString usageLine();
// COMMAND --help: the command's usage, what it does, its own options and the program's.
QString commandHelpText(Command command);
// The command's own options, by name without the dashes ("follow", "database", ...): the
// options of every other command are bad usage with it.
QStringList commandOptionNames(Command command);

// The port settings the program opens: with --port the defaults of the settings (9600 baud,
// 8 data bits, no parity, one stop bit, no flow control) for that name; without it the port and
// its settings from the settings file iniPath, as the panel reads them. --baud replaces the
// rate in both cases. Unset, with `error` saying why, when there is no --port and no file (or
// the file cannot be read).
struct PortChoice
{
    std::optional<PortSettings> settings;
    QString error;
};
PortChoice choosePort(const Options &options, const QString &iniPath);

// A rate in bits per second as the settings hold it: the fixed rate it is, or brCustom with
// that custom rate.
void setBitsPerSecond(PortSettings &settings, int bitsPerSecond);

// C-style escapes in a raw command: \\ \a \b \t \n \v \f \r \e, \xHH (one or two hex digits),
// \NNN (one to three octal digits). Unset for a text ending in a lone backslash, a \x without
// digits or an unknown escape; error then says which.
std::optional<QString> unescapeCommand(const QString &text, QString *error = nullptr);

} // namespace zorvex::ctl
