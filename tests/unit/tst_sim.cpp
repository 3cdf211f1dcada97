// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated clock: its command splitter, its replies, the drift of its sensors, the shaping
// of its writes, its command line, and the program itself over a real pseudo-terminal.

#include "clockmodel.h"
#include "commandsplitter.h"
#include "replyshaper.h"
#include "simclock.h"
#include "simoptions.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace zorvex;
using namespace zorvex::sim;

using Exchange = QList<QPair<QByteArray, QByteArray>>; // command (or "+ms" to let time pass), reply

namespace {

// A fixed moment in UTC, so that no reply depends on the machine's clock or time zone. Its parts
// show up in replies further down: D2021030404 ends in weekday 04, Thursday, and S123456 is its
// time.
const QDateTime thursday(QDate(2021, 3, 4), QTime(12, 34, 56), Qt::UTC);

// The mark follows each command, the last one too, so "p" and "v" give "p|v|". The command "|"
// looks like a mark itself: after "{" it gives "{|||".
QByteArray commandsOf(const QList<SplitEvent> &events)
{
    QByteArray joined;
    for (const SplitEvent &e : events) {
        if (e.kind == SplitEvent::Command)
            joined += e.bytes + '|';
    }
    return joined;
}

// Joined without marks, unlike the commands: a run of skipped bytes may come as one event or as
// several, depending on where the stream was cut, and the test should not care.
QByteArray skippedOf(const QList<SplitEvent> &events)
{
    QByteArray joined;
    for (const SplitEvent &e : events) {
        if (e.kind == SplitEvent::Skipped)
            joined += e.bytes;
    }
    return joined;
}

// lstat looks at the link itself and does not follow it, so a link whose target is gone still
// counts. programRestartsAfterKill relies on that.
bool isLink(const QString &path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The port as a plain POSIX program opens it: raw, no controlling terminal.
class PosixPort
{
public:
    explicit PosixPort(const QString &path)
    {
        // O_NOCTTY keeps the port from becoming the test's controlling terminal, and O_NONBLOCK
        // keeps a read without data from hanging, so that the waiting is done by poll in
        // readLines.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd >= 0) {
            // Without raw mode the terminal layer would echo the replies back, turn carriage
            // returns into line feeds and hold input back until a line is complete. The tests
            // compare exact bytes, "\r\n" included.
            termios t{};
            ::tcgetattr(m_fd, &t);
            ::cfmakeraw(&t);
            ::tcsetattr(m_fd, TCSANOW, &t);
        }
    }
    ~PosixPort() { close(); }
    // Each object owns its descriptor. A copy would close the same number a second time, by when
    // it may belong to another file.
    PosixPort(const PosixPort &) = delete;
    PosixPort &operator=(const PosixPort &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void close()
    {
        // The check lets close() run twice, as it does when the destructor follows an explicit
        // call, and does nothing for a port that never opened.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool write(const QByteArray &bytes)
    {
        // A short write counts as a failure, like the -1 of an error; nothing is sent again.
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // Reads until lines line feeds have come or timeoutMs has passed.
    QByteArray readLines(int lines, int timeoutMs = 3000)
    {
        // Whatever has arrived by the deadline is returned, so a missing line shows up in the
        // caller's comparison as a short result. A read takes up to 512 bytes at once, so the
        // result may also hold more than the lines asked for.
        QByteArray got;
        const QDeadlineTimer deadline(timeoutMs);
        while (got.count('\n') < lines && !deadline.hasExpired()) {
            pollfd p{m_fd, POLLIN, 0};
            // The deadline can run out between the loop's test and this call; the wait is then 1
            // ms and the loop ends at its next test.
            if (::poll(&p, 1, int(std::max<qint64>(1, deadline.remainingTime()))) > 0) {
                char buffer[512];
                const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
                // A read that gives nothing or fails is passed over, and the loop goes on until
                // the deadline.
                if (n > 0)
                    got.append(buffer, n);
            }
        }
        return got;
    }

private:
    int m_fd = -1;
};

// Asks through a descriptor of its own, which is closed again on return. The result is 1 with the
// exclusive mark set, 0 without it, and -1 if the port could not be opened or the question failed.
int exclusiveMark(const QString &path)
{
    PosixPort port(path);
    int mark = -1;
    if (port.isOpen())
        ::ioctl(port.fd(), TIOCGEXCL, &mark);
    return mark;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot with a _data
// partner once for each row. The slots up to logEscapesAndParsesBack work inside the test process
// on times passed in by hand, so they wait for nothing. Those that begin with "program" start the
// simulator through SimClock and run in real time.
class TstSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsAtEveryBoundary_data();
    void splitsAtEveryBoundary();
    void givesUpAStalledCommand();

    void replies_data();
    void replies();
    void offsetsApplyToReadings();
    void sensorsDriftWithinRange_data();
    void sensorsDriftWithinRange();

    void shapesWrites_data();
    void shapesWrites();
    void garbageLinesAreNoReplies();
    void heldReplyGoesOutAlone();

    void parsesOptions_data();
    void parsesOptions();
    void helpNamesEveryOption();
    void logEscapesAndParsesBack();

    void programAnswersOverThePort_data();
    void programAnswersOverThePort();
    void programSurvivesReopening();
    void programRecoversFromAKilledPanel();
    void programLogsAndFallsSilentOnSignal();
    void programSendsRemotePackets();
    void programLogsReplies();
    void programCleansUp();
    void programRestartsAfterKill();
};

void TstSim::splitsAtEveryBoundary_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArray>("commands");
    QTest::addColumn<QByteArray>("skipped");

    // The string is broken around \x7f because a hex escape takes in all hex digits that follow:
    // "\x7f80" would be read as one character.
    QTest::newRow("every command")
        << QByteArray("pvodtcnhjry{|w80g41l05~80i012cq0722a1f8cx010az0190`8000m28310c31"
                      "\x7f"
                      "80fd0002s093015b2009051707k059f073013")
        << QByteArray("p|v|o|d|t|c|n|h|j|r|y|{|||w80|g41|l05|~80|i012c|q0722|a1f8c|x010a|z0190|`8000|"
                      "m28310c31|\x7f"
                      "80fd0002|s093015|b2009051707|k059f073013|")
        << QByteArray();
    // Capital letters such as P and A open replies, not commands, so they are skipped with the
    // line ends and the bytes above 0x7f. The good commands in between must come out whole: "P0p"
    // gives the skipped "P0" and the command "p".
    QTest::newRow("unknown first characters skipped")
        << QByteArray("\r\nP0p\x80\xffw80Ae\x01t")
        << QByteArray("p|w80|t|") << QByteArray("\r\nP0\x80\xff" "Ae\x01");
    // A k takes ten more bytes whatever they are, so the ten p's are its payload and no commands.
    // The d after them shows that the count ended at the right byte.
    QTest::newRow("payload bytes are not first characters")
        << QByteArray("kppppppppppd") << QByteArray("kpppppppppp|d|") << QByteArray();
}

void TstSim::splitsAtEveryBoundary()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArray, commands);
    QFETCH(QByteArray, skipped);

    // The cut runs from 0 to the full size, so the first or the second piece is empty at the two
    // ends. A cut inside a command checks that its first bytes are kept for the next feed. The
    // time stays 0, so no timeout plays a part.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        CommandSplitter splitter;
        QList<SplitEvent> events = splitter.feed(stream.left(cut), 0);
        events += splitter.feed(stream.mid(cut), 0);
        QCOMPARE(commandsOf(events), commands);
        QCOMPARE(skippedOf(events), skipped);
        // The streams end on a complete command, so nothing may be left waiting.
        QVERIFY(!splitter.hasPartial());
    }
    // Byte by byte, a long command such as b2009051707 has to be collected over eleven feeds.
    CommandSplitter splitter;
    QList<SplitEvent> events;
    for (char c : stream)
        events += splitter.feed(QByteArray(1, c), 0);
    QCOMPARE(commandsOf(events), commands);
    QCOMPARE(skippedOf(events), skipped);
}

void TstSim::givesUpAStalledCommand()
{
    CommandSplitter splitter;
    // A g takes two more characters, so "g4" is one short and yields no event yet.
    QVERIFY(splitter.feed("g4", 0).isEmpty());
    QVERIFY(splitter.expire(CommandSplitter::partialTimeoutMs - 1).isEmpty());
    // The limit is inclusive: one millisecond earlier nothing is dropped, at partialTimeoutMs
    // exactly the partial is. The bytes come back in the event, and the splitter starts afresh, so
    // the "d" at 300 is a command of its own.
    const QList<SplitEvent> dropped = splitter.expire(CommandSplitter::partialTimeoutMs);
    QCOMPARE(dropped, (QList<SplitEvent>{{SplitEvent::Dropped, "g4"}}));
    QCOMPARE(splitter.feed("d", 300), (QList<SplitEvent>{{SplitEvent::Command, "d"}}));

    // The rest of a command that comes in time completes it, whatever it is.
    QVERIFY(splitter.feed("g4", 1000).isEmpty());
    // The same "d" is taken as the second digit here, 50 ms after the "g4".
    QCOMPARE(splitter.feed("d", 1050), (QList<SplitEvent>{{SplitEvent::Command, "g4d"}}));
}

void TstSim::replies_data()
{
    QTest::addColumn<int>("alarmCount");
    QTest::addColumn<int>("chipCode");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<Exchange>("exchange");

    // Most rows need only a name and an exchange. The defaults are 40 alarms, chip 88 and the
    // Thursday above; a chip of -1 stands for a clock that reports no chip code.
    auto row = [](const char *name, const Exchange &exchange, int alarms = 40, int chip = 88,
                  const QDateTime &start = thursday) {
        QTest::newRow(name) << alarms << chip << start << exchange;
    };

    row("identification, chip 88", {{"o", "O401d88"}});
    row("identification without chip", {{"o", "O401d"}}, 40, -1);
    row("identification, 20 alarms, chip 28", {{"o", "O201d28"}}, 20, 28);
    row("device and version", {{"p", "PZorvex clock base"}, {"v", "V3.09 simulated"}});

    row("alarm stored and read back", {{"k059f073013", "K059f073013"}, {"l05", "L059f073013"}});
    row("alarm with ignore-hour and relay", {{"k12ff32158a", "K12ff32158a"}, {"l12", "L12ff32158a"}});
    row("last alarm row of 40", {{"k39ff32158a", "K39ff32158a"}, {"l39", "L39ff32158a"}});
    // With 20 alarms row 25 is not stored: both replies repeat the row number and fill the rest
    // with zeros.
    row("alarm row beyond 20", {{"k25ff32158a", "K2500000000"}, {"l25", "L2500000000"}}, 20);
    row("alarm row number not decimal", {{"kx5ff32158a", "Kx500000000"}, {"lx5", "Lx500000000"}});

    // The last four digits of the reply depend on the state. They repeat the first pair of widths
    // (2831) while the clock runs and the second pair (0c3d) in sleep, and are 0000 while it is
    // stopped or in deep sleep.
    row("pulse widths while running", {{"m28310c31", "M28310c312831"}, {"n", "N28310c312831"}});
    row("pulse widths while stopped", {{"w00", "W810000"}, {"n", "N283d0c3d0000"}});
    // 300000 ms is the whole default standby time, 012c in hex or 300 seconds, so the count in the
    // w80 reply has reached 0000 and the clock sleeps.
    row("pulse widths while sleeping", {{"+300000", ""}, {"w80", "W030000"}, {"n", "N283d0c3d0c3d"}});
    row("no coil drive in sleep: deep sleep",
        {{"g4d", "G4d"}, {"+300000", ""}, {"w80", "W430000"}, {"n", "N283d0c3d0000"}});
    row("rotor stopped and started", {{"w00", "W810000"}, {"w01", "W8c012c"}, {"w80", "W8c012c"}});
    // Whole seconds count: after 1500 ms one second is gone, and 300 becomes 299, or 012b.
    row("auto standby counts down", {{"+1500", ""}, {"w80", "W8c012b"}});
    row("auto standby off", {{"g48", "G48"}, {"w80", "W8c0000"}});
    // The five seconds already counted are forgotten: the reply shows the full 0258, 600 seconds,
    // not 595.
    row("new standby time restarts the count", {{"+5000", ""}, {"i0258", "I0258"}, {"w80", "W8c0258"}});

    row("relay on", {{"x010a", "X010a"}, {"y", "Y010a"}});
    // The second byte is the number of minutes left. After 60001 ms it falls from 2 to 1, and
    // after another 60000 ms it reaches 0 and the relay goes off with it, so the first byte is 00
    // too.
    row("relay counts down in minutes",
        {{"x0102", "X0102"}, {"+60001", ""}, {"y", "Y0101"}, {"+60000", ""}, {"y", "Y0000"}});
    row("relay off", {{"x010a", "X010a"}, {"x0000", "X0000"}, {"y", "Y0000"}});

    row("date set", {{"b2009051707", "B2009051707"}, {"d", "D2009051707"}});
    row("weekday moves on at midnight",
        {{"g09", "G09"}, {"b2009051707", "B2009051707"}, {"s235959", "S235959"}, {"+1000", ""},
         {"d", "D2009051801"}, {"t", "T000000"}});
    // A refused date is answered with the date the clock still has, so the sender can tell from
    // the reply that nothing changed.
    row("date that does not exist", {{"b2009023107", "B2021030404"}});
    row("time set", {{"s093015", "S093015"}, {"t", "T093015"}});
    row("time with a blank for the hour's zero", {{"s 93015", "S093015"}});
    row("time out of range", {{"s246000", "S123456"}});
    // g09 turns DCF77 reception off. Otherwise a received time would replace the one set here, as
    // it arrives within 20 seconds in the rows below. 09:30:15 plus 61 seconds is 09:31:16.
    row("time runs on", {{"g09", "G09"}, {"s093015", "S093015"}, {"+61000", ""}, {"t", "T093116"}});
    // The seconds are cut off, not rounded: 09:30:35 becomes 09:30:00 although it is past the half
    // minute.
    row("seconds cleared", {{"g09", "G09"}, {"s093015", "S093015"}, {"+20000", ""}, {"c", "C093000"}});

    // The top bit of the first status byte, 8c against 0c, marks the time as invalid. Half a
    // minute without reception leaves it set, and s clears it. The standby count runs on
    // meanwhile, from 012c (300) to 010e (270).
    row("time invalid until s",
        {{"g09", "G09"}, {"w80", "W8c012c"}, {"+30000", ""}, {"w80", "W8c010e"},
         {"s093015", "S093015"}, {"w80", "W0c010e"}});
    row("time invalid until b", {{"g09", "G09"}, {"b2009051707", "B2009051707"}, {"w80", "W0c012c"}});
    row("DCF77 waiting", {{"{", "[000000020000"}});
    row("DCF77 off", {{"g09", "G09"}, {"{", "[000000000000"}});
    row("time valid after DCF77",
        {{"w80", "W8c012c"}, {"+20000", ""}, {"w80", "W0c0118"}, {"{", "[01211c11486a"}});
    // On 29 December 2019 at 23:58 the minute, hour, day, month and year all have a tens digit
    // other than zero, so a tens digit lost in packing changes the reply. Twenty seconds after
    // 23:58:07 the time is 23:58:27.
    row("DCF77 time with every tens bit",
        {{"+20000", ""}, {"{", "[011997a58cb0"}, {"t", "T235827"}}, 40, 88,
        QDateTime(QDate(2019, 12, 29), QTime(23, 58, 7), Qt::UTC));

    row("mode", {{"g41", "G41"}, {"h", "H41"}});
    row("standby time", {{"i0258", "I0258"}, {"j", "J0258"}});
    row("sound hours", {{"q0619", "Q0619"}, {"r", "R0619"}, {"q2599", "Q0619"}});
    // With 80 in the first byte the second is not stored and the reply carries the present value:
    // 0f at first, and 20 once the command in the middle has stored it.
    row("infrared on-time", {{"`8000", "@800f"}, {"`0020", "@0020"}, {"`8000", "@8020"}});
    row("RC5 packet executed", {{"a1f8c", "A1f8c"}});
    row("end of read", {{"z0190", "Z"}});
    row("alarm sound cleared", {{"~80", "^80"}});

    // The first byte selects which offsets are taken: 80 temperature, 20 pressure. The 02 in the
    // last place is therefore ignored here and the reply shows 00 for it.
    row("offsets, temperature button", {{"\x7f" "80fd0002", "_80fd0000"}});
    // A selection of 00 takes none of the three, which makes it a way to read the offsets without
    // changing them.
    row("offsets, every selection bit", {{"\x7f" "e0fd0502", "_e0fd0502"}, {"\x7f" "00000000", "_00fd0502"}});
    row("offsets, pressure button", {{"\x7f" "20fd00f6", "_200000f6"}});
    // The replies carry the values from before, here the defaults, since a field that does not
    // parse must not be stored as zero.
    row("fields that are no numbers change nothing",
        {{"gzz", "G49"}, {"m2831zz31", "M283d0c3d283d"}, {"x01zz", "X0000"}, {"\x7f" "80zz0000", "_00000000"}});
}

void TstSim::replies()
{
    QFETCH(int, alarmCount);
    QFETCH(int, chipCode);
    QFETCH(QDateTime, start);
    QFETCH(Exchange, exchange);

    // Clock and model are new for each row, but state carries over from one command to the next
    // within it, so the order inside an exchange matters.
    ManualTimeSource time(start);
    ModelConfig config;
    config.alarmCount = alarmCount;
    config.chipCode = chipCode;
    ClockModel model(config, time);
    for (const auto &[command, reply] : exchange) {
        // "+1500" moves the time source on by 1500 ms without waiting. The reply paired with such
        // a step is not looked at.
        if (command.startsWith('+')) {
            time.advance(command.mid(1).toLongLong());
            continue;
        }
        QCOMPARE(model.answer(command), reply);
    }
}

void TstSim::offsetsApplyToReadings()
{
    ManualTimeSource time(thursday);
    ClockModel model(ModelConfig{}, time);
    // Time stands still between the two measurements, so no drift mixes with the offsets: fd is -3
    // as a signed byte, then come 05 and 02. Light has no offset.
    const Measurements before = model.measurements();
    QCOMPARE(model.answer("\x7f" "e0fd0502"), QByteArray("_e0fd0502"));
    const Measurements after = model.measurements();
    QCOMPARE(after.light, before.light);
    QCOMPARE(after.temperature, before.temperature - 3);
    QCOMPARE(after.humidity, before.humidity + 5);
    QCOMPARE(after.pressure, before.pressure + 2);

    const QByteArray reply = model.answer("|");
    // One lead character and ten hex digits: two each for light, temperature and humidity, four
    // for pressure.
    QCOMPARE(reply.size(), 11);
    // Brings a temperature below zero to its unsigned byte: -5 + 256 is 251, or fb, while 18 + 256
    // leaves 18.
    QCOMPARE(reply.mid(3, 2).toInt(nullptr, 16), (after.temperature + 256) % 256); // positions 4-5
}

void TstSim::sensorsDriftWithinRange_data()
{
    QTest::addColumn<int>("mean");
    // The column is unsigned, so the rows need literals such as 1u; Qt Test matches the type of
    // each value with that of its column.
    QTest::addColumn<uint>("seed");
    QTest::newRow("room") << 21 << 1u;
    QTest::newRow("frost") << -5 << 2u;
    // With the 4 degrees of drift allowed below, the rows reach from -44 to 64, which still fits
    // the signed byte of the reply.
    QTest::newRow("coldest") << -40 << 3u;
    QTest::newRow("hottest") << 60 << 4u;
}

void TstSim::sensorsDriftWithinRange()
{
    QFETCH(int, mean);
    QFETCH(uint, seed);

    ManualTimeSource time(thursday);
    ModelConfig config;
    config.meanTemperature = mean;
    config.seed = seed;
    ClockModel model(config, time);
    QSet<int> temperatures, lights;
    Measurements last = model.measurements();
    // Two simulated days in steps of a minute, 2880 readings.
    for (int minute = 0; minute < 48 * 60; ++minute) {
        time.advance(60000);
        const QByteArray reply = model.answer("|");
        QCOMPARE(reply.size(), 11);
        QCOMPARE(reply[0], '\\');
        // toInt overwrites its flag, so each field gets its own, and a bad early field is not
        // hidden by a good later one.
        bool ok[5];
        const int light = reply.mid(1, 2).toInt(&ok[0], 16);
        const int temperatureByte = reply.mid(3, 2).toInt(&ok[1], 16);
        const int humidity = reply.mid(5, 2).toInt(&ok[2], 16);
        // The high byte comes first: 03 and f5 give 3 * 256 + 245 = 1013.
        const int pressure = reply.mid(7, 2).toInt(&ok[3], 16) * 256 + reply.mid(9, 2).toInt(&ok[4], 16);
        QVERIFY(ok[0] && ok[1] && ok[2] && ok[3] && ok[4]);
        // Back from the unsigned byte to a signed value: 251 becomes -5.
        const int temperature = temperatureByte > 127 ? temperatureByte - 256 : temperatureByte;

        QVERIFY2(temperature >= mean - 4 && temperature <= mean + 4, reply.constData());
        QVERIFY2(humidity >= 20 && humidity <= 80, reply.constData());
        QVERIFY2(pressure >= 995 && pressure <= 1031, reply.constData());
        // last still holds the reading of a minute ago, so this limits how far a value may jump in
        // one step. It is renewed only after these checks.
        QVERIFY2(qAbs(temperature - last.temperature) <= 2, reply.constData());
        QVERIFY2(qAbs(pressure - last.pressure) <= 2, reply.constData());
        QVERIFY2(light >= 0 && light <= 255, reply.constData());
        // Read at the same simulated time as the reply, so the two must agree.
        last = model.measurements();
        QCOMPARE(last.temperature, temperature);
        QCOMPARE(last.light, light);
        temperatures.insert(temperature);
        lights.insert(light);
    }
    // Sensors that stood still would pass all the limits above; these two checks make sure that
    // the values do move.
    QVERIFY(temperatures.size() > 1);
    QVERIFY(lights.size() > 10);
}

void TstSim::shapesWrites_data()
{
    QTest::addColumn<ShapeOptions>("options");
    QTest::addColumn<QByteArrayList>("lines"); // one reply every 200 ms
    QTest::addColumn<QByteArrayList>("writes");
    QTest::addColumn<QList<qint64>>("due");

    auto options = [](int delay, int split, bool cr, bool pair, bool garbage) {
        ShapeOptions o;
        o.delayMs = delay;
        o.splitBytes = split;
        o.crInside = cr;
        o.pair = pair;
        o.garbage = garbage;
        return o;
    };
    QTest::newRow("plain") << options(0, 0, false, false, false) << QByteArrayList{"T093015"}
                           << QByteArrayList{"T093015\r\n"} << QList<qint64>{0};
    // The delay counts from the arrival of each reply: 0 + 150 and 200 + 150.
    QTest::newRow("delayed") << options(150, 0, false, false, false) << QByteArrayList{"T093015", "Z"}
                             << QByteArrayList{"T093015\r\n", "Z\r\n"} << QList<qint64>{150, 350};
    // "T093015\r\n" has nine bytes, so pieces of four leave one over. The pieces go out 5 ms
    // apart.
    QTest::newRow("split in fours") << options(0, 4, false, false, false) << QByteArrayList{"T093015"}
                                    << QByteArrayList{"T093", "015\r", "\n"} << QList<qint64>{0, 5, 10};
    // The second piece is due at 200, the moment the next reply comes in. That reply has its own
    // delay, 200 + 195, and so stays behind it.
    QTest::newRow("split pieces keep their order behind a delay")
        << options(195, 5, false, false, false) << QByteArrayList{"T093015", "Z"}
        << QByteArrayList{"T0930", "15\r\n", "Z\r\n"} << QList<qint64>{195, 200, 395};
    // The carriage return goes in after half the characters, rounded down: three of seven. For a
    // single character half would be none, yet it still follows the "Z" and does not lead the
    // line.
    QTest::newRow("carriage return inside") << options(0, 0, true, false, false) << QByteArrayList{"T093015", "Z"}
                                            << QByteArrayList{"T09\r3015\r\n", "Z\r\r\n"} << QList<qint64>{0, 200};
    // The first reply is held until the second comes at 200, and both leave in one write. "Z" is
    // held in its turn and has no partner, so it is missing from the writes.
    QTest::newRow("pair") << options(0, 0, false, true, false) << QByteArrayList{"T093015", "Y0000", "Z"}
                          << QByteArrayList{"T093015\r\nY0000\r\n"} << QList<qint64>{200};
    // The garbage is an extra write, due garbagePauseMs after the third reply, and leaves the due
    // time of the fourth at 600.
    QTest::newRow("garbage after the third reply")
        << options(0, 0, false, false, true) << QByteArrayList{"D2009051707", "T093015", "Y0000", "Z"}
        << QByteArrayList{"D2009051707\r\n", "T093015\r\n", "Y0000\r\n", ReplyShaper::garbageLine(0), "Z\r\n"}
        << QList<qint64>{0, 200, 400, 400 + ReplyShaper::garbagePauseMs, 600};
}

void TstSim::shapesWrites()
{
    QFETCH(ShapeOptions, options);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArrayList, writes);
    QFETCH(QList<qint64>, due);

    ReplyShaper shaper(options);
    QByteArrayList gotBytes;
    QList<qint64> gotDue;
    qint64 now = 0;
    for (const QByteArray &line : lines) {
        // The shaper does not wait; it only returns the bytes with the time they are due, so the
        // whole schedule can be checked at once.
        for (const Write &w : shaper.reply(line, now)) {
            gotBytes << w.bytes;
            gotDue << w.dueMs;
        }
        now += 200;
    }
    QCOMPARE(gotBytes, writes);
    QCOMPARE(gotDue, due);
}

void TstSim::garbageLinesAreNoReplies()
{
    for (int i = 0; i < 16; ++i) {
        const QByteArray line = ReplyShaper::garbageLine(i);
        QVERIFY(line.endsWith('\n'));
        QCOMPARE(line.count('\n'), 1);
        // Without its carriage returns and the final line feed, a line may be empty. An empty line
        // has no first character to check and passes.
        const QByteArray text = QByteArray(line).replace('\r', "").chopped(1);
        if (!text.isEmpty()) {
            // The cast matters where char is signed: a byte such as 0x80 would be negative and
            // count as below 0x40.
            const auto first = static_cast<unsigned char>(text[0]);
            // Replies begin with a character from 0x40 to 0x5f, from "@" to "_", so a line that
            // begins outside that range cannot be taken for one.
            QVERIFY2(first < 0x40 || first > 0x5f, line.toHex().constData());
        }
    }
}

void TstSim::heldReplyGoesOutAlone()
{
    ShapeOptions options;
    options.pair = true;
    ReplyShaper shaper(options);
    QVERIFY(shaper.reply("PZorvex clock base", 1000).isEmpty());
    QVERIFY(shaper.hasHeld());
    // The hold time counts from the arrival at 1000. Once released, the write is due at the time
    // of the release, 2000, not at that of the arrival.
    QCOMPARE(shaper.heldDeadline(), 1000 + ReplyShaper::pairHoldMs);
    const QList<Write> writes = shaper.releaseHeld(2000);
    QCOMPARE(writes, (QList<Write>{{2000, "PZorvex clock base\r\n"}}));
    QVERIFY(!shaper.hasHeld());
}

void TstSim::parsesOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("good");
    QTest::addColumn<int>("alarms");
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("path");

    const QString defaultPath = QStringLiteral("./zorvex-sim.tty");
    QTest::newRow("defaults") << QStringList{} << true << 40 << 88 << defaultPath;
    QTest::newRow("20 alarms") << QStringList{"--alarms", "20"} << true << 20 << 88 << defaultPath;
    QTest::newRow("alarms with =") << QStringList{"--alarms=20"} << true << 20 << 88 << defaultPath;
    // Rows that must fail carry 0, 0 and an empty path as fillers; parsesOptions returns before it
    // looks at them.
    QTest::newRow("30 alarms") << QStringList{"--alarms", "30"} << false << 0 << 0 << QString();
    QTest::newRow("alarms without value") << QStringList{"--alarms"} << false << 0 << 0 << QString();
    QTest::newRow("chip 28 and a path") << QStringList{"--chip", "28", "/tmp/x.tty"} << true << 40 << 28
                                        << QStringLiteral("/tmp/x.tty");
    QTest::newRow("chip of three digits") << QStringList{"--chip", "100"} << false << 0 << 0 << QString();
    QTest::newRow("no chip") << QStringList{"--no-chip"} << true << 40 << -1 << defaultPath;
    QTest::newRow("no chip with a value") << QStringList{"--no-chip=1"} << false << 0 << 0 << QString();
    QTest::newRow("split 0") << QStringList{"--split", "0"} << false << 0 << 0 << QString();
    QTest::newRow("negative delay") << QStringList{"--delay", "-5"} << false << 0 << 0 << QString();
    QTest::newRow("log without file") << QStringList{"--log"} << false << 0 << 0 << QString();
    QTest::newRow("two paths") << QStringList{"a.tty", "b.tty"} << false << 0 << 0 << QString();
    QTest::newRow("unknown option") << QStringList{"--fast"} << false << 0 << 0 << QString();
    // "-12" begins with a dash and is still taken as the value of --temperature, while "--delay
    // -5" above is refused for being negative.
    QTest::newRow("all at once")
        << QStringList{"--alarms", "20", "--chip", "50", "--silent", "--delay", "40", "--split", "3",
                       "--cr-inside", "--pair", "--ir-every", "7", "--garbage", "--log", "l.txt",
                       "--temperature", "-12", "--seed", "9", "p.tty"}
        << true << 20 << 50 << QStringLiteral("p.tty");
}

void TstSim::parsesOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, good);
    QFETCH(int, alarms);
    QFETCH(int, chip);
    QFETCH(QString, path);

    SimOptions options;
    const QString error = parseOptions(arguments, options);
    // An empty string means success; otherwise it is the error text.
    QCOMPARE(error.isEmpty(), good);
    if (!good)
        return;
    QCOMPARE(options.model.alarmCount, alarms);
    QCOMPARE(options.model.chipCode, chip);
    QCOMPARE(options.path, path);
    // The remaining settings have no columns, so they are checked for this one row, found by its
    // tag. Renaming the row would skip these checks without a failure.
    if (QTest::currentDataTag() == QLatin1String("all at once")) {
        QVERIFY(options.silent);
        QCOMPARE(options.shape.delayMs, 40);
        QCOMPARE(options.shape.splitBytes, 3);
        QVERIFY(options.shape.crInside && options.shape.pair && options.shape.garbage);
        QCOMPARE(options.irEverySeconds, 7);
        QCOMPARE(options.logFile, QStringLiteral("l.txt"));
        QCOMPARE(options.model.meanTemperature, -12);
        QCOMPARE(options.model.seed, 9u);
    }
}

void TstSim::helpNamesEveryOption()
{
    const QString help = helpText();
    for (const char *option : {"--alarms N", "--chip CODE", "--no-chip", "--temperature C", "--seed N",
                               "--silent", "SIGUSR1", "--delay MS", "--split N", "--cr-inside", "--pair",
                               "--ir-every SEC", "--garbage", "--log FILE", "--help"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

void TstSim::logEscapesAndParsesBack()
{
    // Milliseconds are written as seconds with three decimals: 12345678 gives 12345.678 and 5
    // gives 0.005. The byte 0x7f becomes the four characters \x7f.
    QCOMPARE(logLine(12345678, "\x7f" "00000000"), QByteArray("12345.678 \\x7f00000000\n"));
    QCOMPARE(logLine(5, "w80"), QByteArray("0.005 w80\n"));
    QCOMPARE(logLine(1000, "s 93015"), QByteArray("1.000 s 93015\n"));

    // All 256 byte values, with the backslash and the line feed among them. A line feed left as it
    // is would break the log entry in two, which the count of 2 below would show.
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every += char(b);
    QCOMPARE(SimClock::unescape(escapeForLog(every)), every);
    const QList<SimClock::LogLine> lines = SimClock::parseLog(logLine(7001, every) + logLine(7002, "|"));
    QCOMPARE(lines.size(), 2);
    // An entry logged at 7001 ms reads back as 7.001, so this field counts in seconds.
    QCOMPARE(lines[0].timestampMs, 7.001);
    QCOMPARE(lines[0].command, every);
    QCOMPARE(lines[1].command, QByteArray("|"));
}

void TstSim::programAnswersOverThePort_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("commands");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << QStringList{} << QByteArray("p") << QByteArray("PZorvex clock base\r\n");
    // Split and delayed replies must arrive as the same bytes as plain ones; when each write is
    // due is checked in shapesWrites.
    QTest::newRow("split") << QStringList{"--split", "2"} << QByteArray("p") << QByteArray("PZorvex clock base\r\n");
    QTest::newRow("delay") << QStringList{"--delay", "100"} << QByteArray("p") << QByteArray("PZorvex clock base\r\n");
    // The line has 18 characters, so the carriage return follows the ninth.
    QTest::newRow("carriage return inside")
        << QStringList{"--cr-inside"} << QByteArray("p") << QByteArray("PZorvex c\rlock base\r\n");
    // Both commands go out in one write, since with --pair the first reply waits for the second.
    QTest::newRow("pair") << QStringList{"--pair"} << QByteArray("pv")
                          << QByteArray("PZorvex clock base\r\nV3.09 simulated\r\n");
    QTest::newRow("20 alarms, no chip")
        << QStringList{"--alarms", "20", "--no-chip"} << QByteArray("o") << QByteArray("O201d\r\n");
    QTest::newRow("garbage") << QStringList{"--garbage"} << QByteArray("pvy")
                             << QByteArray("PZorvex clock base\r\nV3.09 simulated\r\nY0000\r\n")
                                    + ReplyShaper::garbageLine(0);
}

void TstSim::programAnswersOverThePort()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, commands);
    QFETCH(QByteArray, expected);

    SimClock sim(arguments);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // Declared after sim, so it is destroyed first: the port is closed before the simulator is
    // stopped.
    PosixPort port(sim.portPath());
    QVERIFY(port.isOpen());
    QVERIFY(port.write(commands));
    // The expected bytes set the number of lines to wait for. The garbage line counts as one, as
    // it ends in its single line feed.
    QCOMPARE(port.readLines(int(expected.count('\n'))), expected);
}

void TstSim::programSurvivesReopening()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // The port is closed at the end of each round, which the simulator sees as its other side
    // hanging up. It must go on and serve the next opening.
    for (int round = 0; round < 8; ++round) {
        PosixPort port(sim.portPath());
        QVERIFY(port.isOpen());
        // The panel marks the port for exclusive use while it holds it, as QSerialPort does.
        QCOMPARE(::ioctl(port.fd(), TIOCEXCL), 0);
        QVERIFY(port.write("p"));
        QCOMPARE(port.readLines(1), QByteArray("PZorvex clock base\r\n"));
        // The mark belongs to the terminal, not to the descriptor, and would outlast the close
        // below while the simulator holds its own side open.
        QCOMPARE(::ioctl(port.fd(), TIOCNXCL), 0);
    }
    PosixPort port(sim.portPath());
    QVERIFY(port.write("w80"));
    // The status depends on how long the simulator has been running, so only the first letter is
    // compared.
    QVERIFY(port.readLines(1).startsWith("W"));
}

void TstSim::programRecoversFromAKilledPanel()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    {
        // A panel that dies with the port open: the exclusive mark stays, its last reply unread.
        PosixPort port(sim.portPath());
        QCOMPARE(::ioctl(port.fd(), TIOCEXCL), 0);
        QVERIFY(port.write("p"));
        // Makes sure that the simulator has read the command before the port closes, so that there
        // is a reply for nobody to read.
        QVERIFY(sim.waitForCommand("p"));
    }
    QCOMPARE(exclusiveMark(sim.portPath()), 1);
    // An ordinary user could not open the port now (root can); the simulator clears the mark
    // once the port has been quiet for a while, and drops the reply nobody read.
    QTRY_COMPARE_WITH_TIMEOUT(exclusiveMark(sim.portPath()), 0, 5000);
    PosixPort port(sim.portPath());
    QVERIFY(port.write("v"));
    // The old reply to "p" would come first if it were still waiting in the port, so a lone "V"
    // line shows that it was dropped.
    QCOMPARE(port.readLines(1), QByteArray("V3.09 simulated\r\n"));
}

void TstSim::programLogsAndFallsSilentOnSignal()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    PosixPort port(sim.portPath());
    // A selection of 00 changes no offset; the command is here for its byte 0x7f, which has to
    // pass through the escaping of the log.
    QVERIFY(port.write("\x7f" "00000000"));
    QCOMPARE(port.readLines(1), QByteArray("_00000000\r\n"));
    // The line end is no command and gets no reply, yet it appears in the log as an entry of its
    // own.
    QVERIFY(port.write("\r\nw80"));
    QVERIFY(port.readLines(1).startsWith("W"));

    // The signal is taken between reads: each toggle is awaited as the simulator reports it
    // before the next command goes out.
    QVERIFY(sim.sendSignal(SIGUSR1));
    QTRY_VERIFY_WITH_TIMEOUT(sim.standardError().contains("answering off"), 5000);
    QVERIFY(port.write("p"));
    QVERIFY(sim.waitForCommand("p")); // read while silent
    QVERIFY(sim.sendSignal(SIGUSR1));
    QTRY_VERIFY_WITH_TIMEOUT(sim.standardError().contains("answering on"), 5000);
    QVERIFY(port.write("v"));
    // "p" got no answer: the first line after it answers "v".
    QCOMPARE(port.readLines(1), QByteArray("V3.09 simulated\r\n"));

    // "v" has to be in the log before it is read, as the comparison expects it as the last entry.
    QVERIFY(sim.waitForCommand("v"));
    const QList<SimClock::LogLine> log = sim.logLines();
    QCOMPARE(sim.loggedCommands(), (QByteArrayList{"\x7f" "00000000", "\r\n", "w80", "p", "v"}));
    // Equal times are allowed, as two entries can fall within the same millisecond.
    for (qsizetype i = 1; i < log.size(); ++i)
        QVERIFY(log[i].timestampMs >= log[i - 1].timestampMs);
    QVERIFY(log[0].timestampMs > 0);
}

void TstSim::programSendsRemotePackets()
{
    SimClock sim({"--ir-every", "1"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    PosixPort port(sim.portPath());
    QVERIFY(port.write("y"));
    // Only one command was sent, so the second line has to come unasked. The packets are a second
    // apart, and 4000 ms leaves room for a slow start.
    const QByteArray lines = port.readLines(2, 4000);
    QVERIFY2(lines.startsWith("Y0000\r\nA"), lines.constData());
    // The split takes away the line feed but leaves the carriage return, hence six bytes. value(1)
    // gives an empty array if there is no second line.
    const QByteArray packet = lines.split('\n').value(1);
    QCOMPARE(packet.size(), 6); // "A", address, command, CR
    bool ok = false;
    // toInt runs before ok is read, as && evaluates from left to right.
    QVERIFY(packet.mid(1, 4).toInt(&ok, 16) >= 0 && ok);
}

// --log-replies: the lines the port delivered, each in the log as "# reply LINE", the
// unsolicited infrared packet's too; the commands stay in it as before.
void TstSim::programLogsReplies()
{
    SimClock sim({"--ir-every", "1", "--log-replies"});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    PosixPort port(sim.portPath());
    QVERIFY(port.write("y"));
    const QByteArray lines = port.readLines(2, 4000);
    const QList<QByteArray> delivered = lines.split('\n');
    QVERIFY2(delivered.size() >= 2, lines.constData());
    // The log can lag behind the port, so it gets up to five seconds to show both lines.
    QVERIFY(QTest::qWaitFor([&] { return sim.loggedReplies().size() >= 2; }, 5000));
    // More packets may have been logged during the wait, so only the first two entries are
    // compared. The log has the lines without the carriage return, which chopped(1) takes off
    // here.
    QCOMPARE(sim.loggedReplies().mid(0, 2),
             (QList<QByteArray>{delivered[0].chopped(1), delivered[1].chopped(1)}));
    QVERIFY(sim.loggedCommands().contains("y"));
    SimOptions options;
    QCOMPARE(parseOptions({QStringLiteral("--log-replies")}, options), QString());
    QVERIFY(options.logReplies);
    QVERIFY(!parseOptions({QStringLiteral("--log-replies=1")}, options).isEmpty());
}

void TstSim::programCleansUp()
{
    // Declared outside the block, as both are needed after the simulator object is gone.
    qint64 pid = 0;
    QString link;
    {
        SimClock sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        pid = sim.processId();
        link = sim.portPath();
        QVERIFY(isLink(link));
        QVERIFY(sim.stop());
        QVERIFY(!isLink(link));
        QVERIFY(!sim.isRunning());
        // The same object can be started again after stop(). The second run is a new process, so
        // its id is fetched anew.
        QVERIFY(sim.start());
        pid = sim.processId();
    } // the destructor stops the second run
    QVERIFY(!isLink(link));
    // Signal 0 is not delivered; kill only checks whether the process exists. ESRCH means that it
    // has ended and been waited for, as a zombie would still be found.
    QCOMPARE(::kill(pid_t(pid), 0), -1);
    QCOMPARE(errno, ESRCH);
}

void TstSim::programRestartsAfterKill()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const qint64 first = sim.processId();
    // The program gets no chance to tidy up, so its link stays. restart() has to cope with the old
    // link and put a working one in its place.
    sim.kill();
    QVERIFY(!sim.isRunning());
    QVERIFY(isLink(sim.portPath())); // left behind, pointing nowhere useful
    QVERIFY2(sim.restart(), qPrintable(sim.errorString()));
    QVERIFY(sim.processId() != first);
    PosixPort port(sim.portPath());
    QVERIFY(port.write("p"));
    QCOMPARE(port.readLines(1), QByteArray("PZorvex clock base\r\n"));
    // An orderly stop after the restart removes the link again, so the earlier kill leaves nothing
    // behind.
    QVERIFY(sim.stop());
    QVERIFY(!isLink(sim.portPath()));
}

// Builds a main() with an event loop but no display, so the tests run on a machine without a
// desktop. The .moc file is included because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TstSim)
#include "tst_sim.moc"
