// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-clock-ctl's command logic over a fake clock: the command line, what each command
// writes, what it prints and the exit status it ends with.

#include "fakeclock.h"
#include "unprivileged.h"
#include "zonescope.h"
#include "ctl/ctloptions.h"
#include "ctl/ctlsession.h"
#include "ctl/ports.h"
#include "ctl/signalrelay.h"
#include "clock/computertime.h"
#include "clock/identity.h"
#include "files/alarmfile.h"
#include "history/historystore.h"
#include "link/clocklink.h"
#include "link/latin1.h"
#include "link/traffic.h"

#include <QDir>
#include <QMap>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

using namespace zorvex;
using namespace zorvex::ctl;

namespace {

// What one command left behind: run() fills it and the tests judge it. The status starts at -1 and
// is replaced only when the session reports its end, so a run given up after 30 seconds keeps -1
// and does not pass as a finished command.
struct Run
{
    int status = -1;
    QString out;
    QString err;
    QList<QByteArray> writes;
};

// Builds the options through the program's own parser, so a test starts from what a user could
// type. Arguments the parser refuses are a mistake in the test itself, and qFatal ends the whole
// test program before the empty options could be read.
Options options(const QStringList &args)
{
    const ParseResult r = parseArguments(args);
    if (!r.options)
        qFatal("bad test arguments: %s", qPrintable(r.error));
    Options o = *r.options;
    // Set after parsing, so it replaces any --timeout in the arguments. One second keeps the tests
    // with a silent clock short, and their expected messages say "within 1 s" because of it.
    o.timeoutSeconds = 1;
    return o;
}

// Runs a command to its end against the clock; interruptAfterLines > 0 sends the interrupt
// once the output holds that many lines.
Run run(FakeClock &clock, const Options &o, int interruptAfterLines = 0,
        std::shared_ptr<ComputerTime> computerTime = {})
{
    Run r;
    // Both streams write into the strings inside r but buffer first, so r.out and r.err are
    // complete only after a flush.
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    Session session(&clock, o, out, err);
    // Commands go out one a tick, so a short tick lets a first read of many alarm rows finish
    // quickly.
    session.setTickInterval(5);
    // Without a computer clock from the test the session keeps the one it has; the time sync and
    // midnight tests pass their own to fix the date and time.
    if (computerTime)
        session.setComputerTime(computerTime);
    QEventLoop loop;
    // Connected before start(), so that an end reported at once is still recorded in r.status.
    QObject::connect(&session, &Session::finished, &loop, [&](int status) {
        r.status = status;
        loop.quit();
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        // The stream holds text back until it is flushed; without this the line count below would
        // lag behind what the session has printed, or stay at zero. The condition stays true once
        // it is met, so interrupt() can be called again on later timeouts until the loop ends, and
        // the output may hold more lines than asked for.
        out.flush();
        if (interruptAfterLines > 0 && r.out.count(QLatin1Char('\n')) >= interruptAfterLines)
            session.interrupt();
    });
    watch.start(1);
    QTimer::singleShot(30000, &loop, [&] { loop.quit(); }); // gives up on a hang
    session.start();
    loop.exec();
    // The last buffered text has to reach the strings before r is returned, as the streams point
    // into r and end with this function.
    out.flush();
    err.flush();
    r.writes = clock.writes();
    return r;
}

// Gives a marker text for a file that cannot be opened, so a comparison with expected bytes fails
// visibly and is not mistaken for an empty file. Two files that are both missing would compare
// equal, so a test that compares two files has to check by other means that they exist.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("(missing)");
    return f.readAll();
}

// An alarm file of two rows, 05 and 39, as alarms load reads it.
bool writeTwoAlarmRows(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("k05fe061500\r\nk3981000085\r\n") == 26;
}

// An output whose reader has gone (a closed pipe): every write from the first line on fails.
class ClosedAfterFirstLine : public QIODevice
{
public:
    ClosedAfterFirstLine() { open(QIODevice::WriteOnly); }
    QByteArray written;
    int failures = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (written.contains('\n')) {
            ++failures;
            return -1;
        }
        written.append(data, size);
        return size;
    }
};

} // namespace

class TestCtl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commandLine_data();
    void commandLine();
    void badUsage_data();
    void badUsage();
    void optionsWhereTheyStand_data();
    void optionsWhereTheyStand();
    void commandHelp_data();
    void commandHelp();
    void escapes_data();
    void escapes();
    void portChoice();
    void exampleUnitsRunCommandLinesThatParse();
    void portsTable();

    void infoReadsAsThePanel();
    void timeGet();
    void timeSetWritesDateThenTimeAndChecks();
    void timeSetFailsWhenTheClockKeepsItsTime();
    void timeSetReadBackWithinTwoSeconds_data();
    void timeSetReadBackWithinTwoSeconds();
    void timeSetInTheLocalSummerTimeGap();
    void timeSyncWritesTheComputersTimeOnTheMovedTick();
    void readBackAcrossMidnight_data();
    void readBackAcrossMidnight();
    void alarmsSaveWritesTheRowsRead();
    void alarmsLoadThenReadsEveryRowBack();
    void alarmsLoadNamesTheRowsThatDiffer();
    void alarmsLoadMovesOnByTheRowsItSaw_data();
    void alarmsLoadMovesOnByTheRowsItSaw();
    void alarmsSaveWaitsForEveryRow();
    void paramsSave();
    void paramsLoadSendsTheLines();
    void measureOnceAndCsv();
    void measureFollowEndsCleanlyOnInterrupt();
    void interruptEnds_data();
    void interruptEnds();
    void progressWhileTheFirstReadGoesOn_data();
    void progressWhileTheFirstReadGoesOn();
    void signalReachesTheLoopAndKeepsErrno();
    void secondSignalEndsAtOnce();
    void closedOutputEndsTheLogger();
    void closedOutputFailsAOneShotCommand();
    void measureRecordStoresUnderTheClock_data();
    void measureRecordStoresUnderTheClock();
    void sendWritesTheRawBytesAndPrintsReplies();
    void sendWithoutReply();
    void sendPrintsALineTheDecodersRefuse();
    void oneShotCommandEndsWhenACommandIsNeverAnswered();
    void oneShotCommandEndsWhenAReplyIsRefused_data();
    void oneShotCommandEndsWhenAReplyIsRefused();
    void alarmsLoadOfAClockWithMoreRowsThanTheTable();
    void monitorPrintsEveryLineWithItsTime();
    void monitorJsonLines();
    void recordIntoADatabaseThatCannotBeWritten_data();
    void recordIntoADatabaseThatCannotBeWritten();
    void silentClock_data();
    void silentClock();
    void portThatDoesNotOpen();
    void fileProblems_data();
    void fileProblems();
    void writeFailure();
};

// The column "rest" holds what remains once the command words and the options are taken out:
// "alarms save x.alm --json" gives the command "alarms save", the rest "x.alm" and json true. An
// empty port stands for no --port. Options are accepted before and after the command.
void TestCtl::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("rest");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("json");
    QTest::newRow("info") << QStringList{"info"} << "info" << QStringList{} << "" << false;
    QTest::newRow("options first") << QStringList{"--port", "ttyUSB0", "--json", "time", "get"}
                                   << "time get" << QStringList{} << "ttyUSB0" << true;
    QTest::newRow("options after") << QStringList{"alarms", "save", "x.alm", "--json"}
                                   << "alarms save" << QStringList{"x.alm"} << "" << true;
    QTest::newRow("time set") << QStringList{"time", "set", "2024-02-29", "23:59:58"}
                              << "time set" << QStringList{"2024-02-29", "23:59:58"} << ""
                              << false;
    QTest::newRow("send several") << QStringList{"send", "p", "\\x7f00000000"} << "send"
                                  << QStringList{"p", "\\x7f00000000"} << "" << false;
    QTest::newRow("measure follow csv") << QStringList{"measure", "--follow", "--csv"}
                                        << "measure" << QStringList{} << "" << false;
    QTest::newRow("monitor") << QStringList{"--json", "monitor"} << "monitor" << QStringList{}
                             << "" << true;
}

void TestCtl::commandLine()
{
    QFETCH(QStringList, args);
    const ParseResult r = parseArguments(args);
    QVERIFY2(r.options, qPrintable(r.error));
    QTEST(commandName(r.options->command), "command");
    QTEST(r.options->args, "rest");
    QTEST(r.options->port.value_or(QString()), "port");
    QTEST(r.options->json, "json");
}

void TestCtl::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("nothing") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"reboot"} << "unknown command reboot";
    QTest::newRow("unknown subcommand") << QStringList{"time", "zone"} << "unknown command time zone";
    QTest::newRow("unknown option") << QStringList{"--verbose", "info"} << "unknown option --verbose";
    QTest::newRow("missing file") << QStringList{"alarms", "load"} << "alarms load: missing argument";
    QTest::newRow("extra argument") << QStringList{"info", "now"} << "info: too many arguments";
    QTest::newRow("missing port name") << QStringList{"info", "--port"} << "--port needs a port name";
    QTest::newRow("bad baud") << QStringList{"--baud", "fast", "info"}
                              << "--baud needs a rate in bits per second";
    QTest::newRow("timeout zero") << QStringList{"--timeout", "0", "info"}
                                  << "--timeout needs a number of seconds from 1 to 3600";
    QTest::newRow("bad time") << QStringList{"time", "set", "2024-02-30", "10:00:00"}
                              << "time set: give the date and time as YYYY-MM-DD HH:MM:SS";
    QTest::newRow("follow elsewhere") << QStringList{"info", "--follow"}
                                      << "--follow and --record are options of measure";
    QTest::newRow("csv elsewhere") << QStringList{"info", "--csv"}
                                   << "--csv is an option of measure and history export";
    QTest::newRow("history range elsewhere") << QStringList{"info", "--from", "-7d"}
        << "--from, --to and --clock are options of history export and summary";
    QTest::newRow("summary without --by") << QStringList{"history", "summary"}
                                          << "history summary: give --by hour or --by day";
    QTest::newRow("--by neither") << QStringList{"history", "summary", "--by", "week"}
                                  << "--by needs hour or day";
    QTest::newRow("unknown history command") << QStringList{"history", "delete"}
                                             << "unknown command history delete";
    QTest::newRow("csv and json") << QStringList{"measure", "--csv", "--json"}
                                  << "--csv and --json exclude each other";
    QTest::newRow("send nothing") << QStringList{"send"} << "send: missing argument";
    QTest::newRow("bad escape") << QStringList{"send", "a\\q"} << "send: unknown escape \\q in a\\q";
}

void TestCtl::badUsage()
{
    QFETCH(QStringList, args);
    const ParseResult r = parseArguments(args);
    QVERIFY(!r.options);
    QTEST(r.error, "error");
}

// Each command's own options and the program's stand anywhere before "--": before the command
// (as the example units and scripts put them), between its words, after its arguments.
// "help" is "program" for the program's help, else the command whose help is asked for.
void TestCtl::optionsWhereTheyStand_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("command"); // empty: not parsed into a command
    QTest::addColumn<QStringList>("rest");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("help");
    QTest::addColumn<bool>("version");
    auto ok = [](const char *name, QStringList args, const char *command, QStringList rest = {}) {
        QTest::newRow(name) << args << str(command) << rest << QString() << QString() << false;
    };
    auto bad = [](const char *name, QStringList args, const char *error) {
        QTest::newRow(name) << args << QString() << QStringList() << str(error) << QString() << false;
    };
    auto help = [](const char *name, QStringList args, const char *of) {
        QTest::newRow(name) << args << QString() << QStringList() << QString() << str(of) << false;
    };
    ok("program options first", {"--port", "ttyUSB0", "--timeout", "3", "alarms", "save", "a.alm"},
       "alarms save", {"a.alm"});
    ok("command option before the command", {"--csv", "measure", "--follow"}, "measure");
    ok("record before the command", {"--record", "--database", "h.sqlite", "measure"}, "measure");
    ok("between the command's words", {"history", "--database", "h.sqlite", "clocks"}, "history clocks");
    ok("after the arguments", {"time", "set", "2024-02-29", "23:59:58", "--port", "ttyS1"}, "time set",
       {"2024-02-29", "23:59:58"});
    ok("value after an equals sign", {"--port=ttyUSB1", "info"}, "info");
    ok("history options before the command", {"--by", "day", "--from", "-7d", "history", "summary"},
       "history summary");
    ok("text after --", {"send", "--", "--json"}, "send", {"--json"});
    bad("unknown command", {"--port", "ttyS1", "calibrate"}, "unknown command calibrate");
    bad("unknown option after the command", {"info", "--verbose"}, "unknown option --verbose");
    bad("unknown letter", {"-x", "info"}, "unknown option -x");
    bad("a value to a switch", {"--json=yes", "info"}, "--json takes no value");
    bad("missing value at the end", {"history", "export", "--from"}, "--from needs a time");
    bad("a bad value before an unknown command", {"--timeout", "x", "calibrate"},
        "--timeout needs a number of seconds from 1 to 3600");
    bad("measure's option with history clocks", {"history", "clocks", "--follow"},
        "--follow and --record are options of measure");
    bad("record before another command", {"--record", "info"}, "--follow and --record are options of measure");
    bad("summary's option with measure", {"measure", "--by", "day"}, "--by is an option of history summary");
    bad("export's option with time get", {"--clock", "3", "time", "get"},
        "--from, --to and --clock are options of history export and summary");
    bad("database without --record", {"measure", "--database", "h.sqlite"},
        "--database goes with measure --record and the history commands");
    bad("database before the range", {"measure", "--database", "h.sqlite", "--from", "-1h"},
        "--database goes with measure --record and the history commands");
    bad("csv with history summary", {"history", "summary", "--by", "day", "--csv"},
        "--csv is an option of measure and history export");
    ok("mqtt's options before it", {"--broker", "mqtt://hub", "--no-discovery", "mqtt"}, "mqtt");
    bad("mqtt's option with info", {"info", "--broker", "mqtt://hub"},
        "--broker and the other MQTT options are options of mqtt");
    bad("mqtt's switch before measure", {"--no-discovery", "measure"},
        "--broker and the other MQTT options are options of mqtt");
    bad("mqtt's id with history clocks", {"history", "clocks", "--id", "hall"},
        "--broker and the other MQTT options are options of mqtt");
    help("program's help", {"--help"}, "program");
    help("program's help, short", {"-h"}, "program");
    help("help of an unknown command", {"calibrate", "--help"}, "program");
    help("a command's help", {"measure", "--help"}, "measure");
    help("a command's help before it", {"--help", "history", "export"}, "history export");
    help("help without the command's arguments", {"alarms", "load", "--help"}, "alarms load");
    help("help with another command's option", {"info", "--follow", "-h"}, "info");
    QTest::newRow("version") << QStringList{"--version"} << QString() << QStringList() << QString()
                             << QString() << true;
    QTest::newRow("version after a command") << QStringList{"info", "--version"} << QString()
                                             << QStringList() << QString() << QString() << true;
}

void TestCtl::optionsWhereTheyStand()
{
    QFETCH(QStringList, args);
    QFETCH(QString, command);
    QFETCH(QString, error);
    QFETCH(QString, help);
    const ParseResult r = parseArguments(args);
    QCOMPARE(r.error, error);
    QTEST(r.version, "version");
    QCOMPARE(r.help, !help.isEmpty());
    QCOMPARE(r.helpFor ? commandName(*r.helpFor) : str(r.help ? "program" : ""), help);
    QCOMPARE(bool(r.options), !command.isEmpty());
    if (!r.options)
        return;
    QCOMPARE(commandName(r.options->command), command);
    QTEST(r.options->args, "rest");
    // What the options said, wherever they stood.
    if (args.contains(str("--port")))
        QCOMPARE(r.options->port, std::optional<QString>(args[args.indexOf(str("--port")) + 1]));
    if (args.contains(str("--port=ttyUSB1")))
        QCOMPARE(r.options->port, std::optional<QString>(str("ttyUSB1")));
    QCOMPARE(r.options->csv, args.contains(str("--csv")));
    QCOMPARE(r.options->follow, args.contains(str("--follow")));
    QCOMPARE(r.options->record, args.contains(str("--record")));
    if (args.contains(str("--database")))
        QCOMPARE(r.options->database, str("h.sqlite"));
    if (args.contains(str("--by")))
        QCOMPARE(r.options->by, str("day"));
    if (args.contains(str("--timeout")))
        QCOMPARE(r.options->timeoutSeconds, 3);
}

// COMMAND --help: the command's synopsis and its own options, every one of which the command
// takes, and none of another command's; at most 80 columns, as the program's help.
void TestCtl::commandHelp_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("own");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("ports") << QStringList{"ports"} << QStringList{} << QStringList{};
    QTest::newRow("info") << QStringList{"info"} << QStringList{} << QStringList{};
    QTest::newRow("time get") << QStringList{"time", "get"} << QStringList{} << QStringList{};
    QTest::newRow("time sync") << QStringList{"time", "sync"} << QStringList{} << QStringList{};
    QTest::newRow("time set") << QStringList{"time", "set"} << QStringList{}
                              << QStringList{"2024-02-29", "23:59:58"};
    QTest::newRow("alarms save") << QStringList{"alarms", "save"} << QStringList{} << QStringList{"a.alm"};
    QTest::newRow("alarms load") << QStringList{"alarms", "load"} << QStringList{} << QStringList{"a.alm"};
    QTest::newRow("params save") << QStringList{"params", "save"} << QStringList{} << QStringList{"a.par"};
    QTest::newRow("params load") << QStringList{"params", "load"} << QStringList{} << QStringList{"a.par"};
    QTest::newRow("measure") << QStringList{"measure"}
                             << QStringList{"--follow", "--csv", "--record", "--database"} << QStringList{};
    QTest::newRow("send") << QStringList{"send"} << QStringList{} << QStringList{"p"};
    QTest::newRow("monitor") << QStringList{"monitor"} << QStringList{} << QStringList{};
    QTest::newRow("history clocks") << QStringList{"history", "clocks"} << QStringList{"--database"}
                                    << QStringList{};
    QTest::newRow("history export") << QStringList{"history", "export"}
                                    << QStringList{"--from", "--to", "--clock", "--csv", "--database"}
                                    << QStringList{};
    QTest::newRow("history summary") << QStringList{"history", "summary"}
                                     << QStringList{"--by", "--from", "--to", "--clock", "--database"}
                                     << QStringList{};
}

void TestCtl::commandHelp()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, own);
    QFETCH(QStringList, arguments);
    const ParseResult asked = parseArguments(words + QStringList{"--help"});
    QVERIFY(asked.helpFor);
    const Command command = *asked.helpFor;
    QCOMPARE(commandName(command), words.join(u' '));
    const QString help = commandHelpText(command);
    QVERIFY2(help.startsWith(str("usage: zorvex-clock-ctl ")), qPrintable(help));
    QVERIFY2(help.contains(str("\n                        ") + words.join(u' ')), qPrintable(help));
    for (const QString &line : help.split(u'\n'))
        QVERIFY2(line.size() <= 80, qPrintable(line));
    // The options it lists under its own name are those it has.
    QStringList listed;
    const QString section = help.section(str("\nOptions of "), 1).section(str("\n\n"), 0, 0);
    static const QRegularExpression option(str("^  (--[a-z]+)"), QRegularExpression::MultilineOption);
    for (auto it = option.globalMatch(section); it.hasNext();)
        listed.append(it.next().captured(1));
    QCOMPARE(listed, own);
    QStringList names;
    for (const QString &name : commandOptionNames(command))
        names.append(str("--") + name);
    QCOMPARE(names, own);
    // Each of them is taken, and every other command's is refused as another command's.
    const QMap<QString, QStringList> values{
        {str("--database"), {str("h.sqlite")}}, {str("--from"), {str("-7d")}}, {str("--to"), {str("-1d")}},
        {str("--clock"), {str("2")}}, {str("--by"), {str("day")}}};
    const QStringList every{"--follow", "--csv", "--record", "--database", "--from", "--to", "--clock", "--by"};
    const QStringList needed = own.contains(str("--by")) ? QStringList{"--by", "day"} : QStringList{};
    for (const QString &o : every) {
        const QStringList args = words + arguments + QStringList{o} + values.value(o) + needed
            + (o == str("--database") && own.contains(str("--record")) ? QStringList{"--record"} : QStringList{});
        const ParseResult r = parseArguments(args);
        if (own.contains(o)) {
            QVERIFY2(r.options, qPrintable(args.join(u' ') + str(": ") + r.error));
        } else {
            QVERIFY2(!r.options, qPrintable(args.join(u' ')));
            QVERIFY2(r.error.contains(str(" option")) || r.error.contains(str(" goes with ")), qPrintable(r.error));
            QVERIFY2(!r.error.startsWith(str("unknown")), qPrintable(r.error));
        }
    }
}

// Backslashes are doubled for C++: "\\x9z" is the text \x9z as a user types it. An empty byte
// array in the second column means that the text must be refused, so a row for an empty command
// could not be told from a refusal.
void TestCtl::escapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes"); // empty: refused
    QTest::newRow("plain") << "p" << QByteArray("p");
    // The program's \x takes at most two hex digits, so the zeros after 7f are plain characters.
    // C++ would go on reading them as part of its own escape, which is why the expected literal is
    // split in two.
    QTest::newRow("hex DEL") << "\\x7f00000000" << QByteArray("\x7f" "00000000");
    // An octal escape takes up to three digits: 177 octal is 127, or 0x7f, and the two zeros that
    // follow stay text.
    QTest::newRow("octal DEL") << "\\17700" << QByteArray("\x7f" "00");
    // One hex digit is enough when the next character is not one: 9 gives the byte 0x09 and z
    // stays as it is.
    QTest::newRow("one hex digit") << "\\x9z" << QByteArray("\x09z");
    QTest::newRow("backslash") << "a\\\\b" << QByteArray("a\\b");
    QTest::newRow("cr lf") << "x\\r\\n" << QByteArray("x\r\n");
    QTest::newRow("high byte") << "\\xff" << QByteArray("\xff");
    QTest::newRow("lone backslash") << "a\\" << QByteArray();
    QTest::newRow("x without digits") << "\\xg" << QByteArray();
    // 400 octal is 256, one more than a byte can hold.
    QTest::newRow("octal too large") << "\\400" << QByteArray();
}

void TestCtl::escapes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const std::optional<QString> r = unescapeCommand(text);
    if (bytes.isEmpty()) {
        QVERIFY(!r);
        return;
    }
    QVERIFY(r);
    // Each character of the unescaped text stands for one byte, so the conversion to Latin-1 gives
    // the bytes that go to the clock, 0xff included.
    QCOMPARE(r->toLatin1(), bytes);
    // The way back: bytes escaped for display and unescaped again must give the same text. This
    // lets a command copied from the monitor's output be handed to send.
    QCOMPARE(unescapeCommand(escapeTraffic(r->toLatin1())), r);
}

// Follows the order in which a port is chosen: with --port the settings file plays no part,
// without it the file's [ComPort1] group is used, and with neither there is an error and no
// settings. The checks run on one file path, first before the file exists and then after it is
// written.
void TestCtl::portChoice()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(str("ZorvexClock.ini"));
    // Neither --port nor a settings file.
    PortChoice c = choosePort(options({"info"}), ini);
    QVERIFY(!c.settings);
    QVERIFY(c.error.startsWith(str("no port")));

    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[ComPort1]\r\nPort=/dev/ttyACM3\r\nBaudRate=19200\r\nParity=Even\r\n");
    f.close();
    c = choosePort(options({"info"}), ini);
    QVERIFY(c.settings);
    QCOMPARE(c.settings->Port, str("/dev/ttyACM3"));
    QCOMPARE(c.settings->BaudRate, br19200);
    QCOMPARE(c.settings->Parity, prEven);

    // --baud replaces the file's rate; a rate not in the list is a custom one.
    c = choosePort(options({"--baud", "250000", "info"}), ini);
    // The rate 250000 has no constant of its own, so the setting becomes brCustom and the number
    // goes to CustomBaudRate. The parity is still the file's, which shows that --baud replaces the
    // rate alone.
    QCOMPARE(c.settings->BaudRate, brCustom);
    QCOMPARE(c.settings->CustomBaudRate, 250000);
    QCOMPARE(c.settings->Parity, prEven);

    // --port: the defaults for that name, the file is not read.
    c = choosePort(options({"--port", "ttyUSB1", "--baud", "57600", "info"}), ini);
    QCOMPARE(c.settings->Port, str("ttyUSB1"));
    QCOMPARE(c.settings->BaudRate, br57600);
    // The file says Even, so None here proves that its values were not mixed with those of the
    // command line.
    QCOMPARE(c.settings->Parity, prNone);
}

// The example systemd units installed with the program run command lines it accepts.
void TestCtl::exampleUnitsRunCommandLinesThatParse()
{
    const QDir examples(str(ZORVEX_EXAMPLES_DIR));
    const QStringList services = examples.entryList({str("*.service")}, QDir::Files);
    QVERIFY(services.size() >= 3);
    for (const QString &name : services) {
        QFile file(examples.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList words;
        const QByteArray text = file.readAll();
        // The unit's own Environment= defaults, put in as systemd does: ${NAME} as one word,
        // $NAME split at blanks (an empty one gives no word).
        QMap<QString, QString> environment;
        for (const QByteArray &line : text.split('\n'))
            if (line.startsWith("Environment="))
                for (const QString &assignment : QString::fromUtf8(line.mid(12)).split(u' ', Qt::SkipEmptyParts))
                    environment.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
        for (const QByteArray &line : text.split('\n')) {
            if (!line.startsWith("ExecStart=/usr/bin/zorvex-clock-ctl "))
                continue;
            for (const QString &word : QString::fromUtf8(line.mid(36)).split(u' ', Qt::SkipEmptyParts)) {
                if (word.startsWith(u"${") && word.endsWith(u'}'))
                    words << environment.value(word.mid(2, word.size() - 3));
                else if (word.startsWith(u'$'))
                    words << environment.value(word.mid(1)).split(u' ', Qt::SkipEmptyParts);
                else
                    words << word;
            }
        }
        QVERIFY2(!words.isEmpty(), qPrintable(name + str(" runs no zorvex-clock-ctl")));
        const ParseResult r = parseArguments(words);
        QVERIFY2(r.options, qPrintable(name + str(": ") + r.error));
        QVERIFY2(r.options->port, qPrintable(name + str(" names no port")));
        // systemd gives a oneshot unit no start timeout: a run that never ended would hold
        // the port for good.
        if (text.contains("\nType=oneshot\n"))
            QVERIFY2(text.contains("\nTimeoutStartSec="), qPrintable(name + str(" has no start timeout")));
    }
}

void TestCtl::portsTable()
{
    // The second port has only a name and a device, to show how empty cells are printed.
    const QList<PortEntry> ports{
        {str("ttyUSB0"), str("/dev/ttyUSB0"), str("FT232R USB UART"), str("FTDI"), str("A50285BI"),
         str("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")},
        {str("ttyS0"), str("/dev/ttyS0"), {}, {}, {}, {}},
    };
    QString text;
    QTextStream out(&text);
    printPorts(ports, false, out);
    out.flush();
    // Each column is as wide as its longest cell plus two spaces: "ttyUSB0" has 7 characters, so
    // DEVICE starts after 9. The last column is not padded, and an empty cell is a dash so that
    // the columns can still be told apart.
    QCOMPARE(text, str("NAME     DEVICE        DESCRIPTION      MANUFACTURER  SERIAL    BY-ID\n"
                       "ttyUSB0  /dev/ttyUSB0  FT232R USB UART  FTDI          A50285BI  "
                       "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"
                       "ttyS0    /dev/ttyS0    -                -             -         -\n"));
    // The stream keeps writing to this same string, so it is emptied between the outputs, each
    // time after a flush; text left in the buffer would otherwise turn up in the next one.
    text.clear();
    printPorts(ports, true, out);
    out.flush();
    const QJsonArray all = QJsonDocument::fromJson(text.toUtf8()).object().value("ports").toArray();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].toObject().value("serial_number").toString(), str("A50285BI"));
    // Reading a missing, null or empty value as a string gives an empty string alike, so this
    // accepts any of the three forms for a port without the link. The dash of the table must not
    // appear here.
    QCOMPARE(all[1].toObject().value("by_id").toString(), QString());
    text.clear();
    // With no ports the table is replaced by a sentence and not reduced to its header.
    printPorts({}, false, out);
    out.flush();
    QCOMPARE(text, str("no serial ports\n"));
}

void TestCtl::infoReadsAsThePanel()
{
    FakeClock clock;
    const Run r = run(clock, options({"--json", "info"}));
    QCOMPARE(r.status, int(ExitDone));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    // The poll's first command, then the re-read list the first reply brings, one a tick.
    QList<QByteArray> expected{"p"};
    for (const QString &c : ClockLink::rereadList())
        expected.append(c.toLatin1());
    QCOMPARE(r.writes.mid(0, expected.size()), expected);

    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(o.value("device").toString(), str("PZorvex test clock"));
    QCOMPARE(o.value("version").toString(), str("V1.23 test"));
    QCOMPARE(o.value("alarm_count").toInt(), 40);
    QCOMPARE(o.value("rc5_address").toInt(), 0x1d);
    QCOMPARE(o.value("chip").toString(), str("16F88"));
    QCOMPARE(o.value("date").toString(), str("2009-05-17"));
    QCOMPARE(o.value("weekday").toInt(), 7);
    QCOMPARE(o.value("time").toString(), str("09:30:15"));
    QCOMPARE(o.value("mode").toObject().value("ast").toBool(), true);
    QCOMPARE(o.value("mode").toObject().value("byte").toInt(), 0x49);
    QCOMPARE(o.value("mode").toObject().value("dcf77_sync").toBool(), true);
    QCOMPARE(o.value("standby_time_s").toInt(), 300);
    QCOMPARE(o.value("sound_hours").toObject().value("from").toInt(), 7);
    QCOMPARE(o.value("sound_hours").toObject().value("to").toInt(), 22);
    QCOMPARE(o.value("pulse").toObject().value("run").toInt(), 0x28);
    QCOMPARE(o.value("pulse").toObject().value("sleep").toInt(), 0x0c);
    QCOMPARE(o.value("rotor").toObject().value("byte").toInt(), 0x8c);
    QCOMPARE(o.value("rotor").toObject().value("remaining_s").toInt(), 0x126);
    QCOMPARE(o.value("relay").toObject().value("on").toBool(), true);
    QCOMPARE(o.value("relay").toObject().value("remaining_min").toInt(), 5);
    QCOMPARE(o.value("ir_on_time_min").toInt(), 15);
    const QJsonObject m = o.value("measurements").toObject();
    QCOMPARE(m.value("light").toInt(), 130);
    QCOMPARE(m.value("temperature").toInt(), 21);
    QCOMPARE(m.value("humidity").toInt(), 45);
    QCOMPARE(m.value("pressure").toInt(), 1013);
    const QJsonObject off = o.value("offsets").toObject();
    QCOMPARE(off.value("temperature").toInt(), -3);
    QCOMPARE(off.value("humidity").toInt(), 1);
    QCOMPARE(off.value("pressure").toInt(), 2);
    QCOMPARE(r.out.count(QLatin1Char('\n')), 1); // one document
    // One style of name throughout, and a number never in a string.
    static const QRegularExpression snake(str("^[a-z][a-z0-9]*(_[a-z0-9]+)*$"));
    std::function<void(const QJsonObject &, const QString &)> walk = [&](const QJsonObject &object,
                                                                          const QString &path) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString name = path + it.key();
            QVERIFY2(snake.match(it.key()).hasMatch(), qPrintable(name));
            QVERIFY2(!(it->isString() && QRegularExpression(str("^-?[0-9]+$")).match(it->toString()).hasMatch()),
                     qPrintable(name + str(" holds a number as text")));
            if (it->isObject())
                walk(it->toObject(), name + u'.');
        }
    };
    walk(o, QString());

    // The text for people carries the same.
    FakeClock again;
    const Run t = run(again, options({"info"}));
    QCOMPARE(t.status, int(ExitDone));
    QVERIFY(t.out.contains(str("date and time   2009-05-17 09:30:15 (weekday 7)")));
    QVERIFY(t.out.contains(str("chip            16F88")));
    // Bytes in hex with the names of the flags they set, the panel's units.
    QVERIFY2(t.out.contains(str("\nmode            0x49: AST, hour sound, DCF77 sync\n")), qPrintable(t.out));
    QVERIFY2(t.out.contains(str("\nrotor           0x8c: ")), qPrintable(t.out));
    QVERIFY2(t.out.contains(str("remaining time 294 s")), qPrintable(t.out));
    QVERIFY2(t.out.contains(QString::fromUtf8("\nmeasurements    light 130, temperature 21 \u00b0C, "
                                              "humidity 45 %, air pressure 1013 hPa\n")),
             qPrintable(t.out));
    QVERIFY2(t.out.contains(str("\nrelay           on, remaining time 5 min\n")), qPrintable(t.out));
}

void TestCtl::timeGet()
{
    FakeClock clock;
    Run r = run(clock, options({"time", "get"}));
    QCOMPARE(r.status, int(ExitDone));
    QCOMPARE(r.out, str("2009-05-17 09:30:15\n"));
    // Done once date and time have come: the alarm reads are not waited for.
    QVERIFY(!r.writes.contains("z0190"));
    FakeClock c2;
    r = run(c2, options({"--json", "time", "get"}));
    QCOMPARE(r.out, str(R"({"date":"2009-05-17","time":"09:30:15","weekday":7})" "\n"));
}

void TestCtl::timeSetWritesDateThenTimeAndChecks()
{
    FakeClock clock;
    // The date command expected below is "b", the date 20250102 and the weekday 04: 2 January 2025
    // is a Thursday, the fourth day counted from Monday. The "p" in third place is the first
    // command of the normal poll, which therefore waits until both settings are out.
    const Run r = run(clock, options({"time", "set", "2025-01-02", "03:04:05"}));
    QCOMPARE(r.status, int(ExitDone));
    // As Send Date and Send Time pressed right after the open: first out, one a tick.
    QCOMPARE(r.writes.mid(0, 3), (QList<QByteArray>{"b2025010204", "s030405", "p"}));
    QCOMPARE(r.out, str("2025-01-02 03:04:05\n"));
}

void TestCtl::timeSetFailsWhenTheClockKeepsItsTime()
{
    FakeClock clock;
    clock.answerHook = [](const QByteArray &c) {
        return c.startsWith('s') ? QByteArray("S093015") : QByteArray();
    };
    clock.time = "093015";
    const Run r = run(clock, options({"--port", "ttyS9", "time", "set", "2025-01-02", "03:04:05"}));
    QCOMPARE(r.status, int(ExitNoAnswer));
    QCOMPARE(r.err, str("zorvex-clock-ctl: the clock on ttyS9 reads 2025-01-02 09:30:15 after it "
                        "was set to 2025-01-02 03:04:05\n"));
}

// The check after the set: a clock that reads more than 2 s away from the time set (and the
// time since) fails it. This clock stands still at what it was set to, shifted.
void TestCtl::timeSetReadBackWithinTwoSeconds_data()
{
    QTest::addColumn<int>("shiftSeconds");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reading");
    QTest::newRow("as set") << 0 << int(ExitDone) << "2025-01-02 03:04:05";
    QTest::newRow("2 s ahead") << 2 << int(ExitDone) << "2025-01-02 03:04:07";
    QTest::newRow("3 s ahead") << 3 << int(ExitNoAnswer) << "2025-01-02 03:04:08";
    QTest::newRow("3 s behind") << -3 << int(ExitNoAnswer) << "2025-01-02 03:04:02";
}

void TestCtl::timeSetReadBackWithinTwoSeconds()
{
    QFETCH(int, shiftSeconds);
    QFETCH(int, status);
    QFETCH(QString, reading);
    FakeClock clock;
    clock.answerHook = [&clock, shiftSeconds](const QByteArray &c) -> QByteArray {
        if (!c.startsWith('s'))
            return {};
        const QTime set = QTime::fromString(QString::fromLatin1(c.mid(1)), QStringLiteral("HHmmss"));
        clock.time = set.addSecs(shiftSeconds).toString(QStringLiteral("HHmmss")).toLatin1();
        return "S" + clock.time;
    };
    const Run r = run(clock, options({"time", "set", "2025-01-02", "03:04:05"}));
    QCOMPARE(r.status, status);
    QCOMPARE(r.out, reading + QLatin1Char('\n'));
}

// The clock knows no time zone: a time the computer's zone skips (02:30 on the night Europe's
// summer time begins) is a time like any other for it.
void TestCtl::timeSetInTheLocalSummerTimeGap()
{
    const ZoneScope scope(zone::berlin);
    const ParseResult parsed = parseArguments({"time", "set", "2026-03-29", "02:30:00"});
    QVERIFY2(parsed.options, qPrintable(parsed.error));
    FakeClock clock;
    Options o = *parsed.options;
    o.timeoutSeconds = 1;
    o.json = true;
    const Run r = run(clock, o);
    QCOMPARE(r.status, int(ExitDone));
    QCOMPARE(r.writes.mid(0, 2), (QList<QByteArray>{"b2026032907", "s023000"}));
    QCOMPARE(r.out, str(R"({"date":"2026-03-29","ok":true,"set":"2026-03-29 02:30:00","time":"02:30:00"})" "\n"));
}

void TestCtl::timeSyncWritesTheComputersTimeOnTheMovedTick()
{
    // A computer clock at 2009-05-17 09:30:14.200 (UTC, no offset) that runs on in real time.
    QElapsedTimer running;
    running.start();
    const qint64 startMs = QDateTime(QDate(2009, 5, 17), QTime(9, 30, 14, 200), Qt::UTC).toMSecsSinceEpoch();
    auto computer = std::make_shared<ClockComputerTime>(
        ComputerClock([&] { return startMs + running.elapsed(); }, [](qint64) { return 0; }));
    FakeClock clock;
    const Run r = run(clock, options({"time", "sync"}), 0, computer);
    QCOMPARE(r.status, int(ExitDone));
    // The date at once; the time on the tick moved to just before 09:30:15, carrying that
    // second (a tick at the session's own pace would carry 09:30:14).
    QCOMPARE(r.writes.mid(0, 2), (QList<QByteArray>{"b2009051707", "s093015"}));
    QVERIFY2(r.out.startsWith(str("2009-05-17 09:30:15\nclock minus computer: between ")), qPrintable(r.out));
    // Then the verdict in words, from the same bound: the larger of its two ends.
    static const QRegularExpression bound(
        str("\nclock minus computer: between (-?\\d+) ms and (-?\\d+) ms\nset; the clock is "
            "within (\\d+) ms of the computer\n$"));
    const QRegularExpressionMatch m = bound.match(r.out);
    QVERIFY2(m.hasMatch(), qPrintable(r.out));
    QCOMPARE(m.captured(3).toInt(), std::max(std::abs(m.captured(1).toInt()), std::abs(m.captured(2).toInt())));
}

// The date and the time are read in replies of their own: when the clock passes midnight
// between them, the pair read back is a day off, and the check must not fail for it. The
// computer's clock here jumps to just past midnight as the first of the two is answered.
void TestCtl::readBackAcrossMidnight_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reading");
    // The reading expected is the one that comes back after the jump, not the one that was
    // written: the clock was set shortly before midnight on the 17th and is read as 00:00:00 on
    // the 18th.
    QTest::newRow("time sync") << QStringList{"time", "sync"} << "2009-05-18 00:00:00";
    QTest::newRow("time set") << QStringList{"time", "set", "2009-05-17", "23:59:59"}
                              << "2009-05-18 00:00:00";
}

void TestCtl::readBackAcrossMidnight()
{
    QFETCH(QStringList, args);
    QElapsedTimer running;
    running.start();
    // Zero means that the jump has not happened yet. The value is added to each later reading of
    // now.
    qint64 jumpMs = 0;
    const qint64 startMs = QDateTime(QDate(2009, 5, 17), QTime(23, 59, 58, 300), Qt::UTC).toMSecsSinceEpoch();
    // One source of time for both sides: the computer clock and the fake clock call this same
    // lambda. It captures by reference, so its copy inside the computer clock sees the jump too,
    // and the two stay in step across midnight.
    auto now = [&] { return startMs + running.elapsed() + jumpMs; };
    auto computer = std::make_shared<ClockComputerTime>(ComputerClock(now, [](qint64) { return 0; }));
    FakeClock clock;
    // A clock that keeps the computer's time once set: its date and time are the computer's.
    bool set = false;
    clock.answerHook = [&](const QByteArray &c) -> QByteArray {
        if (c.startsWith('s')) {
            set = true;
            return "S" + c.mid(1);
        }
        // Until the time has been set, date and time reads get the fake clock's usual answers.
        // Otherwise a read from before the setting could trigger the jump, and the check under
        // test would begin after midnight already.
        if (!set || (c != "d" && c != "t"))
            return {};
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(now(), Qt::UTC);
        const QByteArray reply = c == "d" ? "D" + at.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "07"
                                          : "T" + at.toString(QStringLiteral("HHmmss")).toLatin1();
        // The first of the two read back before midnight, the second after it.
        if (jumpMs == 0)
            jumpMs = QDateTime(QDate(2009, 5, 18), QTime(0, 0, 0, 50), Qt::UTC).toMSecsSinceEpoch() - now();
        // The reply was built before the jump, so it still shows the 17th. If the date is read
        // first, the pair is 20090517 and then 000000, which taken together lies almost 24 hours
        // before the true moment.
        return reply;
    };
    const Run r = run(clock, options(args), 0, computer);
    // The start leaves 1.7 seconds until midnight. With no read-back jumpMs stays 0, and on a very
    // slow machine that has already run past the target it would be negative; in both cases the
    // situation was never tested, and this says so before the status is judged.
    QVERIFY2(jumpMs > 0, "the read-back did not happen before midnight");
    QCOMPARE(r.status, int(ExitDone));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QFETCH(QString, reading);
    // The line break is part of the comparison, so the reading has to be the whole first line.
    QVERIFY2(r.out.startsWith(reading + u'\n'), qPrintable(r.out));
}

void TestCtl::alarmsSaveWritesTheRowsRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(str("clock.alm"));
    // Both sizes are saved to the same path, the larger first. The line count at the end of the
    // second pass thus also shows that nothing of the 40 rows is left in the file of 20.
    for (int count : {40, 20}) {
        FakeClock clock;
        clock.alarmCount = count;
        // Row 19 is the last one of a clock with 20 alarms, while row 33 is read only from the one
        // with 40.
        clock.rows[19] = "81321559";
        clock.rows[33] = "a2100a85";
        const Run r = run(clock, options({"alarms", "save", path}));
        QCOMPARE(r.status, int(ExitDone));
        QCOMPARE(r.out, str("%1 alarm rows saved to %2\n").arg(count).arg(path));
        // The alarm reads the identification starts, then its end.
        QVERIFY(r.writes.contains("l00"));
        QVERIFY(r.writes.contains(QByteArray("l") + QByteArray::number(count - 1)));
        // Rows count from 0: with 40 alarms the last read is "l39" and "l40" must not be sent.
        QVERIFY(!r.writes.contains(QByteArray("l") + QByteArray::number(count)));
        // The rows as the 'L' replies set them, through the file writer.
        AlarmValuesArray rows{};
        for (int row = 0; row < count; ++row) {
            // The row number is padded to two digits, as in "L07", the form in which the reply is
            // decoded.
            const QString line = str("L%1").arg(row, 2, 10, QLatin1Char('0'))
                + QString::fromLatin1(clock.rows[row]);
            rows[row] = DecodeAlarmReply(line).appliedTo(rows[row]);
        }
        const QString expected = dir.filePath(str("expected.alm"));
        // The result has to be checked: if both files were missing, fileBytes would return the
        // same marker for them and the next comparison would pass.
        QVERIFY(saveAlarmFile(expected, rows, count));
        QCOMPARE(fileBytes(path), fileBytes(expected));
        // Each line is 11 characters and a CR LF, 13 bytes, so 39 bytes are the first three rows.
        // These literal bytes do not come from the file writer, which the comparison above uses on
        // both sides.
        QCOMPARE(fileBytes(path).left(39), QByteArray("k009f073013\r\nk01e0090040\r\nk02ff230020\r\n"));
        QCOMPARE(fileBytes(path).count("\r\n"), count);
    }
}

void TestCtl::alarmsLoadThenReadsEveryRowBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(str("in.alm"));
    QVERIFY(writeTwoAlarmRows(path));
    FakeClock clock;
    const Run r = run(clock, options({"alarms", "load", path}));
    QCOMPARE(r.status, int(ExitDone));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.out, str("2 alarm rows loaded from %1 and read back\n").arg(path));
    QCOMPARE(clock.rows[5], QByteArray("fe061500"));
    QCOMPARE(clock.rows[39], QByteArray("81000085"));
    // After the first read ends: the file's lines and "z0190", then every row read again.
    const qsizetype k = r.writes.indexOf("k05fe061500");
    QVERIFY(k > r.writes.indexOf("z0190"));
    QCOMPARE(r.writes.mid(k, 3), (QList<QByteArray>{"k05fe061500", "k3981000085", "z0190"}));
    const QList<QByteArray> after = r.writes.mid(k + 3);
    QVERIFY(after.contains("l00"));
    QVERIFY(after.contains("l39"));
}

void TestCtl::alarmsLoadNamesTheRowsThatDiffer()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(str("in.alm"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("k05fe061500\r\nk0681000085\r\nk0700000000\r\n");
    f.close();
    FakeClock clock;
    clock.losesRow = 6;
    const Run r = run(clock, options({"--port", "ttyS9", "alarms", "load", path}));
    QCOMPARE(r.status, int(ExitNoAnswer));
    QCOMPARE(r.err, str("zorvex-clock-ctl: alarm rows on ttyS9 that differ after the load: 06\n"));

    FakeClock json;
    json.losesRow = 5;
    const Run j = run(json, options({"--json", "alarms", "load", path}));
    QCOMPARE(j.status, int(ExitNoAnswer));
    QCOMPARE(QJsonDocument::fromJson(j.out.toUtf8()).object().value("differ").toArray(),
             QJsonArray{5});
}

// A clock that sends an end of read more than it was asked for, during the first read, after
// a row of the file or while the rows are read back: the load still waits for the first
// read's rows, for the answer to each of the file's rows and for every row read back, so it
// neither compares rows not read back yet nor reports them as differing.
void TestCtl::alarmsLoadMovesOnByTheRowsItSaw_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("time"); // the extra "Z" follows the reply to this command's n-th writing
    QTest::newRow("during the first read") << QByteArray("l10") << 1;
    QTest::newRow("after the file's first row") << QByteArray("k05fe061500") << 1;
    QTest::newRow("while the rows are read back") << QByteArray("l03") << 2;
    QTest::newRow("after the last row read back") << QByteArray("l39") << 2;
}

void TestCtl::alarmsLoadMovesOnByTheRowsItSaw()
{
    QFETCH(QByteArray, command);
    QFETCH(int, time);
    QTemporaryDir dir;
    const QString path = dir.filePath(str("in.alm"));
    QVERIFY(writeTwoAlarmRows(path));
    FakeClock clock;
    int written = 0;
    clock.afterReply = [&](const QByteArray &c) {
        return c == command && ++written == time ? QByteArray("Z") : QByteArray();
    };
    const Run r = run(clock, options({"alarms", "load", path}));
    QVERIFY(written >= time);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.status, int(ExitDone));
    QCOMPARE(r.out, str("2 alarm rows loaded from %1 and read back\n").arg(path));
    QCOMPARE(clock.rows[5], QByteArray("fe061500"));
    QCOMPARE(clock.rows[39], QByteArray("81000085"));
    // Every row was read once before the load and once after it.
    const qsizetype k = r.writes.indexOf("k05fe061500");
    for (int row = 0; row < 40; ++row) {
        const QByteArray read = "l" + QByteArray::number(row).rightJustified(2, '0');
        QVERIFY2(r.writes.indexOf(read) < k, read.constData());
        QVERIFY2(r.writes.indexOf(read, k) > k, read.constData());
    }
}

// The same for alarms save: an end of read in the middle of the first read does not save
// the rows not read yet.
void TestCtl::alarmsSaveWaitsForEveryRow()
{
    QTemporaryDir dir;
    QList<QByteArray> saved;
    for (bool extra : {false, true}) {
        const QString path = dir.filePath(str(extra ? "extra.alm" : "plain.alm"));
        FakeClock clock;
        clock.rows[33] = "a2100a85";
        if (extra)
            clock.afterReply = [](const QByteArray &c) { return c == "l10" ? QByteArray("Z") : QByteArray(); };
        const Run r = run(clock, options({"alarms", "save", path}));
        QCOMPARE(r.status, int(ExitDone));
        saved.append(fileBytes(path));
    }
    QVERIFY(saved[0].contains("\r\nk33a2"));
    QCOMPARE(saved[1], saved[0]);
}

void TestCtl::paramsSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(str("clock.par"));
    FakeClock clock;
    clock.mode = "e7"; // bit 5 is not read back: the file's byte has it clear, as the panel's
    const Run r = run(clock, options({"params", "save", path}));
    QCOMPARE(r.status, int(ExitDone));
    // The mode e7 is 1110 0111 in binary; with bit 5 clear it becomes 1100 0111, or c7. The other
    // lines carry the values that the info test reads from the same fake clock: 012c is the
    // standby time 300, 07 and 22 are the sound hours, and 28 and 0c are the run and sleep pulses.
    QCOMPARE(fileBytes(path), QByteArray("gc7\r\ni012c\r\nq0722\r\nm28310c31\r\n"));
}

void TestCtl::paramsLoadSendsTheLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(str("in.par"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("g09\r\n\r\ni0258\r\nq0621\r\nm20310a31\r\n");
    f.close();
    FakeClock clock;
    const Run r = run(clock, options({"params", "load", path}));
    QCOMPARE(r.status, int(ExitDone));
    QCOMPARE(r.writes.mid(0, 4), (QList<QByteArray>{"g09", "i0258", "q0621", "m20310a31"}));
    QCOMPARE(r.out, str("4 parameter lines sent from %1\n").arg(path));
    // JSON: the lines sent, as params save gives the lines written.
    FakeClock c2;
    const Run j = run(c2, options({"--json", "params", "load", path}));
    QCOMPARE(j.status, int(ExitDone));
    const QJsonObject o = QJsonDocument::fromJson(j.out.toUtf8()).object();
    QCOMPARE(o.value("lines").toArray(), (QJsonArray{str("g09"), str("i0258"), str("q0621"), str("m20310a31")}));
}

void TestCtl::measureOnceAndCsv()
{
    FakeClock clock;
    Run r = run(clock, options({"--json", "measure"}));
    QCOMPARE(r.status, int(ExitDone));
    QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(o.value("light").toInt(), 130);
    QCOMPARE(o.value("pressure").toInt(), 1013);
    // The computer's local time with its offset from UTC: one moment wherever it is read.
    const QString time = o.value("time").toString();
    QVERIFY(QDateTime::fromString(time, Qt::ISODate).isValid());
    QVERIFY2(QRegularExpression(str("T\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)$")).match(time).hasMatch(),
             qPrintable(time));
    QVERIFY(qAbs(QDateTime::fromString(time, Qt::ISODate).secsTo(QDateTime::currentDateTimeUtc())) < 60);

    FakeClock c2;
    r = run(c2, options({"measure", "--csv"}));
    // The exports' one dialect: their header, CR LF, the time ISO 8601 with milliseconds and
    // its offset (a CSV reader puts these rows beside history export's).
    QVERIFY(r.out.startsWith(str("time,light,temperature_c,humidity_pct,pressure_hpa\r\n")));
    const QStringList lines = r.out.split(str("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[1].endsWith(str(",130,21,45,1013")));
    const QString csvTime = lines[1].section(QLatin1Char(','), 0, 0);
    QVERIFY2(QRegularExpression(str("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d)$"))
                 .match(csvTime).hasMatch(),
             qPrintable(csvTime));
}

void TestCtl::measureFollowEndsCleanlyOnInterrupt()
{
    FakeClock clock;
    int light = 0;
    // Each measurement reply carries a light value one higher than the last, in two hex digits, so
    // the test can tell the replies apart. The fixed rest is 15, 2d and 03f5 in hex: temperature
    // 21, humidity 45 and pressure 1013. The first reply reads "01152d03f5" after its backslash.
    clock.answerHook = [&light](const QByteArray &c) {
        return c == "|" ? "\\" + QByteArray::number(++light, 16).rightJustified(2, '0') + "152d03f5"
                        : QByteArray();
    };
    const Run r = run(clock, options({"--json", "measure", "--follow"}), 3);
    QCOMPARE(r.status, int(ExitDone));
    QVERIFY(r.err.isEmpty());
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // More than three lines are allowed, since replies can still arrive between the check of the
    // watch timer and the end of the session.
    QVERIFY(lines.size() >= 3);
    // One document a reply, in order.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(QJsonDocument::fromJson(lines[i].toUtf8()).object().value("light").toInt(), i + 1);
}

void TestCtl::interruptEnds_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::newRow("measure --record") << QStringList{"measure", "--record"} << int(ExitDone);
    QTest::newRow("measure --follow") << QStringList{"measure", "--follow"} << int(ExitDone);
    QTest::newRow("monitor") << QStringList{"monitor"} << int(ExitDone);
    QTest::newRow("info") << QStringList{"info"} << int(ExitNoAnswer);
    QTest::newRow("alarms save") << QStringList{"alarms", "save", "x.alm"} << int(ExitNoAnswer);
}

// SIGINT or SIGTERM in the middle of the first read: the logging commands end as done, the
// others as not done ("interrupted").
void TestCtl::interruptEnds()
{
    // Sets up its own session and does not call run(), because run() interrupts by lines of
    // output, and info or alarms save print nothing while the first read is still going on. Here
    // the number of commands written decides.
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    // A file name in the table is moved into the temporary folder, so that no test file can land
    // in the folder the test is started from.
    for (QString &a : args)
        if (a.endsWith(str(".alm")))
            a = dir.filePath(a);
    // The recording gets a database of its own for the same reason: the test must not touch the
    // default one.
    if (args.contains(str("--record")))
        args << str("--database") << dir.filePath(str("history.sqlite"));
    FakeClock clock;
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    Session session(&clock, options(args), out, err);
    session.setTickInterval(5);
    int ended = -1;
    QEventLoop loop;
    QObject::connect(&session, &Session::finished, &loop, [&](int s) {
        ended = s;
        loop.quit();
    });
    // A few commands into the first read, long before its alarm rows are all read.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (clock.writes().size() >= 4)
            session.interrupt();
    });
    watch.start(1);
    QTimer::singleShot(30000, &loop, [&] { loop.quit(); });
    session.start();
    loop.exec();
    err.flush();
    QFETCH(int, status);
    QCOMPARE(ended, status);
    // Error text and status have to agree: nothing on the error stream for a command that ended as
    // done, some text for one that did not.
    QCOMPARE(errText.isEmpty(), status == int(ExitDone));
    if (status != int(ExitDone))
        QCOMPARE(errText, str("zorvex-clock-ctl: interrupted\n"));
    // An interrupt must also release the port, not just end the command.
    QVERIFY(!clock.connected());
}

// alarms save on a terminal: one line on standard error, rewritten as the alarm rows come,
// blanked when the read has ended; standard output as without it.
void TestCtl::progressWhileTheFirstReadGoesOn_data()
{
    QTest::addColumn<int>("alarms");
    QTest::newRow("40 alarms") << 40;
    QTest::newRow("50 alarms, 10 past the table") << 50;
}

void TestCtl::progressWhileTheFirstReadGoesOn()
{
    QFETCH(int, alarms);
    QTemporaryDir dir;
    const QString path = dir.filePath(str("clock.alm"));
    FakeClock clock;
    clock.alarmCount = alarms;
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    Session session(&clock, options({"alarms", "save", path}), out, err);
    session.setTickInterval(5);
    session.setProgressShown(true);
    int ended = -1;
    QEventLoop loop;
    QObject::connect(&session, &Session::finished, &loop, [&](int s) {
        ended = s;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, [&] { loop.quit(); });
    session.start();
    loop.exec();
    err.flush();
    out.flush();
    QCOMPARE(ended, int(ExitDone));
    QCOMPARE(outText, str("40 alarm rows saved to %1\n").arg(path));
    QVERIFY2(errText.contains(str("\rreading the clock: alarm 12 of %1").arg(alarms)), qPrintable(errText));
    QVERIFY2(errText.contains(str("\rreading the clock: alarm %1 of %1").arg(alarms)), qPrintable(errText));
    // Left blank: the last thing written is the line of blanks and a carriage return.
    static const QRegularExpression blanked(str("\r {33}\r$"));
    QVERIFY2(blanked.match(errText).hasMatch(), qPrintable(errText.right(60)));
}

// The handler only writes a byte for the event loop; when even that fails, errno is what the
// interrupted code had.
void TestCtl::signalReachesTheLoopAndKeepsErrno()
{
    int reached = 0;
    {
        SignalRelay relay;
        QVERIFY(relay.isInstalled());
        QObject::connect(&relay, &SignalRelay::signalled, &relay, [&] { ++reached; });
        ::raise(SIGTERM);
        QTRY_COMPARE_WITH_TIMEOUT(reached, 1, 5000);
    }
    SignalRelay relay;
    // The handler's write fails: its end of the socket pair now reads /dev/null.
    const int readOnly = ::open("/dev/null", O_RDONLY);
    QVERIFY(readOnly >= 0);
    QVERIFY(::dup2(readOnly, relay.handlerDescriptor()) >= 0);
    ::close(readOnly);
    errno = EDOM;
    ::raise(SIGINT);
    const int after = errno;
    QCOMPARE(after, EDOM);
}

// A second SIGINT while the program is still ending (a flush that waits, a port that does not
// close) ends it at once, by that signal.
void TestCtl::secondSignalEndsAtOnce()
{
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The event loop never runs here: the first signal waits in the socket pair.
        SignalRelay relay;
        ::raise(SIGINT);
        ::raise(SIGINT);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status), qPrintable(str("the child exited with status %1").arg(WEXITSTATUS(status))));
    QCOMPARE(WTERMSIG(status), SIGINT);
}

// measure --follow --record | head: once the output cannot be written the logger ends as an
// interrupt would, the last rows and the rollups of their minute and hour committed.
void TestCtl::closedOutputEndsTheLogger()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(str("history.sqlite"));
    FakeClock clock;
    int light = 0;
    clock.answerHook = [&light](const QByteArray &c) {
        return c == "|" ? "\\" + QByteArray::number(++light % 200, 16).rightJustified(2, '0') + "152d03f5"
                        : QByteArray();
    };
    ClosedAfterFirstLine device;
    QString errText;
    QTextStream out(&device), err(&errText);
    Session session(&clock, options({"measure", "--follow", "--record", "--database", db}), out, err);
    session.setTickInterval(5);
    int ended = -1;
    QEventLoop loop;
    QObject::connect(&session, &Session::finished, &loop, [&](int s) {
        ended = s;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, [&] { loop.quit(); });
    session.start();
    loop.exec();
    err.flush();
    QCOMPARE(ended, int(ExitDone));
    QVERIFY2(errText.isEmpty(), qPrintable(errText));
    QVERIFY(!clock.connected());
    QCOMPARE(device.written.count('\n'), 1);

    HistoryStore store;
    QCOMPARE(store.open(db, true).state, HistoryStore::State::ReadOnly);
    const QList<ClockRow> clocks = store.clocks();
    QCOMPARE(clocks.size(), 1);
    const QList<SensorSample> samples = store.samples(clocks[0].id, 0, std::numeric_limits<qint64>::max());
    QVERIFY(!samples.isEmpty());
    for (const Resolution resolution : {Resolution::Minute, Resolution::Hour})
        QVERIFY(!store.ranges(clocks[0].id, resolution, 0, std::numeric_limits<qint64>::max()).isEmpty());
}

// A one-shot command whose result cannot be written has not done its work: exit status 4.
void TestCtl::closedOutputFailsAOneShotCommand()
{
    ClosedAfterFirstLine device;
    device.written = "(the reader has gone)\n";
    QString errText;
    QTextStream out(&device), err(&errText);
    FakeClock clock;
    Session session(&clock, options({"time", "get"}), out, err);
    session.setTickInterval(5);
    int ended = -1;
    QEventLoop loop;
    QObject::connect(&session, &Session::finished, &loop, [&](int s) {
        ended = s;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, [&] { loop.quit(); });
    session.start();
    loop.exec();
    err.flush();
    QCOMPARE(ended, int(ExitFile));
    QCOMPARE(errText, str("zorvex-clock-ctl: standard output cannot be written\n"));
    QVERIFY(device.failures > 0);
}

void TestCtl::measureRecordStoresUnderTheClock_data()
{
    QTest::addColumn<bool>("follow");
    QTest::newRow("once") << false;
    QTest::newRow("follow") << true;
}

// The rows go to the database named, under the clock the first read identified with the
// device text as the panel's window shows it (the chip of the "O" reply appended), and the
// last ones are committed when the command ends.
void TestCtl::measureRecordStoresUnderTheClock()
{
    QFETCH(bool, follow);
    QTemporaryDir dir;
    const QString db = dir.filePath(str("history.sqlite"));
    QStringList args{"--json", "measure", "--record", "--database", db};
    if (follow)
        args.append(str("--follow"));
    const auto runOnce = [&] {
        FakeClock clock;
        int light = 0;
        clock.answerHook = [&light](const QByteArray &c) {
            return c == "|" ? "\\" + QByteArray::number(++light, 16).rightJustified(2, '0') + "152d03f5"
                            : QByteArray();
        };
        return run(clock, options(args), follow ? 4 : 0);
    };
    Run r = runOnce();
    QCOMPARE(r.status, int(ExitDone));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    r = runOnce(); // the same clock again: one clock row
    QCOMPARE(r.status, int(ExitDone));

    HistoryStore store;
    QCOMPARE(store.open(db, true).state, HistoryStore::State::ReadOnly);
    const QList<ClockRow> clocks = store.clocks();
    QCOMPARE(clocks.size(), 1);
    const IdentReply ident = DecodeIdentReply(str("O401d88"));
    QCOMPARE(clocks[0].identity.device,
             DecodeDeviceReply(str("PZorvex test clock")) + ident.chipText.value_or(QString()));
    QCOMPARE(clocks[0].identity.version, DecodeVersionReply(str("V1.23 test")));
    QCOMPARE(clocks[0].identity.selfAddress, ident.selfAddress.value_or(QString()));
    const QList<SensorSample> samples =
        store.samples(clocks[0].id, 0, std::numeric_limits<qint64>::max());
    // Every measurement printed after the read ended is stored; once: at least one a run.
    QVERIFY2(samples.size() >= (follow ? 6 : 2), qPrintable(QString::number(samples.size())));
    for (const SensorSample &s : samples) {
        QVERIFY(s.light && *s.light >= 1);
        QCOMPARE(s.temperature, std::optional<int>(21));
        QCOMPARE(s.humidity, std::optional<int>(45));
        QCOMPARE(s.pressure, std::optional<int>(1013));
    }
    const QList<OffsetSample> offsets = store.offsets(clocks[0].id);
    QVERIFY(!offsets.isEmpty());
}

void TestCtl::sendWritesTheRawBytesAndPrintsReplies()
{
    FakeClock clock;
    Run r = run(clock, options({"send", "\\x7f00000000", "v"}));
    QCOMPARE(r.status, int(ExitDone));
    // Only the commands given: the poll waits while their replies come.
    QCOMPARE(r.writes, (QList<QByteArray>{"\x7f" "00000000", "v"}));
    QCOMPARE(r.out, str("_00fd0102\nV1.23 test\n"));

    FakeClock c2;
    r = run(c2, options({"--json", "send", "p"}));
    // The JSON form keeps the replies under the command they belong to, where the text form prints
    // just the replies in order.
    QCOMPARE(r.out, str(R"({"commands":[{"command":"p","replies":["PZorvex test clock"]}]})" "\n"));
}

void TestCtl::sendWithoutReply()
{
    FakeClock clock;
    const Run r = run(clock, options({"--port", "ttyS9", "send", "p", "\\e"}));
    QCOMPARE(r.status, int(ExitNoAnswer));
    QCOMPARE(r.out, str("PZorvex test clock\n"));
    QVERIFY2(r.err.endsWith(str("zorvex-clock-ctl: no reply on ttyS9 to \\x1b\n")), qPrintable(r.err));
}

// monitor: one line per command written and per line received, in the traffic monitor's file
// format, in order, until interrupted (exit status 0).
void TestCtl::monitorPrintsEveryLineWithItsTime()
{
    FakeClock clock;
    const Run r = run(clock, options({"monitor"}), 60);
    QCOMPARE(r.status, int(ExitDone));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    static const QRegularExpression line(
        str("^(\\d{4}-\\d\\d-\\d\\d) (\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d) (TX|RX) (.*)$"));
    QList<QByteArray> sent;
    QList<QByteArray> received;
    QDateTime previous;
    const QStringList rows = r.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(rows.size() >= 60);
    for (const QString &row : rows) {
        const QRegularExpressionMatch m = line.match(row);
        QVERIFY2(m.hasMatch(), qPrintable(row));
        // The computer's local time with its offset from UTC at that moment (ISO 8601).
        const QDateTime at = QDateTime::fromString(m.captured(1) + u'T' + m.captured(2), Qt::ISODateWithMs);
        QVERIFY2(at.isValid(), qPrintable(row));
        QCOMPARE(at.offsetFromUtc(), QDateTime::fromMSecsSinceEpoch(at.toMSecsSinceEpoch()).offsetFromUtc());
        QVERIFY(!previous.isValid() || at >= previous);
        previous = at;
        (m.captured(3) == str("TX") ? sent : received) << unescapeTraffic(m.captured(4));
    }
    // Every command written is shown, in order, byte for byte (DEL escaped and back).
    QCOMPARE(sent, r.writes.mid(0, sent.size()));
    QVERIFY(r.writes.size() - sent.size() <= 1);
    QVERIFY(sent.contains(QByteArray("\x7f" "00000000")));
    QVERIFY(r.out.contains(str(" TX \\x7f00000000\n")));
    // Each reply as the fake clock sent it, without its CR LF.
    QCOMPARE(received.value(0), QByteArray("PZorvex test clock"));
    QVERIFY(received.contains(QByteArray("_00fd0102")));
}

void TestCtl::monitorJsonLines()
{
    FakeClock clock;
    const Run r = run(clock, options({"--json", "monitor"}), 20);
    QCOMPARE(r.status, int(ExitDone));
    const QStringList rows = r.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(rows.size() >= 20);
    QList<QByteArray> sent;
    for (const QString &row : rows) {
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(row.toUtf8(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(row));
        const QString direction = o.value("direction").toString();
        QVERIFY2(direction == str("TX") || direction == str("RX"), qPrintable(row));
        // Asks for a real boolean, so a missing field fails here instead of being read as false.
        QVERIFY(o.value("routine").isBool());
        // time and utc_ms name one moment.
        const QDateTime at = QDateTime::fromString(o.value("time").toString(), Qt::ISODateWithMs);
        QVERIFY2(at.isValid(), qPrintable(row));
        // Compared as a 64-bit integer: milliseconds since 1970 do not fit into 32 bits.
        QCOMPARE(at.toMSecsSinceEpoch(), o.value("utc_ms").toInteger());
        if (direction == str("TX"))
            sent.append(unescapeTraffic(o.value("text").toString()));
    }
    QCOMPARE(sent, r.writes.mid(0, sent.size()));
    QCOMPARE(QJsonDocument::fromJson(rows[0].toUtf8()).object().value("text").toString(), str("p"));
    // The poll itself sends the first "p", so it is marked as routine traffic.
    QCOMPARE(QJsonDocument::fromJson(rows[0].toUtf8()).object().value("routine").toBool(), true);
}

void TestCtl::recordIntoADatabaseThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // The three rows fail at different steps: the parent "file" is a plain file, so no folder can
    // be made under that name; the folder "ro" exists but takes no new file; and the last database
    // opens but cannot be written.
    QTest::newRow("folder cannot be made") << "file/history.sqlite" << "cannot be created";
    QTest::newRow("read-only directory") << "ro/history.sqlite" << "cannot be opened";
    QTest::newRow("read-only file") << "rofile.sqlite" << "cannot be written";
}

// measure --follow --record as a logger that cannot write its database: it says so, naming
// the file, and ends with exit status 4 rather than printing readings it does not keep.
void TestCtl::recordIntoADatabaseThatCannotBeWritten()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QFile file(dir.filePath(str("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(dir.path()).mkdir(str("ro")));
    const QString db = dir.filePath(name);
    // Each is filled only in the row that needs it. Both are declared after the temporary folder
    // and so are destroyed before it, even when a check returns early, which puts the normal
    // rights back before the folder is removed.
    std::optional<ReadOnlyDirectory> readOnly;
    std::optional<Unprivileged> nobody;
    if (name == str("rofile.sqlite")) {
        {
            // The inner block closes the database before its permissions are changed. It has to be
            // a valid one, so that the failure comes from the permissions and not from the
            // content.
            HistoryStore store;
            QCOMPARE(store.open(db).state, HistoryStore::State::ReadWrite);
        }
        // The folder is opened to everyone, which leaves the file's own read-only permissions as
        // the one obstacle.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
        QVERIFY(QFile::setPermissions(db, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        nobody.emplace();
        QVERIFY(nobody->ok());
    }
    if (name.startsWith(str("ro/"))) {
        readOnly.emplace(dir.filePath(str("ro")));
        if (!readOnly->skipReason().isEmpty())
            QSKIP(qPrintable(readOnly->skipReason()));
    }
    FakeClock clock;
    const Run r = run(clock, options({"measure", "--follow", "--record", "--database", db}));
    readOnly.reset();
    nobody.reset();
    QCOMPARE(r.status, int(ExitFile));
    QVERIFY2(r.err.startsWith(str("zorvex-clock-ctl: The ")), qPrintable(r.err));
    // The message may name the folder or the file, depending on the step that failed, so either is
    // accepted.
    QVERIFY2(r.err.contains(QFileInfo(db).absolutePath()) || r.err.contains(db), qPrintable(r.err));
    QFETCH(QString, reason);
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
}

// send is for diagnosing a clock: a broken reply is printed as it came.
void TestCtl::sendPrintsALineTheDecodersRefuse()
{
    FakeClock clock;
    // A date reply that is cut short and holds a letter. The line still counts as the answer to
    // "d", so the command ends as done.
    clock.answerHook = [](const QByteArray &c) { return c == "d" ? QByteArray("D2026x") : QByteArray(); };
    const Run r = run(clock, options({"send", "d"}));
    QCOMPARE(r.status, int(ExitDone));
    QCOMPARE(r.out, str("D2026x\n"));
}

// A clock that never answers one command of the first read: the poll's other replies go on,
// but info ends with exit status 1 after the timeout instead of waiting for ever.
void TestCtl::oneShotCommandEndsWhenACommandIsNeverAnswered()
{
    FakeClock clock;
    // Takes the answer to one command out of the fake clock's table while the others stay, so
    // replies keep arriving. The timeout must not be put off for ever by those other replies.
    clock.table.remove("`8000");
    const Run r = run(clock, options({"--port", "ttyS9", "info"}));
    QCOMPARE(r.status, int(ExitNoAnswer));
    QVERIFY2(r.err.endsWith(str("zorvex-clock-ctl: the clock did not answer within 1 s on ttyS9\n")),
             qPrintable(r.err));
}

// A clock whose date (or time) reply the decoder refuses: the refused line is an answer that
// brought nothing, so the poll's next refused reply does not start the timeout again. The
// commands that need the value end after the timeout, naming the line; the others do without.
void TestCtl::oneShotCommandEndsWhenAReplyIsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::newRow("time get, date") << QStringList{"time", "get"} << QByteArray("d")
                                    << QByteArray("D0000000000") << int(ExitNoAnswer);
    QTest::newRow("time get, time") << QStringList{"time", "get"} << QByteArray("t")
                                    << QByteArray("T99x") << int(ExitNoAnswer);
    QTest::newRow("time sync") << QStringList{"time", "sync"} << QByteArray("d")
                               << QByteArray("D0000000000") << int(ExitNoAnswer);
    QTest::newRow("time set") << QStringList{"time", "set", "2025-01-02", "03:04:05"}
                              << QByteArray("d") << QByteArray("D0000000000") << int(ExitNoAnswer);
    QTest::newRow("info") << QStringList{"info"} << QByteArray("d") << QByteArray("D0000000000")
                          << int(ExitDone);
    QTest::newRow("params save") << QStringList{"params", "save", "x.par"} << QByteArray("d")
                                 << QByteArray("D0000000000") << int(ExitDone);
}

void TestCtl::oneShotCommandEndsWhenAReplyIsRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QTemporaryDir dir;
    for (QString &a : args)
        if (a.endsWith(str(".par")))
            a = dir.filePath(a);
    FakeClock clock;
    clock.answerHook = [&](const QByteArray &c) { return c == command ? reply : QByteArray(); };
    const Run r = run(clock, options(QStringList{"--port", "ttyS9"} + args));
    QFETCH(int, status);
    QCOMPARE(r.status, status);
    QVERIFY(!clock.connected());
    if (status == int(ExitDone)) {
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        return;
    }
    QVERIFY2(r.err.endsWith(str("zorvex-clock-ctl: the clock did not answer within 1 s on ttyS9; "
                                "lines it sent that cannot be read: %1\n")
                                .arg(QString::fromLatin1(reply))),
             qPrintable(r.err));
}

// A clock that says it has 50 alarms: the file's rows past the table's 40 are sent, and the
// check after the load looks only at the rows the table has (as the panel does).
void TestCtl::alarmsLoadOfAClockWithMoreRowsThanTheTable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(str("fifty.alm"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Row 45 lies outside the 40 rows of the table, row 0 inside it. If the check after the load
    // also looked at row 45, it would have nothing to compare it with.
    file.write("k0081073012\r\nk45ff230020\r\n");
    file.close();
    FakeClock clock;
    clock.alarmCount = 50;
    const Run r = run(clock, options({"alarms", "load", path}));
    QCOMPARE(r.status, int(ExitDone));
    QVERIFY(r.writes.contains("k45ff230020"));
    QVERIFY(r.writes.contains("k0081073012"));
}

void TestCtl::silentClock_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("info") << QStringList{"info"};
    QTest::newRow("time get") << QStringList{"time", "get"};
    QTest::newRow("measure follow") << QStringList{"measure", "--follow"};
    QTest::newRow("send") << QStringList{"send", "p"};
}

void TestCtl::silentClock()
{
    QFETCH(QStringList, args);
    FakeClock clock;
    clock.silent = true;
    // The fake clock takes the place of the port, so the name is not opened; it is given because
    // the error message ends with it.
    Options o = options(QStringList{"--port", "ttyS9"} + args);
    const Run r = run(clock, o);
    QCOMPARE(r.status, int(ExitNoAnswer));
    QVERIFY2(r.err.endsWith(str("zorvex-clock-ctl: the clock did not answer within 1 s on ttyS9\n")),
             qPrintable(r.err));
    QVERIFY(!clock.connected());
}

void TestCtl::portThatDoesNotOpen()
{
    FakeClock clock;
    clock.setFailOpen(true);
    const Run r = run(clock, options({"--port", "ttyS9", "info"}));
    QCOMPARE(r.status, int(ExitPort));
    QCOMPARE(r.err, str("zorvex-clock-ctl: ttyS9: Unable to open com port (win error code: 2)\n"));
}

void TestCtl::fileProblems_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // A missing file is an error for the two load commands alone, as saving creates the file.
    for (const char *c : {"alarms load", "params load"})
        QTest::newRow(c) << c << "missing.alm" << "No such file or directory";
    // The std::string is there to join the two texts into one row name, as two character pointers
    // cannot be added.
    for (const char *c : {"alarms load", "params load", "alarms save", "params save"})
        QTest::newRow((c + std::string(" directory")).c_str()) << c << "sub" << "Is a directory";
    for (const char *c : {"alarms save", "params save"})
        QTest::newRow((c + std::string(" no directory")).c_str())
            << c << "none/x.alm" << "No such file or directory";
}

void TestCtl::fileProblems()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(str("sub")));
    const QString path = dir.filePath(name);
    FakeClock clock;
    // The command is split into its two words, and the path follows as their argument.
    const Run r = run(clock, options(command.split(QLatin1Char(' ')) + QStringList{path}));
    QCOMPARE(r.status, int(ExitFile));
    QFETCH(QString, reason);
    // Both values go into one arg() call, so a percent sign and digit inside the path would not be
    // taken for a placeholder.
    QCOMPARE(r.err, str("zorvex-clock-ctl: %1: %2\n").arg(path, reason));
    // Found out before the port is opened.
    QVERIFY(r.writes.isEmpty());
}

void TestCtl::writeFailure()
{
    FakeClock clock;
    clock.setFailWrite(true);
    const Run r = run(clock, options({"--port", "ttyS9", "info"}));
    QCOMPARE(r.status, int(ExitNoAnswer));
    QCOMPARE(r.err, str("zorvex-clock-ctl: ttyS9: WriteFile function failed (win error code: 5)\n"));
}

QTEST_GUILESS_MAIN(TestCtl)
#include "tst_ctl.moc"
