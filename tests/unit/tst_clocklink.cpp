// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command queue and the 200 ms poll tick, driven by hand over an in-memory port.

#include "fakeport.h"
#include "link/clocklink.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvex;

namespace {

QByteArray del(const char *rest)
{
    return QByteArray("\x7f") + rest;
}

// The re-read list as it goes on the wire.
const QList<QByteArray> rereadBytes{
    "p", "v", "o", "d", "t", "n", "h", "j", "r", "y", "|", "`8000", del("00000000"), "w80",
};

// A link over a fake port, the port already open unless told otherwise.
struct Rig
{
    FakePort port;
    ClockLink link{&port};

    explicit Rig(bool open = true)
    {
        if (open)
            port.open();
    }

    // The clock answers with one line.
    void reply(const QByteArray &line = "T123456") { port.receive(line + "\r\n"); }

    // Runs n ticks and returns what they wrote.
    QList<QByteArray> ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            link.tick();
        return port.takeWrites();
    }
    QByteArray tick()
    {
        const QList<QByteArray> w = ticks(1);
        return w.size() == 1 ? w.front() : QByteArray("<" + QByteArray::number(w.size()) + " writes>");
    }

    // Brings the link to the answering (green) state with an empty queue and no reply
    // outstanding.
    void makeAnswering()
    {
        reply();
        link.tick();
        link.clearQueue();
        port.takeWrites();
        QVERIFY(link.answering());
    }
};

} // namespace

class TestClockLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void closedPortTickChangesNothing();
    void pollAfterOpen();
    void queueGoesBeforePoll();
    void queuedCommandsWrittenAreTold();
    void pollResumesAfterQueue_data();
    void pollResumesAfterQueue();
    void commandsWrittenExactlyAsQueued_data();
    void commandsWrittenExactlyAsQueued();
    void repliesResumeQueueReread();
    void answeringTickQueuesNothing();
    void silentTickTurnsRedAndStillWrites();
    void silenceThenReplyRereadsAgain();
    void pendingText_data();
    void pendingText();
    void refreshAppendsAfterPending();
    void failedWrite_data();
    void failedWrite();
    void openEmptiesLastCommandAndReplyFlag();
    void failedOpenLeavesLinkClosed();
    void receiveEventDecodesAndKeepsHighBytes();
    void partialLineGoneAfterReopen_data();
    void partialLineGoneAfterReopen();
    void receiveReadsOnlyTheCount();
    void decoderQueuesCommands();
    void decoderFeedingMoreKeepsArrivalOrder();
    void linesDecodedOncePerReceiveEvent();
    void queuedLinesTakeTheReceivedRoad_data();
    void queuedLinesTakeTheReceivedRoad();
    void ownerTakesTheReceiveEvent();
};

void TestClockLink::closedPortTickChangesNothing()
{
    Rig rig(false);
    rig.link.queueCommand(QStringLiteral("k01"));
    rig.link.setLastCommand(QStringLiteral("n"));
    rig.link.setReplyReceived(true);
    QSignalSpy queue(&rig.link, &ClockLink::queueChanged);
    QSignalSpy pending(&rig.link, &ClockLink::pendingTextChanged);
    QSignalSpy answering(&rig.link, &ClockLink::answeringChanged);
    QSignalSpy cursor(&rig.link, &ClockLink::cursorRequested);

    QVERIFY(rig.ticks(5).isEmpty());
    QCOMPARE(rig.link.commands(), QStringList{QStringLiteral("k01")});
    QCOMPARE(rig.link.lastCommand(), QStringLiteral("n"));
    QVERIFY(rig.link.replyReceived());
    QVERIFY(!rig.link.answering());
    QCOMPARE(queue.count() + pending.count() + answering.count() + cursor.count(), 0);
}

void TestClockLink::pollAfterOpen()
{
    Rig rig;
    const QList<QByteArray> expected{"p", "v", "o", "d", "t", "y", "n", "w80", "|",
                                     "d", "t", "y", "n", "w80", "|", "d"};
    QCOMPARE(rig.ticks(int(expected.size())), expected);
    QVERIFY(rig.link.commands().isEmpty());
}

void TestClockLink::queueGoesBeforePoll()
{
    Rig rig;
    QCOMPARE(rig.tick(), QByteArray("p"));
    rig.link.queueCommands({QStringLiteral("s123456"), QStringLiteral("b2012243")});
    QCOMPARE(rig.ticks(3), (QList<QByteArray>{"s123456", "b2012243", "d"}));
}

// Only what the queue held is told, the poll's commands not, and a failed write not.
void TestClockLink::queuedCommandsWrittenAreTold()
{
    Rig rig;
    QSignalSpy written(&rig.link, &ClockLink::queuedCommandWritten);
    rig.tick(); // "p", the poll
    rig.link.queueCommands({QStringLiteral("k01"), QStringLiteral("y")});
    rig.reply("PZorvex Clock"); // the next tick queues the re-read behind them
    rig.ticks(3);
    QCOMPARE(written.count(), 3);
    QCOMPARE(written.at(0).at(0).toString(), QStringLiteral("k01"));
    QCOMPARE(written.at(1).at(0).toString(), QStringLiteral("y"));
    QCOMPARE(written.at(2).at(0).toString(), ClockLink::rereadList().front());
    rig.link.clearQueue();
    rig.ticks(2);
    QCOMPARE(written.count(), 3);
}

// When the queue has drained, the cycle goes on from the first character of the command
// written last.
void TestClockLink::pollResumesAfterQueue_data()
{
    QTest::addColumn<QString>("queued");
    QTest::addColumn<QByteArray>("next");
    const auto row = [](const char *name, const QString &queued, const char *next) {
        QTest::newRow(name) << queued << QByteArray(next);
    };
    row("empty", QString(), "p");
    row("0", QStringLiteral("0"), "p");
    row("p", QStringLiteral("p"), "v");
    row("v", QStringLiteral("v"), "o");
    row("o", QStringLiteral("o"), "d");
    row("d", QStringLiteral("d"), "t");
    row("t", QStringLiteral("t"), "y");
    row("y", QStringLiteral("y"), "n");
    row("n", QStringLiteral("n"), "w80");
    row("w80", QStringLiteral("w80"), "|");
    row("w01", QStringLiteral("w01"), "|");
    row("w00", QStringLiteral("w00"), "|");
    row("bar", QStringLiteral("|"), "d");
    row("k alarm", QStringLiteral("k0012300000"), "d");
    row("l", QStringLiteral("l05"), "d");
    row("z0190", QStringLiteral("z0190"), "d");
    row("s time", QStringLiteral("s123456"), "d");
    row("b date", QStringLiteral("b2012243"), "d");
    row("c", QStringLiteral("c"), "d");
    row("a", QStringLiteral("a1234"), "d");
    row("g", QStringLiteral("g0102"), "d");
    row("h", QStringLiteral("h"), "d");
    row("j", QStringLiteral("j"), "d");
    row("r", QStringLiteral("r"), "d");
    row("x", QStringLiteral("x0000"), "d");
    row("tilde", QStringLiteral("~80"), "d");
    row("brace", QStringLiteral("{"), "d");
    row("grave", QStringLiteral("`8000"), "d");
    row("DEL", QStringLiteral("\x7f" "00000000"), "d");
    row("upper P", QStringLiteral("P"), "d");
}

void TestClockLink::pollResumesAfterQueue()
{
    QFETCH(QString, queued);
    QFETCH(QByteArray, next);
    Rig rig;
    rig.tick();
    rig.link.queueCommand(queued);
    const QList<QByteArray> written = rig.ticks(2);
    // An empty command writes nothing at all.
    QCOMPARE(written.last(), next);
    QCOMPARE(written.size(), queued.isEmpty() ? 1 : 2);
    QCOMPARE(ClockLink::successor(queued), QString::fromLatin1(next));
}

void TestClockLink::commandsWrittenExactlyAsQueued_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("alarm") << QStringLiteral("k0012300000") << QByteArray("k0012300000");
    QTest::newRow("offsets") << QStringLiteral("\x7f" "01fe00") << del("01fe00");
    QTest::newRow("grave") << QStringLiteral("`0012") << QByteArray("`0012");
    // A parameters file line goes out unaltered, blanks and all.
    QTest::newRow("blanks") << QStringLiteral("g 01 ") << QByteArray("g 01 ");
}

void TestClockLink::commandsWrittenExactlyAsQueued()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, bytes);
    Rig rig;
    rig.link.queueCommand(command);
    QCOMPARE(rig.tick(), bytes);
    QCOMPARE(rig.link.lastCommand(), command);
}

// The first reply after the open, while the lamp is red: the tick queues the re-read list
// behind what is pending, turns the lamp green and writes the queue's head at once.
void TestClockLink::repliesResumeQueueReread()
{
    Rig rig;
    QCOMPARE(rig.tick(), QByteArray("p"));
    rig.link.queueCommands({QStringLiteral("k01"), QStringLiteral("k02")});
    rig.reply("PZorvex Clock");
    QVERIFY(rig.link.replyReceived());
    QSignalSpy answering(&rig.link, &ClockLink::answeringChanged);
    QSignalSpy cursor(&rig.link, &ClockLink::cursorRequested);
    QSignalSpy pending(&rig.link, &ClockLink::pendingTextChanged);

    QCOMPARE(rig.tick(), QByteArray("k01"));
    QVERIFY(rig.link.answering());
    QCOMPARE(answering.count(), 1);
    QCOMPARE(answering.at(0).at(0).toBool(), true);
    QCOMPARE(cursor.count(), 1);
    QCOMPARE(cursor.at(0).at(0).value<ClockLink::Cursor>(), ClockLink::Cursor::Busy);
    QCOMPARE(pending.count(), 1);
    QCOMPARE(pending.at(0).at(0).toString(), QStringLiteral("15"));
    QVERIFY(!rig.link.replyReceived());

    // The clock keeps answering: every command goes out in order, then the poll goes on
    // after "w80".
    QList<QByteArray> expected{"k02"};
    expected += rereadBytes;
    expected += QByteArray("|");
    QList<QByteArray> written;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        rig.reply();
        written += rig.tick();
    }
    QCOMPARE(written, expected);
    QCOMPARE(answering.count(), 1);
}

void TestClockLink::answeringTickQueuesNothing()
{
    Rig rig;
    rig.makeAnswering();
    QSignalSpy answering(&rig.link, &ClockLink::answeringChanged);
    QSignalSpy cursor(&rig.link, &ClockLink::cursorRequested);
    rig.reply();
    rig.link.setLastCommand(QStringLiteral("y"));
    QCOMPARE(rig.tick(), QByteArray("n"));
    QVERIFY(rig.link.commands().isEmpty());
    QVERIFY(rig.link.answering());
    QCOMPARE(answering.count() + cursor.count(), 0);
}

void TestClockLink::silentTickTurnsRedAndStillWrites()
{
    Rig rig;
    rig.makeAnswering();
    rig.link.setLastCommand(QStringLiteral("d"));
    QSignalSpy answering(&rig.link, &ClockLink::answeringChanged);
    QSignalSpy cursor(&rig.link, &ClockLink::cursorRequested);

    QCOMPARE(rig.tick(), QByteArray("t"));
    QVERIFY(!rig.link.answering());
    QCOMPARE(answering.count(), 1);
    QCOMPARE(answering.at(0).at(0).toBool(), false);
    QCOMPARE(cursor.count(), 1);
    QCOMPARE(cursor.at(0).at(0).value<ClockLink::Cursor>(), ClockLink::Cursor::Busy);

    // Still silent: still red, no new colour change, the busy cursor asked for again.
    QCOMPARE(rig.tick(), QByteArray("y"));
    QCOMPARE(answering.count(), 1);
    QCOMPARE(cursor.count(), 2);
    QVERIFY(rig.link.commands().isEmpty());
}

void TestClockLink::silenceThenReplyRereadsAgain()
{
    Rig rig;
    rig.makeAnswering();
    rig.link.setLastCommand(QStringLiteral("d"));
    rig.tick(); // no reply: red
    QVERIFY(!rig.link.answering());
    rig.reply();
    QCOMPARE(rig.tick(), QByteArray("p"));
    QVERIFY(rig.link.answering());
    QCOMPARE(rig.link.commands().size(), rereadBytes.size() - 1);
}

void TestClockLink::pendingText_data()
{
    QTest::addColumn<int>("queued");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("one") << 1 << QString();
    QTest::newRow("two") << 2 << QStringLiteral("1");
    QTest::newRow("three") << 3 << QStringLiteral("2");
    QTest::newRow("twelve") << 12 << QStringLiteral("11");
}

void TestClockLink::pendingText()
{
    QFETCH(int, queued);
    QFETCH(QString, text);
    Rig rig;
    for (int i = 0; i < queued; ++i)
        rig.link.queueCommand(QStringLiteral("l%1").arg(i, 2, 10, QLatin1Char('0')));
    QSignalSpy pending(&rig.link, &ClockLink::pendingTextChanged);
    QCOMPARE(rig.tick(), queued ? QByteArray("l00") : QByteArray("p"));
    QCOMPARE(pending.count(), 1);
    QCOMPARE(pending.at(0).at(0).toString(), text);
}

void TestClockLink::refreshAppendsAfterPending()
{
    Rig rig;
    rig.makeAnswering();
    rig.link.queueCommands({QStringLiteral("k01"), QStringLiteral("z0190")});
    QSignalSpy queue(&rig.link, &ClockLink::queueChanged);
    QSignalSpy cursor(&rig.link, &ClockLink::cursorRequested);
    rig.link.refresh();
    QCOMPARE(cursor.count(), 1);
    QCOMPARE(cursor.at(0).at(0).value<ClockLink::Cursor>(), ClockLink::Cursor::Busy);
    QVERIFY(queue.count() >= 1);
    QCOMPARE(rig.link.commands().size(), 15);

    QList<QByteArray> expected{"k01", "z0190"};
    for (const QByteArray &c : rereadBytes)
        if (c != "`8000")
            expected += c;
    QList<QByteArray> written;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        rig.reply();
        written += rig.tick();
    }
    QCOMPARE(written, expected);
}

// A failed write ends the tick: the command is spent, and the reply flag keeps its value.
void TestClockLink::failedWrite_data()
{
    QTest::addColumn<bool>("replied");
    QTest::newRow("reply waiting") << true;
    QTest::newRow("no reply") << false;
}

void TestClockLink::failedWrite()
{
    QFETCH(bool, replied);
    Rig rig;
    rig.makeAnswering();
    rig.link.queueCommands({QStringLiteral("k01"), QStringLiteral("k02")});
    if (replied)
        rig.reply();
    QSignalSpy failed(&rig.link, &ClockLink::writeFailed);
    rig.port.setFailWrite(true);
    QVERIFY(rig.ticks(1).isEmpty());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("WriteFile function failed (win error code: 5)"));
    QCOMPARE(rig.link.lastCommand(), QStringLiteral("k01"));
    QCOMPARE(rig.link.commands(), QStringList{QStringLiteral("k02")});
    QCOMPARE(rig.link.replyReceived(), replied);
    QCOMPARE(rig.link.answering(), replied);

    // The next tick goes on normally and does not repeat the failed command.
    rig.port.setFailWrite(false);
    QCOMPARE(rig.tick(), QByteArray("k02"));
    QCOMPARE(rig.tick(), QByteArray("d"));
    QCOMPARE(failed.count(), 1);
}

// Opening empties LastCommand, so the cycle starts again at "p", and the reply flag; the other
// link state survives the close and the open.
void TestClockLink::openEmptiesLastCommandAndReplyFlag()
{
    Rig rig;
    rig.makeAnswering();
    rig.link.setInitialRead(false);
    rig.link.setAlarmCount(12);
    rig.reply();
    rig.tick();
    rig.reply(); // outstanding when the port closes
    QSignalSpy answering(&rig.link, &ClockLink::answeringChanged);
    rig.port.close();
    QCOMPARE(answering.count(), 1);
    QVERIFY(!rig.link.answering());
    QVERIFY(rig.ticks(2).isEmpty());
    QVERIFY(rig.link.replyReceived());

    QSignalSpy cursor(&rig.link, &ClockLink::cursorRequested);
    QVERIFY(rig.port.open());
    QCOMPARE(cursor.count(), 1);
    QVERIFY(rig.link.lastCommand().isEmpty());
    QVERIFY(!rig.link.replyReceived());
    QVERIFY(!rig.link.initialRead());
    QCOMPARE(rig.link.alarmCount(), 12);

    // A reply that came before the close does not count: the lamp stays red and nothing is
    // queued until the clock answers after the open.
    QCOMPARE(rig.tick(), QByteArray("p"));
    QVERIFY(!rig.link.answering());
    QVERIFY(rig.link.commands().isEmpty());
    rig.reply("PZorvex Clock");
    QCOMPARE(rig.tick(), QByteArray("p"));
    QVERIFY(rig.link.answering());
    QCOMPARE(rig.link.commands().size(), rereadBytes.size() - 1);
}

void TestClockLink::failedOpenLeavesLinkClosed()
{
    Rig rig(false);
    rig.link.setLastCommand(QStringLiteral("n"));
    rig.port.setFailOpen(true);
    QSignalSpy cursor(&rig.link, &ClockLink::cursorRequested);
    QVERIFY(!rig.port.open());
    QCOMPARE(rig.port.errorText(), QStringLiteral("Unable to open com port (win error code: 2)"));
    QCOMPARE(cursor.count(), 0);
    QCOMPARE(rig.link.lastCommand(), QStringLiteral("n"));
    QVERIFY(rig.ticks(2).isEmpty());
}

void TestClockLink::receiveEventDecodesAndKeepsHighBytes()
{
    Rig rig;
    QStringList seen;
    rig.link.dispatcher().registerDecoder(u'P', [&seen](const QString &line) { seen += line; });
    rig.port.receive("PUhr \xe9\xff\x80\r\n");
    QCOMPARE(seen, QStringList{QStringLiteral("PUhr ") + QChar(0xe9) + QChar(0xff) + QChar(0x80)});
    QVERIFY(rig.port.input().isEmpty());
    QVERIFY(rig.link.replyReceived());
}

// A line cut off by a close is gone when the port opens again: the first line after the open
// is decoded by its own letter, and the traffic monitor shows it as it came. A line cut off
// while it was being discarded as over-long, or while the monitor was cutting it into pieces,
// leaves nothing behind either.
void TestClockLink::partialLineGoneAfterReopen_data()
{
    QTest::addColumn<QByteArray>("cutOff");
    QTest::newRow("short") << QByteArray("M0123");
    QTest::newRow("with CR") << QByteArray("M0123\r");
    QTest::newRow("over-long") << QByteArray(ReplyFramer::MaxPending + 10, 'M');
    QTest::newRow("monitor cut") << QByteArray(TrafficLog::MaxLineBytes + 1, 'M');
}

void TestClockLink::partialLineGoneAfterReopen()
{
    QFETCH(QByteArray, cutOff);
    Rig rig;
    QStringList seen;
    for (const char16_t letter : {u'M', u'P'})
        rig.link.dispatcher().registerDecoder(letter, [&seen](const QString &line) { seen += line; });
    rig.port.receive(cutOff);
    rig.port.close();
    QVERIFY(rig.port.open());
    QCOMPARE(rig.link.rxBuffer(), QString());
    seen.clear();
    const quint64 first = rig.link.traffic().nextSequence();
    rig.port.receive("PZorvex Clock\r\n");
    QCOMPARE(seen, QStringList{QStringLiteral("PZorvex Clock")});
    const TrafficLog &traffic = rig.link.traffic();
    QCOMPARE(traffic.nextSequence(), first + 1);
    QCOMPARE(traffic.at(traffic.size() - 1).bytes, QByteArray("PZorvex Clock"));
}

// The event's count says how many characters to read; more waiting are left for later, and
// an event with no characters reads nothing.
void TestClockLink::receiveReadsOnlyTheCount()
{
    Rig rig;
    QStringList seen;
    rig.link.dispatcher().registerDecoder(u'D', [&seen](const QString &line) { seen += line; });
    rig.port.appendInput("D2012243\r\nD20");
    rig.port.emitRxChar(0);
    QVERIFY(seen.isEmpty());
    QVERIFY(!rig.link.replyReceived());
    rig.port.emitRxChar(10);
    QCOMPARE(seen, QStringList{QStringLiteral("D2012243")});
    QCOMPARE(rig.port.input(), QByteArray("D20"));
    rig.port.emitRxChar(100); // fewer are waiting than the count says
    QVERIFY(rig.port.input().isEmpty());
    QCOMPARE(rig.link.rxBuffer(), QStringLiteral("D20"));
}

void TestClockLink::decoderQueuesCommands()
{
    Rig rig;
    rig.link.dispatcher().registerDecoder(u'O', [&rig](const QString &) {
        rig.link.queueCommands({QStringLiteral("l00"), QStringLiteral("l01"), QStringLiteral("z0190")});
    });
    rig.tick();
    rig.link.queueCommand(QStringLiteral("k01"));
    QSignalSpy queue(&rig.link, &ClockLink::queueChanged);
    rig.port.receive("O02\r\n");
    QCOMPARE(queue.count(), 1);
    rig.link.setAnswering(true); // no re-read in the way
    QCOMPARE(rig.ticks(4), (QList<QByteArray>{"k01", "l00", "l01", "z0190"}));
}

// Lines that reach the link while a decoder runs are decoded after the lines already framed.
void TestClockLink::decoderFeedingMoreKeepsArrivalOrder()
{
    Rig rig;
    QStringList seen;
    const auto record = [&seen](const QString &line) { seen += line; };
    rig.link.dispatcher().registerDecoder(u'B', record);
    rig.link.dispatcher().registerDecoder(u'C', record);
    rig.link.dispatcher().registerDecoder(u'A', [&](const QString &line) {
        seen += line;
        if (seen.size() == 1)
            rig.link.feed(u"B1\n");
    });
    rig.port.receive("A1\nC1\n");
    QCOMPARE(seen, (QStringList{QStringLiteral("A1"), QStringLiteral("C1"), QStringLiteral("B1")}));
}

// The window shows what a burst changed once its lines are all decoded: one signal per receive
// event that decoded lines, after the last of them (the lines a decoder fed included), none for
// an event that completed no line.
void TestClockLink::linesDecodedOncePerReceiveEvent()
{
    Rig rig;
    QSignalSpy decoded(&rig.link, &ClockLink::linesDecoded);
    QList<qsizetype> signalsBefore;
    rig.link.dispatcher().registerDecoder(u'A', [&](const QString &line) {
        signalsBefore += decoded.count();
        if (line == u"A2")
            rig.link.feed(u"A3\n");
    });
    rig.port.receive("A1\r\nA2\r\nA");
    QCOMPARE(decoded.count(), 1);
    QCOMPARE(signalsBefore, (QList<qsizetype>{0, 0, 0}));
    rig.port.receive("4"); // no line completed
    QCOMPARE(decoded.count(), 1);
    rig.port.receive("\r\n\r\n");
    QCOMPARE(decoded.count(), 2);
    rig.port.receive("\r\n"); // an empty line is dropped before decoding
    QCOMPARE(decoded.count(), 2);
}

// Lines put into the reply queue by hand are received lines without the framing: a reply's
// letter sets ReplyReceived, the replies are decoded in order, linesDecoded follows once.
void TestClockLink::queuedLinesTakeTheReceivedRoad_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("decoded");
    QTest::addColumn<bool>("replyReceived");
    const QString t = QStringLiteral("T123456"), e = QStringLiteral("E1"),
                  other = QStringLiteral("tx");
    QTest::newRow("a reply") << QStringList{t} << QStringList{t} << true;
    QTest::newRow("no reply, then two") << QStringList{other, e, t} << QStringList{e, t} << true;
    QTest::newRow("no reply's letter") << QStringList{other, QStringLiteral("1")} << QStringList()
                                       << false;
}

void TestClockLink::queuedLinesTakeTheReceivedRoad()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, decoded);
    QFETCH(bool, replyReceived);
    Rig rig;
    rig.tick(); // a write: no reply since
    QVERIFY(!rig.link.replyReceived());
    QStringList seen;
    for (const QChar letter : {u'T', u'E'})
        rig.link.dispatcher().registerDecoder(letter, [&seen](const QString &line) { seen += line; });
    QSignalSpy signalled(&rig.link, &ClockLink::linesDecoded);
    rig.link.receiveLines(lines);
    QCOMPARE(rig.link.replyReceived(), replyReceived);
    QCOMPARE(seen, decoded);
    QCOMPARE(signalled.count(), 1);
    // The framer is not involved: a partial line it holds stays where it is.
    rig.port.receive("T12");
    rig.link.receiveLines({QStringLiteral("E2")});
    QCOMPARE(rig.link.rxBuffer(), QStringLiteral("T12"));
    QCOMPARE(seen.last(), QStringLiteral("E2"));
}

// A link whose owner takes the port's receive event reads nothing until the owner passes the
// event on (the window's ComPort1RxChar).
void TestClockLink::ownerTakesTheReceiveEvent()
{
    FakePort port;
    ClockLink link(&port, nullptr, ClockLink::ReceiveEvent::ByOwner);
    port.open();
    QStringList seen;
    link.dispatcher().registerDecoder(u'T', [&seen](const QString &line) { seen += line; });
    port.receive("T123456\r\n");
    QVERIFY(seen.isEmpty());
    QVERIFY(!link.replyReceived());
    link.receive(int(port.input().size()));
    QCOMPARE(seen, QStringList{QStringLiteral("T123456")});
    QVERIFY(link.replyReceived());
}

QTEST_GUILESS_MAIN(TestClockLink)
#include "tst_clocklink.moc"
