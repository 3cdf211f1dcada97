// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The panel against the simulated clock over a real pseudo-terminal: the first read as it goes
// over the wire, at the poll's pace, with the clock's replies whole or in odd shapes; and the
// bytes above 0x7F that a clock's line may carry.
#include "e2e_panel.h"
#include "simclock.h"
#include "testmain.h"

#include "link/clockport.h"
#include "ui/led.h"

#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <numeric>

using namespace zorvex;
using namespace zorvex::e2e;

namespace {

QList<QByteArray> rereadCommands()
{
    return {"p", "v", "o", "d", "t", "n", "h", "j", "r", "y", "|", "`8000",
            QByteArray("\x7f" "00000000"), "w80"};
}

QList<QByteArray> pollCycle()
{
    return {"d", "t", "y", "n", "w80", "|"};
}

QByteArray printable(const QList<QByteArray> &commands)
{
    QByteArray text;
    for (const QByteArray &c : commands) {
        if (!text.isEmpty())
            text += ' ';
        for (char ch : c)
            text += (ch == '\x7f') ? QByteArray("DEL") : QByteArray(1, ch);
    }
    return text;
}

} // namespace

class TestE2eLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstRead_data();
    void firstRead();
    void highBytes_data();
    void highBytes();
};

// The road of the first read: "p" on the first tick; the clock answers at once, so the next
// tick queues the re-read list; the "O" reply queues the reads of the twenty alarms and
// "z0190"; the "Z" reply ends the read; then the poll cycle repeats. The clock's replies come
// whole, byte by byte, with carriage returns inside, or both: the wire must look the same.
void TestE2eLink::firstRead_data()
{
    QTest::addColumn<QStringList>("shape");
    QTest::newRow("whole lines") << QStringList();
    QTest::newRow("single bytes") << QStringList{QStringLiteral("--split"), QStringLiteral("1")};
    QTest::newRow("carriage return inside") << QStringList{QStringLiteral("--cr-inside")};
    QTest::newRow("single bytes with carriage return inside")
        << QStringList{QStringLiteral("--split"), QStringLiteral("1"), QStringLiteral("--cr-inside")};
}

void TestE2eLink::firstRead()
{
    QFETCH(QStringList, shape);
    SimClock sim(QStringList{QStringLiteral("--alarms"), QStringLiteral("20")} + shape);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Panel panel(sim.portPath());

    QCOMPARE(panel.fileItemsEnabled(), 0);
    QVERIFY(panel.link().initialRead());
    panel.clickOpen();
    QVERIFY2(panel.errorBoxes().isEmpty(), "the port did not open");
    QVERIFY(panel.isOpen());
    QVERIFY(panel->LED1->lit());

    QList<QByteArray> expected{"p"};
    expected += rereadCommands();
    for (int row = 0; row < 20; ++row)
        expected += "l" + QByteArray::number(row).rightJustified(2, '0');
    expected += "z0190";
    expected += pollCycle();
    expected += pollCycle();

    // Watch the read go: while the alarms are being read the File items stay disabled and the
    // panel already says it is connected.
    int itemsDuringAlarmRead = -1;
    QString connectionDuringAlarmRead;
    bool initialReadDuringAlarmRead = false;
    QList<SimClock::LogLine> log;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < expected.size() * 200 + 10000) {
        log = sim.logLines();
        QList<QByteArray> commands;
        for (const auto &line : log)
            commands.append(line.command);
        if (commands.contains("l05") && !commands.contains("z0190")) {
            itemsDuringAlarmRead = panel.fileItemsEnabled();
            connectionDuringAlarmRead = panel.connectionText();
            initialReadDuringAlarmRead = panel.link().initialRead();
        }
        if (log.size() >= expected.size())
            break;
        QTest::qWait(20);
    }

    QList<QByteArray> commands;
    for (const auto &line : log)
        commands.append(line.command);
    QVERIFY2(commands.size() >= expected.size(),
             qPrintable(QStringLiteral("only %1 commands: %2")
                            .arg(commands.size())
                            .arg(QString::fromLatin1(printable(commands)))));
    commands = commands.mid(0, expected.size());
    QCOMPARE(printable(commands), printable(expected));

    QCOMPARE(itemsDuringAlarmRead, 0);
    QCOMPARE(connectionDuringAlarmRead, QStringLiteral("Connected"));
    QVERIFY(initialReadDuringAlarmRead);

    // The end of the read.
    QTRY_COMPARE_WITH_TIMEOUT(panel.fileItemsEnabled(), 5, 1000);
    QVERIFY(!panel.link().initialRead());
    QCOMPARE(panel.connectionText(), QStringLiteral("Connected"));
    QVERIFY(panel->LED1->lit());
    QCOMPARE(panel->LED1->color(), int(lcGreen));
    QCOMPARE(panel.link().alarmCount(), 20);
    QCOMPARE(panel->DeviceEdit->text(), QStringLiteral("PZorvex clock base 16F88"));
    QCOMPARE(panel->VersionEdit->text(), QStringLiteral("V3.09 simulated"));
    QVERIFY(panel.errorBoxes().isEmpty());

    // The pace: one command per tick. Generous bounds only; the timer's precision is measured
    // in bench/.
    QList<double> gaps;
    for (qsizetype i = 1; i < expected.size(); ++i)
        gaps.append(log[i].timestampMs - log[i - 1].timestampMs);
    const double minGap = *std::min_element(gaps.begin(), gaps.end());
    const double maxGap = *std::max_element(gaps.begin(), gaps.end());
    const double meanGap = std::accumulate(gaps.begin(), gaps.end(), 0.0) / double(gaps.size());
    qInfo("first read (%s): %lld commands in order, read ended after %.0f ms; gaps min %.1f "
          "mean %.1f max %.1f ms",
          QTest::currentDataTag(), qlonglong(expected.size()),
          log[expected.size() - 13].timestampMs - log[0].timestampMs, minGap, meanGap, maxGap);
    // The panel never writes faster than its tick. One tick held up by a busy machine shortens
    // the gap after it, so the bound is on the span of ten commands, not on any one gap.
    for (qsizetype i = 9; i < expected.size(); ++i) {
        const double span = log[i].timestampMs - log[i - 9].timestampMs;
        QVERIFY2(span >= 9 * 150, qPrintable(QStringLiteral("ten commands within %1 ms").arg(span)));
    }
    QVERIFY2(meanGap >= 170 && meanGap <= 400,
             qPrintable(QStringLiteral("commands %1 ms apart on average").arg(meanGap)));
}

// The link keeps every byte of a line: a byte above 0x7F is the Latin-1 character of its value
// in the device text, and a line that starts with one is no reply and changes nothing.
void TestE2eLink::highBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reply");
    QTest::addColumn<QString>("deviceText");

    const QString untouched = QStringLiteral("Press open to connect to the clock");
    QTest::newRow("device text with E9 and FF")
        << QByteArray("PZorvex caf\xe9 \xff\r\n") << true
        << QString::fromLatin1("PZorvex caf\xe9 \xff");
    QTest::newRow("device text with a carriage return and 80")
        << QByteArray("PZor\rvex \x80\r\n") << true << QString::fromLatin1("PZorvex \x80");
    QTest::newRow("line starting with E9") << QByteArray("\xe9PZorvex\r\n") << false << untouched;
    QTest::newRow("cut UTF-8 before a P") << QByteArray("\xc3PZorvex\xc3\xa9\r\n") << false
                                           << untouched;
    QTest::newRow("only high bytes") << QByteArray("\x80\x81\xfe\xff\r\n") << false << untouched;
}

void TestE2eLink::highBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reply);
    QFETCH(QString, deviceText);

    BarePty pty;
    QVERIFY(pty.isValid());
    Panel panel(pty.path());
    panel.clickOpen();
    QVERIFY(panel.isOpen());
    // The first tick has written "p"; nobody has answered.
    QTRY_VERIFY_WITH_TIMEOUT(pty.received().startsWith("p"), 2000);
    QVERIFY(!panel.link().replyReceived());

    // What the link made of the bytes, taken right after each receive event.
    qint64 bytesRead = 0;
    bool replySeen = false;
    QObject::connect(panel->port(), &ClockPort::rxChar, &panel.form(), [&](int count) {
        bytesRead += count;
        replySeen = replySeen || panel.link().replyReceived();
    });
    QVERIFY(pty.send(bytes));
    QTRY_VERIFY_WITH_TIMEOUT(bytesRead >= bytes.size(), 2000);
    QVERIFY(panel.link().rxBuffer().isEmpty());
    QCOMPARE(replySeen, reply);
    QCOMPARE(panel->DeviceEdit->text(), deviceText);
    QVERIFY(panel.errorBoxes().isEmpty());
}

ZORVEX_TEST_MAIN(TestE2eLink)
#include "tst_e2e_link.moc"
