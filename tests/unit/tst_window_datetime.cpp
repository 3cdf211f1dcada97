// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "Date - Time" tab in the window: identification, end of read, the clock's date and time
// and the commands that set them, with the clock's lines fed through the link over the fake
// port as if they had been received.

#include "testmain.h"
#include "windowfixture.h"

#include "ui/appcursor.h"
#include "link/latin1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <memory>

using namespace zorvex;

namespace {

// The alarm reads an "O" reply with this count queues: l00 ... and "z0190".
QStringList alarmReads(int count)
{
    // The number is padded to two digits, so a count of 20 gives l00 to l19 followed by z0190, 21
    // entries in all. A count of 0 leaves only z0190.
    QStringList commands;
    for (int i = 0; i < count; ++i)
        commands.append(QStringLiteral("l%1").arg(i, 2, 10, QLatin1Char('0')));
    commands.append(str("z0190"));
    return commands;
}

// The regional settings the window is tried under: the wire text must not depend on them.
const char *const kLocales[] = {"de_DE", "en_US", "C"};

// The window over the fake port with the port open, created under `locale` as the default
// locale, so that every widget of it takes that locale.
struct OpenWindow
{
    // The fixture is created in the body and not in an initialiser list, because widgets take the
    // default locale when they are constructed. Initialising the member first would build the
    // window under the locale that was set before.
    explicit OpenWindow(const QString &locale = str("C"))
    {
        QLocale::setDefault(QLocale(locale));
        fixture = std::make_unique<WindowFixture>();
        fixture->clickOpen();
        // Opening sets the hour-glass; the tests look at what the replies do to it.
        AppCursor::setArrow();
    }
    // The reference is valid only while this OpenWindow lives, since the fixture owns the form.
    TForm1 &form() { return fixture->form(); }
    std::unique_ptr<WindowFixture> fixture;
};

} // namespace

class TestWindowDateTime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void identification_data();
    void identification();
    void identificationWithoutCount();
    void deviceAndVersion_data();
    void deviceAndVersion();
    void endOfRead_data();
    void endOfRead();

    void dateReply_data();
    void dateReply();
    void dateReplyWithoutDate_data();
    void dateReplyWithoutDate();
    void timeReply_data();
    void timeReply();
    void timeReplyWithoutTime_data();
    void timeReplyWithoutTime();

    void sendDate_data();
    void sendDate();
    void sendTime_data();
    void sendTime();
    void clearSeconds();
    void weekdayOfDatePicker_data();
    void weekdayOfDatePicker();
    void weekdayAtOpen();
};

// Qt Test runs this after every test function and after every data row, also when a check has
// failed. The default locale and the application cursor outlive the window, so without the reset a
// de_DE row or a busy cursor would carry over into the next test.
void TestWindowDateTime::cleanup()
{
    QLocale::setDefault(QLocale::c());
    AppCursor::setArrow();
}

// ---- Identification ---------------------------------------------------------------------------

void TestWindowDateTime::identification_data()
{
    // The rows show the layout of the line: "O", two digits of alarm count, two characters of
    // address, then two digits of chip code. "O401D88" splits into 40, "1D" and 88.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("alarmCount");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("device"); // DeviceEdit after "PZorvex" and the line

    QTest::newRow("40 alarms, 1D, chip 88") << QByteArray("O401D88") << 40 << str("1D")
                                            << str("PZorvex 16F88");
    QTest::newRow("chip 28") << QByteArray("O201D28") << 20 << str("1D") << str("PZorvex 16F628");
    QTest::newRow("chip 50") << QByteArray("O400550") << 40 << str("05")
                                               << str("PZorvex 18F2550");
    // Without a chip code the device text follows from the alarm count: 40 gives "16F87 - 88", 20
    // gives "16F628 - 648".
    QTest::newRow("five characters, 40 alarms") << QByteArray("O401D") << 40 << str("1D")
                                                << str("PZorvex 16F87 - 88");
    QTest::newRow("five characters, 20 alarms") << QByteArray("O201D") << 20 << str("1D")
                                                << str("PZorvex 16F628 - 648");
    // A single chip digit is not a complete code, so the count decides as if there were none. The
    // count of 21 also pins that values just above 20 get the same text as 40.
    QTest::newRow("six characters") << QByteArray("O211D8") << 21 << str("1D")
                                    << str("PZorvex 16F87 - 88");
    // A complete but unknown code does not fall back on the alarm count: the device text stays as
    // the "P" line left it.
    QTest::newRow("chip 99 appends nothing") << QByteArray("O401D99") << 40 << str("1D")
                                             << str("PZorvex");
    // Two characters are present here, so this counts as an unknown code and not as a missing one.
    // The count of 40 must not add "16F87 - 88".
    QTest::newRow("chip code not decimal") << QByteArray("O401Dx8") << 40 << str("1D")
                                           << str("PZorvex");
    // Zero is a valid count: the reply is accepted and z0190 is the only read queued.
    QTest::newRow("no alarms") << QByteArray("O001D88") << 0 << str("1D") << str("PZorvex 16F88");
    // One address character is shown as it came, and the rest of the reply still takes effect.
    QTest::newRow("address cut short") << QByteArray("O401") << 40 << str("1")
                                       << str("PZorvex 16F87 - 88");
}

void TestWindowDateTime::identification()
{
    QFETCH(QByteArray, line);
    QFETCH(int, alarmCount);
    QFETCH(QString, address);
    QFETCH(QString, device);

    // The "P" line has to come first, because the "O" reply appends the chip to the text already
    // in DeviceEdit. The cursor is checked in between to show that "P" alone does not start the
    // read.
    OpenWindow w;
    WindowFixture &f = *w.fixture;
    f.reply("PZorvex");
    QCOMPARE(w.form().DeviceEdit->text(), str("PZorvex"));
    QVERIFY(!AppCursor::busy());

    f.reply(line);
    QCOMPARE(f->link().alarmCount(), alarmCount);
    QCOMPARE(f->SelfAddressEdit->text(), address);
    QVERIFY(AppCursor::busy());
    // The whole list is compared, so a missing, extra or reordered read command fails too.
    QCOMPARE(f.commandMemoLines(), alarmReads(alarmCount));
    QCOMPARE(f->statusText(0), str("Connected"));
    QCOMPARE(f->DeviceEdit->text(), device);
}

void TestWindowDateTime::identificationWithoutCount()
{
    OpenWindow w;
    WindowFixture &f = *w.fixture;
    // A known non-zero count is set first, so that a count left alone can be told from one
    // overwritten with 0 by a failed conversion.
    f->link().setAlarmCount(20);
    f.reply("PZorvex");
    // "x0" is not a number, which makes the window ignore the whole line, although the address and
    // chip code after it are well formed.
    f.reply("Ox01D88");
    QCOMPARE(f->link().alarmCount(), 20);
    QCOMPARE(f->SelfAddressEdit->text(), QString());
    QVERIFY(!AppCursor::busy());
    QCOMPARE(f.commandMemoLines(), QStringList());
    QCOMPARE(f->statusText(0), str("Not connected"));
    QCOMPARE(f->DeviceEdit->text(), str("PZorvex"));
}

void TestWindowDateTime::deviceAndVersion_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("version");

    // These are the texts the window shows before any reply. Each row changes one field and
    // expects the other to keep its starting text.
    const QString deviceStart = str("Press open to connect to the clock");
    const QString versionStart = str("Version not read");
    QTest::newRow("P") << QByteArray("PZorvex clock base") << str("PZorvex clock base")
                       << versionStart;
    QTest::newRow("P alone") << QByteArray("P") << str("P") << versionStart;
    QTest::newRow("V") << QByteArray("V3.09 simulated") << deviceStart << str("V3.09 simulated");
    QTest::newRow("V alone") << QByteArray("V") << deviceStart << str("V");
    // A carriage return in the middle neither ends the line nor reaches the display.
    QTest::newRow("CR inside is dropped") << QByteArray("V3.\r09") << deviceStart << str("V3.09");
}

void TestWindowDateTime::deviceAndVersion()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, device);
    QFETCH(QString, version);

    OpenWindow w;
    w.fixture->reply(line);
    QCOMPARE(w.form().DeviceEdit->text(), device);
    QCOMPARE(w.form().VersionEdit->text(), version);
}

void TestWindowDateTime::endOfRead_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("ends");

    QTest::newRow("Z") << QByteArray("Z") << true;
    QTest::newRow("U") << QByteArray("U") << true;
    // The first letter decides; whatever follows it does not matter.
    QTest::newRow("Z with text") << QByteArray("Z0190") << true;
    // Letter case matters: lower-case z is the letter of the z0190 read command, and receiving it
    // must leave the read running.
    QTest::newRow("lower case z is no reply") << QByteArray("z") << false;
    QTest::newRow("Y") << QByteArray("Y") << false;
}

void TestWindowDateTime::endOfRead()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, ends);

    OpenWindow w;
    WindowFixture &f = *w.fixture;
    const QList<QAction *> items{f->LoadAlarms, f->SaveAlarms, f->Loadparameters,
                                 f->Saveparameters, f->SaveIRcommandhistory};
    f.reply("O401D88"); // the read begins: hour-glass, the File menu still locked
    QVERIFY(AppCursor::busy());
    for (QAction *item : items)
        QVERIFY(!item->isEnabled());
    // The flag has to be set before the line under test arrives, otherwise the check after it
    // would prove nothing.
    QVERIFY(f->link().initialRead());

    f.reply(line);
    // For a line that does not end the read, all three states must stay as they were: menu locked,
    // initial read pending, hour-glass shown.
    for (QAction *item : items)
        QCOMPARE(item->isEnabled(), ends);
    QCOMPARE(f->link().initialRead(), !ends);
    QCOMPARE(AppCursor::busy(), !ends);

    // A second identification shows the hour-glass again but must not lock the File menu, which is
    // tied to the first read only.
    if (ends) {
        // A later read ends the same way, and the File menu stays unlocked.
        f.reply("O401D88");
        QVERIFY(AppCursor::busy());
        for (QAction *item : items)
            QVERIFY(item->isEnabled());
        f.reply(line);
        QVERIFY(!AppCursor::busy());
        QVERIFY(!f->link().initialRead());
    }
}

// ---- The clock's date and time ----------------------------------------------------------------

void TestWindowDateTime::dateReply_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("weekday");

    // Each case runs once per locale, so the five cases below give fifteen rows. The locale in the
    // row name tells which one failed.
    for (const char *locale : kLocales) {
        const QString l = str(locale);
        auto row = [&](const char *name, bool refresh, const char *line, QDate date,
                       const char *weekday) {
            QTest::newRow(qPrintable(l + str(": ") + str(name)))
                << l << refresh << QByteArray(line) << date << str(weekday);
        };
        // After the letter come four digits of year, two of month, two of day and two of weekday:
        // "D2009051707" is 2009, 05, 17 and 07, shown as "7".
        row("D 2009-05-17, refresh", true, "D2009051707", QDate(2009, 5, 17), "7");
        row("D 2009-05-17", false, "D2009051707", QDate(2009, 5, 17), "7");
        row("B answers b", false, "B2024022904", QDate(2024, 2, 29), "4");
        // 17 May 2009 is a Sunday, day 7, yet the 9 from the line is shown: the weekday is neither
        // calculated nor checked against the date.
        row("weekday as received", false, "D2009051709", QDate(2009, 5, 17), "9");
        // The date is accepted without the weekday digits, and the weekday field is emptied.
        row("line without weekday", false, "D20090517", QDate(2009, 5, 17), "");
    }
}

void TestWindowDateTime::dateReply()
{
    QFETCH(QString, locale);
    QFETCH(bool, refresh);
    QFETCH(QByteArray, line);
    QFETCH(QDate, date);
    QFETCH(QString, weekday);

    OpenWindow w(locale);
    TForm1 &form = w.form();
    form.RefreshTimeCheckBox->setChecked(refresh);
    const QDate sunday(2020, 3, 1);
    form.DatePicker->setDate(sunday);
    // The marker must be written after setDate, because changing DatePicker fills in WdayEdit
    // itself.
    form.WdayEdit->setText(str("x")); // the reply sets it again, ticked or not

    // The computer's date is read on both sides of the reply, since midnight may pass in between;
    // either date is then accepted.
    const QDate before = QDate::currentDate();
    w.fixture->reply(line);
    const QDate after = QDate::currentDate();

    QCOMPARE(form.ZorvexDatePicker->date(), date);
    QCOMPARE(form.DateTimePicker3->date(), date);
    QCOMPARE(form.ZorvexWdayEdit->text(), weekday);
    if (refresh) {
        QVERIFY(form.DatePicker->date() == before || form.DatePicker->date() == after);
        // The expected weekday comes from the date the picker ended up with, not from a new
        // reading of today, so the check also holds across midnight.
        QCOMPARE(form.WdayEdit->text(), QString::number(form.DatePicker->date().dayOfWeek()));
    } else {
        QCOMPARE(form.DatePicker->date(), sunday);
        // The marker gives way to the weekday of DatePicker, a Sunday, and not to that of the
        // received date. The row with 29 February 2024, a Thursday, tells the two apart; 17 May
        // 2009 is a Sunday as well.
        QCOMPARE(form.WdayEdit->text(), str("7"));
    }
}

void TestWindowDateTime::dateReplyWithoutDate_data()
{
    QTest::addColumn<QByteArray>("line");

    // This row and the next consist of digits only but name days that do not exist, so checking
    // the characters alone would not reject them.
    QTest::newRow("month 13") << QByteArray("D2009131707");
    QTest::newRow("30 February") << QByteArray("D2009023007");
    // The third character of the year is the letter O, not a zero.
    QTest::newRow("letter in the year") << QByteArray("D20O9051707");
    QTest::newRow("no day") << QByteArray("D200905");
    QTest::newRow("letter alone") << QByteArray("B");
}

void TestWindowDateTime::dateReplyWithoutDate()
{
    QFETCH(QByteArray, line);

    OpenWindow w;
    TForm1 &form = w.form();
    // The fields start from values that no row contains, so any write by the rejected line shows
    // up. WdayEdit gets its marker last, because setting the dates above it rewrites that field.
    const QDate shown(2001, 2, 3);
    form.ZorvexDatePicker->setDate(shown);
    form.DateTimePicker3->setDate(shown);
    form.ZorvexWdayEdit->setText(str("6"));
    form.DatePicker->setDate(QDate(2020, 3, 1));
    form.WdayEdit->setText(str("x"));
    // With the box ticked a valid date reply would also set DatePicker to today. The check makes
    // sure that the unchanged DatePicker below is due to the rejected line and not to an unticked
    // box.
    QVERIFY(form.RefreshTimeCheckBox->isChecked());

    w.fixture->reply(line);
    QCOMPARE(form.ZorvexDatePicker->date(), shown);
    QCOMPARE(form.DateTimePicker3->date(), shown);
    QCOMPARE(form.ZorvexWdayEdit->text(), str("6"));
    QCOMPARE(form.DatePicker->date(), QDate(2020, 3, 1));
    QCOMPARE(form.WdayEdit->text(), str("x"));
}

void TestWindowDateTime::timeReply_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QTime>("time");

    for (const char *locale : kLocales) {
        const QString l = str(locale);
        auto row = [&](const char *name, bool refresh, const char *line, QTime time) {
            QTest::newRow(qPrintable(l + str(": ") + str(name))) << l << refresh << QByteArray(line)
                                                            << time;
        };
        // The six digits are hours, minutes and seconds on a 24-hour clock: "T134501" is 13:45:01.
        // The letters T, S and C lead to the same result.
        row("T 23:59:59, refresh", true, "T235959", QTime(23, 59, 59));
        row("T 23:59:59", false, "T235959", QTime(23, 59, 59));
        row("S midnight", false, "S000000", QTime(0, 0, 0));
        row("C 09:30:00", false, "C093000", QTime(9, 30, 0));
        row("T afternoon", false, "T134501", QTime(13, 45, 1));
    }
}

void TestWindowDateTime::timeReply()
{
    QFETCH(QString, locale);
    QFETCH(bool, refresh);
    QFETCH(QByteArray, line);
    QFETCH(QTime, time);

    OpenWindow w(locale);
    TForm1 &form = w.form();
    form.RefreshTimeCheckBox->setChecked(refresh);
    const QTime typed(4, 5, 6);
    form.TimePicker->setTime(typed);

    // These readings bracket the reply. QTime compares down to the millisecond, so a picker time
    // cut to whole seconds would normally fall before the first reading and fail.
    const QTime before = QTime::currentTime();
    w.fixture->reply(line);
    const QTime after = QTime::currentTime();

    QCOMPARE(form.ZorvexTimePicker->time(), time);
    QCOMPARE(form.DateTimePicker2->time(), time);
    if (refresh) {
        const QTime now = form.TimePicker->time();
        // Around midnight the clock may have wrapped between the two readings.
        QVERIFY2((now >= before && now <= after) || after < before,
                 qPrintable(now.toString(Qt::ISODateWithMs)));
    } else {
        QCOMPARE(form.TimePicker->time(), typed);
    }
}

void TestWindowDateTime::timeReplyWithoutTime_data()
{
    QTest::addColumn<QByteArray>("line");

    // Each of the first three rows puts one field just past its largest value: 23 hours, 59
    // minutes, 59 seconds.
    QTest::newRow("hours 24") << QByteArray("T240000");
    QTest::newRow("minutes 60") << QByteArray("T126000");
    QTest::newRow("seconds 60") << QByteArray("S123060");
    QTest::newRow("letter in the minutes") << QByteArray("T12x000");
    // The time itself is valid, but only the form without separators is accepted.
    QTest::newRow("colon form") << QByteArray("T12:30:00");
    QTest::newRow("letter alone") << QByteArray("C");
}

void TestWindowDateTime::timeReplyWithoutTime()
{
    QFETCH(QByteArray, line);

    OpenWindow w;
    TForm1 &form = w.form();
    const QTime shown(1, 2, 3);
    form.ZorvexTimePicker->setTime(shown);
    form.DateTimePicker2->setTime(shown);
    form.TimePicker->setTime(QTime(4, 5, 6));
    // As with the date, the ticked box is what gives the last check its meaning: a valid reply
    // would have replaced 04:05:06 with the computer's time.
    QVERIFY(form.RefreshTimeCheckBox->isChecked());

    w.fixture->reply(line);
    QCOMPARE(form.ZorvexTimePicker->time(), shown);
    QCOMPARE(form.DateTimePicker2->time(), shown);
    QCOMPARE(form.TimePicker->time(), QTime(4, 5, 6));
}

// ---- Commands -----------------------------------------------------------------------------------

void TestWindowDateTime::sendDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("command");

    for (const char *locale : kLocales) {
        const QString l = str(locale);
        // The command is "b", the date as yyyyMMdd and the weekday in two digits, counted from
        // Monday as 01. Sunday is therefore 07 and not 00: 17 May 2009 gives b2009051707.
        QTest::newRow(qPrintable(l + str(": Sunday 17 May 2009")))
            << l << QDate(2009, 5, 17) << str("b2009051707");
        QTest::newRow(qPrintable(l + str(": Monday 1 January 2024")))
            << l << QDate(2024, 1, 1) << str("b2024010101");
        QTest::newRow(qPrintable(l + str(": Saturday 26 December 2099")))
            << l << QDate(2099, 12, 26) << str("b2099122606");
    }
}

void TestWindowDateTime::sendDate()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(QString, command);

    OpenWindow w(locale);
    TForm1 &form = w.form();
    // Unticked, the picker's own date is sent (ticked, the computer's: tst_timesync).
    form.RefreshTimeCheckBox->setChecked(false);
    form.DatePicker->setDate(date);
    QTest::mouseClick(form.SendDateButton, Qt::LeftButton);
    // Exactly one command may be queued by the click.
    QCOMPARE(w.fixture->commandMemoLines(), QStringList{command});
    // The tick writes it as it stands.
    QCOMPARE(w.fixture->tick(), command.toLatin1());
}

void TestWindowDateTime::sendTime_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("command");

    for (const char *locale : kLocales) {
        const QString l = str(locale);
        // Hours are padded, so 9:30:15 becomes s093015, and they run from 00 to 23 even under
        // en_US, where times are usually displayed with AM and PM.
        QTest::newRow(qPrintable(l + str(": 9:30:15"))) << l << QTime(9, 30, 15) << str("s093015");
        QTest::newRow(qPrintable(l + str(": 23:59:59"))) << l << QTime(23, 59, 59) << str("s235959");
        QTest::newRow(qPrintable(l + str(": midnight"))) << l << QTime(0, 0, 0) << str("s000000");
        QTest::newRow(qPrintable(l + str(": noon"))) << l << QTime(12, 0, 7) << str("s120007");
    }
}

void TestWindowDateTime::sendTime()
{
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QString, command);

    OpenWindow w(locale);
    TForm1 &form = w.form();
    // Unticked, the button sends the time typed into the picker, which gives a fixed text to
    // compare with.
    form.RefreshTimeCheckBox->setChecked(false);
    form.TimePicker->setTime(time);
    QTest::mouseClick(form.SendTimeButton, Qt::LeftButton);
    QCOMPARE(w.fixture->commandMemoLines(), QStringList{command});
    QCOMPARE(w.fixture->tick(), command.toLatin1());
}

void TestWindowDateTime::clearSeconds()
{
    OpenWindow w;
    QTest::mouseClick(w.form().ClearSecButton, Qt::LeftButton);
    // The command is the bare letter, without a time. Queuing it must not bring up the hour-glass.
    QCOMPARE(w.fixture->commandMemoLines(), QStringList{str("c")});
    QVERIFY(!AppCursor::busy());
}

void TestWindowDateTime::weekdayOfDatePicker_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("weekday");

    // Three dates from the same days of May 2009 cover both ends of the numbering, Monday as 1 and
    // Sunday as 7.
    QTest::newRow("Sunday") << QDate(2009, 5, 17) << str("7");
    QTest::newRow("Monday") << QDate(2009, 5, 18) << str("1");
    QTest::newRow("Saturday") << QDate(2009, 5, 23) << str("6");
}

void TestWindowDateTime::weekdayOfDatePicker()
{
    QFETCH(QDate, date);
    QFETCH(QString, weekday);

    OpenWindow w;
    TForm1 &form = w.form();
    form.DatePicker->setDate(date);
    QCOMPARE(form.WdayEdit->text(), weekday);
    // The copy of the clock's date in the top row runs the same handler: it too shows the
    // weekday of DatePicker, not its own.
    form.WdayEdit->setText(str("x"));
    // The next day is used so that the two pickers disagree: in the Sunday row this one holds a
    // Monday, yet 7 is expected and not 1. The marker proves that the handler ran at all.
    form.DateTimePicker3->setDate(date.addDays(1));
    QCOMPARE(form.WdayEdit->text(), weekday);
}

void TestWindowDateTime::weekdayAtOpen()
{
    // The fixture is used directly, because OpenWindow would already have opened the port before
    // the dates are set up.
    WindowFixture f;
    const QDate monday(2009, 5, 18);
    const QDate sunday(2009, 5, 17);
    f->DatePicker->setDate(monday);
    {
        // The picker's own change is held back: only the open shall set the weekday.
        const QSignalBlocker block(f->DatePicker);
        f->DatePicker->setDate(sunday);
    }
    // The field still shows Monday while the picker already holds Sunday. This mismatch is what
    // the test rests on: the 7 after the click can then only come from opening.
    QCOMPARE(f->WdayEdit->text(), str("1"));
    f.clickOpen();
    QCOMPARE(f->WdayEdit->text(), str("7"));
}

ZORVEX_TEST_MAIN(TestWindowDateTime)

#include "tst_window_datetime.moc"
