// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "Alarms I" and "Alarms II" tabs and the alarm file in the window: alarm replies into the
// rows, the rows' Send buttons, the bulk buttons, the action rules, the Alarms II notice, and
// saving and loading alarm files, with the clock's lines fed through the link over the fake
// port as if they had been received and the file dialogs answered through their test hook.

#include "filesizelimit.h"
#include "testmain.h"
#include "windowfixture.h"

#include "ui/appcursor.h"
#include "ui/filedialog.h"
#include "ui/spinedit.h"
#include "link/latin1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <memory>

using namespace zorvex;

namespace {

// Every row r enabled on weekday r % 7 + 1, at (r % 24):r, with sound and count r % 16.
QString patternRow(int r)
{
    // Seven dashes, one for each weekday; the row's own day then replaces its dash by its digit.
    // Row 25 gives 25 % 7 = 4, so the text is "E ----5-- 01:25 - --S- 9".
    QString days = str("-------");
    days[r % 7] = QChar(u'1' + r % 7);
    // The minute is the row number itself, so no two pattern rows have the same text and a value
    // that lands in the wrong row shows up in a comparison. This needs row numbers below 60.
    return QStringLiteral("E %1 %2:%3 - --S- %4")
        .arg(days)
        .arg(r % 24, 2, 10, QLatin1Char('0'))
        .arg(r, 2, 10, QLatin1Char('0'))
        .arg(r % 16);
}

// The alarm command of patternRow(r), written out by hand.
QString patternCommand(int r, bool enabled = true)
{
    // The fields are the row in decimal, the day byte in hex, hour and minute in decimal, and the
    // action byte in hex. In the day byte 0x80 is the enable box and bits 0 to 6 are weekdays 1 to
    // 7; in the action byte 0x10 is sound and the low four bits are the count. Row 25 gives
    // "k2590012519", or "k2510012519" when disabled. Keep this independent of the program's own
    // encoder, or an error there would hide itself.
    return QString::asprintf("k%02d%02x%02d%02d%02x", r, (enabled ? 0x80 : 0) | (1 << (r % 7)),
                             r % 24, r, 0x10 | (r % 16));
}

// Fills all 40 rows through their widgets, so tests can tell a row that was left alone from one
// that was overwritten or read in place of another.
void setPattern(const TForm1 &form)
{
    for (int r = 0; r < 40; ++r)
        setRow(form.alarmRow(r), patternRow(r));
}

// The window over the fake port with the port open and the arrow cursor.
struct OpenWindow
{
    // The arrow is set after the port is opened, so that a later busy() tells about what the test
    // did and not about the opening. The tests also count on the command memo being empty at this
    // point.
    OpenWindow()
    {
        fixture = std::make_unique<WindowFixture>();
        fixture->clickOpen();
        AppCursor::setArrow();
    }
    TForm1 &form() { return fixture->form(); }
    WindowFixture &f() { return *fixture; }
    std::unique_ptr<WindowFixture> fixture;
};

// Answers the next file dialog with `fileName` (or cancels it when accept is false) and keeps
// what the dialog was set up with.
struct DialogAnswer
{
    // The hook is one static function for all dialogs, so a second answer replaces the first. The
    // lambda holds this pointer, so the object must stay in place and outlive the dialog it
    // answers.
    explicit DialogAnswer(const QString &fileName, bool accept = true)
    {
        // The set-up is copied before the file name is filled in, so the fields show the dialog as
        // the window prepared it. The returned value stands for the user's OK or Cancel; on Cancel
        // no file name is set.
        TFileDialog::executeHook = [this, fileName, accept](TFileDialog &dialog) {
            ++shown;
            kind = dialog.kind();
            filter = dialog.filter();
            defaultExt = dialog.defaultExt();
            title = dialog.title();
            startDirectory = dialog.startDirectory();
            if (accept)
                dialog.setFileName(fileName);
            return accept;
        };
    }
    // Takes the hook away together with the object it points to; a dialog shown afterwards would
    // otherwise write into a dead object.
    ~DialogAnswer() { TFileDialog::executeHook = nullptr; }

    // Check this count first: the other fields hold their defaults until a dialog has been shown,
    // and the default kind equals what a load is expected to use.
    int shown = 0;
    TFileDialog::Kind kind = TFileDialog::Open;
    QString filter, defaultExt, title, startDirectory;
};

// Two pairs of label and pattern, separated by bars; saving and loading must both offer exactly
// this text.
const char *const kAlarmFilter = "Zorvex clock alarms *.alm|*.alm|All Files *.*|*.*";

// The last line gets its line end too, and an empty list gives no bytes at all, which is what a
// save with no alarms is compared with.
QByteArray crlfLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

} // namespace

// Qt Test runs each private slot as a test, once for each row of the slot with the same name and
// the ending _data. Each run builds its own window, so no rows, queue or alarm count pass from one
// to the next.
class TestWindowAlarms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void alarmReply_data();
    void alarmReply();
    void replyNamingNoRow_data();
    void replyNamingNoRow();
    void rowSendButton_data();
    void rowSendButton();
    void bulkButtons_data();
    void bulkButtons();
    void reread_data();
    void reread();
    void clearAlarmSound_data();
    void clearAlarmSound();
    void actionRulesByClicking_data();
    void actionRulesByClicking();
    void alarmsIIFollowsTheCount_data();
    void alarmsIIFollowsTheCount();

    void saveAlarms_data();
    void saveAlarms();
    void saveCancelled();
    void failedSaveKeepsTheOldFile();
    void saveIntoMissingDirectory();
    void loadAlarms_data();
    void loadAlarms();
    void loadCancelled();
    void roundTrip();
};

// Runs after each data row, also after a failed one. The hook and the cursor are shared by the
// whole process, and some tests end with the hour-glass still showing.
void TestWindowAlarms::cleanup()
{
    TFileDialog::executeHook = nullptr;
    AppCursor::setArrow();
}

// ---- Alarm replies ----------------------------------------------------------------------------

void TestWindowAlarms::alarmReply_data()
{
    // A row's text reads: enabled, weekdays, time, ignore hour, the four boxes P F S R, and the
    // count. A reply has the fields of a 'k' command after its letter, and 'L' and 'K' are treated
    // alike.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("after");

    const QString clear = str("- ------- 00:00 - ---- 0");
    // Traced: row 05; 9f is 0x80 for enabled plus 0x1f for weekdays 1 to 5; 07:30; 13 is 0x10 for
    // sound plus count 3.
    QTest::newRow("L: weekdays 1-5, 07:30, sound 3") << 5 << clear << QByteArray("L059f073013")
                                                     << str("E 12345-- 07:30 - --S- 3");
    // An hour field of 32 means ignore hour with hour 0, and 8a is 0x80 for the relay plus 10
    // minutes.
    QTest::newRow("K: all days, ignore hour, relay 10")
        << 12 << clear << QByteArray("K12ff32158a") << str("E 1234567 00:15 I ---R 10");
    QTest::newRow("row 0") << 0 << clear << QByteArray("L0001000000")
                           << str("- 1------ 00:00 - ---- 0");
    QTest::newRow("row 39") << 39 << clear << QByteArray("L39c0235920")
                            << str("E ------7 23:59 - -F-- 0");
    // With the relay bit set the lower seven bits are all minutes: c0 is 0x80 plus 64, so the 0x40
    // must not be taken for rotor on.
    QTest::newRow("c0: relay only, 64 minutes")
        << 1 << str("- ------- 00:00 - P-S- 5") << QByteArray("K01801200c0")
        << str("E ------- 12:00 - ---R 64");
    // 0x40 is rotor on and 0x20 rotor off; when a reply has both, rotor off wins and just one of
    // the two boxes is checked.
    QTest::newRow("bits 6 and 5: rotor off only")
        << 2 << str("- ------- 00:00 - ---R 9") << QByteArray("K0200063060")
        << str("- ------- 06:30 - -F-- 0");
    QTest::newRow("bits 6, 5 and 4: rotor off and sound")
        << 2 << str("- ------- 00:00 - P--- 0") << QByteArray("K0200063075")
        << str("- ------- 06:30 - -FS- 5");
    QTest::newRow("relay clears the rotor and sound boxes")
        << 3 << str("E 1------ 01:00 - P-S- 2") << QByteArray("L0300010081")
        << str("- ------- 01:00 - ---R 1");
    // Fields are taken from left to right, and an unreadable one ends the work without undoing
    // those before it: here the days and the time are new while the boxes and the count stay.
    QTest::newRow("action byte not hexadecimal")
        << 3 << str("- ------- 11:11 - P-S- 7") << QByteArray("L03fe2345zz")
        << str("E -234567 23:45 - P-S- 7");
    QTest::newRow("action byte missing")
        << 3 << str("- ------- 11:11 - P-S- 7") << QByteArray("L03fe2345")
        << str("E -234567 23:45 - P-S- 7");
    // The hour shown before, 13, is not kept: the field 32 leaves hour 0 beside the ignore-hour
    // box.
    QTest::newRow("ignore-hour echo: hour field 32")
        << 7 << str("- ------- 13:15 - ---- 0") << QByteArray("K0780321500")
        << str("E ------- 00:15 I ---- 0");
    // The flag is a 32 added to the hour: 45 is 32 + 13, so the row shows 13:15 with ignore hour
    // checked.
    QTest::newRow("ignore-hour flag with hour bits")
        << 7 << clear << QByteArray("K0780451500") << str("E ------- 13:15 I ---- 0");
    QTest::newRow("hour 07 clears ignore hour")
        << 7 << str("- ------- 00:15 I ---- 0") << QByteArray("K0700071500")
        << str("- ------- 07:15 - ---- 0");
    // The day byte 81 is taken and ignore hour is cleared, since 24 has no 32 in it, but the time
    // stays 11:11. The action byte 00 is not reached, or it would have cleared the rotor box and
    // the count.
    QTest::newRow("hour 24 ends before the time")
        << 4 << str("- ------- 11:11 I P--- 2") << QByteArray("L0481243000")
        << str("E 1------ 11:11 - P--- 2");
    // Hour and minute go in together or not at all: the good hour 12 is dropped along with the bad
    // minute.
    QTest::newRow("minute 60 ends before the time")
        << 4 << str("- ------- 11:11 - P--- 2") << QByteArray("L0481126000")
        << str("E 1------ 11:11 - P--- 2");
    // The day byte is the first field after the row, so when it fails the row stays as it was,
    // although the time and action that follow are valid.
    QTest::newRow("day byte not hexadecimal")
        << 5 << str("E 1------ 11:11 - P--- 2") << QByteArray("L05zz073013")
        << str("E 1------ 11:11 - P--- 2");
}

void TestWindowAlarms::alarmReply()
{
    QFETCH(int, row);
    QFETCH(QString, before);
    QFETCH(QByteArray, line);
    QFETCH(QString, after);

    OpenWindow w;
    setRow(w.form().alarmRow(row), before);
    // Proves that the starting state really reached the widgets; otherwise a wrong result below
    // could come from the set-up.
    QCOMPARE(rowText(w.form().alarmRow(row)), before);
    // All 40 rows are compared, not just the one named, so a reply that also changes another row
    // fails.
    QStringList expected = allRows(w.form());
    expected[row] = after;

    w.f().reply(line);
    QCOMPARE(allRows(w.form()), expected);
    // Taking a reply must not queue a command, even though it changes the same widgets the user
    // edits.
    QCOMPARE(w.f().commandMemoLines(), QStringList());
}

void TestWindowAlarms::replyNamingNoRow_data()
{
    QTest::addColumn<QByteArray>("line");

    // In the long lines the fields after the row are valid, so the row number alone is the reason
    // to drop them. "4x" must not be read as 4, nor "-1" as a row; a letter alone has no row field
    // to read.
    QTest::newRow("row 99") << QByteArray("L9980073013");
    QTest::newRow("row 40") << QByteArray("K4080073013");
    QTest::newRow("row 4x") << QByteArray("L4x80073013");
    QTest::newRow("row -1") << QByteArray("L-180073013");
    QTest::newRow("letter alone") << QByteArray("K");
}

void TestWindowAlarms::replyNamingNoRow()
{
    QFETCH(QByteArray, line);

    OpenWindow w;
    setPattern(w.form());
    const QStringList before = allRows(w.form());
    w.f().reply(line);
    QCOMPARE(allRows(w.form()), before);
}

// ---- Senders ----------------------------------------------------------------------------------

void TestWindowAlarms::rowSendButton_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("command");

    QTest::newRow("row 0, all clear") << 0 << str("- ------- 00:00 - ---- 0") << str("k0000000000");
    QTest::newRow("row 5, weekdays 1-5, 07:30, sound 3")
        << 5 << str("E 12345-- 07:30 - --S- 3") << str("k059f073013");
    // With ignore hour checked the hour goes out as 32 whatever the picker shows, so the 13 is
    // lost.
    QTest::newRow("row 39, ignore hour, relay 10")
        << 39 << str("E 1234567 13:15 I ---R 10") << str("k39ff32158a");
    // Sound has four bits for its count: 19 modulo 16 is 3, and 0x40 + 0x10 + 3 makes 53. The row
    // below has the relay, with seven bits, so 127 fits and gives ff.
    QTest::newRow("row 12, sound count 19 goes as 3")
        << 12 << str("- ------7 06:05 - P-S- 19") << str("k1240060553");
    QTest::newRow("row 20, relay 127 minutes")
        << 20 << str("E ------- 23:59 - ---R 127") << str("k20802359ff");
}

void TestWindowAlarms::rowSendButton()
{
    QFETCH(int, row);
    QFETCH(QString, shown);
    QFETCH(QString, command);

    OpenWindow w;
    // The other rows hold different values, so a button wired to the wrong row would send a
    // different command.
    setPattern(w.form());
    const AlarmRow r = w.form().alarmRow(row);
    setRow(r, shown);
    r.AlmSendButton->click();
    QCOMPARE(w.f().commandMemoLines(), QStringList{command});
    // A single row is sent without waiting for an end-of-batch reply, so the hour-glass must not
    // appear.
    QVERIFY(!AppCursor::busy());
    // Sending does not write back the value that fitted the command: a count of 19 goes out as 3
    // but still shows 19.
    QCOMPARE(rowText(r), shown);
    // The memo shows what was queued; the tick then puts the line on the port, and both must
    // agree.
    QCOMPARE(w.f().tick(), command.toLatin1());
}

void TestWindowAlarms::bulkButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<bool>("disable");

    QTest::newRow("Send all alarms, Alarms I") << str("SendAlarmsButton") << 0 << false;
    QTest::newRow("Disable all alarms, Alarms I") << str("DisableAlarmsButton") << 0 << true;
    QTest::newRow("Send all alarms, Alarms II") << str("SendAlarms2Button") << 20 << false;
    QTest::newRow("Disable all alarms, Alarms II") << str("DisableAlarms2Button") << 20 << true;
}

void TestWindowAlarms::bulkButtons()
{
    QFETCH(QString, button);
    QFETCH(int, firstRow);
    QFETCH(bool, disable);

    OpenWindow w;
    w.form().link().setAlarmCount(20); // the rows sent do not depend on the count
    setPattern(w.form());
    w.form().ClearAlarmSoundButton->click(); // a line queued before the batch stays first

    auto *pressed = w.form().findChild<QPushButton *>(button);
    // findChild gives null when no button has this name, so stop here rather than call through it.
    QVERIFY(pressed);
    pressed->click();

    QStringList expected{str("~80")};
    // The batch is the tab's 20 rows in rising order, closed by "z0190". Disabling sends whole
    // commands too, with days, time and action kept and 0x80 alone taken out of the day byte.
    for (int r = firstRow; r < firstRow + 20; ++r)
        expected.append(patternCommand(r, !disable));
    expected.append(str("z0190"));
    QCOMPARE(w.f().commandMemoLines(), expected);
    // No reply has come yet, so the batch still counts as running.
    QVERIFY(AppCursor::busy());

    // Disabling also clears the enable boxes on the screen, but just for the 20 rows of this tab;
    // the other tab's rows and a plain send change nothing.
    for (int r = 0; r < 40; ++r) {
        const bool inBatch = r >= firstRow && r < firstRow + 20;
        QString shown = patternRow(r);
        if (disable && inBatch)
            shown[0] = u'-';
        QCOMPARE(rowText(w.form().alarmRow(r)), shown);
    }
}

void TestWindowAlarms::reread_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("firstRow");

    QTest::newRow("Alarms I") << str("RereadAlarmsButton") << 0;
    QTest::newRow("Alarms II") << str("RereadAlarms2Button") << 20;
}

void TestWindowAlarms::reread()
{
    QFETCH(QString, button);
    QFETCH(int, firstRow);

    OpenWindow w;
    setPattern(w.form());
    const QStringList before = allRows(w.form());
    auto *pressed = w.form().findChild<QPushButton *>(button);
    QVERIFY(pressed);
    pressed->click();

    QStringList expected;
    // A read request is a small 'l' and the row in two digits, "l00" to "l19" for the first tab,
    // closed by the same "z0190" as a send.
    for (int r = firstRow; r < firstRow + 20; ++r)
        expected.append(QStringLiteral("l%1").arg(r, 2, 10, QLatin1Char('0')));
    expected.append(str("z0190"));
    QCOMPARE(w.f().commandMemoLines(), expected);
    QVERIFY(AppCursor::busy());
    // Asking must not blank or alter the table; the rows change when the replies arrive.
    QCOMPARE(allRows(w.form()), before);

    // The batch's end brings the arrow back.
    w.f().reply("Z");
    QVERIFY(!AppCursor::busy());
}

void TestWindowAlarms::clearAlarmSound_data()
{
    QTest::addColumn<QString>("button");

    QTest::newRow("Alarms I") << str("ClearAlarmSoundButton");
    QTest::newRow("Alarms II") << str("ClearAlarmSound2Button");
}

void TestWindowAlarms::clearAlarmSound()
{
    QFETCH(QString, button);

    OpenWindow w;
    auto *pressed = w.form().findChild<QPushButton *>(button);
    QVERIFY(pressed);
    pressed->click();
    // Both buttons queue the same line, with no "z0190" after it, and so no hour-glass.
    QCOMPARE(w.f().commandMemoLines(), QStringList{str("~80")});
    QVERIFY(!AppCursor::busy());
    QCOMPARE(w.f().tick(), QByteArray("~80"));
}

// ---- Action rules ---------------------------------------------------------------------------

void TestWindowAlarms::actionRulesByClicking_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("before"); // the four action boxes, P F S R
    QTest::addColumn<QString>("clicks"); // the boxes clicked, in order
    QTest::addColumn<QString>("after");

    // Checking P clears F and R, checking F clears P and R, checking S clears R, and checking R
    // clears the other three.
    QTest::newRow("rotor on clears relay and rotor off") << 0 << str("-F-R") << str("P") << str("P---");
    QTest::newRow("rotor on keeps sound") << 1 << str("--S-") << str("P") << str("P-S-");
    QTest::newRow("rotor off clears relay and rotor on") << 7 << str("P-SR") << str("F") << str("-FS-");
    QTest::newRow("sound clears relay only") << 19 << str("P--R") << str("S") << str("P-S-");
    QTest::newRow("relay clears rotor and sound") << 20 << str("PFS-") << str("R") << str("---R");
    // The rules act when a box becomes checked. Here the click unchecks P, so S and R stay
    // together, a pair that clicking alone could not have built.
    QTest::newRow("clearing a box changes nothing") << 25 << str("P-SR") << str("P") << str("--SR");
    QTest::newRow("relay, then rotor off") << 39 << str("-F--") << str("RF") << str("-F--");
    // Traced: S gives "--S-", R gives "---R", and the second S gives "--S-" again.
    QTest::newRow("sound, then relay, then sound") << 33 << str("----") << str("SRS") << str("--S-");
}

void TestWindowAlarms::actionRulesByClicking()
{
    QFETCH(int, row);
    QFETCH(QString, before);
    QFETCH(QString, clicks);
    QFETCH(QString, after);

    OpenWindow w;
    TForm1 &form = w.form();
    // More than 20 alarms are needed for the second tab to show its rows, and the count is read at
    // a change of tab, so it must be set before the tab is chosen below.
    form.link().setAlarmCount(40);
    form.show();
    (row < 20 ? form.Alarms1 : form.AlarmsII1)->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The neighbouring rows hold every box checked; the rules of one row leave them alone.
    const QString all = str("E 1234567 12:34 I PFSR 9");
    for (int r = 0; r < 40; ++r)
        setRow(form.alarmRow(r), all);
    const AlarmRow r = form.alarmRow(row);
    // Must follow the loop above, which fills this row as well.
    setRow(r, QStringLiteral("E 1234567 12:34 I %1 9").arg(before));
    // The clicks below need a box that is on the screen; this catches a row on the tab that was
    // not opened.
    QVERIFY(r.AlmPonCheckBox->isVisible());

    for (QChar c : clicks) {
        QCheckBox *box = c == u'P' ? r.AlmPonCheckBox
                       : c == u'F' ? r.AlmPoffCheckBox
                       : c == u'S' ? r.AlmSoundCheckBox
                                   : r.AlmRelOnCheckBox;
        QTest::mouseClick(box, Qt::LeftButton);
    }
    QCOMPARE(rowText(r), QStringLiteral("E 1234567 12:34 I %1 9").arg(after));
    for (int other = 0; other < 40; ++other)
        if (other != row)
            QCOMPARE(rowText(form.alarmRow(other)), all);
    // Clicking boxes edits the table and queues nothing; sending is left to the buttons.
    QCOMPARE(w.f().commandMemoLines(), QStringList());
}

void TestWindowAlarms::alarmsIIFollowsTheCount_data()
{
    QTest::addColumn<QByteArray>("identification");
    QTest::addColumn<bool>("rows");

    // The two digits after 'O' are the alarm count. The limit lies between 20 and 21, so both
    // sides of it are tested.
    QTest::newRow("20 alarms: the notice") << QByteArray("O201D") << false;
    QTest::newRow("21 alarms: the rows") << QByteArray("O211D") << true;
    QTest::newRow("40 alarms: the rows") << QByteArray("O401D88") << true;
    QTest::newRow("no alarms: the notice") << QByteArray("O001D") << false;
}

void TestWindowAlarms::alarmsIIFollowsTheCount()
{
    QFETCH(QByteArray, identification);
    QFETCH(bool, rows);

    OpenWindow w;
    TForm1 &form = w.form();
    form.show();
    form.AlarmsII1->trigger(); // count 0 so far: the notice
    QVERIFY(form.AlarmIIDisablePanel->isVisible());

    w.f().reply(identification);
    // The count takes effect at the next change of tab.
    QVERIFY(form.AlarmIIDisablePanel->isVisible());
    QVERIFY(!form.AlarmIIPanel->isVisible());
    // Leaving the tab must hide the notice and the rows alike, and coming back then chooses
    // between them with the new count.
    form.Alarms1->trigger();
    QVERIFY(!form.AlarmIIDisablePanel->isVisible());
    QVERIFY(!form.AlarmIIPanel->isVisible());
    form.AlarmsII1->trigger();
    QCOMPARE(form.AlarmIIPanel->isVisible(), rows);
    QCOMPARE(form.AlarmIIDisablePanel->isVisible(), !rows);
    if (!rows)
        QCOMPARE(form.AlarmIIDisableLabel->text(),
                 str("Not avaible on Zorvex Clock's base built with 16F628(A) or 16F648A."));
}

// ---- Alarm file -------------------------------------------------------------------------------

void TestWindowAlarms::saveAlarms_data()
{
    QTest::addColumn<int>("alarmCount");
    QTest::addColumn<int>("lines");

    // The number of lines is the smaller of the clock's count and the 40 rows of the table; 45
    // must not read past the last row. With a count of 0 the old file is replaced by an empty one.
    QTest::newRow("20 alarms") << 20 << 20;
    QTest::newRow("40 alarms") << 40 << 40;
    QTest::newRow("more than the table holds") << 45 << 40;
    QTest::newRow("no alarms") << 0 << 0;
}

void TestWindowAlarms::saveAlarms()
{
    QFETCH(int, alarmCount);
    QFETCH(int, lines);

    OpenWindow w;
    setPattern(w.form());
    w.form().link().setAlarmCount(alarmCount);
    const QString path = QDir(w.f().directory()).filePath(str("clock.alm"));
    // An existing file shows that saving replaces the content rather than adding to it.
    QVERIFY(writeBytes(path, "an older file, replaced without a question\r\n"));

    DialogAnswer answer(path);
    // trigger() does nothing on a disabled action, so the menu item is enabled first.
    w.form().SaveAlarms->setEnabled(true);
    w.form().SaveAlarms->trigger();
    QCOMPARE(answer.shown, 1);
    QCOMPARE(answer.kind, TFileDialog::Save);
    QCOMPARE(answer.filter, str(kAlarmFilter));
    QCOMPARE(answer.defaultExt, str("alm"));
    QCOMPARE(answer.title, str("Save alarms"));
    QCOMPARE(answer.startDirectory, QDir::currentPath());

    QStringList expected;
    for (int r = 0; r < lines; ++r)
        expected.append(patternCommand(r));
    QCOMPARE(contents(path), crlfLines(expected));
    QVERIFY(w.f().messageBoxes().isEmpty());
    // Saving sends nothing and leaves the cursor alone.
    QCOMPARE(w.f().commandMemoLines(), QStringList());
    QVERIFY(!AppCursor::busy());
}

void TestWindowAlarms::saveCancelled()
{
    OpenWindow w;
    w.form().link().setAlarmCount(40);
    const QString path = QDir(w.f().directory()).filePath(str("cancelled.alm"));
    DialogAnswer answer(path, false);
    // Calls the slot directly, which works whether or not the menu item is enabled. A cancelled
    // dialog must leave no file and show no message.
    w.form().SaveAlarmsClick(w.form().SaveAlarms);
    QCOMPARE(answer.shown, 1);
    QVERIFY(!QFile::exists(path));
    QVERIFY(w.f().messageBoxes().isEmpty());
}

void TestWindowAlarms::failedSaveKeepsTheOldFile()
{
    OpenWindow w;
    setPattern(w.form());
    w.form().link().setAlarmCount(40);
    const QString path = QDir(w.f().directory()).filePath(str("kept.alm"));
    const QByteArray old = crlfLines({str("k0080000000"), str("k0181000000")});
    QVERIFY(writeBytes(path, old));

    DialogAnswer answer(path);
    {
        // Forty lines are 520 bytes; the disk takes 100.
        FileSizeLimit limit(100);
        // Without a working limit the save would succeed and the checks below would test nothing.
        // The inner scope ends the limit before the file is read back.
        QVERIFY(limit.ok());
        w.form().SaveAlarmsClick(w.form().SaveAlarms);
    }
    QCOMPARE(contents(path), old);
    const QList<QMessageBox *> boxes = w.f().messageBoxes();
    // Exactly one message, naming the full path, tells the user that the save failed.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->text(), str("File save error ") + path);
    // No half-written temporary file is left beside it.
    QCOMPARE(QDir(w.f().directory()).entryList({str("kept*")}, QDir::Files | QDir::Hidden),
             QStringList{str("kept.alm")});
}

void TestWindowAlarms::saveIntoMissingDirectory()
{
    OpenWindow w;
    w.form().link().setAlarmCount(20);
    // Saving does not create the directory; it fails with the same message as a full disk.
    const QString path = QDir(w.f().directory()).filePath(str("no such directory/clock.alm"));
    DialogAnswer answer(path);
    w.form().SaveAlarmsClick(w.form().SaveAlarms);
    const QList<QMessageBox *> boxes = w.f().messageBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->text(), str("File save error ") + path);
    QVERIFY(!QFile::exists(path));
}

void TestWindowAlarms::loadAlarms_data()
{
    QTest::addColumn<QByteArray>("content"); // <none>: no such file
    QTest::addColumn<int>("alarmCount");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<bool>("readError");

    QStringList forty;
    for (int r = 0; r < 40; ++r)
        forty.append(patternCommand(r));
    // Rows at or above the clock's count are left out: 40 lines give the 20 commands for rows 0 to
    // 19, then "z0190".
    QTest::newRow("40 lines into a 20-alarm clock")
        << crlfLines(forty) << 20 << forty.mid(0, 20) + QStringList{str("z0190")} << false;
    QTest::newRow("40 lines into a 40-alarm clock")
        << crlfLines(forty) << 40 << forty + QStringList{str("z0190")} << false;
    QTest::newRow("LF line ends, no end after the last")
        << QByteArray("k0080000000\nk0181000000") << 40
        << QStringList{str("k0080000000"), str("k0181000000"), str("z0190")} << false;
    // In order: a capital letter, a space too many, two characters too few, a wrong letter, and
    // row 20 in a clock with rows 0 to 19. Each still has a readable row number in its place and
    // is passed over without an error; the last line is sent.
    QTest::newRow("lines that are skipped")
        << QByteArray("K0080000000\r\nk0080000000 \r\nk00800000\r\nx0080000000\r\n"
                      "k2080000000\r\nk0181000000\r\n")
        << 20 << QStringList{str("k0181000000"), str("z0190")} << false;
    // Both lines go out in file order; duplicates are not merged, so the clock receives the later
    // one last.
    QTest::newRow("the same row twice")
        << QByteArray("k0580000000\r\nk0500000000\r\n") << 20
        << QStringList{str("k0580000000"), str("k0500000000"), str("z0190")} << false;
    // The day, time and action fields are not checked when a file is loaded, unlike the letter,
    // the length and the row number.
    QTest::newRow("fields go as they stand")
        << QByteArray("k07zz9999zz\r\n") << 20 << QStringList{str("k07zz9999zz"), str("z0190")}
        << false;
    QTest::newRow("empty file") << QByteArray() << 20 << QStringList{str("z0190")} << false;
    // A line with no row number in its place ends the reading. The commands before it stay queued,
    // the good line after it is not reached, and no "z0190" follows.
    QTest::newRow("a comment part-way")
        << QByteArray("k0080000000\r\nk0181000000\r\n# my alarms\r\nk0282000000\r\n") << 40
        << QStringList{str("k0080000000"), str("k0181000000")} << true;
    QTest::newRow("an empty line part-way")
        << QByteArray("k0080000000\r\n\r\nk0282000000\r\n") << 40
        << QStringList{str("k0080000000")} << true;
    QTest::newRow("no such file") << QByteArray("<none>") << 40 << QStringList() << true;
}

void TestWindowAlarms::loadAlarms()
{
    QFETCH(QByteArray, content);
    QFETCH(int, alarmCount);
    QFETCH(QStringList, queued);
    QFETCH(bool, readError);

    OpenWindow w;
    setPattern(w.form());
    const QStringList rowsBefore = allRows(w.form());
    w.form().link().setAlarmCount(alarmCount);
    const QString path = QDir(w.f().directory()).filePath(str("load.alm"));
    // The marker leaves the file uncreated, so that opening it fails; an empty content is a
    // different case and makes a real, empty file.
    if (content != "<none>")
        QVERIFY(writeBytes(path, content));

    DialogAnswer answer(path);
    w.form().LoadAlarms->setEnabled(true);
    w.form().LoadAlarms->trigger();
    QCOMPARE(answer.shown, 1);
    QCOMPARE(answer.kind, TFileDialog::Open);
    QCOMPARE(answer.filter, str(kAlarmFilter));
    QCOMPARE(answer.defaultExt, str("alm"));
    QCOMPARE(answer.title, str("Open alarms"));
    QCOMPARE(answer.startDirectory, QDir::currentPath());

    QCOMPARE(w.f().commandMemoLines(), queued);
    // The hour-glass waits for the end-of-read reply, which comes only when "z0190" went out.
    QCOMPARE(AppCursor::busy(), !readError);
    const QList<QMessageBox *> boxes = w.f().messageBoxes();
    // The error message and the closing "z0190" exclude each other: a load ends with one or the
    // other.
    QCOMPARE(boxes.size(), readError ? 1 : 0);
    if (readError)
        QCOMPARE(boxes.first()->text(), str("File read error ") + path);
    // Loading leaves the table to the clock's answers.
    QCOMPARE(allRows(w.form()), rowsBefore);
}

void TestWindowAlarms::loadCancelled()
{
    OpenWindow w;
    w.form().link().setAlarmCount(40);
    DialogAnswer answer(QString(), false);
    w.form().LoadAlarmsClick(w.form().LoadAlarms);
    QCOMPARE(answer.shown, 1);
    // Cancelling must not even queue the "z0190" that an empty file would give.
    QCOMPARE(w.f().commandMemoLines(), QStringList());
    QVERIFY(!AppCursor::busy());
    QVERIFY(w.f().messageBoxes().isEmpty());
}

void TestWindowAlarms::roundTrip()
{
    OpenWindow first;
    TForm1 &a = first.form();
    a.link().setAlarmCount(40);
    setPattern(a);
    const QStringList special{
        str("E 12345-- 07:30 - --S- 3"),    // row 0
        str("E 1234567 13:15 I ---R 10"),   // row 1: ignore hour, the picker at 13
        str("- ------7 06:05 - P-S- 19"),   // row 2: sound count 19
        str("E ------- 23:59 - ---R 127"),  // row 3: relay 127 minutes
        str("E -2-4-6- 00:00 I -F-- 0"),    // row 4
    };
    // Overwrites the first five pattern rows; rows 5 to 39 keep theirs, so plain rows are checked
    // along with the special ones.
    for (int r = 0; r < special.size(); ++r)
        setRow(a.alarmRow(r), special[r]);
    const QString path = QDir(first.f().directory()).filePath(str("round.alm"));
    {
        // Each answer lives just for its own dialog, because all dialogs share one hook and the
        // destructor clears it.
        DialogAnswer answer(path);
        a.SaveAlarmsClick(a.SaveAlarms);
    }
    QVERIFY(first.f().messageBoxes().isEmpty());

    // The first window stays alive, since its rows are the measure for the second one at the end.
    OpenWindow second;
    TForm1 &b = second.form();
    b.link().setAlarmCount(40);
    {
        DialogAnswer answer(path);
        b.LoadAlarmsClick(b.LoadAlarms);
    }
    const QStringList queued = second.f().commandMemoLines();
    // 40 alarm lines and the closing "z0190"; the second window's table gets its values from the
    // echoes below and not from the file.
    QCOMPARE(queued.size(), 41);
    QCOMPARE(queued.last(), str("z0190"));
    QVERIFY(AppCursor::busy());

    // The clock takes each line and echoes it as its 'K' answer; "z0190" ends the batch.
    for (const QString &command : queued) {
        // One tick sends one queued line, so the order on the port is checked line by line.
        QCOMPARE(second.f().tick(), command.toLatin1());
        // An answer has the same fields as the command, so changing the letter is enough:
        // "k059f073013" comes back as "K059f073013".
        if (command.startsWith(u'k'))
            second.f().reply("K" + command.mid(1).toLatin1());
        else
            second.f().reply("Z");
    }
    QVERIFY(!AppCursor::busy());

    // The first window still shows what was typed, so what the command format cannot carry has to
    // be put in by hand. Row 4 has ignore hour too, but its hour was 00 already and comes back the
    // same; row 3 keeps its 127 minutes.
    QStringList expected = allRows(a);
    expected[1] = str("E 1234567 00:15 I ---R 10"); // the hour is not stored with ignore hour
    expected[2] = str("- ------7 06:05 - P-S- 3");  // the sound count travels modulo 16
    expected[4] = str("E -2-4-6- 00:00 I -F-- 0");
    QCOMPARE(allRows(b), expected);
}

// Stands before the moc include, which is needed because the class with Q_OBJECT is declared in
// this source file and not in a header.
ZORVEX_TEST_MAIN(TestWindowAlarms)

#include "tst_window_alarms.moc"
