// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The connection as the window shows it, checked against a snapshot of every named field:
// which received lines count as the clock answering, that the reply letters without a decoder
// change nothing, that a reopen starts the poll again from the beginning, and that closing
// the port leaves what the clock reported standing.

#include "openwindow.h"
#include "testmain.h"
#include "windowfixture.h"

#include "ui/appcursor.h"
#include "ui/led.h"
#include "ui/spinedit.h"
#include "ui/tabcontrol.h"
#include "link/latin1.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace zorvex;

namespace {

// Every named object of the window by objectName, with what it shows or holds: texts, values,
// check marks, lamps, timers, menu items, its own enabled state and whether it is hidden; and
// the link's queue, alarm count, read flag and the cursor.
using Snapshot = QMap<QString, QString>;

Snapshot snapshot(TForm1 &form)
{
    Snapshot shot;
    const auto put = [&shot](const QString &key, const QString &value) {
        // Two objects of one name would hide each other; the second gets a mark.
        QString k = key;
        while (shot.contains(k))
            k += u'#';
        shot.insert(k, value);
    };
    const auto flag = [](bool on) { return on ? str("yes") : str("no"); };
    for (const QObject *o : form.findChildren<QObject *>()) {
        const QString name = o->objectName();
        if (name.isEmpty() || name.startsWith(str("qt_")))
            continue;
        if (auto *w = qobject_cast<const QWidget *>(o)) {
            put(name + str(".enabled"), flag(!w->testAttribute(Qt::WA_ForceDisabled)));
            put(name + str(".hidden"), flag(w->isHidden()));
        }
        if (auto *led = qobject_cast<const TLED *>(o)) {
            put(name + str(".lit"), flag(led->lit()));
            put(name + str(".color"), QString::number(led->color()));
        }
        if (auto *label = qobject_cast<const TLEDLabel *>(o))
            put(name + str(".caption"), label->caption());
        if (auto *spin = qobject_cast<const TSpinEdit *>(o)) {
            put(name + str(".value"), QString::number(spin->value()));
            put(name + str(".text"), spin->text());
        }
        if (auto *button = qobject_cast<const QAbstractButton *>(o)) {
            put(name + str(".text"), button->text());
            put(name + str(".checked"), flag(button->isChecked()));
        }
        if (auto *edit = qobject_cast<const QLineEdit *>(o))
            put(name + str(".text"), edit->text());
        if (auto *memo = qobject_cast<const QPlainTextEdit *>(o))
            put(name + str(".text"), memo->toPlainText());
        if (auto *picker = qobject_cast<const QDateTimeEdit *>(o))
            put(name + str(".value"), picker->dateTime().toString(Qt::ISODateWithMs));
        if (auto *label = qobject_cast<const QLabel *>(o))
            put(name + str(".text"), label->text());
        if (auto *tabs = qobject_cast<const TTabControl *>(o))
            put(name + str(".tabIndex"), QString::number(tabs->tabIndex()));
        if (auto *timer = qobject_cast<const QTimer *>(o)) {
            put(name + str(".active"), flag(timer->isActive()));
            put(name + str(".interval"), QString::number(timer->interval()));
        }
        if (auto *action = qobject_cast<const QAction *>(o)) {
            put(name + str(".enabled"), flag(action->isEnabled()));
            put(name + str(".checked"), flag(action->isChecked()));
            put(name + str(".text"), action->text());
        }
    }
    put(str("Form1.title"), form.windowTitle());
    put(str("link.commands"), form.link().commands().join(u'|'));
    put(str("link.alarmCount"), QString::number(form.link().alarmCount()));
    put(str("link.initialRead"), flag(form.link().initialRead()));
    put(str("cursor.busy"), flag(AppCursor::busy()));
    return shot;
}

// The keys whose values differ, each as "key: before -> after".
QStringList differences(const Snapshot &before, const Snapshot &after)
{
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed += it.key() + str(": gone");
        else if (after.value(it.key()) != it.value())
            changed += it.key() + str(": \"") + it.value() + str("\" -> \"") + after.value(it.key())
                       + u'"';
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            changed += it.key() + str(": new");
    return changed;
}

QStringList changedKeys(const Snapshot &before, const Snapshot &after)
{
    QStringList keys;
    for (const QString &d : differences(before, after))
        keys += d.section(u':', 0, 0);
    return keys;
}

// Reply bodies of every decoded letter: a decoder given one of them under a letter that has
// none would change fields (the letter alone, date, time, mode byte, on-time and packet,
// coil drive, rotor state, relay, alarm, identification, DCF77 state, measurements, offsets,
// device text).
const char *const kBodies[] = {
    "",         "2009051707",   "123456",       "ff",         "800f",
    "1f0c",     "28310c311f40", "ce012c",       "0105",       "05bf073013",
    "401D88",   "0509a5c2c7a3", "80f3400100",   "00fd0002",   "Zorvex 16F88",
};

} // namespace

class TestWindowLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void replyLettersAtTheNextTick_data();
    void replyLettersAtTheNextTick();
    void lettersWithoutDecoderChangeNothing_data();
    void lettersWithoutDecoderChangeNothing();
    void reopenStartsWithPVO_data();
    void reopenStartsWithPVO();
    void closeKeepsWhatTheClockReported_data();
    void closeKeepsWhatTheClockReported();
    void lossSaysWhatWasNotSent_data();
    void lossSaysWhatWasNotSent();
};

void TestWindowLink::cleanup()
{
    AppCursor::setArrow();
}

// The window shows a reply by the next tick: LED1 green, the re-read list in CommandMemo and
// its count in panel 4. Any other line leaves LED1 red and the queue empty.
void TestWindowLink::replyLettersAtTheNextTick_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reply");
    QTest::newRow("? 0x3F") << QByteArray("?800f\r\n") << false;
    QTest::newRow("@ 0x40") << QByteArray("@800f\r\n") << true;
    QTest::newRow("_ 0x5F") << QByteArray("_00fd0002\r\n") << true;
    QTest::newRow("` 0x60") << QByteArray("`8000\r\n") << false;
    QTest::newRow("@ alone, LF") << QByteArray("@\n") << true;
    QTest::newRow("_ alone, LF") << QByteArray("_\n") << true;
    QTest::newRow("E, no decoder") << QByteArray("E01\r\n") << true;
    QTest::newRow("^, no decoder") << QByteArray("^80\r\n") << true;
    QTest::newRow("empty line") << QByteArray("\r\n") << false;
    QTest::newRow("empty lines") << QByteArray("\n\r\n\r\r\n") << false;
}

void TestWindowLink::replyLettersAtTheNextTick()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reply);
    WindowFixture f;
    TForm1 &w = f.form();
    f.clickOpen();
    QCOMPARE(f.tick(), QByteArray("p"));
    QCOMPARE(w.LED1->color(), int(lcRed));

    f.port().receive(bytes);
    if (reply) {
        QCOMPARE(f.tick(), QByteArray("p"));
        QCOMPARE(w.LED1->color(), int(lcGreen));
        QCOMPARE(f.commandMemoLines(), ClockLink::rereadList().mid(1));
        QCOMPARE(w.statusText(4), str("13"));
    } else {
        QCOMPARE(f.tick(), QByteArray("v"));
        QCOMPARE(w.LED1->color(), int(lcRed));
        QVERIFY(f.commandMemoLines().isEmpty());
        QCOMPARE(w.statusText(4), QString());
    }
    QVERIFY(w.LED1->lit());
}

// "E", "F", "]" and "^" have no decoder: whatever follows the letter, no field, lamp, timer,
// menu item, status text or queued command changes.
void TestWindowLink::lettersWithoutDecoderChangeNothing_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::newRow("E") << QChar(u'E');
    QTest::newRow("F") << QChar(u'F');
    QTest::newRow("] 0x5D") << QChar(u']');
    QTest::newRow("^ 0x5E") << QChar(u'^');
}

void TestWindowLink::lettersWithoutDecoderChangeNothing()
{
    QFETCH(QChar, letter);
    OpenWindow w;
    const Snapshot before = snapshot(w.form());
    QVERIFY(before.size() > 500); // every field of the window is in it
    for (const char *body : kBodies) {
        const QByteArray line = QByteArray(1, char(letter.unicode())) + body;
        w.reply(line);
        const QStringList changed = differences(before, snapshot(w.form()));
        QVERIFY2(changed.isEmpty(), qPrintable(str(line) + str(" changed ") + changed.join(str(", "))));
    }
    // Each still counts as a reply.
    QVERIFY(w->link().replyReceived());
}

// Opening again starts the poll from the beginning whatever was written last, and whether a
// reply was outstanding at the close (which brings the re-read list, itself starting with
// "p", "v", "o"); commands pending at the close are gone; the initial read is not done again.
void TestWindowLink::reopenStartsWithPVO_data()
{
    QTest::addColumn<QStringList>("lastWritten"); // queued and written before the close
    QTest::addColumn<QStringList>("pending");     // still queued at the close
    QTest::addColumn<bool>("replyOutstanding");
    QTest::newRow("after the poll's t") << QStringList{str("d"), str("t")} << QStringList() << false;
    QTest::newRow("after p") << QStringList{str("p")} << QStringList() << false;
    QTest::newRow("after v") << QStringList{str("v")} << QStringList() << false;
    QTest::newRow("after w80") << QStringList{str("w80")} << QStringList() << false;
    QTest::newRow("after an alarm, two pending")
        << QStringList{str("k0012300000")} << QStringList{str("c"), str("w01")} << false;
    QTest::newRow("reply outstanding, after t") << QStringList{str("t")} << QStringList{str("c")}
                                                << true;
}

void TestWindowLink::reopenStartsWithPVO()
{
    QFETCH(QStringList, lastWritten);
    QFETCH(QStringList, pending);
    QFETCH(bool, replyOutstanding);
    WindowFixture f;
    TForm1 &w = f.form();
    f.clickOpen();
    // The first read, to its end: the pulse widths reach the new-pulse fields only then.
    f.reply("N28310c311f40");
    QCOMPARE(w.NewRPulseSpinEdit->value(), 40);
    f.reply("Z");
    QVERIFY(!w.link().initialRead());
    f.tick();
    w.link().clearQueue();
    for (const QString &command : lastWritten) {
        w.queue(command);
        f.tick();
    }
    QCOMPARE(w.link().lastCommand(), lastWritten.last());
    w.queue(pending);
    if (replyOutstanding)
        f.reply("T120000");

    f.clickOpen(); // close
    f.clickOpen(); // open again
    QVERIFY(f.port().connected());
    QVERIFY(w.link().lastCommand().isEmpty());
    QVERIFY(f.commandMemoLines().isEmpty());
    f.port().takeWrites();
    QList<QByteArray> written;
    for (int i = 0; i < 3; ++i)
        written += f.tick();
    QCOMPARE(written, (QList<QByteArray>{"p", "v", "o"}));

    // No second initial read: a coil-drive reply leaves the new-pulse fields to the user.
    QVERIFY(!w.link().initialRead());
    w.NewRPulseSpinEdit->setValue(7);
    w.NewSPulseSpinEdit->setValue(8);
    f.reply("N3f310030");
    QCOMPARE(w.RunPulseSpinEdit->value(), 48);
    QCOMPARE(w.NewRPulseSpinEdit->value(), 7);
    QCOMPARE(w.NewSPulseSpinEdit->value(), 8);
}

// Closing the port changes only what the close handlers set: the lamp, the Open button, the
// tab control, the two top-row texts, the Communication item, panel 0, the emptied queue,
// Timer1 and the cursor. The coil drive, the rotor state with its lamps, texts and Timer2,
// the infrared packets and their history, the relay with its lamps, and the DCF77 state and
// measurements keep what the clock reported last.
void TestWindowLink::closeKeepsWhatTheClockReported_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("filled"); // keys the replies must have changed

    QTest::newRow("lamps lit, time invalid")
        << QStringList{str("PZorvex"), str("VZorvex V3.09"), str("O401D88"), str("N2a310e311f40"),
                       str("W8e012c"), str("A1f0c"), str("A0a8c"), str("A1e01"), str("Y0105"), str("@800f"),
                       str("[0509a5c2c7a3"), str("\\80f3400100"), str("_00fd0002"), str("H00")}
        << QStringList{str("RunPulseSpinEdit.value"), str("CurrentPeriodSpinEdit.value"),
                       str("NewRPulseSpinEdit.value"), str("NewSPulseSpinEdit.value"),
                       str("SleepCheckBox.checked"), str("CoilCheckBox.checked"),
                       str("IndexCheckBox.checked"),
                       str("RemainingTimeEdit.text"), str("ErrorLED.lit"), str("TimeInvalidLED.lit"),
                       str("IndexLED.lit"), str("CoilHpLED.lit"), str("CoilLpLED.lit"),
                       str("StatusPanel1.text"), str("StatusPanel3.text"), str("RC5AddressEdit.text"),
                       str("RC5CommandEdit.text"), str("IRPacketMemo.text"), str("RelaisLED.lit"),
                       str("RelaisLEDLabel.lit"), str("RelaisRemainingEdit.text"),
                       str("StatusPanel2.text"), str("RelOnIrSpinEdit.value"),
                       str("DCFSuccessEdit.text"), str("DCFWDayEdit.text"),
                       str("DCFWaitSyncLEDlabel.lit"), str("DCFErrorLEDLabel.lit"),
                       str("DCFParityErrorLEDLabel.lit"), str("DCFSummerTimeLEDLabel.lit"),
                       str("DCFEnabledLEDLabel.lit"), str("LightEdit.text"), str("AirPressureEdit.text"),
                       str("TempOffsetSpinEdit.value"), str("PressureOffsetSpinEdit.value"),
                       str("StatusPanel0.text"), str("LED1.color")};
    QTest::newRow("lamps dark, time valid, Timer2 stopped")
        << QStringList{str("W40ffff"), str("Y0100"), str("Y0000"), str("[00000000000"),
                       str("\\00ff000000"), str("A0000"), str("_00f60a00"), str("H10")}
        << QStringList{str("DeapSleepCheckBox.checked"), str("InvalidTimeCheckBox.checked"),
                       str("Timer2.active"), str("CoilNoLED.lit"), str("RemainingTimeEdit.text"),
                       str("StatusPanel1.text"), str("StatusPanel3.text"),
                       str("RelaisRemainingEdit.text"), str("StatusPanel2.text"),
                       str("DCFSuccessEdit.text"), str("DCFYearEdit.text"),
                       str("TemperatureEdit.text"), str("IRPacketMemo.text"),
                       str("TempOffsetSpinEdit.value"), str("HumidityOffsetSpinEdit.value"),
                       str("LED1.color")};
}

void TestWindowLink::closeKeepsWhatTheClockReported()
{
    QFETCH(QStringList, replies);
    QFETCH(QStringList, filled);
    WindowFixture f;
    TForm1 &w = f.form();
    f.clickOpen();
    const Snapshot opened = snapshot(w);
    for (const QString &line : replies)
        f.reply(line.toLatin1());
    f.tick(); // LED1 green, the re-read queued
    const Snapshot before = snapshot(w);
    const QStringList set = changedKeys(opened, before);
    for (const QString &key : filled)
        QVERIFY2(set.contains(key), qPrintable(key + str(" was not filled")));

    f.clickOpen(); // close
    QVERIFY(!f.port().connected());
    const Snapshot after = snapshot(w);

    const QStringList closeHandlers{
        str("LED1.lit"), str("LED1.color"), str("OpenButton.text"), str("TabControl1.enabled"),
        str("DeviceEdit.text"), str("VersionEdit.text"), str("Communication1.enabled"),
        str("StatusPanel0.text"), str("CommandMemo.text"), str("link.commands"), str("Timer1.active"),
        str("cursor.busy")};
    QStringList unexpected;
    for (const QString &d : differences(before, after))
        if (!closeHandlers.contains(d.section(u':', 0, 0)))
            unexpected += d;
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(str(", "))));

    // The history goes on after the close: the next packet is added to the lines already there.
    const QString history = w.IRPacketMemo->toPlainText();
    f.clickOpen();
    f.reply("A1234");
    QCOMPARE(w.IRPacketMemo->toPlainText(), history + str("\nAddr: 12 Cmd: 34"));
}

// A loss of the device drops the queue; the box says how many commands it held (half an alarm
// file, say), one line below the port's text.
void TestWindowLink::lossSaysWhatWasNotSent_data()
{
    QTest::addColumn<int>("queued");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("one") << 1 << str("1 command was not sent");
    QTest::newRow("many") << 40 << str("40 commands were not sent");
}

void TestWindowLink::lossSaysWhatWasNotSent()
{
    QFETCH(int, queued);
    QFETCH(QString, text);
    WindowFixture f;
    f.clickOpen();
    f.tick();
    for (int i = 0; i < queued; ++i)
        f->queue(str("a%1000000000").arg(i % 10));
    const QString failure = str("ReadFile function failed (win error code: 5)");
    f.port().fail(failure);
    f.runQueued();
    QVERIFY(f->link().commands().isEmpty());
    QCOMPARE(f.errorBoxes().size(), 1);
    QStringList expected{failure};
    if (!text.isEmpty())
        expected += text;
    QCOMPARE(f.errorBoxes().front()->text().split(u'\n'), expected);
}

ZORVEX_TEST_MAIN(TestWindowLink)
#include "tst_window_link.moc"
