// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The received-packet history without widgets: 101 lines at most, one change signal per
// receive event that brought packets, and what a view must change to follow it.

#include "clock/irhistory.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvex;

namespace {

// Feeds numbered packets to IrHistory in groups that stand for receive events, then compares its
// lines with a simple model and with a view that sees nothing but the news. Control runs from
// add() to publish(), which emits changed; the connected view then calls takeNews() and edits its
// own copy. Packet text and expected history text are derived from the same number by separate
// helpers, so the decoder is checked as well.
QString packetLine(int i)
{
    return QStringLiteral("A%1%2").arg(i % 32, 2, 16, QLatin1Char('0')).arg(i % 256, 2, 16, QLatin1Char('0'));
}

QString historyLine(int i)
{
    // Packet 33 gives address 33 % 32 = 01 and command 33 = 21 hex. Commands repeat after 256
    // packets, so the 101 lines kept at one time all differ and a shift by one line shows up.
    return QStringLiteral("Addr: %1 Cmd: %2")
        .arg(i % 32, 2, 16, QLatin1Char('0'))
        .arg(i % 256, 2, 16, QLatin1Char('0'));
}

// A view that follows the history by the news alone, as IRPacketMemo does.
struct View
{
    QStringList lines;
    int wholeRewrites = 0;

    void follow(IrHistory &history)
    {
        // Taking the news also clears it, so it is fetched once and kept for the whole edit.
        const IrHistory::News news = history.takeNews();
        if (news.added.isEmpty())
            return;
        if (news.whole) {
            lines = news.added;
            ++wholeRewrites;
            return;
        }
        // If no shown line survives, the news must be whole instead. On failure the macro leaves
        // only follow(), but the test is still marked as failed.
        QVERIFY2(news.dropped < lines.size(), "a partial edit drops fewer lines than are shown");
        // Dropped lines are the oldest, at the front. For events 50 and 70, 120 - 101 = 19 go, 31
        // stay and 70 are appended.
        lines.remove(0, news.dropped);
        lines.append(news.added);
    }
};

} // namespace

class TestIrHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void viewFollowsTheNews_data();
    void viewFollowsTheNews();
    void publishSignalsOnlyNewPackets();
    void nothingNewTellsNothing();
};

void TestIrHistory::viewFollowsTheNews_data()
{
    QTest::addColumn<QList<int>>("events"); // packets per receive event
    QTest::addColumn<int>("wholeRewrites"); // events after which the view starts afresh
    QTest::newRow("first packet alone") << QList<int>{1} << 1;
    QTest::newRow("one at a time") << QList<int>{1, 1, 1} << 1;
    QTest::newRow("fills it exactly") << QList<int>{101} << 1;
    QTest::newRow("one more than it holds") << QList<int>{102} << 1;
    QTest::newRow("grows a history") << QList<int>{50, 40} << 1;
    QTest::newRow("grows it past full") << QList<int>{50, 70} << 1;
    QTest::newRow("one into a full history") << QList<int>{101, 1} << 1;
    // 100 of the 101 shown lines drop and one stays, so this is still a partial edit; one packet
    // more makes it a rewrite in the next row.
    QTest::newRow("all but one of a full history") << QList<int>{101, 100} << 1;
    QTest::newRow("replaces a full history") << QList<int>{101, 101} << 2;
    QTest::newRow("many times what it holds") << QList<int>{101, 350, 3} << 2;
    QTest::newRow("an event without packets between") << QList<int>{5, 0, 5} << 1;
}

void TestIrHistory::viewFollowsTheNews()
{
    QFETCH(QList<int>, events);
    QFETCH(int, wholeRewrites);
    IrHistory history;
    View view;
    // The connection is direct, so the view has been updated by the time publish() returns and can
    // be compared at once.
    QObject::connect(&history, &IrHistory::changed, &history, [&] { view.follow(history); });
    QSignalSpy changed(&history, &IrHistory::changed);
    QStringList expected;
    // Keeps counting across events, so packets of a later event continue the numbering.
    int next = 0;
    for (const int count : events) {
        const qsizetype signalsBefore = changed.count();
        for (int i = 0; i < count; ++i, ++next) {
            history.add(DecodeRc5Reply(packetLine(next)));
            expected.append(historyLine(next));
            if (expected.size() > 101)
                expected.removeFirst();
        }
        QCOMPARE(changed.count(), signalsBefore); // quiet until the event's end
        history.publish();
        // One signal per event however many packets it brought, and none for an empty event.
        QCOMPARE(changed.count(), signalsBefore + (count > 0 ? 1 : 0));
        QCOMPARE(history.lines(), expected);
        QCOMPARE(view.lines, expected);
    }
    QCOMPARE(view.wholeRewrites, wholeRewrites);
    // The last packet added has number next - 1; after 101 packets that is 100, giving address 04
    // and command 64.
    QCOMPARE(history.lastAddress(), QStringLiteral("%1").arg((next - 1) % 32, 2, 16, QLatin1Char('0')));
    QCOMPARE(history.lastCommand(), QStringLiteral("%1").arg((next - 1) % 256, 2, 16, QLatin1Char('0')));
}

void TestIrHistory::publishSignalsOnlyNewPackets()
{
    IrHistory history;
    QSignalSpy changed(&history, &IrHistory::changed);
    history.publish();
    QCOMPARE(changed.count(), 0);
    history.add(DecodeRc5Reply(u"A1f0c"));
    history.add(DecodeRc5Reply(u"A0510"));
    history.publish();
    // With no packet added since the previous call, the second publish must stay silent.
    history.publish();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(history.lines(), (QStringList{QStringLiteral("Addr: 1f Cmd: 0c"),
                                           QStringLiteral("Addr: 05 Cmd: 10")}));
    QCOMPARE(history.lastAddress(), QStringLiteral("05"));
    QCOMPARE(history.lastCommand(), QStringLiteral("10"));
}

void TestIrHistory::nothingNewTellsNothing()
{
    IrHistory history;
    QVERIFY(history.takeNews().added.isEmpty());
    // A reply without address or command still counts as a packet and adds a line. The news is
    // available without publish().
    history.add(DecodeRc5Reply(u"A"));
    const IrHistory::News first = history.takeNews();
    QCOMPARE(first.added, QStringList{QStringLiteral("Addr:  Cmd: ")});
    QVERIFY(first.whole);
    const IrHistory::News again = history.takeNews();
    QVERIFY(again.added.isEmpty());
    QCOMPARE(again.dropped, 0);
}

QTEST_GUILESS_MAIN(TestIrHistory)
#include "tst_irhistory.moc"
