// The simulator's model of a "s" command's second starting with its last character, and the
// offset report of --report-offset.

#include "clockmodel.h"
#include "simclock.h"
#include "simoptions.h"

#include <QDateTime>
#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace zorvex::sim;

class TstSimOffset : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondStartsWithTheLastCharacter();
    void option();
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

void TstSimOffset::reportInTheLog()
{
    zorvex::SimClock sim({QStringLiteral("--report-offset")});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const int fd = ::open(QFile::encodeName(sim.portPath()).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    termios t{};
    QCOMPARE(::tcgetattr(fd, &t), 0);
    cfmakeraw(&t);
    cfsetspeed(&t, B9600);
    QCOMPARE(::tcsetattr(fd, TCSANOW, &t), 0);
    const QByteArray command = "s" + QTime::currentTime().toString(QStringLiteral("HHmmss")).toLatin1();
    QCOMPARE(::write(fd, command.constData(), size_t(command.size())), ssize_t(command.size()));
    QVERIFY(sim.waitForCommand(command, 5000));
    QByteArray report;
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        for (const zorvex::SimClock::LogLine &line : sim.logLines())
            if (line.command.startsWith("# offset "))
                report = line.command;
        return !report.isEmpty();
    }(), 5000);
    ::close(fd);
    // "# offset -123.456 ms line 7.292 ms": the line time from the terminal's 9600 8N1.
    const QList<QByteArray> words = report.split(' ');
    QCOMPARE(words.size(), 7);
    QVERIFY2(words[2].startsWith('+') || words[2].startsWith('-'), report.constData());
    bool ok = false;
    const double offset = words[2].toDouble(&ok);
    QVERIFY2(ok && std::abs(offset) < 86400000.0 / 2, report.constData());
    QCOMPARE(words[4], QByteArray("line"));
    QCOMPARE(words[5], QByteArray("7.292"));
}

QTEST_GUILESS_MAIN(TstSimOffset)
#include "tst_sim_offset.moc"
