// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reply framing, the field readers and the dispatch by reply letter.

#include "fakeport.h"
#include "link/clocklink.h"
#include "link/fields.h"
#include "link/framer.h"

#include <QTest>

using namespace zorvex;

// Exercises the receive path in layers, together and one at a time. Bytes given to a Rig go
// through a fake port into a ClockLink, whose dispatcher passes finished lines to recording
// decoders; other tests drive a ReplyFramer, a ReplyDispatcher or the field readers directly, so a
// failure points to one layer. Unfinished input is held between reads, which is why many tests cut
// the text into pieces and look at the buffer as well as the lines. Each test builds its own
// objects, so none depends on another having run. The metatype declared here is a column type of
// the decimal field table.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// A link whose dispatcher records every line it hands to a decoder, for every letter that has
// a decoder in the program. "E", "F", "]" and "^" have none.
struct Rig
{
    // Must stay declared before the link, which is given its address: members are built in this
    // order and destroyed in reverse, so the port outlives the link.
    FakePort port;
    ClockLink link{&port};
    QStringList decoded;

    Rig()
    {
        port.open();
        // Iterating over a string literal also visits its terminating null, which the check below
        // skips so that no decoder is registered for U+0000.
        for (char16_t c : u"@ABCDGHIJKLMNOPQRSTUVWXYZ[\\_") {
            if (c)
                link.dispatcher().registerDecoder(QChar(c), [this](const QString &l) { decoded += l; });
        }
    }
    void receive(const QByteArray &bytes) { port.receive(bytes); }
};

// Feeds the chunks in order to one fresh framer, so a line may span chunks but nothing carries
// over between calls. Only completed lines are returned; a partial one at the end is lost with the
// framer. Latin-1 turns each byte into one character, so a cut between bytes never splits a
// character.
QStringList frameAll(const QList<QByteArray> &chunks)
{
    ReplyFramer framer;
    QStringList lines;
    for (const QByteArray &chunk : chunks)
        lines += framer.feed(QString::fromLatin1(chunk));
    return lines;
}

} // namespace

// Qt Test runs the private slots as tests and pairs them by name: X_data fills a table, then X
// runs once per row and reads the row with QFETCH. Renaming one of a pair without the other leaves
// the test without its data.
class TestFraming : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void timeReply();
    void replyInThreePieces();
    void severalLinesInOneRead_data();
    void severalLinesInOneRead();
    void carriageReturnsDropped_data();
    void carriageReturnsDropped();
    void nonReplyLines_data();
    void nonReplyLines();
    void lettersWithoutDecoder_data();
    void lettersWithoutDecoder();
    void emptyLinesDropped_data();
    void emptyLinesDropped();
    void overlongLine_data();
    void overlongLine();
    void garbageStaysBounded();
    void everySplitGivesSameLines();

    void hexField_data();
    void hexField();
    void decField_data();
    void decField();
    void textField_data();
    void textField();
    void signedByte_data();
    void signedByte();

    void dispatchByLetter_data();
    void dispatchByLetter();
    void dispatchReplacesDecoder();
};

void TestFraming::timeReply()
{
    Rig rig;
    QVERIFY(!rig.link.replyReceived());
    rig.receive("T123456\r\n");
    QCOMPARE(rig.decoded, QStringList{QStringLiteral("T123456")});
    // The letter and six digits; neither CR nor LF is part of what a decoder gets.
    QCOMPARE(rig.decoded.front().size(), 7);
    QVERIFY(rig.link.replyReceived());
    QVERIFY(rig.link.rxBuffer().isEmpty());
}

void TestFraming::replyInThreePieces()
{
    Rig rig;
    rig.receive("T12");
    rig.receive("345");
    // Without a line feed the five digits received so far are neither decoded nor counted as a
    // reply, however many reads brought them; they only wait in the buffer.
    QVERIFY(rig.decoded.isEmpty());
    QVERIFY(!rig.link.replyReceived());
    QCOMPARE(rig.link.rxBuffer(), QStringLiteral("T12345"));
    rig.receive("6\r\n");
    QCOMPARE(rig.decoded, QStringList{QStringLiteral("T123456")});
    QVERIFY(rig.link.replyReceived());
    QVERIFY(rig.link.rxBuffer().isEmpty());
}

// Every complete line of one read is decoded in that receive event, oldest first; a partial
// line after them waits.
void TestFraming::severalLinesInOneRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("rest");
    QTest::newRow("two") << QByteArray("D2012243\r\nT123456\r\n")
                         << QStringList{"D2012243", "T123456"} << QString();
    QTest::newRow("two, partial third") << QByteArray("D2012243\r\nT123456\r\nY0")
                                        << QStringList{"D2012243", "T123456"} << QStringLiteral("Y0");
    QTest::newRow("bare line feeds") << QByteArray("V3.9\nW01\nX00\n")
                                     << QStringList{"V3.9", "W01", "X00"} << QString();
    QByteArray many;
    QStringList manyLines;
    for (int i = 0; i < 40; ++i) {
        // Numbers are padded to two digits so that all lines have the same form: i = 7 gives
        // "L071230000". At 12 bytes each with CR LF, the read totals 480 bytes.
        const QByteArray line = "L" + QByteArray::number(i).rightJustified(2, '0') + "1230000";
        many += line + "\r\n";
        manyLines += QString::fromLatin1(line);
    }
    QTest::newRow("forty alarms") << many << manyLines << QString();
}

void TestFraming::severalLinesInOneRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QString, rest);
    Rig rig;
    rig.receive(bytes);
    QCOMPARE(rig.decoded, lines);
    QCOMPARE(rig.link.rxBuffer(), rest);
}

void TestFraming::carriageReturnsDropped_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QString>("line");
    QTest::newRow("inside") << QList<QByteArray>{"T12\r34\r56\r\n"} << QStringLiteral("T123456");
    QTest::newRow("leading") << QList<QByteArray>{"\rT123456\n"} << QStringLiteral("T123456");
    QTest::newRow("several at the end") << QList<QByteArray>{"T123456\r\r\r\n"} << QStringLiteral("T123456");
    // The last read is a lone line feed, which has to complete a line collected entirely from
    // earlier reads.
    QTest::newRow("across reads") << QList<QByteArray>{"T12\r", "\r34", "56\r", "\n"}
                                  << QStringLiteral("T123456");
}

void TestFraming::carriageReturnsDropped()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QString, line);
    Rig rig;
    for (const QByteArray &chunk : chunks)
        rig.receive(chunk);
    QCOMPARE(rig.decoded, QStringList{line});
}

// Lines whose first character is no reply letter reach no decoder and leave the reply flag as
// it was.
void TestFraming::nonReplyLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("lower case") << QByteArray("t123456");
    QTest::newRow("digit") << QByteArray("0123456");
    QTest::newRow("blank") << QByteArray(" T123456");
    // The grave accent is 0x60, directly after "_" (0x5F), the last reply letter; the question
    // mark below is 0x3F, directly before "@" (0x40), the first. Together they test both edges of
    // the range.
    QTest::newRow("grave") << QByteArray("`8000");
    // The literal is split because a hex escape takes every hex digit that follows: "\x7f00" would
    // be read as one oversized character. The next row is split for the same reason.
    QTest::newRow("DEL") << QByteArray("\x7f" "00");
    // 0xC1 is "A" with the top bit set, so the row would fail if the link reduced characters to
    // seven bits before looking at the letter.
    QTest::newRow("high byte") << QByteArray("\xc1" "23");
    QTest::newRow("question mark") << QByteArray("?");
}

void TestFraming::nonReplyLines()
{
    QFETCH(QByteArray, line);
    // Starting from false shows that such a line does not set the flag, starting from true that it
    // does not clear it.
    for (const bool before : {false, true}) {
        Rig rig;
        rig.link.setReplyReceived(before);
        rig.receive(line + "\r\n");
        QVERIFY(rig.decoded.isEmpty());
        QCOMPARE(rig.link.replyReceived(), before);
        // Reception goes on.
        rig.receive("T000001\r\n");
        QCOMPARE(rig.decoded, QStringList{QStringLiteral("T000001")});
    }
}

// Reply letters that no clock function decodes still count as a reply.
void TestFraming::lettersWithoutDecoder_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("E") << QByteArray("E");
    QTest::newRow("E with text") << QByteArray("E01");
    QTest::newRow("F") << QByteArray("F12");
    QTest::newRow("]") << QByteArray("]");
    QTest::newRow("^") << QByteArray("^80");
}

void TestFraming::lettersWithoutDecoder()
{
    QFETCH(QByteArray, line);
    Rig rig;
    rig.receive(line + "\r\n");
    QVERIFY(rig.decoded.isEmpty());
    // The flag follows from the letter alone, so it is set even though the dispatcher found
    // nothing to run.
    QVERIFY(rig.link.replyReceived());
}

void TestFraming::emptyLinesDropped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("line feed") << QByteArray("\n");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("CRs LF") << QByteArray("\r\r\r\n");
    QTest::newRow("several") << QByteArray("\n\r\n\n");
}

void TestFraming::emptyLinesDropped()
{
    QFETCH(QByteArray, bytes);
    Rig rig;
    int calls = 0;
    // A decoder for every reply letter sees only the real lines.
    rig.link.dispatcher().registerDecoder(u'E', [&calls](const QString &) { ++calls; });
    rig.receive("D2012243\r\n" + bytes);
    QCOMPARE(rig.decoded, QStringList{QStringLiteral("D2012243")});
    // The date line above has set the flag. Clearing it lets the next read, made of empty lines
    // only, show that these do not count as a reply.
    rig.link.setReplyReceived(false);
    rig.receive(bytes);
    QVERIFY(!rig.link.replyReceived());
    rig.receive(bytes + "T123456\r\n" + bytes);
    // The extra parentheses keep the preprocessor from taking the comma between the list elements
    // as a separator of macro arguments.
    QCOMPARE(rig.decoded, (QStringList{QStringLiteral("D2012243"), QStringLiteral("T123456")}));
    QCOMPARE(calls, 0);

    // Asks the framer directly, to show that empty lines are already dropped there and not merely
    // ignored by the dispatcher.
    ReplyFramer framer;
    QVERIFY(framer.feed(QString::fromLatin1(bytes)).isEmpty());
}

// 4096 characters without a line feed are discarded together with the rest of their line;
// the lines after it are decoded normally. A stream of a reply letter makes the fault
// visible: decoding the tail of the cut-off line would hand it to the alarm decoder.
void TestFraming::overlongLine_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<bool>("kept");
    // A chunk of 100000 exceeds every stream in the table, so the whole stream arrives in one
    // read. The CR after the 4095 letters must not count towards the limit, or this line would be
    // dropped too.
    QTest::newRow("4095 kept, one read") << 4095 << 100000 << true;
    // 585 reads of 7 bring exactly 4095 letters, so the buffer is at its fullest just before the
    // read that starts with CR LF.
    QTest::newRow("4095 kept, small reads") << 4095 << 7 << true;
    QTest::newRow("4096 dropped, one read") << 4096 << 100000 << false;
    // 315 reads of 13 bring 4095 letters. The next read holds the last letter, the line end, the
    // whole time reply and the "D" of the date, so discarding must stop at the line feed and keep
    // what follows it in the same read.
    QTest::newRow("4096 dropped, small reads") << 4096 << 13 << false;
    QTest::newRow("5000 dropped, one read") << 5000 << 100000 << false;
    QTest::newRow("5000 dropped, small reads") << 5000 << 64 << false;
    // Each of the first four reads exceeds the limit by itself. They take 16388 letters; the fifth
    // brings the remaining 3612 with the line feed, a tail short enough to pass as a line if the
    // framer forgot that it was discarding.
    QTest::newRow("20000 dropped, odd reads") << 20000 << 4097 << false;
}

void TestFraming::overlongLine()
{
    QFETCH(int, length);
    QFETCH(int, chunk);
    QFETCH(bool, kept);
    const QByteArray stream = QByteArray(length, 'L') + "\r\n" + "T123456\r\nD2012243\r\n";
    Rig rig;
    for (qsizetype i = 0; i < stream.size(); i += chunk) {
        rig.receive(stream.mid(i, chunk));
        // Checked after every read and not only at the end, because the final line feed empties
        // the buffer and would hide an earlier excess.
        QVERIFY(rig.link.rxBuffer().size() < ReplyFramer::MaxPending);
    }
    QStringList expected;
    if (kept)
        expected += QString(length, u'L');
    expected += QStringList{QStringLiteral("T123456"), QStringLiteral("D2012243")};
    QCOMPARE(rig.decoded, expected);
    QVERIFY(rig.link.rxBuffer().isEmpty());
}

// Sends a million characters without a line feed, 1000 at a time. The limit is passed during the
// fifth feed, and from then on the framer has to keep discarding without growing or returning
// anything.
void TestFraming::garbageStaysBounded()
{
    ReplyFramer framer;
    QString junk;
    for (int i = 0; i < 1000; ++i)
        junk += QChar(u'A' + i % 26);
    for (int i = 0; i < 1000; ++i) {
        QVERIFY(framer.feed(junk).isEmpty());
        QVERIFY(framer.pending().size() < ReplyFramer::MaxPending);
    }
    // The leading line feed only ends the discarded line and yields nothing itself; the text after
    // it is framed normally.
    QCOMPARE(framer.feed(u"\nP Zorvex\r\n"), QStringList{QStringLiteral("P Zorvex")});
}

// However the stream is cut into reads, the same lines come out in the same order.
void TestFraming::everySplitGivesSameLines()
{
    // Combines the awkward cases: an empty line, a CR inside a reply, bare line feeds and an
    // unfinished "D20122" at the end, which must not appear in the result. "xjunk" is expected
    // because the framer does not judge the first character; that happens after framing.
    const QByteArray stream = "P Zorvex Clock\r\nV3.9\r\n\r\nT12\r3456\r\nxjunk\n\nL011230000\r\n"
                              "\\00ff1234\r\n_fe01\r\n[07\r\nD20122";
    const QStringList expected{"P Zorvex Clock", "V3.9", "T123456", "xjunk", "L011230000",
                               "\\00ff1234", "_fe01", "[07"};
    QCOMPARE(frameAll({stream}), expected);
    const qsizetype n = stream.size();
    // Tries every pair of cuts i <= j, both ends included. The stream has 82 bytes, which gives 83
    // * 84 / 2 = 3486 cases, among them empty chunks where i is 0 or equals j.
    for (qsizetype i = 0; i <= n; ++i) {
        for (qsizetype j = i; j <= n; ++j) {
            const QStringList lines = frameAll({stream.left(i), stream.mid(i, j - i), stream.mid(j)});
            // Compared by hand so that the failure message can name the two cut positions.
            if (lines != expected)
                QFAIL(qPrintable(QStringLiteral("split at %1 and %2: %3").arg(i).arg(j).arg(lines.join(u'|'))));
        }
    }
    QList<QByteArray> bytes;
    for (char c : stream)
        bytes += QByteArray(1, c);
    QCOMPARE(frameAll(bytes), expected);
}

void TestFraming::hexField_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("value"); // -1: the field fails
    // Positions count from 1 with the reply letter at 1, so position 2, width 2 of "N1a2b" is
    // "1a".
    QTest::newRow("lower") << "N1a2b" << 2 << 2 << 0x1a;
    QTest::newRow("upper") << "N1A2B" << 4 << 2 << 0x2b;
    QTest::newRow("mixed four") << "MaBcD" << 2 << 4 << 0xabcd;
    QTest::newRow("zero") << "W00" << 2 << 2 << 0;
    QTest::newRow("ffff") << "MFFFF" << 2 << 4 << 0xffff;
    // A field cut short by the end of the line is read from the digits that are there; it fails
    // only when no character is left, as in the "past the end" rows.
    QTest::newRow("short field") << "N1a2" << 4 << 2 << 2;
    QTest::newRow("short four") << "M12" << 2 << 4 << 0x12;
    QTest::newRow("just past the end") << "N1a" << 4 << 2 << -1;
    QTest::newRow("far past the end") << "N" << 10 << 2 << -1;
    QTest::newRow("bad digit first") << "Ng1" << 2 << 2 << -1;
    QTest::newRow("bad digit second") << "N1g" << 2 << 2 << -1;
    QTest::newRow("blank") << "N 1" << 2 << 2 << -1;
    // The usual number conversions accept a sign, but a hex field must consist of digits alone.
    // This also keeps valid values from being negative, so -1 is free to mark failure in the
    // table.
    QTest::newRow("sign") << "N-1" << 2 << 2 << -1;
    QTest::newRow("dollar") << "N$1" << 2 << 2 << -1;
    QTest::newRow("letter at position 1") << "A1" << 1 << 2 << 0xa1;
}

void TestFraming::hexField()
{
    QFETCH(QString, line);
    QFETCH(int, pos);
    QFETCH(int, width);
    QFETCH(int, value);
    const std::optional<int> got = fields::hex(line, pos, width);
    if (value < 0)
        QVERIFY(!got.has_value());
    else
        QCOMPARE(got, std::optional<int>(value));
}

// Called without a width, the reader takes two characters: "L0512" gives 5 at position 2 and 12 at
// position 4. Unlike the hex reader it accepts a sign or a leading blank, but a trailing blank
// makes the field fail. Negative results are valid, so the table holds optionals instead of using
// -1 for failure.
void TestFraming::decField_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("pos");
    QTest::addColumn<std::optional<int>>("value");
    QTest::newRow("two digits") << "L0512" << 2 << std::optional<int>(5);
    QTest::newRow("second field") << "L0512" << 4 << std::optional<int>(12);
    QTest::newRow("short field") << "L051" << 4 << std::optional<int>(1);
    QTest::newRow("past the end") << "L05" << 4 << std::optional<int>();
    QTest::newRow("minus") << "B-5" << 2 << std::optional<int>(-5);
    QTest::newRow("plus") << "B+5" << 2 << std::optional<int>(5);
    QTest::newRow("leading blank") << "B 5" << 2 << std::optional<int>(5);
    QTest::newRow("trailing blank") << "B5 " << 2 << std::optional<int>();
    QTest::newRow("blanks only") << "B  " << 2 << std::optional<int>();
    QTest::newRow("sign only") << "B-" << 2 << std::optional<int>();
    QTest::newRow("hex digit") << "B1a" << 2 << std::optional<int>();
}

void TestFraming::decField()
{
    QFETCH(QString, line);
    QFETCH(int, pos);
    QFETCH(std::optional<int>, value);
    QCOMPARE(fields::dec(line, pos), value);
}

void TestFraming::textField_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::newRow("inside") << "O2831" << 4 << 2 << "31";
    QTest::newRow("short") << "O283" << 4 << 2 << "3";
    // Text has no failure value: a field beyond the end is simply empty, and a width larger than
    // the line, as in the last row, stops at its end.
    QTest::newRow("past the end") << "O28" << 4 << 2 << "";
    QTest::newRow("whole line") << "PZorvex Clock" << 1 << 1000 << "PZorvex Clock";
}

void TestFraming::textField()
{
    QFETCH(QString, line);
    QFETCH(int, pos);
    QFETCH(int, width);
    QFETCH(QString, text);
    QCOMPARE(fields::text(line, pos, width), text);
}

// Values from 0x80 up stand for the value minus 256: 0xFE is 254, which becomes -2. 7f and 80 are
// the two sides of the switch from 127 to -128.
void TestFraming::signedByte_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << "_00" << 0;
    QTest::newRow("127") << "_7f" << 127;
    QTest::newRow("-128") << "_80" << -128;
    QTest::newRow("-2") << "_FE" << -2;
    QTest::newRow("-1") << "_ff" << -1;
}

void TestFraming::signedByte()
{
    QFETCH(QString, line);
    QFETCH(int, value);
    // The conversion takes a number, not text, so the byte is first read as an unsigned hex field
    // and must be checked before it is dereferenced.
    const std::optional<int> raw = fields::hex(line, 2, 2);
    QVERIFY(raw.has_value());
    QCOMPARE(fields::signedByte(*raw), value);
}

// Only the decoder of the line's own letter runs; letters nobody registered are dropped.
void TestFraming::dispatchByLetter_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("decoder"); // the letter whose decoder runs, empty for none
    QTest::newRow("@") << "@1234" << "@";
    QTest::newRow("T") << "T123456" << "T";
    QTest::newRow("[ 0x5B") << "[07" << "[";
    QTest::newRow("backslash 0x5C") << "\\00ff" << "\\";
    QTest::newRow("_ 0x5F") << "_fe01" << "_";
    QTest::newRow("unregistered letter") << "D2012243" << "";
    QTest::newRow("] 0x5D") << "]" << "";
    QTest::newRow("lower t") << "t123456" << "";
    QTest::newRow("grave 0x60") << "`8000" << "";
    QTest::newRow("? 0x3F") << "?" << "";
    // The low byte of U+0154 is 0x54, the code of "T". Cutting the character down to eight bits
    // would wrongly run the "T" decoder.
    QTest::newRow("above Latin-1") << QString(QChar(0x0154)) + "1" << "";
    QTest::newRow("empty") << "" << "";
}

void TestFraming::dispatchByLetter()
{
    QFETCH(QString, line);
    QFETCH(QString, decoder);
    ReplyDispatcher dispatcher;
    QStringList ran;
    // A QString does not include a terminating null when iterated, so no check is needed here. The
    // letter is captured by value because c ends with each pass, while the decoders run after the
    // loop.
    for (QChar c : QStringLiteral("@AT[\\_")) {
        dispatcher.registerDecoder(c, [&ran, c](const QString &l) {
            ran += QString(c) + u':' + l;
        });
    }
    const bool taken = dispatcher.dispatch(line);
    // The return value tells whether a decoder ran. Each entry in ran is the decoder's letter, a
    // colon and the line, such as "T:T123456", so the comparison below proves both which decoder
    // ran and that it got the line whole, letter included.
    QCOMPARE(taken, !decoder.isEmpty());
    if (decoder.isEmpty())
        QVERIFY(ran.isEmpty());
    else
        QCOMPARE(ran, QStringList{decoder + u':' + line});
}

// Registering a letter again replaces its decoder instead of adding a second one: exactly one
// entry, "new", is expected.
void TestFraming::dispatchReplacesDecoder()
{
    ReplyDispatcher dispatcher;
    QStringList ran;
    dispatcher.registerDecoder(u'V', [&ran](const QString &) { ran += QStringLiteral("old"); });
    dispatcher.registerDecoder(u'V', [&ran](const QString &) { ran += QStringLiteral("new"); });
    QVERIFY(dispatcher.dispatch(QStringLiteral("V3.9")));
    QCOMPARE(ran, QStringList{QStringLiteral("new")});
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestFraming)
#include "tst_framing.moc"
