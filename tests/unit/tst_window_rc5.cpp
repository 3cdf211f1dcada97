// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "Infra RC5 commands" and "Relais" tabs in the window: the packet and relay commands the
// buttons queue, "Turn On" following the on-time, the received packets and their bounded
// history, the infrared on-time and the relay state as the clock's replies set them.

#include "openwindow.h"
#include "testmain.h"

#include "clock/irhistory.h"
#include "ui/hexedit.h"
#include "ui/led.h"
#include "ui/spinedit.h"
#include "link/latin1.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace zorvex;

namespace {

// The lines IRPacketMemo shows, block by block.
QStringList memoLines(const QPlainTextEdit *memo)
{
    QStringList lines;
    if (memo->document()->isEmpty())
        return lines;
    for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next())
        lines.append(b.text());
    return lines;
}

QString packet(int i)
{
    return QStringLiteral("A%1%2").arg(i % 32, 2, 16, QLatin1Char('0')).arg(i % 256, 2, 16, QLatin1Char('0'));
}

QString historyLine(int i)
{
    return QStringLiteral("Addr: %1 Cmd: %2")
        .arg(i % 32, 2, 16, QLatin1Char('0'))
        .arg(i % 256, 2, 16, QLatin1Char('0'));
}

} // namespace

class TestWindowRc5 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sendPacket_data();
    void sendPacket();
    void relayCommands_data();
    void relayCommands();
    void turnOnFollowsTheOnTime_data();
    void turnOnFollowsTheOnTime();
    void otherOnTimeReappliesTheRule();

    void packetReply_data();
    void packetReply();
    void historyHolds101Lines();
    void packetsInOneReceiveEvent_data();
    void packetsInOneReceiveEvent();
    void historyInViewFollowsTheNewest();
    void historyIsNotEditable();
    void fieldsFollowTheHistorysSignal();

    void irOnTimeReply_data();
    void irOnTimeReply();
    void relayReply_data();
    void relayReply();

private:
    std::unique_ptr<OpenWindow> f;
};

void TestWindowRc5::init()
{
    f = std::make_unique<OpenWindow>();
    QVERIFY(f->queued().isEmpty());
}

void TestWindowRc5::cleanup()
{
    f.reset();
}

void TestWindowRc5::sendPacket_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("queued");
    QTest::newRow("1F and 8C") << 0x1f << 0x8c << str("a1f8c");
    QTest::newRow("zeros") << 0 << 0 << str("a0000");
    QTest::newRow("one digit each") << 5 << 0xc << str("a050c");
    // Validate is off: an address beyond 31 goes as entered, and bit 7 of the command too.
    QTest::newRow("FF and FF") << 0xff << 0xff << str("affff");
}

void TestWindowRc5::sendPacket()
{
    QFETCH(int, address);
    QFETCH(int, command);
    QFETCH(QString, queued);
    TForm1 &w = f->form();
    w.AddressHexEdit->setValue(address);
    w.CommandHexEdit->setValue(command);
    QTest::mouseClick(w.Rc5Button, Qt::LeftButton);
    QCOMPARE(f->queued(), QStringList{queued});
}

void TestWindowRc5::relayCommands_data()
{
    QTest::addColumn<QString>("field");  // the spin field whose text is set
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("queued");
    QTest::newRow("Turn On 10 minutes") << str("RelaisSpinEdit") << str("10") << str("RelaisOnButton")
                                        << str("x010a");
    QTest::newRow("Turn On 255 minutes") << str("RelaisSpinEdit") << str("255") << str("RelaisOnButton")
                                         << str("x01ff");
    // Typed beyond the range and not yet left: the clamped value, two digits.
    QTest::newRow("Turn On typed 999") << str("RelaisSpinEdit") << str("999") << str("RelaisOnButton")
                                       << str("x01ff");
    QTest::newRow("Turn Off") << str("RelaisSpinEdit") << str("10") << str("relaisOffButton")
                              << str("x0000");
    QTest::newRow("Turn Off whatever the field") << str("RelaisSpinEdit") << str("")
                                                 << str("relaisOffButton") << str("x0000");
    QTest::newRow("IR on-time 255") << str("RelOnIrSpinEdit") << str("255") << str("RelaisOnIrButton")
                                    << str("`00ff");
    QTest::newRow("IR on-time 0") << str("RelOnIrSpinEdit") << str("0") << str("RelaisOnIrButton")
                                  << str("`0000");
    QTest::newRow("IR on-time typed 300") << str("RelOnIrSpinEdit") << str("300")
                                          << str("RelaisOnIrButton") << str("`00ff");
    QTest::newRow("IR on-time typed -1") << str("RelOnIrSpinEdit") << str("-1")
                                         << str("RelaisOnIrButton") << str("`0000");
    QTest::newRow("IR on-time emptied") << str("RelOnIrSpinEdit") << str("") << str("RelaisOnIrButton")
                                        << str("`0000");
}

void TestWindowRc5::relayCommands()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QString, queued);
    TForm1 &w = f->form();
    auto *spin = w.findChild<TSpinEdit *>(field);
    auto *b = w.findChild<QPushButton *>(button);
    QVERIFY(spin && b);
    spin->setText(text);
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(f->queued(), QStringList{queued});
}

void TestWindowRc5::turnOnFollowsTheOnTime_data()
{
    QTest::addColumn<QString>("text"); // RelaisSpinEdit's text
    QTest::addColumn<bool>("enabled");
    QTest::newRow("0") << str("0") << false;
    QTest::newRow("1") << str("1") << true;
    QTest::newRow("255") << str("255") << true;
    QTest::newRow("typed 999") << str("999") << true;
    QTest::newRow("emptied") << QString() << false;
    QTest::newRow("a lone minus") << str("-") << false;
    QTest::newRow("-3") << str("-3") << false;
    QTest::newRow("not a number") << str("1.5") << false;
}

void TestWindowRc5::turnOnFollowsTheOnTime()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    TForm1 &w = f->form();
    QVERIFY(!w.RelaisOnButton->isEnabled()); // disabled at start, with the field at 0
    w.RelaisSpinEdit->setValue(7);
    QVERIFY(w.RelaisOnButton->isEnabled());
    w.RelaisSpinEdit->setText(text);
    QCOMPARE(w.RelaisOnButton->isEnabled(), enabled);
    if (!enabled) {
        QTest::mouseClick(w.RelaisOnButton, Qt::LeftButton);
        QVERIFY(f->queued().isEmpty());
    }
}

void TestWindowRc5::otherOnTimeReappliesTheRule()
{
    TForm1 &w = f->form();
    {
        // The field changes without its change handler running.
        const QSignalBlocker blocker(w.RelaisSpinEdit);
        w.RelaisSpinEdit->setValue(5);
    }
    QVERIFY(!w.RelaisOnButton->isEnabled());
    w.RelOnIrSpinEdit->setValue(7);
    QVERIFY(w.RelaisOnButton->isEnabled());
    {
        const QSignalBlocker blocker(w.RelaisSpinEdit);
        w.RelaisSpinEdit->setValue(0);
    }
    QVERIFY(w.RelaisOnButton->isEnabled());
    // The on-time reply changes RelOnIrSpinEdit, and that change runs the handler too.
    f->feed({"@800f"});
    QCOMPARE(w.RelOnIrSpinEdit->value(), 15);
    QVERIFY(!w.RelaisOnButton->isEnabled());
}

void TestWindowRc5::packetReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("history");
    QTest::newRow("A1f0c") << str("A1f0c") << str("1f") << str("0c") << str("Addr: 1f Cmd: 0c");
    QTest::newRow("characters after position 5 ignored") << str("A1f0c99") << str("1f") << str("0c")
                                                         << str("Addr: 1f Cmd: 0c");
    // Taken as text: no conversion, nothing fails.
    QTest::newRow("not hexadecimal") << str("AZZ#x") << str("ZZ") << str("#x") << str("Addr: ZZ Cmd: #x");
    QTest::newRow("upper case kept") << str("A1F8C") << str("1F") << str("8C") << str("Addr: 1F Cmd: 8C");
    QTest::newRow("A alone") << str("A") << QString() << QString() << str("Addr:  Cmd: ");
    QTest::newRow("three characters") << str("A1f0") << str("1f") << str("0") << str("Addr: 1f Cmd: 0");
    QTest::newRow("one character") << str("A1") << str("1") << QString() << str("Addr: 1 Cmd: ");
}

void TestWindowRc5::packetReply()
{
    QFETCH(QString, line);
    QFETCH(QString, address);
    QFETCH(QString, command);
    QFETCH(QString, history);
    TForm1 &w = f->form();
    w.RC5AddressEdit->setText(str("xx"));
    w.RC5CommandEdit->setText(str("yy"));
    f->feed({"A0510"});
    f->feed(line);
    QCOMPARE(w.RC5AddressEdit->text(), address);
    QCOMPARE(w.RC5CommandEdit->text(), command);
    const QStringList expected{str("Addr: 05 Cmd: 10"), history};
    QCOMPARE(memoLines(w.IRPacketMemo), expected);
    QCOMPARE(w.irHistory(), expected);
    QVERIFY(f->queued().isEmpty());
}

void TestWindowRc5::historyHolds101Lines()
{
    TForm1 &w = f->form();
    QVERIFY(w.irHistory().isEmpty());
    QCOMPARE(memoLines(w.IRPacketMemo), QStringList());
    QStringList expected;
    for (int i = 0; i < 101; ++i) {
        f->feed(packet(i));
        expected.append(historyLine(i));
    }
    QCOMPARE(w.irHistory(), expected);
    QCOMPARE(memoLines(w.IRPacketMemo), expected);
    // The 102nd packet takes the place of the oldest: 101 lines, not 100.
    f->feed(packet(101));
    expected.removeFirst();
    expected.append(historyLine(101));
    QCOMPARE(w.irHistory().size(), 101);
    QCOMPARE(w.irHistory(), expected);
    QCOMPARE(memoLines(w.IRPacketMemo), expected);
    QCOMPARE(w.IRPacketMemo->toPlainText(), expected.join(QLatin1Char('\n')));
    // And so on for as long as packets come.
    for (int i = 102; i < 400; ++i) {
        f->feed(packet(i));
        expected.removeFirst();
        expected.append(historyLine(i));
    }
    QCOMPARE(w.irHistory(), expected);
    QCOMPARE(memoLines(w.IRPacketMemo), expected);
    QCOMPARE(w.IRPacketMemo->document()->blockCount(), 101);
}

// Packets that arrive together are shown together, after the receive event: the history
// field then holds what one packet at a time would have left, the fields the last packet.
void TestWindowRc5::packetsInOneReceiveEvent_data()
{
    QTest::addColumn<int>("before"); // packets received one by one first
    QTest::addColumn<int>("together");
    QTest::newRow("first packet alone") << 0 << 1;
    QTest::newRow("into an empty history") << 0 << 60;
    QTest::newRow("fills it exactly") << 0 << 101;
    QTest::newRow("one more than it holds") << 0 << 102;
    QTest::newRow("grows a history") << 50 << 40;
    QTest::newRow("grows it past full") << 50 << 70;
    QTest::newRow("one into a full history") << 101 << 1;
    QTest::newRow("all but one of a full history") << 101 << 100;
    QTest::newRow("replaces a full history") << 101 << 101;
    QTest::newRow("many times what it holds") << 101 << 350;
}

void TestWindowRc5::packetsInOneReceiveEvent()
{
    QFETCH(int, before);
    QFETCH(int, together);
    TForm1 &w = f->form();
    QStringList expected;
    for (int i = 0; i < before; ++i) {
        f->feed(packet(i));
        expected.append(historyLine(i));
    }
    QByteArray burst;
    for (int i = before; i < before + together; ++i) {
        burst += packet(i).toLatin1() + "\r\n";
        expected.append(historyLine(i));
    }
    // Lines of other replies between the packets change nothing of it.
    burst += "Y003\r\n";
    f->port().receive(burst);
    while (expected.size() > 101)
        expected.removeFirst();
    QCOMPARE(w.irHistory(), expected);
    QCOMPARE(memoLines(w.IRPacketMemo), expected);
    QCOMPARE(w.IRPacketMemo->toPlainText(), expected.join(QLatin1Char('\n')));
    const int last = before + together - 1;
    QCOMPARE(w.RC5AddressEdit->text(), QStringLiteral("%1").arg(last % 32, 2, 16, QLatin1Char('0')));
    QCOMPARE(w.RC5CommandEdit->text(), QStringLiteral("%1").arg(last % 256, 2, 16, QLatin1Char('0')));
    // And one at a time after it, as before.
    f->feed(packet(last + 1));
    expected.append(historyLine(last + 1));
    if (expected.size() > 101)
        expected.removeFirst();
    QCOMPARE(memoLines(w.IRPacketMemo), expected);
}

// As a memo's append does: a history in view whose scroll bar stands at the end keeps the
// newest line in view; one scrolled elsewhere stays where the user put it.
void TestWindowRc5::historyInViewFollowsTheNewest()
{
    TForm1 &w = f->form();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.View1->actions().at(5)->trigger(); // "Infra RC5 commands"
    QVERIFY(w.IRPacketMemo->isVisible());
    QScrollBar *bar = w.IRPacketMemo->verticalScrollBar();
    const auto burst = [this](int from, int count) {
        QByteArray bytes;
        for (int i = from; i < from + count; ++i)
            bytes += packet(i).toLatin1() + "\r\n";
        f->port().receive(bytes);
    };
    for (int i = 0; i < 150; ++i)
        f->feed(packet(i));
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    burst(150, 30);
    QCOMPARE(bar->value(), bar->maximum());
    burst(180, 200); // more than the history holds: rewritten whole
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(w.IRPacketMemo->document()->lastBlock().text(), historyLine(379));

    bar->setValue(0);
    f->feed(packet(380));
    QCOMPARE(bar->value(), 0);
    burst(381, 20);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(w.IRPacketMemo->document()->firstBlock().text(), historyLine(300));
}

void TestWindowRc5::historyIsNotEditable()
{
    TForm1 &w = f->form();
    f->feed({"A1f0c"});
    QVERIFY(w.IRPacketMemo->isReadOnly());
    QCOMPARE(w.IRPacketMemo->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Nothing to undo: the packets leave no undo records behind.
    QVERIFY(!w.IRPacketMemo->document()->isUndoAvailable());
}

// The window shows what the history model holds, when the model signals: the history is the
// model's, not the window's.
void TestWindowRc5::fieldsFollowTheHistorysSignal()
{
    TForm1 &w = f->form();
    IrHistory &history = w.irPackets();
    history.add(DecodeRc5Reply(u"A1f0c"));
    history.add(DecodeRc5Reply(u"A0510"));
    QCOMPARE(memoLines(w.IRPacketMemo), QStringList()); // not before the model signals
    QCOMPARE(w.RC5AddressEdit->text(), QString());
    history.publish();
    QCOMPARE(memoLines(w.IRPacketMemo), (QStringList{str("Addr: 1f Cmd: 0c"), str("Addr: 05 Cmd: 10")}));
    QCOMPARE(w.RC5AddressEdit->text(), str("05"));
    QCOMPARE(w.RC5CommandEdit->text(), str("10"));
    QCOMPARE(w.irHistory(), history.lines());
    // A received packet goes into the same model.
    f->feed({"A0203"});
    QCOMPARE(history.lines().size(), 3);
    QCOMPARE(memoLines(w.IRPacketMemo), history.lines());
}

void TestWindowRc5::irOnTimeReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("value"); // RelOnIrSpinEdit holds 33 before
    QTest::newRow("@800f") << str("@800f") << 15;
    QTest::newRow("@00ff, the answer to a set") << str("@00ff") << 255;
    QTest::newRow("positions 2-3 not read") << str("@zz0a") << 10;
    QTest::newRow("one digit") << str("@80a") << 10;
    QTest::newRow("no on-time") << str("@80") << 33;
    QTest::newRow("broken on-time") << str("@80x1") << 33;
}

void TestWindowRc5::irOnTimeReply()
{
    QFETCH(QString, line);
    QFETCH(int, value);
    TForm1 &w = f->form();
    w.RelOnIrSpinEdit->setValue(33);
    f->feed(line);
    QCOMPARE(w.RelOnIrSpinEdit->value(), value);
}

void TestWindowRc5::relayReply_data()
{
    QTest::addColumn<QString>("before"); // a reply first, "" for none
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<bool>("lit"); // RelaisLEDLabel and RelaisLED alike
    QTest::addColumn<QString>("panel2");
    QTest::newRow("Y0105") << QString() << str("Y0105") << str("  5") << true << str("Relais is on");
    QTest::newRow("Y0000") << str("Y0105") << str("Y0000") << str("  0") << false << str("Relais is off");
    QTest::newRow("X010a, the answer to x010a") << QString() << str("X010a") << str(" 10") << true
                                                << str("Relais is on");
    QTest::newRow("Y02ff: only bit 0 is the relay") << str("Y0105") << str("Y02ff") << str("255")
                                                    << false << str("Relais is off");
    QTest::newRow("Yff01: other bits ignored") << QString() << str("Yff01") << str("  1") << true
                                               << str("Relais is on");
    QTest::newRow("characters after position 5 ignored") << QString() << str("Y0105zz") << str("  5")
                                                         << true << str("Relais is on");
    // The remaining time is read first: without it nothing changes.
    QTest::newRow("Y01") << str("Y0105") << str("Y01") << str("  5") << true << str("Relais is on");
    QTest::newRow("remaining time broken") << str("Y0000") << str("Y01x5") << str("  0") << false
                                           << str("Relais is off");
    QTest::newRow("remaining time cut to one digit") << str("Y0000") << str("Y017") << str("  7")
                                                     << true << str("Relais is on");
    // A broken state byte leaves the lamps and the text as they were.
    QTest::newRow("state byte broken") << str("Y0103") << str("Yzz09") << str("  9") << true
                                       << str("Relais is on");
    QTest::newRow("no fields at all") << QString() << str("Y") << str("0") << false << QString();
}

void TestWindowRc5::relayReply()
{
    QFETCH(QString, before);
    QFETCH(QString, line);
    QFETCH(QString, remaining);
    QFETCH(bool, lit);
    QFETCH(QString, panel2);
    TForm1 &w = f->form();
    QCOMPARE(w.statusText(2), QString()); // empty until the first relay reply
    QCOMPARE(w.RelaisRemainingEdit->text(), str("0"));
    if (!before.isEmpty())
        f->feed(before);
    f->feed(line);
    QCOMPARE(w.RelaisRemainingEdit->text(), remaining);
    QCOMPARE(w.RelaisLEDLabel->lit(), lit);
    QCOMPARE(w.RelaisLED->lit(), lit);
    QCOMPARE(w.statusText(2), panel2);
    QVERIFY(f->queued().isEmpty());
}

ZORVEX_TEST_MAIN(TestWindowRc5)

#include "tst_window_rc5.moc"
