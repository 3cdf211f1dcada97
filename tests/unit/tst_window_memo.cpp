// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A flood of identification replies into the window: every "O" line queues a whole alarm read,
// so a broken or hostile peer that sends nothing but "O99" lines queues a hundred commands a
// line. The hidden CommandMemo must still show the queue line for line, and the device text,
// to which every such line appends the chip text, must stay bounded.

#include "openwindow.h"
#include "testmain.h"

#include "ui/appcursor.h"
#include "link/latin1.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

using namespace zorvex;

namespace {

// What one "O99" line queues: the reads of alarms 0 to 98 and the batch end.
QStringList alarmReads99()
{
    QStringList commands;
    for (int i = 0; i < 99; ++i)
        commands.append(QStringLiteral("l%1").arg(i, 2, 10, QLatin1Char('0')));
    commands.append(str("z0190"));
    return commands;
}

QByteArray flood(int lines)
{
    return QByteArray("O99\r\n").repeated(lines);
}

// The clock sends bytes in reads of chunk bytes (all at once for 0), with a poll tick after
// each read when ticks is set.
void receive(OpenWindow &w, const QByteArray &bytes, int chunk, bool ticks)
{
    const qsizetype step = chunk > 0 ? chunk : bytes.size();
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        w.port().receive(bytes.mid(at, step));
        if (ticks)
            w.tick();
    }
}

} // namespace

class TestWindowMemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void identificationFlood_data();
    void identificationFlood();
    void floodKeepsDeviceTextBounded();
};

void TestWindowMemo::cleanup()
{
    AppCursor::setArrow();
}

// CommandMemo shows the queue, one line per command, whenever it is read: right after the
// receive event that queued the flood, after the ticks that take its head, and after a close.
void TestWindowMemo::identificationFlood_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<bool>("ticks");
    QTest::newRow("2000 lines in one read") << 2000 << 0 << false;
    QTest::newRow("1000 lines in one read") << 1000 << 0 << false;
    QTest::newRow("2000 lines in 4 KB reads, a tick after each") << 2000 << 4096 << true;
    QTest::newRow("300 lines in 7-byte reads, a tick after each") << 300 << 7 << true;
}

void TestWindowMemo::identificationFlood()
{
    QFETCH(int, lines);
    QFETCH(int, chunk);
    QFETCH(bool, ticks);

    OpenWindow w;
    receive(w, flood(lines), chunk, ticks);

    const QStringList &queue = w->link().commands();
    if (!ticks) {
        // Nothing has been written: the queue is the flood's alarm reads, line after line.
        QCOMPARE(queue.size(), qsizetype(lines) * 100);
        QStringList expected;
        for (int i = 0; i < lines; ++i)
            expected += alarmReads99();
        QVERIFY(queue == expected);
    } else {
        QCOMPARE(queue.sliced(queue.size() - 100), alarmReads99());
    }

    const auto memoShowsQueue = [&w, &queue] {
        const QString text = w->CommandMemo->toPlainText();
        if (text != queue.join(QLatin1Char('\n')))
            return false;
        return w->CommandMemo->document()->blockCount() == qMax<qsizetype>(1, queue.size())
            && w.commandMemoLines() == queue;
    };
    QVERIFY(memoShowsQueue());

    const QString head = queue.first();
    QCOMPARE(w.tick(), head.toLatin1());
    w.tick();
    w.tick();
    QVERIFY(memoShowsQueue());
    QVERIFY(w->CommandMemo->isHidden());

    w.clickOpen(); // Close empties the queue
    QVERIFY(queue.isEmpty());
    QVERIFY(w->CommandMemo->toPlainText().isEmpty());
    QCOMPARE(w->CommandMemo->document()->blockCount(), 1);
}

// Every "O" line appends the chip text to DeviceEdit, and only a "P" line starts it afresh;
// without one in between the text would grow by eleven characters a line, and the window
// lays the field out on every change. A device text of 240 characters and the longest chip
// text stay whole; a flood's further chip texts are cut off.
void TestWindowMemo::floodKeepsDeviceTextBounded()
{
    OpenWindow w;

    w.reply("PZorvex");
    receive(w, flood(2000), 0, false);
    QString grown = str("PZorvex");
    for (int i = 0; i < 2000; ++i)
        grown += str(" 16F87 - 88");
    const QString text = w->DeviceEdit->text();
    QVERIFY2(text.size() >= 253 && text.size() <= 512, qPrintable(QString::number(text.size())));
    QCOMPARE(text, grown.first(text.size()));

    // A device reply starts the text afresh, and the next chip text follows it.
    w.reply("PZorvex clock base");
    w.reply("O401D88");
    QCOMPARE(w->DeviceEdit->text(), str("PZorvex clock base 16F88"));

    const QByteArray device = "PZorvex " + QByteArray(232, 'x');
    w.reply(device);
    QCOMPARE(w->DeviceEdit->text(), QString::fromLatin1(device));
    w.reply("O201D");
    QCOMPARE(w->DeviceEdit->text(), QString::fromLatin1(device) + str(" 16F628 - 648"));
}

ZORVEX_TEST_MAIN(TestWindowMemo)
#include "tst_window_memo.moc"
