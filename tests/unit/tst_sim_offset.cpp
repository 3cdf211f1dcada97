// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's model of a "s" command's second starting with its last character, and the
// offset report of --report-offset, checked against moments this test measures itself.

#include "clockmodel.h"
#include "simclock.h"
#include "simoptions.h"
#include "zonescope.h"

#include <QDateTime>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <ctime>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace zorvex::sim;

namespace {

// The computer's clocks in microseconds.
qint64 clockUs(clockid_t id)
{
    timespec ts{};
    ::clock_gettime(id, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

} // namespace

class TstSimOffset : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondStartsWithTheLastCharacter();
    void option();
    void reportInTheLog_data();
    void reportInTheLog();
};

void TstSimOffset::secondStartsWithTheLastCharacter()
{
    ManualTimeSource time(QDateTime(QDate(2026, 12, 21), QTime(12, 0), Qt::UTC));
    ClockModel model(ModelConfig(), time);
    model.setCommandLineMs(7);
    QCOMPARE(model.answer("s093015"), QByteArray("S093015"));
    // Read now; its last character arrives 7 ms later, and the clock's 09:30:15 begins then.
    QCOMPARE(model.clockTime().time(), QTime(9, 30, 14, 993));
    // The offset report takes the time of day the clock took, once.
    QCOMPARE(model.takeTimeSet(), std::optional<int>(9 * 3600 + 30 * 60 + 15));
    QCOMPARE(model.takeTimeSet(), std::nullopt);
    // A signed number is no time: the clock keeps its own and there is nothing to report.
    model.answer("s+12345");
    QCOMPARE(model.takeTimeSet(), std::nullopt);
    time.advance(7);
    QCOMPARE(model.clockTime().time(), QTime(9, 30, 15, 0));
    // Other commands do not move the clock.
    model.setCommandLineMs(11);
    model.answer("b2026122101");
    QCOMPARE(model.clockTime().time(), QTime(9, 30, 15, 0));
}

void TstSimOffset::option()
{
    SimOptions options;
    QCOMPARE(parseOptions({QStringLiteral("--report-offset")}, options), QString());
    QVERIFY(options.reportOffset);
    SimOptions other;
    QVERIFY(!parseOptions({QStringLiteral("--report-offset=1")}, other).isEmpty());
    QVERIFY(helpText().contains(QStringLiteral("--report-offset")));
}

void TstSimOffset::reportInTheLog_data()
{
    // The simulator inherits TZ and reports against the local time it names.
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << zorvex::zone::utc;
    QTest::newRow("Europe/Berlin") << zorvex::zone::berlin;
    QTest::newRow("America/New_York") << zorvex::zone::newYork;
    QTest::newRow("Australia/Lord_Howe") << zorvex::zone::lordHowe;
}

// A "s" command carrying the local second that has just begun, written right after its
// boundary: the clock's second starts when the last character arrives, 7.292 ms after the
// simulator read the command, so the clock is behind by that and by the time from the
// boundary to the read. The read came after our write and before the simulator logged the
// command; both moments are measured here, so the report must fall between the offsets they
// give (with a correct clock, within about a millisecond of -7.5 ms).
void TstSimOffset::reportInTheLog()
{
    QFETCH(QByteArray, zone);
    const zorvex::ZoneScope scope(zone);
    zorvex::SimClock sim({QStringLiteral("--report-offset")});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const int fd = ::open(QFile::encodeName(sim.portPath()).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    termios t{};
    QCOMPARE(::tcgetattr(fd, &t), 0);
    cfmakeraw(&t);
    cfsetspeed(&t, B9600);
    QCOMPARE(::tcsetattr(fd, TCSANOW, &t), 0);

    const timespec boundary{time_t(clockUs(CLOCK_REALTIME) / 1000000 + 1), 200000};
    while (::clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &boundary, nullptr) == EINTR) {
    }
    const qint64 writtenRealUs = clockUs(CLOCK_REALTIME);
    const qint64 writtenMonoUs = clockUs(CLOCK_MONOTONIC);
    const time_t second = time_t(writtenRealUs / 1000000);
    tm local{};
    localtime_r(&second, &local);
    const QByteArray command = "s" + QByteArray::number(local.tm_hour).rightJustified(2, '0')
                               + QByteArray::number(local.tm_min).rightJustified(2, '0')
                               + QByteArray::number(local.tm_sec).rightJustified(2, '0');
    QCOMPARE(::write(fd, command.constData(), size_t(command.size())), ssize_t(command.size()));
    QVERIFY(sim.waitForCommand(command, 5000));
    QByteArray report;
    double loggedMs = 0;
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        for (const zorvex::SimClock::LogLine &line : sim.logLines()) {
            if (line.command == command)
                loggedMs = line.timestampMs;
            if (line.command.startsWith("# offset "))
                report = line.command;
        }
        return !report.isEmpty();
    }(), 5000);
    ::close(fd);
    // "# offset -7.512 ms line 7.292 ms": the line time from the terminal's 9600 8N1.
    const QList<QByteArray> words = report.split(' ');
    QCOMPARE(words.size(), 7);
    QVERIFY2(words[2].startsWith('+') || words[2].startsWith('-'), report.constData());
    QCOMPARE(words[4], QByteArray("line"));
    QCOMPARE(words[5], QByteArray("7.292"));
    bool ok = false;
    const double offset = words[2].toDouble(&ok);
    QVERIFY2(ok, report.constData());
    const double secondMs = double(second) * 1000;
    const double readNoEarlierMs = double(writtenRealUs) / 1000;
    const double readNoLaterMs = readNoEarlierMs + (loggedMs - double(writtenMonoUs) / 1000);
    const double lineMs = 7.292;
    const double highest = secondMs - readNoEarlierMs - lineMs + 0.002; // the report's rounding
    const double lowest = secondMs - readNoLaterMs - lineMs - 0.002;
    qInfo("%s, read from %.3f to %.3f ms after the boundary", report.constData(),
          readNoEarlierMs - secondMs, readNoLaterMs - secondMs);
    QVERIFY2(offset <= highest && offset >= lowest,
             qPrintable(QStringLiteral("%1 outside [%2, %3] ms").arg(QString::fromLatin1(report))
                            .arg(lowest, 0, 'f', 3).arg(highest, 0, 'f', 3)));
}

QTEST_GUILESS_MAIN(TstSimOffset)
#include "tst_sim_offset.moc"
