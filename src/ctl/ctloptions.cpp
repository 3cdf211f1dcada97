// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctloptions.h"

#include "link/fields.h"
#include "link/settingsfile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <limits>

namespace zorvex::ctl {

namespace {

// The commands: their words, the number of arguments each takes (-1: one or more), their
// own options, and for COMMAND --help the synopsis and what they do.
struct CommandShape
{
    Command command;
    // One or two words with a single blank between them; parseArguments() splits the name there
    // and compares it with the first words given.
    const char *name;
    int arguments;
    // Names without dashes, spelled as in commandOptions(). A name that has no entry there is
    // passed over silently, both by the parser and by the help.
    QStringList options;
    // Starts with a blank when not empty, because the help appends it directly to the name.
    const char *synopsis; // after the name
    const char *summary;
};

// The one table that finding a command, counting its arguments, refusing foreign options and
// printing its help all rest on. No name is the beginning of another, so the order of the rows
// does not affect which command is found.
const QList<CommandShape> &commandShapes()
{
    // Built on the first call and kept until the program ends, so the references and pointers that
    // shapeOf() and parseArguments() take into it stay valid.
    static const QList<CommandShape> shapes{
        {Command::Ports, "ports", 0, {}, "",
         "The serial ports present: name, device, description, manufacturer, serial number and "
         "the /dev/serial/by-id name where there is one. No port is opened."},
        {Command::Info, "info", 0, {}, "",
         "What the first read and the poll give: identification, version, chip, alarm count, "
         "the clock's date and time, mode, standby time, sound hours, pulse widths, rotor "
         "state, relay, infrared on-time, measurements and offsets."},
        {Command::TimeGet, "time get", 0, {}, "", "The clock's date and time."},
        {Command::TimeSync, "time sync", 0, {}, "",
         "Sets the clock to the computer's date and time as the panel's Send Date and Send "
         "Time do with \"Refresh time\" ticked, reads them back and prints the clock's offset "
         "from the computer as a bound; exit status 1 when it is not within 2 s."},
        {Command::TimeSet, "time set", 2, {}, " YYYY-MM-DD HH:MM:SS",
         "Sets the clock's date and time as given (the clock knows no time zone), then reads "
         "them back; exit status 1 when the clock then reads more than 2 s away."},
        {Command::AlarmsSave, "alarms save", 1, {}, " FILE",
         "Writes the clock's alarm rows to an alarm file, as the panel's Save Alarms."},
        {Command::AlarmsLoad, "alarms load", 1, {}, " FILE",
         "Sends an alarm file's rows to the clock as the panel's Load Alarms, then reads every "
         "row back; exit status 1, naming the rows, when a row read back differs."},
        {Command::ParamsSave, "params save", 1, {}, " FILE",
         "Writes the mode, standby time, sound hours and pulse widths to a parameters file, as "
         "the panel's Save parameters."},
        {Command::ParamsLoad, "params load", 1, {}, " FILE",
         "Sends every non-empty line of a parameters file, as the panel's Load parameters."},
        {Command::Measure, "measure", 0,
         {QStringLiteral("follow"), QStringLiteral("csv"), QStringLiteral("record"),
          QStringLiteral("database")},
         " [--follow] [--csv] [--record] [--database FILE]",
         "The measurements once, or one line per reply until interrupted; --record stores "
         "them in the sensor history too."},
        {Command::Send, "send", -1, {}, " TEXT...",
         "Writes each text as a raw command, one a tick, and prints each reply line received "
         "for it. C-style escapes stand for bytes: \\\\, \\a, \\b, \\t, \\n, \\v, \\f, \\r, "
         "\\e, \\xHH and \\NNN (octal); DEL is \\x7f."},
        {Command::Monitor, "monitor", 0, {}, "",
         "Every command written and line received, with its time, as the traffic monitor "
         "saves them, until interrupted."},
        {Command::HistoryClocks, "history clocks", 0, {QStringLiteral("database")},
         " [--database FILE]",
         "The clocks in the sensor history, with their rows. No port is needed."},
        {Command::HistoryExport, "history export", 0,
         {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("clock"),
          QStringLiteral("csv"), QStringLiteral("database")},
         " [--from TIME] [--to TIME] [--clock ID] [--csv] [--database FILE]",
         "The measurements of one clock in time order, CSV unless --json. No port is needed."},
        {Command::HistorySummary, "history summary", 0,
         {QStringLiteral("by"), QStringLiteral("from"), QStringLiteral("to"),
          QStringLiteral("clock"), QStringLiteral("database")},
         " --by hour|day [--from TIME] [--to TIME] [--clock ID] [--database FILE]",
         "Count, minimum, maximum and mean of each value per local hour or day. No port is "
         "needed."},
        {Command::Mqtt, "mqtt", 0,
         {QStringLiteral("broker"), QStringLiteral("ca-file"), QStringLiteral("cert-file"),
          QStringLiteral("key-file"), QStringLiteral("username"), QStringLiteral("password-file"),
          QStringLiteral("id"), QStringLiteral("topic-prefix"), QStringLiteral("discovery-prefix"),
          QStringLiteral("no-discovery")},
         " [--broker URL] [--ca-file FILE] [--cert-file FILE --key-file FILE] [--username NAME "
         "--password-file FILE] [--id ID] [--topic-prefix P] [--discovery-prefix P] "
         "[--no-discovery]",
         "The clock on an MQTT broker, with Home Assistant's discovery, until SIGINT or "
         "SIGTERM: availability, state and infrared events under PREFIX/ID, the relay, its "
         "on-time, the time sync and infrared packets taken from PREFIX/ID/.../set and "
         "PREFIX/ID/infrared/send. The broker is tried again after 1 s up to 60 s while it is "
         "away; a lost port is waited for."},
    };
    return shapes;
}

const CommandShape &shapeOf(Command command)
{
    for (const CommandShape &shape : commandShapes())
        if (shape.command == command)
            return shape;
    // Reaching this is undefined behaviour, so each Command value passed in needs a row in
    // commandShapes().
    Q_UNREACHABLE();
}

// Every option, with its value's name (none for a switch) and what it says in COMMAND --help.
struct OptionSpec
{
    // Without the leading dashes, which parser and help add themselves.
    const char *name;
    // A null pointer makes the option a switch: the parser then expects no value, and the check
    // for values given to switches looks at this field too.
    const char *valueName;
    const char *help;
};

// Options accepted with any command. Both parsing passes of parseArguments() know them, so they
// can't be taken for another command's option.
const QList<OptionSpec> &programOptions()
{
    static const QList<OptionSpec> options{
        {"port", "NAME",
         "the clock's port (COM1, ttyUSB0, /dev/serial/by-id/...); without it the port and "
         "its settings come from ZorvexClock.ini in the working directory"},
        {"baud", "N", "the rate in bits per second"},
        {"timeout", "SEC", "how long the clock may stay silent (default 5)"},
        {"json", nullptr,
         "one JSON document per command (JSON Lines with --follow, monitor and the history "
         "commands)"},
        {"help", nullptr, "this text"},
        {"version", nullptr, "the program's name and version"},
    };
    return options;
}

// The options that belong to particular commands. A new one needs an entry here, its name in the
// options of each command that takes it, and a branch in parseArguments(): without the branch it
// would be accepted and have no effect.
const QList<OptionSpec> &commandOptions()
{
    static const QList<OptionSpec> options{
        {"follow", nullptr, "one line per reply until SIGINT or SIGTERM"},
        {"csv", nullptr, "CSV, as the sensor history's window exports it"},
        {"record", nullptr, "stores the measurements in the sensor history too"},
        {"database", "FILE", "the sensor history (by default the panel's history.sqlite)"},
        {"from", "TIME",
         "from this time on: ISO 8601, local without an offset, or -7d, -24h, -30m"},
        {"to", "TIME", "up to this time (as --from)"},
        {"clock", "ID", "the clock's id, as history clocks lists them (default: the last seen)"},
        {"by", "hour|day", "the periods"},
        {"broker", "URL",
         "mqtt://HOST[:PORT] or mqtts://HOST[:PORT] (TLS; 1883 or 8883 by default; default "
         "mqtt://localhost)"},
        {"ca-file", "FILE", "TLS: the authority of the broker's certificate (default: the system's)"},
        {"cert-file", "FILE", "TLS: our own certificate, with --key-file"},
        {"key-file", "FILE", "TLS: our own certificate's key"},
        {"username", "NAME", "the user name at the broker"},
        {"password-file", "FILE",
         "the password, the file's first line (never on the command line; a file others may "
         "read gets a warning)"},
        {"id", "ID",
         "the clock's name in topics and in Home Assistant (default: the USB adapter's serial "
         "number, else from the clock's identity)"},
        {"topic-prefix", "P", "the topics' first level (default zorvex-clock)"},
        {"discovery-prefix", "P", "Home Assistant's discovery prefix (default homeassistant)"},
        {"no-discovery", nullptr, "no Home Assistant discovery configs"},
    };
    return options;
}

QCommandLineOption parserOption(const OptionSpec &spec)
{
    QStringList names{QString::fromLatin1(spec.name)};
    // Gives help the short form -h. Asking the parser for "help" finds either form, as both are
    // names of one option.
    if (names.front() == QLatin1String("help"))
        names.prepend(QStringLiteral("h"));
    QCommandLineOption option(names);
    // Setting a value name is what makes QCommandLineParser take a value for the option.
    if (spec.valueName)
        option.setValueName(QString::fromLatin1(spec.valueName));
    return option;
}

// The parser of the program's options and of the given command options; QCommandLineParser's
// subcommand pattern runs one with every option to find the command, then the command's own.
void addOptions(QCommandLineParser &parser, const QStringList &ownOptions, bool allOptions)
{
    for (const OptionSpec &spec : programOptions())
        parser.addOption(parserOption(spec));
    // With allOptions set, ownOptions is not looked at; otherwise an option left out here comes
    // back from the parser as unknown, which parseArguments() uses to find options of other
    // commands.
    for (const OptionSpec &spec : commandOptions())
        if (allOptions || ownOptions.contains(QLatin1String(spec.name)))
            parser.addOption(parserOption(spec));
    // This only describes the word for the parser's own help; positional words are collected
    // without it.
    parser.addPositionalArgument(QStringLiteral("command"), QString());
}

// Both limits are included. Empty text, trailing letters and numbers too large for an int fail as
// well as those out of range, and *value is then left as it was.
bool parseNumber(const QString &text, int min, int max, int *value)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (!ok || n < min || n > max)
        return false;
    *value = n;
    return true;
}

// Words wrapped to lines of at most `width` columns, each after `indent` blanks.
QString wrapped(const QString &text, int indent, int width = 79)
{
    QString out;
    QString line;
    // Skipping empty parts folds runs of blanks into one and drops a leading blank, such as the
    // one a synopsis starts with.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word. With an indent of 24 and 50 characters in the line,
        // a word of 4 still fits (24 + 50 + 1 + 4 = 79) and one of 5 starts a new line. A word too
        // long for any line stands alone, unbroken, because an empty line is not flushed.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            out += QString(indent, QLatin1Char(' ')) + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The last line is still pending when the words run out. Text without words gives an empty
    // string, not an empty line.
    if (!line.isEmpty())
        out += QString(indent, QLatin1Char(' ')) + line + QLatin1Char('\n');
    return out;
}

QString optionLines(const QList<OptionSpec> &specs)
{
    QString out;
    for (const OptionSpec &spec : specs) {
        QString name = QStringLiteral("  --") + QString::fromLatin1(spec.name);
        if (spec.valueName)
            name += QLatin1Char(' ') + QString::fromLatin1(spec.valueName);
        // The column where the help texts begin, for the first line and for those it wraps to.
        constexpr int column = 20;
        const QString text = wrapped(QString::fromLatin1(spec.help), column);
        // Leaves at least two blanks between name and help. "  --port NAME" has 13 characters, so
        // it is padded to 20 and mid() cuts the same 20 blanks off the wrapped text. "
        // --password-file FILE" has 22 and gets a line of its own, with the help below it at its
        // full indent.
        if (name.size() < column - 1)
            out += name.leftJustified(column) + text.mid(column);
        else
            out += name + QLatin1Char('\n') + text;
    }
    return out;
}

} // namespace

QString commandName(Command command)
{
    return QString::fromLatin1(shapeOf(command).name);
}

// The help leaves the port options out for these commands, so a new command that reads the history
// belongs in this list too.
bool isHistoryCommand(Command command)
{
    return command == Command::HistoryClocks || command == Command::HistoryExport
           || command == Command::HistorySummary;
}

QString localIso(qint64 utcMs, Qt::DateFormat format)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs);
    // A local QDateTime is printed in ISO form without its offset. Fixing the offset valid at that
    // very moment makes it part of the text: 0 ms in a zone one hour ahead becomes
    // 1970-01-01T01:00:00+01:00, and summer time is reflected in the offset.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(format);
}

QString usageLine()
{
    // The line break has to stay between the options and COMMAND, because commandHelpText() takes
    // the part before it as its own first line.
    return QStringLiteral("usage: zorvex-clock-ctl [--port NAME] [--baud N] [--timeout SEC] [--json]\n"
                          "                        COMMAND [ARGS]");
}

namespace {

// The program's options as its --help lists them, from the same table as the parser's.
QString programOptionLines()
{
    // A copy, so the changed help text below shows in the program's --help alone; the shared
    // table, and with it each command's help, keeps the short wording.
    QList<OptionSpec> specs = programOptions();
    for (OptionSpec &spec : specs)
        if (qstrcmp(spec.name, "help") == 0)
            spec.help = "this text; after a command (measure --help), that command's own";
    return optionLines(specs);
}

} // namespace

// The list of commands is written out here by hand, apart from commandShapes(), so a command added
// or changed there has to be changed here as well. The options come from the table. usageLine()
// has no line end of its own: the first line break of the raw string supplies it and the second
// makes the blank line.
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
  mqtt [--broker URL] [--id ID] [...]
                        the clock on an MQTT broker, with Home Assistant's
                        discovery, until interrupted (mqtt --help: its options)

Options:
)") + programOptionLines();
}

QString commandHelpText(Command command)
{
    const CommandShape &shape = shapeOf(command);
    // These commands open no port, so their help shows neither the port, rate and timeout options
    // nor a usage line with them.
    const bool portless = command == Command::Ports || isHistoryCommand(command);
    // As the program's usage line: its options, then the command below them.
    QString text = portless ? QStringLiteral("usage: zorvex-clock-ctl [--json]\n")
                            : usageLine().section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n');
    // The 24 blanks are the width of "usage: zorvex-clock-ctl ", so the command stands below the
    // first option. Name and synopsis are wrapped as one text, the summary separately from the
    // left edge.
    text += wrapped(QString::fromLatin1(shape.name) + QString::fromLatin1(shape.synopsis), 24)
        + QLatin1Char('\n') + wrapped(QString::fromLatin1(shape.summary), 0);
    QList<OptionSpec> own;
    // The outer loop runs over the command's own list, so the options are printed in the order its
    // row gives and not in that of commandOptions().
    for (const QString &name : shape.options)
        for (const OptionSpec &spec : commandOptions())
            if (name == QLatin1String(spec.name))
                own.append(spec);
    if (!own.isEmpty())
        text += QStringLiteral("\nOptions of %1:\n").arg(commandName(command)) + optionLines(own);
    QList<OptionSpec> program;
    for (const OptionSpec &spec : programOptions()) {
        const QLatin1String name(spec.name);
        if (portless && name != QLatin1String("json") && name != QLatin1String("help"))
            continue;
        // --version is left out of the help of every command; the program's own help lists it.
        if (name != QLatin1String("version"))
            program.append(spec);
    }
    text += QStringLiteral("\nThe program's options (before the command or after it):\n")
        + optionLines(program);
    return text;
}

// Names without dashes, in the order of the command's row; empty for a command that has no options
// of its own.
QStringList commandOptionNames(Command command)
{
    return shapeOf(command).options;
}

// Stops at the first problem, so the order of the checks decides which message the user sees: help
// and version come before any error, then unknown options, bad values, a missing or unknown
// command, the number of arguments, options of other commands, and last what a single command
// demands. result.options is filled only when all of them pass.
ParseResult parseArguments(const QStringList &arguments)
{
    ParseResult result;
    Options options;
    // Stores the text and hands back the result, so that each check can end the parsing in a
    // single return.
    auto fail = [&result](const QString &text) {
        result.error = text;
        return result;
    };
    // First every option the program knows, wherever it stands, to find the command.
    QCommandLineParser all;
    addOptions(all, {}, true);
    // QCommandLineParser skips the first entry as the program's name; without it the first real
    // argument would be lost.
    const QStringList argv = QStringList{QStringLiteral("zorvex-clock-ctl")} + arguments;
    // A failed parse is not reported at once. The parser has still collected what it understood,
    // and the checks below give more precise messages than its own error text.
    const bool parsed = all.parse(argv);
    // Positional words are gathered from between the options, and whatever follows "--" counts as
    // one even if it starts with a dash.
    const QStringList words = all.positionalArguments();

    // The command the words name, if they name one; the rest are its arguments.
    const CommandShape *shape = nullptr;
    for (const CommandShape &c : commandShapes()) {
        const QStringList name = QString::fromLatin1(c.name).split(QLatin1Char(' '));
        // With fewer words than the name has, mid() returns a shorter list, which can't match.
        // "time get x" matches both words of "time get" and leaves "x" as an argument, to be
        // refused further down.
        if (words.mid(0, name.size()) == name) {
            shape = &c;
            options.command = c.command;
            options.args = words.sliced(name.size());
            break;
        }
    }
    // Tested before any error is reported, so help is shown even when the rest of the line is
    // wrong. helpFor is set only when the words name a command.
    if (all.isSet(QStringLiteral("help"))) {
        result.help = true;
        if (shape)
            result.helpFor = shape->command;
        return result;
    }
    if (all.isSet(QStringLiteral("version"))) {
        result.version = true;
        return result;
    }
    if (!all.unknownOptionNames().isEmpty()) {
        // Named as written: a long option's name after "--", a letter after "-".
        const QString name = all.unknownOptionNames().constFirst();
        // This comes before the command words are judged, so a password given as a separate word
        // is not repeated in a message about an unknown command.
        if (name == QLatin1String("password"))
            return fail(QStringLiteral("--password: a password is never taken on the command "
                                       "line; give --password-file FILE"));
        const QString longName = QStringLiteral("--") + name;
        // The parser reports a name without its dashes, and a single letter may have come from
        // either form. The arguments are searched for the long one: "-x" is reported as -x, while
        // "--x" and "--x=1" are reported as --x.
        const bool written = std::any_of(arguments.cbegin(), arguments.cend(), [&](const QString &a) {
            return a == longName || a.startsWith(longName + QLatin1Char('='));
        });
        return fail(QStringLiteral("unknown option %1")
                        .arg(written || name.size() > 1 ? longName : QStringLiteral("-") + name));
    }
    // The values in the order they stand; an option at the end that lacks its value (the only
    // place a value can be missing) fails as an empty one.
    QHash<QString, int> seen;
    // An option given twice is listed twice here, in the order written.
    const QStringList found = all.optionNames();
    for (const QString &a : found) {
        // The counter picks the value that belongs to this occurrence: with --port A --port B the
        // first round gets A, the second B, and the last one stays. A switch has no values, and
        // value() then returns an empty string.
        const QString v = all.values(a).value(seen[a]++);
        int n = 0;
        if (a == QLatin1String("port")) {
            if (v.isEmpty())
                return fail(QStringLiteral("--port needs a port name"));
            options.port = v;
        } else if (a == QLatin1String("baud")) {
            // Any whole rate in this range is accepted; setBitsPerSecond() decides later whether
            // it is one of the listed rates or a custom one.
            if (!parseNumber(v, 1, 100000000, &n))
                return fail(QStringLiteral("--baud needs a rate in bits per second"));
            options.baud = n;
        } else if (a == QLatin1String("timeout")) {
            if (!parseNumber(v, 1, 3600, &n))
                return fail(QStringLiteral("--timeout needs a number of seconds from 1 to 3600"));
            options.timeoutSeconds = n;
        } else if (a == QLatin1String("json")) {
            options.json = true;
        } else if (a == QLatin1String("follow")) {
            options.follow = true;
        } else if (a == QLatin1String("csv")) {
            options.csv = true;
        } else if (a == QLatin1String("record")) {
            // The time is kept as text, and only an empty one is refused here.
            options.record = true;
        } else if (a == QLatin1String("from") || a == QLatin1String("to")) {
            if (v.isEmpty())
                return fail(QStringLiteral("--%1 needs a time").arg(a));
            (a == QLatin1String("from") ? options.from : options.to) = v;
        } else if (a == QLatin1String("clock")) {
            if (!parseNumber(v, 1, std::numeric_limits<int>::max(), &n))
                return fail(QStringLiteral("--clock needs a clock's id (history clocks lists them)"));
            options.clock = n;
        } else if (a == QLatin1String("by")) {
            // Exact, lower-case words only; an empty value fails here too, which lets the later
            // test for an empty by mean that the option was not given.
            if (v != QLatin1String("hour") && v != QLatin1String("day"))
                return fail(QStringLiteral("--by needs hour or day"));
            options.by = v;
        } else if (a == QLatin1String("database")) {
            if (v.isEmpty())
                return fail(QStringLiteral("--database needs a file name"));
            options.database = v;
        } else if (a == QLatin1String("no-discovery")) {
            options.mqtt.discovery = false;
        } else {
            // mqtt's options with a value; what the value must be, mqttSetup() checks.
            MqttOptions &m = options.mqtt;
            // Picks the field that the value goes to, so that one test for emptiness serves all
            // these options. A name that matches none leaves the pointer null and is ignored.
            QString *target = a == QLatin1String("broker")          ? &m.broker
                              : a == QLatin1String("ca-file")       ? &m.caFile
                              : a == QLatin1String("cert-file")     ? &m.certFile
                              : a == QLatin1String("key-file")      ? &m.keyFile
                              : a == QLatin1String("username")      ? &m.username
                              : a == QLatin1String("password-file") ? &m.passwordFile
                              : a == QLatin1String("id")            ? &m.id
                              : a == QLatin1String("topic-prefix")  ? &m.topicPrefix
                              : a == QLatin1String("discovery-prefix") ? &m.discoveryPrefix
                                                                        : nullptr;
            if (target) {
                // An empty --id "" is passed on. An --id that ends the line without a value is
                // also let through here, but the parse has failed in that case and is reported
                // below.
                if (v.isEmpty() && a != QLatin1String("id"))
                    return fail(QStringLiteral("--%1 needs a value").arg(a));
                *target = v;
            }
        }
    }
    if (!parsed) {
        // What is left: a value given to a switch (--json=yes).
        for (const QString &a : arguments) {
            // After "--" the words are plain arguments, so in send -- --json=yes the text is no
            // misuse of a switch.
            if (a == QLatin1String("--"))
                break;
            // "--json=yes" is cut at the equals sign to "--json" and then by two characters to
            // "json", which is compared with the options that have no value name.
            if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('=')))
                for (const OptionSpec &spec : programOptions() + commandOptions())
                    if (!spec.valueName && a.section(QLatin1Char('='), 0, 0).mid(2) == QLatin1String(spec.name))
                        return fail(QStringLiteral("--%1 takes no value").arg(QLatin1String(spec.name)));
        }
        // Any other failure keeps the parser's own wording, for instance the missing value of an
        // --id at the end.
        return fail(all.errorText());
    }
    if (words.isEmpty())
        return fail(QStringLiteral("no command given"));
    if (!shape) {
        // For the first words that start a two-word command the second word is named too: "time
        // foo" is reported in full, "foo bar" as foo alone, and a single "time" as time.
        if (words.size() >= 2 && (words[0] == QLatin1String("time") || words[0] == QLatin1String("alarms")
                                  || words[0] == QLatin1String("params") || words[0] == QLatin1String("history")))
            return fail(QStringLiteral("unknown command %1 %2").arg(words[0], words[1]));
        return fail(QStringLiteral("unknown command %1").arg(words[0]));
    }
    const QString name = commandName(options.command);
    const qsizetype n = options.args.size();
    // With -1 a single argument is enough and there is no upper limit. Otherwise the number must
    // match exactly: "time set" with one word fails here (1 < 2), and "info x" fails in the next
    // test (1 > 0).
    if (shape->arguments == -1 ? n == 0 : n < shape->arguments)
        return fail(QStringLiteral("%1: missing argument").arg(name));
    if (shape->arguments >= 0 && n > shape->arguments)
        return fail(QStringLiteral("%1: too many arguments").arg(name));

    // Then the command's own options with the program's: what is left over belongs to
    // another command.
    QCommandLineParser own;
    addOptions(own, shape->options, false);
    // The result is ignored on purpose: an option of another command makes this parse fail, and
    // the names of those options are what it is run for. The value of such an option would now
    // count as a positional word, but the arguments were already taken from the first parse.
    own.parse(argv);
    const QStringList foreign = own.unknownOptionNames();
    // True when at least one of the names was given although the command does not take it. For
    // info --csv the second parser does not know csv, so given({"csv"}) holds; for measure --csv
    // it does not.
    auto given = [&foreign](std::initializer_list<const char *> names) {
        return std::any_of(names.begin(), names.end(),
                           [&foreign](const char *o) { return foreign.contains(QLatin1String(o)); });
    };
    const Command c = options.command;
    if (given({"follow", "record"}))
        return fail(QStringLiteral("--follow and --record are options of measure"));
    if (given({"csv"}))
        return fail(QStringLiteral("--csv is an option of measure and history export"));
    // measure keeps a database only for --record.
    if (given({"database"}) || (c == Command::Measure && !options.database.isEmpty() && !options.record))
        return fail(QStringLiteral("--database goes with measure --record and the history commands"));
    if (given({"from", "to", "clock"}))
        return fail(QStringLiteral("--from, --to and --clock are options of history export and summary"));
    if (given({"by"}))
        return fail(QStringLiteral("--by is an option of history summary"));
    // mqtt's options are its alone: the list its shape gives.
    const QStringList &mqttOptions = shapeOf(Command::Mqtt).options;
    // These names come from a table as QStrings, so they are searched directly and not through
    // given(), which takes literals. For mqtt itself the second parser knows them all and nothing
    // is found.
    if (std::any_of(mqttOptions.cbegin(), mqttOptions.cend(),
                    [&foreign](const QString &o) { return foreign.contains(o); }))
        return fail(QStringLiteral("--broker and the other MQTT options are options of mqtt"));
    // The one option a command can't do without. A wrong or empty value was refused above, so
    // empty means that --by was not given.
    if (c == Command::HistorySummary && options.by.isEmpty())
        return fail(QStringLiteral("history summary: give --by hour or --by day"));
    // Checked after the foreign options, so info --csv --json is told that --csv belongs
    // elsewhere.
    if (options.csv && options.json)
        return fail(QStringLiteral("--csv and --json exclude each other"));
    if (c == Command::TimeSet) {
        // The clock knows no time zone: the date and time stand as written, a time the
        // computer's zone skips or repeats (summer time) included.
        const QDate date = QDate::fromString(options.args.value(0), QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(options.args.value(1), QStringLiteral("HH:mm:ss"));
        options.setTime = QDateTime(date, time, Qt::UTC);
        // fromString() gives an invalid value both for a different layout and for a day or time
        // that does not exist, such as 30 February or 24:00:00, so one test covers both.
        if (!date.isValid() || !time.isValid())
            return fail(QStringLiteral("time set: give the date and time as YYYY-MM-DD HH:MM:SS"));
    }
    if (c == Command::Send) {
        // The texts are decoded here just to find mistakes, and one bad text refuses the whole
        // command line. The decoded form is dropped: options.args keeps the texts with their
        // escapes, so they have to be decoded again before they are written.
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
    // Relies on the enumerators from br110 to br256000 following each other without gaps, as each
    // number between them is cast to a TBaudRate.
    for (int i = br110; i <= br256000; ++i) {
        if (baudRateValue(TBaudRate(i)) == bitsPerSecond) {
            settings.BaudRate = TBaudRate(i);
            return;
        }
    }
    // No listed rate matched, so the number itself is stored beside brCustom. When one does match,
    // CustomBaudRate is left as it was.
    settings.BaudRate = brCustom;
    settings.CustomBaudRate = bitsPerSecond;
}

// Takes the port either from --port or from the INI file, never mixing the two: with --port the
// file is not opened, so its rate does not apply and the other settings keep their defaults. On
// failure the error is set and choice.settings is not filled in.
PortChoice choosePort(const Options &options, const QString &iniPath)
{
    PortChoice choice;
    PortSettings settings;
    if (options.port) {
        settings.Port = *options.port;
    } else {
        // Tells a missing file, or a directory of that name, from one that can't be read, so that
        // the user gets the hint about --port in the first case and the file's name in the second.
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
    // Applied last, so --baud wins over a rate loaded from the INI file.
    if (options.baud)
        setBitsPerSecond(settings, *options.baud);
    choice.settings = settings;
    return choice;
}

// Turns the escapes of a command into characters that each stand for one byte, 0 to 0xff. Returns
// no value at the first mistake and puts the reason into *error; the pointer may be null when the
// reason is not wanted.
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
            // A character beyond 0xff does not fit into one byte: U+00E9 goes through as the byte
            // E9, U+20AC is refused.
            if (c.unicode() > 0xff)
                return bad(QStringLiteral("%1 is no byte").arg(c));
            out.append(c);
            continue;
        }
        // Steps from the backslash to the character after it; the test comes before text[i] is
        // read, because a backslash may be the last character.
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
            // Takes two digits at most, so \x414 is the byte 41 followed by the character 4. The
            // look ahead at i + 1 leaves i on the last digit used, and the outer loop then moves
            // past it.
            while (digits < 2 && i + 1 < text.size()) {
                const int d = fields::hexDigit(text[i + 1]);
                if (d < 0)
                    break;
                value = value * 16 + d;
                ++digits;
                ++i;
            }
            // At least one digit is required: \xg is refused, while \x7 gives the byte 07.
            if (digits == 0)
                return bad(QStringLiteral("\\x without hexadecimal digits in %1").arg(text));
            out.append(QChar(value));
            break;
        }
        default:
            if (e >= u'0' && e <= u'7') {
                // The first digit has already been read as the escape character, so counting
                // starts at 1 and two more may follow. \1012 gives 1 * 64 + 0 * 8 + 1 = 65, the
                // letter A, and then a plain 2.
                int value = e - u'0', digits = 1;
                while (digits < 3 && i + 1 < text.size() && text[i + 1] >= QLatin1Char('0')
                       && text[i + 1] <= QLatin1Char('7')) {
                    value = value * 8 + (text[++i].unicode() - u'0');
                    ++digits;
                }
                // Three octal digits reach 511, more than a byte holds: \377 is 255 and passes,
                // \400 is 256 and fails. Two hexadecimal digits can't exceed 255, so \x needs no
                // such test.
                if (value > 0xff)
                    return bad(QStringLiteral("octal escape above \\377 in %1").arg(text));
                out.append(QChar(value));
                break;
            }
            // Reached by letters without a meaning here and by \8 and \9, which are no octal
            // digits.
            return bad(QStringLiteral("unknown escape \\%1 in %2").arg(QChar(e), text));
        }
    }
    // Each accepted character or escape adds one character, so only an empty text ends here; \0
    // still counts as a command of one byte.
    if (out.isEmpty())
        return bad(QStringLiteral("an empty command"));
    return out;
}

} // namespace zorvex::ctl
