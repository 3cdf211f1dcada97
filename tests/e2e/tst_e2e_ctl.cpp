// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-clock-ctl, the real program, against the simulated clock on a pseudo-terminal: each
// command's result against the simulator's own state, and the failures with their exit
// statuses and messages.

#include "ctlprocess.h"
#include "simclock.h"
#include "history/historystore.h"
#include "link/latin1.h"
#include "link/traffic.h"
#include "serial/comport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <limits>
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <unistd.h>

using namespace zorvex;

namespace {

using Result = CtlResult;

Result ctl(const QStringList &args, const QString &dir = QDir::tempPath())
{
    return runCtl(args, dir);
}

// Reads a running program's output until it holds `lines` lines (at most 40 s, a bound
// against a hang only: the first read's alarm rows come before the poll), then ends it with
// SIGINT. Everything it printed; false when it did not end within 10 s.
bool readThenInterrupt(QProcess &p, qsizetype lines, QByteArray *out)
{
    QDeadlineTimer deadline(40000);
    // Three things end the wait: enough lines, the time limit, or the program ending by itself.
    // The result of each 200 ms wait can be ignored because the loop tests all three again.
    while (out->count('\n') < lines && !deadline.hasExpired() && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        *out += p.readAllStandardOutput();
    }
    ::kill(pid_t(p.processId()), SIGINT);
    // The result is kept for later instead of being returned here, because lines printed between
    // the last read and the program's end still have to be added to out. The monitor and record
    // tests count those lines.
    const bool ended = p.waitForFinished(10000);
    *out += p.readAllStandardOutput();
    return ended;
}

// A file that cannot be opened gives "(missing)" where an empty file gives an empty array, so a
// failed comparison shows which of the two happened.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// True means that every byte was accepted. The file is closed, and so flushed, when f goes out of
// scope, before the caller starts the program that reads it. Without the Text flag the CR LF pairs
// in the test data are written unchanged.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Forty or twenty alarm rows, each different, as the panel writes them.
QByteArray alarmFile(int rows)
{
    // A row is k, then row, days, hour, minute and action, two digits each: days and action in
    // lower-case hex, the rest in decimal. Row 1 gives k01a5010741 and row 39 gives k39a31533a7.
    // The round trip compares bytes, so padding, letter case and line ends must match what the
    // program saves.
    QByteArray text;
    for (int row = 0; row < rows; ++row) {
        // 37 is odd, so row * 37 has different low seven bits for each row below 128, and rows
        // stored in the wrong place show up. Row 2: 74 is 0x4a, and with 0x80 set the byte is ca.
        const int days = 0x80 | ((row * 37) & 0x7f);
        const int hour = row % 24, minute = (row * 7) % 60;
        // The action takes one of three forms in turn: row 0 gives 80, row 1 gives 41, row 2 gives
        // 12. Rows stay below 0x40, so the row number in the first form does not run into the top
        // bit.
        const int action = row % 3 == 0 ? 0x80 | row : (row % 3 == 1 ? 0x40 | (row % 16) : 0x10 | (row % 16));
        text += QStringLiteral("k%1%2%3%4%5\r\n")
                    .arg(row, 2, 10, QLatin1Char('0'))
                    .arg(days, 2, 16, QLatin1Char('0'))
                    .arg(hour, 2, 10, QLatin1Char('0'))
                    .arg(minute, 2, 10, QLatin1Char('0'))
                    .arg(action, 2, 16, QLatin1Char('0'))
                    .toLatin1();
    }
    return text;
}

} // namespace

class TestE2eCtl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linksNoWidgets();
    void portsNeedNoPort();
    void infoJson_data();
    void infoJson();
    void settingsFileInTheWorkingDirectory();
    void timeSetThenGet();
    void timeSync();
    void alarmsRoundTrip_data();
    void alarmsRoundTrip();
    void paramsRoundTrip();
    void sendPrintsTheReply();
    void measureFollow();
    void measureFollowRecord();
    void measureFollowRecordIntoAClosedPipe();
    void progressOnATerminal();
    void monitorShowsWhatTheClockReceived();
    void silentClock();
    void clockFallsSilentWhileFollowing();
    void busyAndMissingPort();
    void portNotAllowed();
    void fileFailures();
    void badUsage_data();
    void badUsage();
    void helpAndVersion_data();
    void helpAndVersion();
};

void TestE2eCtl::linksNoWidgets()
{
    QProcess p;
    // readelf -d lists the libraries the program itself asks for, with their names in square
    // brackets. A library pulled in by another library does not appear here.
    p.start(str("readelf"), {str("-d"), str(ZORVEX_CTL_PATH)});
    QVERIFY(p.waitForFinished());
    const QString dynamic = QString::fromLatin1(p.readAllStandardOutput());
    // These two checks also prove that readelf printed a real list. With empty output the two
    // negative checks below would pass without testing anything.
    QVERIFY(dynamic.contains(str("[libQt6Core.so")));
    QVERIFY(dynamic.contains(str("[libQt6SerialPort.so")));
    QVERIFY2(!dynamic.contains(str("Qt6Gui")), qPrintable(dynamic));
    QVERIFY2(!dynamic.contains(str("Qt6Widgets")), qPrintable(dynamic));
}

void TestE2eCtl::portsNeedNoPort()
{
    QTemporaryDir dir; // no settings file here, and none is needed
    const Result r = ctl({"--json", "ports"}, dir.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    // Text that is not valid JSON parses to a null document, whose object has no ports value, so
    // this check covers both the syntax and the field.
    QVERIFY(QJsonDocument::fromJson(r.out.toUtf8()).object().value("ports").isArray());
}

void TestE2eCtl::infoJson_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<int>("alarms");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("temperature");
    // No arguments means the simulator's defaults. The other rows change the alarm count, the chip
    // code or the temperature, so a value fixed in the program would fail in at least one row.
    QTest::newRow("40 alarms, 16F88") << QStringList{} << 40 << "16F88" << 21;
    QTest::newRow("20 alarms, 16F628, frost")
        << QStringList{"--alarms", "20", "--chip", "28", "--temperature", "-12"} << 20 << "16F628"
        << -12;
    QTest::newRow("no chip code") << QStringList{"--no-chip"} << 40 << "16F87 - 88" << 21;
}

void TestE2eCtl::infoJson()
{
    QFETCH(QStringList, simArgs);
    SimClock sim(simArgs);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const QDateTime before = QDateTime::currentDateTime();
    const Result r = ctl(at(sim, {"--json", "info"}));
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(o.value("device").toString(), str("PZorvex clock base"));
    QCOMPARE(o.value("version").toString(), str("V3.09 simulated"));
    QTEST(o.value("alarm_count").toInt(), "alarms");
    QTEST(o.value("chip").toString(), "chip");
    // The simulator starts with the computer's date and time and its mode 0x49.
    const QDateTime clock = QDateTime::fromString(
        o.value("date").toString() + QLatin1Char('T') + o.value("time").toString(), Qt::ISODate);
    QVERIFY2(qAbs(before.secsTo(clock)) <= 10, qPrintable(clock.toString(Qt::ISODate)));
    QCOMPARE(o.value("mode").toObject().value("byte").toInt(), 0x49);
    QCOMPARE(o.value("standby_time_s").toInt(), 300);
    QFETCH(int, temperature);
    const int t = o.value("measurements").toObject().value("temperature").toInt(-1000);
    QVERIFY2(t >= temperature - 4 && t <= temperature + 4, qPrintable(QString::number(t)));
    QVERIFY(o.value("measurements").toObject().value("pressure").toInt() > 900);
    QVERIFY(sim.loggedCommands().contains("w80"));
}

void TestE2eCtl::settingsFileInTheWorkingDirectory()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir dir;
    // Without --port and without a settings file: exit 2, saying so.
    Result r = ctl({"time", "get"}, dir.path());
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(str("no port: give --port NAME")), qPrintable(r.err));
    QVERIFY(writeFile(dir.filePath(str("ZorvexClock.ini")),
                      "[ComPort1]\r\nPort=" + QFile::encodeName(sim.portPath())
                          + "\r\nBaudRate=115200\r\n"));
    // Same command and same directory as the failing run above. The settings file is the one
    // difference, so success here shows that the port came from it.
    r = ctl({"time", "get"}, dir.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(QDateTime::fromString(r.out.trimmed(), str("yyyy-MM-dd HH:mm:ss")).isValid());
}

void TestE2eCtl::timeSetThenGet()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // The simulated DCF77 receiver would set the clock back to the computer's time.
    QCOMPARE(ctl(at(sim, {"send", "g09"})).exitCode, 0);
    Result r = ctl(at(sim, {"time", "set", "2031-03-04", "05:06:07"}));
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QVERIFY(sim.loggedCommands().contains("b2031030402"));
    QVERIFY(sim.loggedCommands().contains("s050607"));
    r = ctl(at(sim, {"--json", "time", "get"}));
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(o.value("date").toString(), str("2031-03-04"));
    QCOMPARE(o.value("weekday").toInt(), 2);
    const QTime t = QTime::fromString(o.value("time").toString(), str("HH:mm:ss"));
    QVERIFY2(t >= QTime(5, 6, 7) && t <= QTime(5, 6, 40), qPrintable(t.toString()));
}

void TestE2eCtl::timeSync()
{
    SimClock sim({"--report-offset"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // Off by a day and some hours first, so that the read-back shows the clock was set.
    QCOMPARE(ctl(at(sim, {"send", "g09"})).exitCode, 0);
    QCOMPARE(ctl(at(sim, {"time", "set", "2031-03-04", "05:06:07"})).exitCode, 0);
    const Result r = ctl(at(sim, {"--json", "time", "sync"}));
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QVERIFY2(o.value("ok").toBool(), qPrintable(r.out));
    // The read-back within a second of the computer's time.
    const qint64 low = o.value("offset_min_ms").toInteger();
    QCOMPARE(o.value("offset_max_ms").toInteger(), low + 1000);
    QVERIFY2(low > -1000 && low < 1000, qPrintable(r.out));
    QCOMPARE(o.value("date").toString(), QDate::currentDate().toString(Qt::ISODate));
    // The simulator's own measure of the "s" it took last: the clock's second began when the
    // command's last character arrived, measured against the computer's clock on the
    // simulator's side. Aimed at the boundary, it lands within a few tenths of a millisecond
    // (bench_timesync); the loose bound fails for a write a tick late, on the wrong boundary
    // or without its line time, not for a machine busy with other work.
    QByteArray report;
    for (const SimClock::LogLine &line : sim.logLines())
        if (line.command.startsWith("# offset "))
            report = line.command;
    const QList<QByteArray> words = report.split(' ');
    QVERIFY2(words.size() == 7, report.constData());
    bool ok = false;
    const double offsetMs = words[2].toDouble(&ok);
    qInfo("time sync: %s", report.constData());
    QVERIFY2(ok && offsetMs > -20 && offsetMs < 5, report.constData());
}

void TestE2eCtl::alarmsRoundTrip_data()
{
    QTest::addColumn<int>("alarms");
    QTest::newRow("40 rows") << 40;
    QTest::newRow("20 rows") << 20;
}

void TestE2eCtl::alarmsRoundTrip()
{
    QFETCH(int, alarms);
    SimClock sim({"--alarms", QString::number(alarms)});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir dir;
    const QString in = dir.filePath(str("in.alm"));
    const QString out = dir.filePath(str("out.alm"));
    QVERIFY(writeFile(in, alarmFile(alarms)));
    Result r = ctl(at(sim, {"alarms", "load", in}));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, str("%1 alarm rows loaded from %2 and read back\n").arg(alarms).arg(in));
    // Loading and saving are separate runs of the program, so the rows can only come back through
    // the clock.
    r = ctl(at(sim, {"alarms", "save", out}));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(fileBytes(out), fileBytes(in));
}

void TestE2eCtl::paramsRoundTrip()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir dir;
    const QString first = dir.filePath(str("first.par"));
    Result r = ctl(at(sim, {"params", "save", first}));
    QCOMPARE(r.exitCode, 0);
    // These are the simulator's starting values, one command per line. The g line holds the same
    // mode byte, 0x49, that infoJson checks.
    QCOMPARE(fileBytes(first), QByteArray("g49\r\ni012c\r\nq0722\r\nm28310c31\r\n"));
    const QString in = dir.filePath(str("in.par"));
    // All four lines differ from the defaults, for example i from 300 (0x012c) to 600 (0x0258), so
    // a line that load skipped would come back with its old value.
    const QByteArray changed("g09\r\ni0258\r\nq0621\r\nm20310a31\r\n");
    QVERIFY(writeFile(in, changed));
    r = ctl(at(sim, {"params", "load", in}));
    QCOMPARE(r.exitCode, 0);
    const QString again = dir.filePath(str("again.par"));
    QCOMPARE(ctl(at(sim, {"params", "save", again})).exitCode, 0);
    QCOMPARE(fileBytes(again), changed);
}

void TestE2eCtl::sendPrintsTheReply()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // The doubled backslash hands the program the four characters \x7f as text. Turning them into
    // the single byte 0x7f is the program's work, and the simulator's log confirms it below.
    Result r = ctl(at(sim, {"send", "v", "\\x7f80fd0000"}));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, str("V3.09 simulated\n_80fd0000\n"));
    // The literal is split because a hex escape takes in every hex digit that follows. Written in
    // one piece, 80fd0000 would become part of the \x7f escape.
    QVERIFY(sim.loggedCommands().contains(QByteArray("\x7f" "80fd0000")));
    r = ctl(at(sim, {"--json", "send", "o"}));
    QCOMPARE(r.exitCode, 0);
    const QJsonArray commands = QJsonDocument::fromJson(r.out.toUtf8()).object().value("commands").toArray();
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands[0].toObject().value("replies").toArray(), QJsonArray{str("O401d88")});
}

void TestE2eCtl::measureFollow()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QProcess p;
    p.start(str(ZORVEX_CTL_PATH), at(sim, {"--json", "measure", "--follow"}));
    QVERIFY(p.waitForStarted());
    QStringList lines;
    // The first read's alarm reads come before the poll reads the sensors again.
    QDeadlineTimer deadline(40000);
    while (lines.size() < 3 && !deadline.hasExpired() && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        while (p.canReadLine())
            lines.append(QString::fromUtf8(p.readLine()).trimmed());
    }
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join(u'\n')));
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    for (const QString &line : std::as_const(lines)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        QVERIFY2(o.value("pressure").toInt() > 900, qPrintable(line));
        QVERIFY(o.contains(str("light")));
    }
    // SIGTERM ends it the same way.
    QProcess q;
    q.start(str(ZORVEX_CTL_PATH), at(sim, {"--csv", "measure", "--follow"}));
    QVERIFY(q.waitForStarted());
    QVERIFY(q.waitForReadyRead(10000));
    ::kill(pid_t(q.processId()), SIGTERM);
    QVERIFY(q.waitForFinished(5000));
    QCOMPARE(q.exitCode(), 0);
    QVERIFY(q.readAllStandardOutput().startsWith("time,light,temperature_c,humidity_pct,pressure_hpa\r\n"));
}

// A headless logger: measure --follow --record until SIGINT, twice, into the panel's own
// database (XDG_DATA_HOME pointed at a temporary directory). Every reading printed is a row,
// the rows are those of the poll's sensor reads, and both runs store under one clock row.
void TestE2eCtl::measureFollowRecord()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(str("XDG_DATA_HOME"), data.path());
    const QString db = data.filePath(str("zorvex-clock/history.sqlite"));

    QList<qsizetype> printed;
    for (int run = 0; run < 2; ++run) {
        // The simulator's log covers both runs, so the count before each run is subtracted to get
        // that run's own polls.
        const qsizetype pollsBefore = sim.loggedCommands().count("|");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(str(ZORVEX_CTL_PATH), at(sim, {"--csv", "measure", "--follow", "--record"}));
        QVERIFY(p.waitForStarted());
        QByteArray out;
        QVERIFY(readThenInterrupt(p, 5, &out)); // four readings after the header
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(p.readAllStandardError().isEmpty(), "stderr not empty");
        // The CSV header is a line but not a reading. Five lines therefore count as four readings.
        printed.append(out.count('\n') - 1);
        QVERIFY2(printed.last() >= 4, out.constData());
        const qsizetype polls = sim.loggedCommands().count("|") - pollsBefore;
        // Fewer lines than polls is allowed, since the interrupt can come after a poll was sent
        // and before its reading was printed. More lines than polls would mean a reading printed
        // twice.
        QVERIFY2(printed.last() <= polls, qPrintable(QStringLiteral("%1 lines, %2 polls")
                                                         .arg(printed.last()).arg(polls)));
    }

    HistoryStore store;
    QCOMPARE(store.open(db, true).state, HistoryStore::State::ReadOnly);
    const QList<ClockRow> clocks = store.clocks();
    // Both runs talked to the same simulated clock, so the second has to find the row the first
    // one stored instead of adding another.
    QCOMPARE(clocks.size(), 1);
    QVERIFY2(clocks[0].identity.device.startsWith(str("PZorvex clock base")),
             qPrintable(clocks[0].identity.device));
    QCOMPARE(clocks[0].identity.version, str("V3.09 simulated"));
    const QList<SensorSample> samples =
        store.samples(clocks[0].id, 0, std::numeric_limits<qint64>::max());
    // Each reading printed is one row, committed before the program ended.
    QCOMPARE(samples.size(), printed[0] + printed[1]);
    // The loop crosses from the first run's rows to the second's, so strictly rising times also
    // show that the second run added its rows after the first's.
    for (qsizetype i = 0; i < samples.size(); ++i) {
        // A stored value can be absent, so its presence is tested before it is dereferenced.
        QVERIFY(samples[i].pressure && *samples[i].pressure > 900);
        QVERIFY(samples[i].light.has_value());
        if (i > 0)
            QVERIFY(samples[i].timeMs > samples[i - 1].timeMs);
    }
}

// measure --follow --record | head -n 2: when the reader has gone the logger ends with exit
// status 0, not killed by SIGPIPE, and what it read is committed with its rollups.
void TestE2eCtl::measureFollowRecordIntoAClosedPipe()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir data;
    const QString db = data.filePath(str("history.sqlite"));
    // head ends after two lines (the header and the first reading); the program's status is
    // the pipeline's, 141 when SIGPIPE ends it.
    QProcess p;
    p.start(str("bash"), QStringList{str("-c"), str("\"$0\" \"$@\" | head -n 2; exit ${PIPESTATUS[0]}"),
                                     str(ZORVEX_CTL_PATH)}
                             + at(sim, {"--csv", "measure", "--follow", "--record", "--database", db}));
    QVERIFY(p.waitForStarted());
    // The next reading, the one that finds the pipe closed, comes after the first read's
    // alarm rows.
    QVERIFY(p.waitForFinished(40000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(p.readAllStandardError().isEmpty(), "stderr not empty");
    QCOMPARE(p.readAllStandardOutput().count('\n'), 2);

    HistoryStore store;
    QCOMPARE(store.open(db, true).state, HistoryStore::State::ReadOnly);
    const QList<ClockRow> clocks = store.clocks();
    QCOMPARE(clocks.size(), 1);
    constexpr qint64 all = std::numeric_limits<qint64>::max();
    QVERIFY(!store.samples(clocks[0].id, 0, all).isEmpty());
    QVERIFY(!store.ranges(clocks[0].id, Resolution::Minute, 0, all).isEmpty());
    QVERIFY(!store.ranges(clocks[0].id, Resolution::Hour, 0, all).isEmpty());
}

// A command that waits for the first read says how far it has come on standard error when
// that is a terminal, so that measure --follow does not look hung while the alarm rows are
// read; standard output (a pipe here) carries only the readings.
void TestE2eCtl::progressOnATerminal()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    int master = -1, slave = -1;
    QVERIFY(::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    QProcess p;
    p.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
    p.start(str(ZORVEX_CTL_PATH), at(sim, {"--csv", "measure", "--follow"}));
    QVERIFY(p.waitForStarted());
    ::close(slave);
    QByteArray terminal;
    QByteArray out;
    QDeadlineTimer deadline(40000);
    while (!terminal.contains("reading the clock: alarm 12 of 40") && !deadline.hasExpired()
           && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            terminal.append(buffer, n);
    }
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(10000));
    ::close(master);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(terminal.contains("reading the clock: alarm 12 of 40"), terminal.constData());
    out += p.readAllStandardOutput();
    QVERIFY2(!out.contains("reading"), out.constData());
    QVERIFY(out.startsWith("time,light,temperature_c,humidity_pct,"));
}

// monitor against the simulated clock, its replies cut into pieces with a CR inside: every
// command it shows went out exactly so (the simulator's log of what it received), in order,
// and every line the clock sent is shown, carriage return and all.
void TestE2eCtl::monitorShowsWhatTheClockReceived()
{
    SimClock sim({"--cr-inside", "--split", "3"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QProcess p;
    // A zone of the computer's half an hour off the hour, which every line names.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(str("TZ"), str("IST-5:30"));
    p.setProcessEnvironment(environment);
    p.start(str(ZORVEX_CTL_PATH), at(sim, {"monitor"}));
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QVERIFY(readThenInterrupt(p, 120, &out)); // the first read and some polling
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(p.readAllStandardError().isEmpty(), "stderr not empty");
    QVERIFY(out.endsWith('\n'));

    static const QRegularExpression line(
        str("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\+05:30 (TX|RX) (.*)$"));
    QList<QByteArray> sent;
    QList<QByteArray> received;
    for (const QString &row : QString::fromUtf8(out.chopped(1)).split(u'\n')) {
        const QRegularExpressionMatch m = line.match(row);
        QVERIFY2(m.hasMatch(), qPrintable(row));
        (m.captured(1) == str("TX") ? sent : received) << unescapeTraffic(m.captured(2));
    }
    QVERIFY(sent.size() > 50);
    // The simulator may still be reading the last command when the program ends.
    QTRY_COMPARE_WITH_TIMEOUT(sim.loggedCommands(), sent, 3000);
    QVERIFY(received.size() >= sent.size() - 2);
    QVERIFY2(QByteArray(received.value(0)).replace('\r', "").startsWith("PZorvex clock base"),
             received.value(0).constData());
    for (const QByteArray &r : std::as_const(received))
        QVERIFY2(r.contains('\r') || r.size() < 2, r.constData());
}

void TestE2eCtl::silentClock()
{
    SimClock sim({"--silent"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // The 1 s given here is the figure the message has to repeat, which shows that the option was
    // used.
    const Result r = ctl(at(sim, {"--timeout", "1", "info"}));
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, str("zorvex-clock-ctl: the clock did not answer within 1 s on %1\n").arg(sim.portPath()));
}

void TestE2eCtl::clockFallsSilentWhileFollowing()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QProcess p;
    p.start(str(ZORVEX_CTL_PATH), at(sim, {"--timeout", "2", "measure", "--follow"}));
    QVERIFY(p.waitForStarted());
    // Output first, then silence: this shows that the timeout also applies once following is under
    // way, and not just to the first read as in silentClock.
    QVERIFY(p.waitForReadyRead(10000));
    QVERIFY(sim.sendSignal(SIGUSR1)); // answering off
    QVERIFY(p.waitForFinished(15000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError())
                .contains(str("the clock did not answer within 2 s")));
}

void TestE2eCtl::busyAndMissingPort()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    {
        // Another program holds the port.
        TComPort holder;
        PortSettings settings;
        settings.Port = sim.portPath();
        holder.setSettings(settings);
        QVERIFY2(holder.open(), qPrintable(holder.errorText()));
        const Result r = ctl(at(sim, {"info"}));
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.startsWith(str("zorvex-clock-ctl: %1: Unable to open com port (win error code: ")
                                      .arg(sim.portPath())),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(str("Another program holds this port (the panel, or a logger)")),
                 qPrintable(r.err));
        holder.close();
    }
    const Result r = ctl({"--port", "/dev/zorvex-no-such-port", "info"});
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.startsWith(str("zorvex-clock-ctl: /dev/zorvex-no-such-port: Unable to open com port "
                                  "(win error code: 2)\n")),
             qPrintable(r.err));
    // The advice is for the command line, not the panel's menu.
    QVERIFY2(r.err.contains(str("zorvex-clock-ctl ports lists the ports present")), qPrintable(r.err));
    QVERIFY2(!r.err.contains(str("Settings")), qPrintable(r.err));
}

void TestE2eCtl::portNotAllowed()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to run the program as the user nobody");
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // The pty itself (root's, mode 0620, group tty), not the link in the simulator's private
    // directory, which nobody could not even look into.
    const QString device = QFileInfo(sim.portPath()).canonicalFilePath();
    QProcess p;
    p.setWorkingDirectory(QDir::tempPath());
    p.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
    });
    p.start(str(ZORVEX_CTL_PATH), {str("--port"), device, str("info")});
    QVERIFY(p.waitForFinished(30000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 3);
    QVERIFY2(err.startsWith(str("zorvex-clock-ctl: %1: Unable to open com port (win error code: 13)\n")
                                .arg(device)),
             qPrintable(err));
    QVERIFY2(err.contains(str("dialout")), qPrintable(err));
}

// Both commands fail on the file alone. The empty log at the end requires the program to find that
// out before its first command: a save that read the clock first and opened the file afterwards
// would fail here.
void TestE2eCtl::fileFailures()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir dir;
    const QString missing = dir.filePath(str("missing.alm"));
    Result r = ctl(at(sim, {"alarms", "load", missing}));
    QCOMPARE(r.exitCode, 4);
    QCOMPARE(r.err, str("zorvex-clock-ctl: %1: No such file or directory\n").arg(missing));
    // A directory as the target fails for root too, which a file without write permission would
    // not, so the result does not depend on who runs the tests.
    r = ctl(at(sim, {"params", "save", dir.path()}));
    QCOMPARE(r.exitCode, 4);
    QCOMPARE(r.err, str("zorvex-clock-ctl: %1: Is a directory\n").arg(dir.path()));
    // Nothing reached the clock.
    QVERIFY(sim.loggedCommands().isEmpty());
}

void TestE2eCtl::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown command") << QStringList{"reboot"} << "unknown command reboot";
    QTest::newRow("unknown option") << QStringList{"--fast", "info"} << "unknown option --fast";
    QTest::newRow("missing argument") << QStringList{"alarms", "save"} << "alarms save: missing argument";
}

void TestE2eCtl::badUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // No port is given. That also ends with status 2, so the message below is what shows that the
    // usage error was found first.
    const Result r = ctl(args);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QString());
    // The message comes first and the usage text follows on the next line, for example
    // "zorvex-clock-ctl: unknown command reboot", then "usage: zorvex-clock-ctl". Both go to
    // standard error, and standard output stays empty.
    QVERIFY2(r.err.startsWith(str("zorvex-clock-ctl: ") + message + str("\nusage: zorvex-clock-ctl")),
             qPrintable(r.err));
}

// The program's help, a command's help and the version: on standard output, exit status 0,
// nothing on standard error, no port needed.
void TestE2eCtl::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("begins");
    QTest::addColumn<QString>("holds");
    QTest::newRow("program") << QStringList{"--help"} << "usage: zorvex-clock-ctl [--port NAME]"
                             << "\nCommands:\n  ports ";
    QTest::newRow("measure") << QStringList{"measure", "--help"} << "usage: zorvex-clock-ctl [--port NAME]"
                             << "\n                        measure [--follow] [--csv] [--record]";
    QTest::newRow("alarms load, no file") << QStringList{"--port", "ttyS9", "alarms", "load", "-h"}
                                          << "usage: zorvex-clock-ctl [--port NAME]"
                                          << "\n                        alarms load FILE\n";
    QTest::newRow("history export") << QStringList{"history", "export", "--help"}
                                    << "usage: zorvex-clock-ctl [--json]\n" << "\n  --clock ID ";
    QTest::newRow("version") << QStringList{"--version"} << "zorvex-clock-ctl " << ".";
}

void TestE2eCtl::helpAndVersion()
{
    QFETCH(QStringList, args);
    QFETCH(QString, begins);
    QFETCH(QString, holds);
    QTemporaryDir dir; // no settings file
    const Result r = ctl(args, dir.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QVERIFY2(r.out.startsWith(begins), qPrintable(r.out));
    QVERIFY2(r.out.contains(holds), qPrintable(r.out));
    QVERIFY(r.out.endsWith(u'\n'));
}

// This main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestE2eCtl)
#include "tst_e2e_ctl.moc"
