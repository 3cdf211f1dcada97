// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "simoptions.h"

namespace zorvex::sim {

namespace {

// Writes value only on success, so a refused number leaves the caller's setting as it was. Text
// that is empty, not a decimal number or too large for an int fails through ok; both bounds are
// allowed values.
bool readInt(const QString &text, int low, int high, int &value)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok || v < low || v > high)
        return false;
    value = v;
    return true;
}

} // namespace

// Returns an empty string on success, or the message for the first bad argument. Options before
// that argument have already been stored by then, so the caller must not go on with options after
// an error; main() exits with status 2.
QString parseOptions(const QStringList &arguments, SimOptions &options)
{
    bool pathGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        QString value;
        bool hasValue = false;
        // Only arguments with two dashes are cut, and at the first "=": "--log=a=b" gives the
        // value "a=b", while a PATH that contains "=" stays whole.
        if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('='))) {
            const qsizetype eq = argument.indexOf(QLatin1Char('='));
            value = argument.mid(eq + 1);
            argument = argument.left(eq);
            hasValue = true;
        }
        // Yields the text after "=" or else consumes the next argument, moving the loop index so
        // that it is not parsed again. The next argument is taken whatever it starts with, which
        // is what lets "--temperature -5" work. Call it at most once per option: without "=", a
        // second call would consume another argument.
        auto takeValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= arguments.size())
                return false;
            value = arguments[++i];
            return true;
        };
        // By now argument has lost its "=" part, so the message names the option alone.
        auto needsValue = [&](const char *what) {
            return QStringLiteral("%1 needs %2").arg(argument, QLatin1String(what));
        };
        // Gives an empty string when all is well. It changes nothing, so the branches below can
        // call it once to test and again to return the message.
        auto noValue = [&]() { return hasValue ? QStringLiteral("%1 takes no value").arg(argument) : QString(); };

        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Parsing goes on after this, so a bad argument later in the list still returns an
            // error, and main() checks the error before it looks at help or version.
            options.help = true;
        } else if (argument == QLatin1String("--version")) {
            options.version = true;
        } else if (argument == QLatin1String("--alarms")) {
            int n = 0;
            // The range check rejects text and far-off numbers, the last test the values between,
            // such as 30. Parsing into a local keeps alarmCount unchanged on failure.
            if (!takeValue() || !readInt(value, 20, 40, n) || (n != 20 && n != 40))
                return needsValue("20 or 40");
            options.model.alarmCount = n;
        } else if (argument == QLatin1String("--chip")) {
            int code = 0;
            // The length is tested after takeValue() because that fills value. It refuses "007",
            // which the range alone would let through; a single digit such as "7" is accepted.
            if (!takeValue() || value.size() > 2 || !readInt(value, 0, 99, code))
                return needsValue("a chip code of two decimal digits (00 to 99)");
            options.model.chipCode = code;
        } else if (argument == QLatin1String("--no-chip")) {
            if (!noValue().isEmpty())
                return noValue();
            // This is the same field that --chip sets, so whichever of the two comes last wins.
            options.model.chipCode = -1;
        } else if (argument == QLatin1String("--temperature")) {
            int t = 0;
            if (!takeValue() || !readInt(value, -40, 60, t))
                return needsValue("degrees Celsius from -40 to 60");
            options.model.meanTemperature = t;
        } else if (argument == QLatin1String("--seed")) {
            bool ok = false;
            // ok stays false when no value follows, so the one test below covers a missing value
            // as well as a negative, oversized or non-numeric one.
            const uint seed = takeValue() ? value.toUInt(&ok) : 0;
            if (!ok)
                return needsValue("a whole number from 0 to 4294967295");
            options.model.seed = seed;
            // Tells an explicit "--seed 1" from the default of 1; without this mark main()
            // replaces the seed with one made from the time and the process id.
            options.seedGiven = true;
        } else if (argument == QLatin1String("--silent")) {
            if (!noValue().isEmpty())
                return noValue();
            options.silent = true;
        } else if (argument == QLatin1String("--delay")) {
            if (!takeValue() || !readInt(value, 0, 10000, options.shape.delayMs))
                return needsValue("milliseconds from 0 to 10000");
        } else if (argument == QLatin1String("--split")) {
            // The lower bound is 1 because 0 is how ShapeOptions says not to split. readInt()
            // writes straight into the option here, which is fine since it leaves it alone on
            // failure.
            if (!takeValue() || !readInt(value, 1, 1000, options.shape.splitBytes))
                return needsValue("a piece size from 1 to 1000 bytes");
        } else if (argument == QLatin1String("--cr-inside")) {
            if (!noValue().isEmpty())
                return noValue();
            options.shape.crInside = true;
        } else if (argument == QLatin1String("--pair")) {
            if (!noValue().isEmpty())
                return noValue();
            options.shape.pair = true;
        } else if (argument == QLatin1String("--garbage")) {
            if (!noValue().isEmpty())
                return noValue();
            options.shape.garbage = true;
        } else if (argument == QLatin1String("--ir-every")) {
            // Simulator::periodic() divides by this interval and takes a value above 0 as the sign
            // that packets are wanted, so 0 must not get through here.
            if (!takeValue() || !readInt(value, 1, 86400, options.irEverySeconds))
                return needsValue("seconds from 1 to 86400");
        } else if (argument == QLatin1String("--log")) {
            // An empty name is refused because main() reads an empty logFile as no log at all:
            // "--log=" would otherwise pass without logging anything.
            if (!takeValue() || value.isEmpty())
                return needsValue("a file name");
            options.logFile = value;
        } else if (argument == QLatin1String("--report-offset")) {
            if (!noValue().isEmpty())
                return noValue();
            // The offset lines go into the log file, so this has an effect only together with
            // --log. The same holds for --log-replies.
            options.reportOffset = true;
        } else if (argument == QLatin1String("--log-replies")) {
            if (!noValue().isEmpty())
                return noValue();
            options.logReplies = true;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // This has to follow the known options, as it catches whatever else starts with a
            // dash. A lone "-" passes on and becomes PATH; a path that starts with a dash can be
            // written "./-name".
            return QStringLiteral("unknown option %1").arg(argument);
        } else {
            if (pathGiven)
                return QStringLiteral("only one PATH may be given (%1)").arg(argument);
            // A separate flag records that PATH was given, so a default already in options.path
            // does not count as the first one.
            options.path = argument;
            pathGiven = true;
        }
    }
    return {};
}

QString helpText()
{
    // In a raw string the backslashes in samples such as "\r" and "\xNN" print as typed. The text
    // must not contain a closing parenthesis directly followed by a double quote, which would end
    // it. Its figures are typed by hand: a change to partialTimeoutMs, idleAfterMs, piecePauseMs,
    // pairHoldMs or a range in parseOptions() needs the same change here.
    return QStringLiteral(R"(Usage: zorvex-clock-sim [options] [PATH]

A software model of the Zorvex Clock's base board. It opens a pseudo-terminal,
makes PATH (default ./zorvex-sim.tty) a symbolic link to it (an older link at
PATH is replaced), prints PATH on standard output and answers the clock's
serial commands there until SIGINT, SIGTERM or SIGHUP, which remove the link.
Point the panel's port at PATH; it may close and reopen the port as often as it
likes.

Commands are taken from the byte stream by their first character and fixed
length; a byte that starts no command is skipped, and a command whose bytes
stop for 100 ms is given up. Each command gets one reply line ended by CR LF.
The clock starts with the computer's date and time (marked invalid until "s" or
"b" sets it, or until the simulated DCF77 receiver synchronises 20 s after the
DCF77 mode bit is on, which it is at start, and once a minute after that), 40
alarms (see --alarms) of which rows 00 to 02 hold examples, the rotor running
with auto standby after 300 s, and sensors that drift slowly. A row beyond the
alarm count reads as an empty alarm ("L" + row + "00000000") and a "k" for it
stores nothing. The offset command sets only the offsets whose selection bits
(80 temperature, 40 humidity, 20 pressure) are set. When no command has come
for 2 s the port counts as closed: replies nobody has read are dropped, the
exclusive-use mark a killed panel may leave on the port is cleared, and no
infrared packets are sent until commands come again.

Options:
  --alarms N        number of alarms the clock holds: 20 or 40 (default 40)
  --chip CODE       chip code in the "O" reply, 00 to 99 (default 88, a 16F88)
  --no-chip         "O" reply without the chip code (5 characters; the panel
                    then tells the chip family from the alarm count)
  --temperature C   temperature the reading drifts around, -40 to 60 degrees
                    Celsius (default 21); below zero it travels as a two's
                    complement byte
  --seed N          seed of the sensor drift and the infrared packets (default:
                    the time)
  --silent          answer nothing; commands are still read, logged and carried
                    out. SIGUSR1 switches answering off and on at run time,
                    with or without this option
  --delay MS        write each reply MS milliseconds (0 to 10000) after its
                    command came
  --split N         write each line in pieces of N bytes, 5 ms apart
  --cr-inside       put a carriage return in the middle of each line
                    ("T09\r3015\r\n")
  --pair            hold each reply back and write it together with the next
                    reply in one write (a held reply goes out alone after 1 s);
                    the panel then sees every other command go unanswered
                    within its tick
  --ir-every SEC    send an "A" line every SEC seconds (1 to 86400), as when a
                    remote control is pressed: addresses 1d, 00, 05 and 11,
                    random commands, the toggle bit (0x80) flipping from one
                    packet to the next
  --garbage         after every third reply, 20 ms later, write a line that is
                    not a reply (none starts with "@" to "_"): bytes above
                    0x7F, an empty line, a bare line feed, digits, lower case,
                    NUL and control bytes, cut UTF-8, a lone carriage return
  --log FILE        append one line per received command to FILE: monotonic
                    milliseconds (CLOCK_MONOTONIC, three decimals), a blank and
                    the command, with control characters, DEL, bytes above 0x7F
                    and the backslash written as \xNN ("12345.678 w80").
                    Skipped bytes and given-up commands get lines of their own
                    the same way
  --report-offset   after every "s" command the clock takes, add a log line
                    with the offset of its clock from the computer's:
                    "12345.685 # offset +0.412 ms line 7.292 ms", positive when
                    the clock is ahead. The clock's new second starts when the
                    command's last character arrives: the pseudo-terminal hands
                    over a write at once, so that is modelled as the moment
                    poll() woke for the command plus the time its characters
                    take on a line at the terminal's settings (the panel's:
                    9600 baud 8N1 gives 7.292 ms for "s093015"), and the clock
                    runs from there
  --log-replies     add a log line for every reply line the clock sends, an
                    infrared packet's included, when it is made:
                    "12345.690 # reply Y0105" (written as commands are)
  -h, --help        show this text
  --version         print the program's name and version
)");
}

// The result is printable ASCII without line breaks, so one event stays on one log line. Escaping
// the backslash too keeps a received backslash apart from the start of an escape.
QByteArray escapeForLog(const QByteArray &bytes)
{
    QByteArray out;
    for (char c : bytes) {
        // Where char is signed, a byte such as 0xe9 would be negative; as unsigned it is 233 and
        // comes out as "\xe9".
        const auto u = static_cast<unsigned char>(c);
        // The padding gives each escape exactly two digits: a carriage return becomes "\x0d", not
        // "\xd", so a digit that follows cannot be read as part of it.
        if (u < 0x20 || u >= 0x7f || c == '\\')
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

QByteArray logLine(qint64 monotonicUs, const QByteArray &bytes)
{
    // 12345678 microseconds become "12345.678". The fraction is padded to three digits, as
    // 12345005 would otherwise read "12345.5" instead of "12345.005". The line feed is added after
    // escaping, so it is the only one in the line.
    return QByteArray::number(monotonicUs / 1000) + '.'
           + QByteArray::number(monotonicUs % 1000).rightJustified(3, '0') + ' ' + escapeForLog(bytes)
           + '\n';
}

} // namespace zorvex::sim
