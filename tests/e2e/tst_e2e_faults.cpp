// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The link when things go wrong on the line, end to end: the clock falling silent and coming
// back, the clock vanishing while the panel polls (again and again), a burst of replies far
// larger than the terminal's queue, and a megabyte without a line feed. Each case prints one
// line of figures ("fault: ...").
#include "e2e_panel.h"
#include "simclock.h"
#include "testmain.h"

#include "link/clockport.h"
#include "ui/led.h"
#include "ui/tabcontrol.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <csignal>

using namespace zorvex;
using namespace zorvex::e2e;

namespace {

const QList<QByteArray> &rereadCommands()
{
    static const QList<QByteArray> list{"p", "v", "o", "d", "t", "n", "h", "j", "r", "y", "|",
                                        "`8000", QByteArray("\x7f" "00000000"), "w80"};
    return list;
}

QList<QByteArray> commandsOf(const QList<SimClock::LogLine> &log)
{
    QList<QByteArray> commands;
    for (const auto &line : log)
        commands.append(line.command);
    return commands;
}

// Where the re-read list stands as one block in commands, from index from on.
QList<qsizetype> rereadBlocks(const QList<QByteArray> &commands, qsizetype from)
{
    const QList<QByteArray> &list = rereadCommands();
    QList<qsizetype> starts;
    for (qsizetype i = from; i + list.size() <= commands.size(); ++i)
        if (commands.mid(i, list.size()) == list)
            starts.append(i);
    return starts;
}

QByteArray hex2(int value)
{
    return QByteArray::number(value & 0xff, 16).rightJustified(2, '0');
}

QByteArray hex4(int value)
{
    return QByteArray::number(value & 0xffff, 16).rightJustified(4, '0');
}

// Runs zero-timers one after another while it lives and keeps the longest time one of them
// waited: how long the window's event loop could not take input.
class LoopLatency
{
public:
    explicit LoopLatency(QObject *context) : m_context(context) { post(); }
    ~LoopLatency() { *m_alive = false; }
    qint64 maxMs() const { return m_state->maxMs; }
    int runs() const { return m_state->runs; }

private:
    struct State
    {
        qint64 maxMs = 0;
        int runs = 0;
    };
    void post()
    {
        auto posted = std::make_shared<QElapsedTimer>();
        posted->start();
        QTimer::singleShot(0, m_context, [this, alive = m_alive, state = m_state, posted] {
            if (!*alive)
                return;
            state->maxMs = std::max(state->maxMs, posted->elapsed());
            ++state->runs;
            QTimer::singleShot(5, m_context, [this, alive] {
                if (*alive)
                    post();
            });
        });
    }
    QObject *m_context;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace

class TestE2eFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void silenceThenAnswers();
    void clockKilledWhilePolling();
    void replyBurst();
    void garbageWithoutLineFeed_data();
    void garbageWithoutLineFeed();
};

// The clock stops answering for about a second: the lamp turns red while the poll goes on at
// its pace; when it answers again the whole clock is read once more, once, in order.
void TestE2eFaults::silenceThenAnswers()
{
    SimClock sim({QStringLiteral("--alarms"), QStringLiteral("20")});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Panel panel(sim.portPath());
    panel.clickOpen();
    QVERIFY(panel.isOpen());

    // The first read is over and the poll cycle runs.
    QVERIFY(sim.waitForCommand("z0190", 15000));
    QTRY_VERIFY_WITH_TIMEOUT(sim.logLines().size() >= 1 + 14 + 21 + 3, 3000);
    QCOMPARE(panel->LED1->color(), int(lcGreen));

    const qsizetype beforeSilence = sim.logLines().size();
    QElapsedTimer silence;
    silence.start();
    QVERIFY(sim.sendSignal(SIGUSR1));
    QTRY_COMPARE_WITH_TIMEOUT(panel->LED1->color(), int(lcRed), 1000);
    const qint64 redAfterMs = silence.elapsed();
    while (silence.elapsed() < 1000) {
        QCOMPARE(panel->LED1->color(), int(lcRed));
        QVERIFY(panel->LED1->lit());
        QTest::qWait(20);
    }
    const qsizetype resumedAt = sim.logLines().size();
    QVERIFY(sim.sendSignal(SIGUSR1));
    const qint64 silentMs = silence.elapsed();

    // Room for the re-read, the alarm reads and "z0190" it brings, and a poll cycle after them.
    const qsizetype wanted = resumedAt + 3 + 14 + 21 + 6;
    QTRY_VERIFY_WITH_TIMEOUT(sim.logLines().size() >= wanted, (wanted - resumedAt) * 200 + 5000);
    const QList<QByteArray> commands = commandsOf(sim.logLines());
    const QList<qsizetype> blocks = rereadBlocks(commands, beforeSilence);
    const qsizetype pCount = std::count(commands.begin() + beforeSilence, commands.end(), "p");
    qInfo("fault: clock silent for %lld ms: lamp red after %lld ms, %lld commands written "
          "unanswered; answering again: %lld re-read(s), the first %lld commands after it, "
          "\"p\" written %lld time(s) since",
          qlonglong(silentMs), qlonglong(redAfterMs), qlonglong(resumedAt - beforeSilence),
          qlonglong(blocks.size()), blocks.isEmpty() ? -1LL : qlonglong(blocks[0] - resumedAt),
          qlonglong(pCount));
    // The poll did not pause while nobody answered.
    QVERIFY(resumedAt - beforeSilence >= 3);
    QCOMPARE(blocks.size(), 1);
    QVERIFY(blocks[0] >= resumedAt && blocks[0] <= resumedAt + 3);
    QCOMPARE(pCount, 1);
    QCOMPARE(panel->LED1->color(), int(lcGreen));
    QVERIFY(panel.errorBoxes().isEmpty());
}

// The clock's side of the line vanishes (the simulator killed) while the panel polls: one error
// box, the port closed, the panel idle and usable; the clock comes back on the same path and
// the panel opens it again. Twenty times over.
void TestE2eFaults::clockKilledWhilePolling()
{
    SimClock sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Panel panel(sim.portPath());

    constexpr int rounds = 20;
    constexpr qint64 watchMs = 3000;
    QList<qint64> noticedMs;
    QList<double> cpuPercent;
    QString errorText;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray where = "round " + QByteArray::number(round + 1);
        panel.clickOpen();
        QVERIFY2(panel.isOpen(), where.constData());
        QVERIFY2(panel.errorBoxes().isEmpty(), where.constData());
        QTRY_COMPARE_WITH_TIMEOUT(panel->LED1->color(), int(lcGreen), 3000);

        sim.kill();
        QElapsedTimer sinceLoss;
        sinceLoss.start();
        const double cpuBefore = cpuSeconds();
        QTRY_VERIFY2_WITH_TIMEOUT(!panel.isOpen(), where.constData(), watchMs);
        noticedMs.append(sinceLoss.elapsed());
        QTest::qWait(int(std::max<qint64>(0, watchMs - sinceLoss.elapsed())));
        const double cpu = cpuSeconds() - cpuBefore;
        cpuPercent.append(100.0 * cpu / (double(sinceLoss.elapsed()) / 1000.0));

        const QList<QMessageBox *> boxes = panel.errorBoxes();
        QVERIFY2(boxes.size() == 1, where.constData());
        // One error, not several joined in one box; the line saying how many queued commands
        // the loss dropped may follow it.
        QStringList lines = boxes[0]->text().split(QLatin1Char('\n'));
        if (lines.size() == 2 && lines[1].endsWith(QLatin1String(" not sent")))
            lines.removeLast();
        QVERIFY2(lines.size() == 1, qPrintable(where + ": " + boxes[0]->text().toLocal8Bit()));
        if (errorText.isEmpty())
            errorText = lines[0];

        // The closed state.
        QCOMPARE(panel->OpenButton->text(), QStringLiteral("Open"));
        QVERIFY(!panel->TabControl1->isEnabled());
        QVERIFY(!panel->LED1->lit());
        QCOMPARE(panel.connectionText(), QStringLiteral("Not connected"));
        QCOMPARE(panel->DeviceEdit->text(), QStringLiteral("Press open to connect to the clock"));
        QVERIFY(panel->Communication1->isEnabled());
        QVERIFY(panel->OpenButton->isEnabled());
        QVERIFY(!panel->Timer1->isActive());
        QVERIFY2(cpuPercent.last() < 5.0,
                 qPrintable(QStringLiteral("%1: %2 % of a core in the %3 ms after the loss")
                                .arg(QString::fromLatin1(where))
                                .arg(cpuPercent.last())
                                .arg(sinceLoss.elapsed())));

        panel.closeBoxes();
        QVERIFY(panel.errorBoxes().isEmpty());
        QVERIFY2(sim.restart(), qPrintable(sim.errorString()));
    }

    // And once more: the panel reads the clock as if nothing had happened.
    panel.clickOpen();
    QVERIFY(panel.isOpen());
    QTRY_COMPARE_WITH_TIMEOUT(panel->LED1->color(), int(lcGreen), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(panel->VersionEdit->text(), QStringLiteral("V3.09 simulated"), 3000);
    QVERIFY(panel.errorBoxes().isEmpty());

    std::sort(noticedMs.begin(), noticedMs.end());
    std::sort(cpuPercent.begin(), cpuPercent.end());
    qInfo("fault: clock killed while polling, %d rounds: one error box each (\"%s\"), port closed "
          "after %lld/%lld/%lld ms (min/median/max), CPU in the %lld ms after the loss "
          "%.2f/%.2f/%.2f %% of a core (min/median/max), reopened each time",
          rounds, qPrintable(errorText), qlonglong(noticedMs.first()),
          qlonglong(noticedMs[noticedMs.size() / 2]), qlonglong(noticedMs.last()),
          qlonglong(watchMs), cpuPercent.first(), cpuPercent[cpuPercent.size() / 2],
          cpuPercent.last());
}

// Ten thousand reply lines in one go, far more than the terminal holds at once: every line is
// decoded, in order, and the last one's values show.
void TestE2eFaults::replyBurst()
{
    BarePty pty;
    QVERIFY(pty.isValid());
    Panel panel(pty.path());
    ReplyProbe probe(panel.form(), QLatin1Char('E')); // "E" has no decoder of its own
    panel.clickOpen();
    QVERIFY(panel.isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(pty.received().startsWith("p"), 2000);

    // Rotor state, measurements, infrared packets and numbered probe lines in turn; the device
    // text and the last probe close the burst.
    constexpr int lines = 10000;
    QByteArray burst;
    QStringList probes;
    QStringList history;
    QByteArray lastPacket;
    int lastRotor = -1, lastMeasurement = -1;
    int k = 0;
    for (int i = 0; i < lines - 2; ++i) {
        QByteArray line;
        switch (i % 4) {
        case 0:
            line = "A" + hex2(k >> 8) + hex2(k);
            lastPacket = line;
            history.append(QStringLiteral("Addr: %1 Cmd: %2")
                               .arg(QString::fromLatin1(hex2(k >> 8)), QString::fromLatin1(hex2(k))));
            break;
        case 1:
            line = "W0c" + hex4(k);
            lastRotor = k;
            break;
        case 2:
            line = "\\" + hex2(k) + "15" + "30" + hex4(900 + k);
            lastMeasurement = k;
            break;
        default:
            line = "E" + QByteArray::number(i);
            probes.append(QString::fromLatin1(line));
            ++k;
            break;
        }
        burst += line + "\r\n";
    }
    burst += "PZorvex after the burst\r\n";
    burst += "Eend\r\n";
    probes.append(QStringLiteral("Eend"));

    QElapsedTimer &clock = probe.clock();
    const qint64 sentAtMs = clock.elapsed();
    pty.startSending(burst);
    QTRY_VERIFY_WITH_TIMEOUT(probe.lines().size() >= probes.size(), 10000);
    const qint64 latencyMs = probe.lastAtMs() - sentAtMs;
    QVERIFY(pty.waitSent(1000));

    QCOMPARE(probe.lines(), probes);
    QCOMPARE(panel->DeviceEdit->text(), QStringLiteral("PZorvex after the burst"));
    QCOMPARE(panel->RemainingTimeEdit->text(), QString::asprintf("%8d", lastRotor));
    QCOMPARE(panel->LightEdit->text(), QString::asprintf("%3d", lastMeasurement & 0xff));
    QCOMPARE(panel->TemperatureEdit->text(), QStringLiteral(" 21"));
    QCOMPARE(panel->HumidityEdit->text(), QStringLiteral(" 48"));
    QCOMPARE(panel->AirPressureEdit->text(), QString::asprintf("%4d", 900 + lastMeasurement));
    QCOMPARE(panel->RC5AddressEdit->text(), QString::fromLatin1(lastPacket.mid(1, 2)));
    QCOMPARE(panel->RC5CommandEdit->text(), QString::fromLatin1(lastPacket.mid(3, 2)));
    // The history keeps the last 101 packets, oldest first.
    const QStringList shown = panel->IRPacketMemo->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(shown, history.mid(history.size() - 101));
    QVERIFY(panel.link().rxBuffer().isEmpty());
    QVERIFY(panel.isOpen());
    QVERIFY(panel.errorBoxes().isEmpty());

    qInfo("fault: burst of %d reply lines (%lld bytes) in one write: all decoded in order, last "
          "line applied %lld ms after the write began",
          lines, qlonglong(burst.size()), qlonglong(latencyMs));
    QVERIFY2(latencyMs < 2000, qPrintable(QStringLiteral("%1 ms").arg(latencyMs)));
}

// A megabyte that never ends a line: the link's buffer stays bounded, the window keeps taking
// input, and the lines after the flood are decoded. The line the flood runs into is part of the
// flood's line and goes with it.
void TestE2eFaults::garbageWithoutLineFeed_data()
{
    QTest::addColumn<QByteArray>("alphabet");
    QTest::newRow("printable") << QByteArray("xyz0123456789abcdef !#~");
    QByteArray high;
    for (int b = 0x80; b <= 0xff; ++b)
        high += char(b);
    QTest::newRow("above 0x7F") << high;
    QByteArray control;
    for (int b = 0x00; b < 0x20; ++b)
        if (b != '\n')
            control += char(b);
    QTest::newRow("control bytes and carriage returns") << control;
}

void TestE2eFaults::garbageWithoutLineFeed()
{
    QFETCH(QByteArray, alphabet);

    BarePty pty;
    QVERIFY(pty.isValid());
    Panel panel(pty.path());
    ReplyProbe probe(panel.form(), QLatin1Char('E'));
    panel.clickOpen();
    QVERIFY(panel.isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(pty.received().startsWith("p"), 2000);

    constexpr qsizetype floodSize = 1 << 20;
    QByteArray bytes(floodSize, '\0');
    QRandomGenerator random(7);
    for (char &c : bytes)
        c = alphabet[random.bounded(int(alphabet.size()))];
    bytes += "PZorvex joined to the flood\r\n";
    bytes += "PZorvex after the flood\r\n";
    bytes += "Eend\r\n";

    qsizetype maxBuffer = 0;
    int receiveEvents = 0;
    QObject::connect(panel->port(), &ClockPort::rxChar, &panel.form(), [&](int) {
        ++receiveEvents;
        maxBuffer = std::max(maxBuffer, panel.link().rxBuffer().size());
    });

    const qsizetype writtenBefore = pty.received().size();
    QElapsedTimer flood;
    flood.start();
    qint64 latencyMax = 0;
    int latencyRuns = 0;
    {
        LoopLatency latency(&panel.form());
        pty.startSending(bytes);
        QTRY_VERIFY_WITH_TIMEOUT(!probe.lines().isEmpty(), 20000);
        latencyMax = latency.maxMs();
        latencyRuns = latency.runs();
    }
    const qint64 floodMs = flood.elapsed();
    QVERIFY(pty.waitSent(1000));
    const qsizetype writtenDuring = pty.received().size() - writtenBefore;

    qInfo("fault: 1 MiB without a line feed (%s): %d receive events, buffer at most %lld "
          "characters, taken in %lld ms, the window's loop waited at most %lld ms (%d zero-timers), "
          "%lld command bytes written meanwhile, the lines after it decoded",
          QTest::currentDataTag(), receiveEvents, qlonglong(maxBuffer), qlonglong(floodMs),
          qlonglong(latencyMax), latencyRuns, qlonglong(writtenDuring));
    QVERIFY(maxBuffer <= 4096);
    QCOMPARE(probe.lines(), QStringList{QStringLiteral("Eend")});
    QCOMPARE(panel->DeviceEdit->text(), QStringLiteral("PZorvex after the flood"));
    QVERIFY(panel.link().rxBuffer().isEmpty());
    QVERIFY(latencyRuns > 0);
    QVERIFY2(latencyMax < 1000, qPrintable(QStringLiteral("%1 ms").arg(latencyMax)));
    QVERIFY(panel.isOpen());
    QVERIFY(panel.errorBoxes().isEmpty());
}

ZORVEX_TEST_MAIN(TestE2eFaults)
#include "tst_e2e_faults.moc"
