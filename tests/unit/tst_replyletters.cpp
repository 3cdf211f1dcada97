// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Which received lines count as the clock answering: a line whose first character lies in
// "@" (0x40) to "_" (0x5F). Seen as the link shows it: the tick after such a line turns the
// lamp green and queues the full re-read; after any other line the lamp stays red, nothing is
// queued and the poll goes on.

#include "fakeport.h"
#include "link/clocklink.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvex;

class TestReplyLetters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nextTickShowsWhetherTheClockAnswered_data();
    void nextTickShowsWhetherTheClockAnswered();
};

void TestReplyLetters::nextTickShowsWhetherTheClockAnswered_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reply");

    // Each side of both boundaries, and the letters that have no decoder in the program. The
    // lines end in CR LF and in a bare LF: the framer takes them by different paths.
    const struct
    {
        const char *name;
        const char *line;
        bool reply;
    } lines[] = {
        {"? 0x3F", "?800f", false},
        {"@ 0x40", "@800f", true},
        {"A 0x41", "A1f0c", true},
        {"^ 0x5E", "^80", true},
        {"_ 0x5F", "_00fd0002", true},
        {"` 0x60", "`8000", false},
        {"@ alone", "@", true},
        {"_ alone", "_", true},
        {"E, no decoder", "E01", true},
        {"] alone, no decoder", "]", true},
    };
    for (const auto &l : lines) {
        QTest::addRow("%s, CR LF", l.name) << QByteArray(l.line) + "\r\n" << l.reply;
        QTest::addRow("%s, LF", l.name) << QByteArray(l.line) + "\n" << l.reply;
    }
    // A line that is empty once its carriage returns are gone has no first character: it is
    // no reply, whatever follows it.
    QTest::newRow("empty line, CR LF") << QByteArray("\r\n") << false;
    QTest::newRow("empty line, LF") << QByteArray("\n") << false;
    QTest::newRow("empty lines, then a grave") << QByteArray("\r\n\n\r\r\n`8000\r\n") << false;
    QTest::newRow("empty line, then @") << QByteArray("\r\n@800f\r\n") << true;
    // A reply letter later in the line does not make it a reply.
    QTest::newRow("? then @ inside") << QByteArray("?@_\r\n") << false;
    QTest::newRow("blank before @") << QByteArray(" @800f\r\n") << false;
}

void TestReplyLetters::nextTickShowsWhetherTheClockAnswered()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reply);

    FakePort port;
    ClockLink link(&port);
    QVERIFY(port.open());
    QSignalSpy answering(&link, &ClockLink::answeringChanged);
    QSignalSpy pending(&link, &ClockLink::pendingTextChanged);

    // The first tick after the open writes "p" and leaves no reply outstanding.
    link.tick();
    QCOMPARE(port.takeWrites(), QList<QByteArray>{"p"});
    QVERIFY(!link.answering());

    port.receive(bytes);
    QVERIFY(port.input().isEmpty());
    link.tick();

    if (reply) {
        // Green, and the re-read list queued; its head went out in this tick.
        QCOMPARE(answering.count(), 1);
        QVERIFY(link.answering());
        QCOMPARE(port.takeWrites(), QList<QByteArray>{"p"});
        QCOMPARE(link.commands(), ClockLink::rereadList().mid(1));
        QCOMPARE(pending.last().at(0).toString(), QStringLiteral("13"));
    } else {
        // Still red, nothing queued, the poll goes on after "p".
        QCOMPARE(answering.count(), 0);
        QVERIFY(!link.answering());
        QCOMPARE(port.takeWrites(), QList<QByteArray>{"v"});
        QVERIFY(link.commands().isEmpty());
        QCOMPARE(pending.last().at(0).toString(), QString());
    }
}

QTEST_GUILESS_MAIN(TestReplyLetters)
#include "tst_replyletters.moc"
