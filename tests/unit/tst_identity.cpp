// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Identification, end of read, and the clock's date and time: decoders of 'P', 'V', 'O', 'B'/'D'
// and 'C'/'S'/'T', and the commands "b", "s" and "c".

#include "clock/identity.h"

#include <QLocale>
#include <QTest>

using namespace zorvex;

namespace {

// Date and time go over the wire in the clock's layout on every computer. Each wire test runs
// under these defaults: German (dd.MM.yy), US English (M/d/yy, 12-hour time with AM/PM),
// Finnish ("." as time separator) and C.
const char *const Locales[] = {"de_DE", "en_US", "fi_FI", "C"};

// Gives the commands expected for an alarm count: "l00", "l01" and so on, then "z0190". lList(3)
// is l00, l01, l02, z0190; a count of 0 leaves "z0190" alone.
QStringList lList(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("l%1").arg(i, 2, 10, QLatin1Char('0')));
    list.append(QStringLiteral("z0190"));
    return list;
}

} // namespace

// Checks the decoders and command builders as plain functions from text to value and back, with no
// clock attached. A slot ending in _data fills the table for the slot of the same name, which then
// runs once per row. Tests that depend on dates or times set the default locale themselves, and
// cleanup() puts it back.
class TestIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test row, even a failed one, so a locale set there doesn't leak into the
    // next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void wholeLineReplies();
    void identReply_data();
    void identReply();
    void chipTable_data();
    void chipTable();
    void weekdayDigit_data();
    void weekdayDigit();
    void dateReply_data();
    void dateReply();
    void timeReply_data();
    void timeReply();
    void dateCommand_data();
    void dateCommand();
    void timeCommand_data();
    void timeCommand();
    void dateCommandReadsBackAsReply();
    void clearSeconds();
};

void TestIdentity::wholeLineReplies()
{
    // The leading letter stays part of the result, and a line of the letter alone is still
    // accepted.
    QCOMPARE(DecodeDeviceReply(u"PZorvex Clock"), QStringLiteral("PZorvex Clock"));
    QCOMPARE(DecodeVersionReply(u"VV3.9 2009"), QStringLiteral("VV3.9 2009"));
    QCOMPARE(DecodeDeviceReply(u"P"), QStringLiteral("P"));
}

void TestIdentity::identReply_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("count");          // -1: AlarmCount unset
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("appendSet");
    QTest::addColumn<QString>("append");

    // After the "O" come two count digits, two address characters and two chip digits: "O401D88"
    // is 40 alarms, address "1D", chip 88.
    QTest::newRow("40 alarms, chip 88") << "O401D88" << 40 << "1D" << lList(40) << true << " 16F88";
    // Without a chip code the text is chosen by the alarm count: 20 or fewer in these rows gives
    // the 628 - 648 pair, 21 or more the 87 - 88 pair.
    QTest::newRow("five chars, 40 alarms") << "O401D" << 40 << "1D" << lList(40) << true
                                           << " 16F87 - 88";
    QTest::newRow("five chars, 20 alarms") << "O201D" << 20 << "1D" << lList(20) << true
                                           << " 16F628 - 648";
    QTest::newRow("five chars, 21 alarms") << "O211D" << 21 << "1D" << lList(21) << true
                                           << " 16F87 - 88";
    // One chip digit isn't a code, so the 8 is ignored and the count decides, as if it weren't
    // there.
    QTest::newRow("six chars uses the count") << "O401D8" << 40 << "1D" << lList(40) << true
                                              << " 16F87 - 88";
    // A numeric code that isn't in the table sets the chip text to an empty string, while a code
    // that isn't a number leaves it unset. The appendSet column keeps the two apart.
    QTest::newRow("unknown chip 99") << "O401D99" << 40 << "1D" << lList(40) << true << "";
    QTest::newRow("chip not a number") << "O401Dx8" << 40 << "1D" << lList(40) << false << "";
    QTest::newRow("count 0") << "O001D28" << 0 << "1D" << QStringList{"z0190"} << true
                             << " 16F628";
    QTest::newRow("count 3, address as text") << "O03xy50" << 3 << "xy" << lList(3) << true
                                              << " 18F2550";
    // A short line still counts: "4" is read as 4 alarms, and the address is set but empty.
    QTest::newRow("count digit alone") << "O4" << 4 << "" << lList(4) << true
                                       << " 16F628 - 648";
    // An unreadable count voids the whole reply, though the address and chip code after it are
    // well formed.
    QTest::newRow("bad count") << "Ox01D88" << -1 << "" << QStringList{} << false << "";
    QTest::newRow("letter only") << "O" << -1 << "" << QStringList{} << false << "";
}

void TestIdentity::identReply()
{
    QFETCH(QString, line);
    QFETCH(int, count);
    QFETCH(QString, address);
    QFETCH(QStringList, commands);
    QFETCH(bool, appendSet);
    QFETCH(QString, append);

    const IdentReply reply = DecodeIdentReply(line);
    // A count of -1 stands for a rejected line: no field may be set, and the remaining columns
    // aren't looked at.
    if (count < 0) {
        QVERIFY(!reply.alarmCount);
        QVERIFY(!reply.selfAddress);
        QVERIFY(reply.commands.isEmpty());
        QVERIFY(!reply.chipText);
        return;
    }
    QCOMPARE(reply.alarmCount, std::optional<int>(count));
    QCOMPARE(reply.selfAddress, std::optional<QString>(address));
    QCOMPARE(reply.commands, commands);
    // Compared before the text is read, because dereferencing an unset optional is undefined
    // behaviour.
    QCOMPARE(reply.chipText.has_value(), appendSet);
    if (appendSet)
        QCOMPARE(*reply.chipText, append);
}

void TestIdentity::chipTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("28") << 28 << " 16F628";
    QTest::newRow("48") << 48 << " 16F648";
    QTest::newRow("50") << 50 << " 18F2550";
    QTest::newRow("86") << 86 << " 16F886";
    QTest::newRow("87") << 87 << " 16F87";
    QTest::newRow("88") << 88 << " 16F88";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("89") << 89 << "";
}

void TestIdentity::chipTable()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(chipText(code), text);
    // The code is padded to two digits. Code 0 has to go in as "O401D00"; "O401D0" would have a
    // single chip digit and get its text from the alarm count instead of the table.
    const QString line = QStringLiteral("O401D%1").arg(code, 2, 10, QLatin1Char('0'));
    QCOMPARE(DecodeIdentReply(line).chipText, std::optional<QString>(text));
}

void TestIdentity::weekdayDigit_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("digit");
    // Monday is 1 and Sunday 7, as in QDate::dayOfWeek(). An invalid date gives an empty string,
    // not a digit.
    QTest::newRow("Monday") << QDate(2009, 5, 18) << "1";
    QTest::newRow("Wednesday") << QDate(2009, 5, 20) << "3";
    QTest::newRow("Saturday") << QDate(2009, 5, 16) << "6";
    QTest::newRow("Sunday") << QDate(2009, 5, 17) << "7";
    QTest::newRow("invalid") << QDate() << "";
}

void TestIdentity::weekdayDigit()
{
    QFETCH(QDate, date);
    QFETCH(QString, digit);
    for (const char *locale : Locales) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        // The namespace is needed: inside the class the plain name finds the test slot, which
        // takes no arguments.
        QCOMPARE(zorvex::weekdayDigit(date), digit);
    }
}

void TestIdentity::dateReply_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QDate>("date"); // invalid: nothing set
    QTest::addColumn<QString>("weekday");

    struct Case
    {
        const char *name;
        const char *line;
        QDate date;
        const char *weekday;
    };
    // The layout is the letter, yyyyMMdd, one character that is skipped, then the weekday;
    // "B20090517x9" gives 17 May 2009 and "9". The weekday is passed on without a check against
    // the date: 18 May 2009 was a Monday, yet "7" is kept. Dates that don't exist are refused,
    // among them 29 February 1900, as 1900 was not a leap year, and the year 0000, which QDate
    // doesn't have.
    const Case cases[] = {
        {"17 May 2009", "B2009051707", QDate(2009, 5, 17), "7"},
        {"D reply", "D2009051807", QDate(2009, 5, 18), "7"},
        {"weekday as it stands", "B20090517x9", QDate(2009, 5, 17), "9"},
        {"no weekday", "B20090517", QDate(2009, 5, 17), ""},
        {"leap day", "B2008022905", QDate(2008, 2, 29), "5"},
        {"30 February", "B2009023001", QDate(), ""},
        {"29 February 1900", "B1900022903", QDate(), ""},
        {"month 13", "B2009131707", QDate(), ""},
        {"month 00", "B2009001707", QDate(), ""},
        {"day 00", "B2009050007", QDate(), ""},
        {"year 0000", "B0000051707", QDate(), ""},
        {"bad year digit", "B20x9051707", QDate(), ""},
        {"bad day digit", "B200905x707", QDate(), ""},
        {"day missing", "B200905", QDate(), ""},
    };
    for (const char *locale : Locales) {
        for (const Case &c : cases) {
            // The locale is part of the row name, so a failure tells which of the four defaults it
            // happened under.
            QTest::addRow("%s, %s", c.name, locale)
                << QString::fromLatin1(locale) << QString::fromLatin1(c.line) << c.date
                << QString::fromLatin1(c.weekday);
        }
    }
}

void TestIdentity::dateReply()
{
    QFETCH(QString, locale);
    QFETCH(QString, line);
    QFETCH(QDate, date);
    QFETCH(QString, weekday);
    QLocale::setDefault(QLocale(locale));

    const DateReply reply = DecodeDateReply(line);
    // Date and weekday are set together or not at all: "B2009023001" has a readable weekday, but
    // 30 February leaves both unset.
    if (!date.isValid()) {
        QVERIFY(!reply.date);
        QVERIFY(!reply.weekday);
        return;
    }
    // A reply that ends after the day still has its weekday set, to an empty string.
    QCOMPARE(reply.date, std::optional<QDate>(date));
    QCOMPARE(reply.weekday, std::optional<QString>(weekday));
}

void TestIdentity::timeReply_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QTime>("time"); // invalid: nothing set

    struct Case
    {
        const char *name;
        const char *line;
        QTime time;
    };
    // The letters T, S and C share one layout, HHmmss on a 24-hour clock. Values just past the end
    // of a range (hour 24, minute 60, second 60) are refused, not carried over.
    const Case cases[] = {
        {"23:59:59", "T235959", QTime(23, 59, 59)},
        {"midnight", "S000000", QTime(0, 0, 0)},
        {"morning", "C093015", QTime(9, 30, 15)},
        {"afternoon", "T133000", QTime(13, 30, 0)},
        {"hours 24", "T240000", QTime()},
        {"minutes 60", "T126000", QTime()},
        {"seconds 60", "T125960", QTime()},
        {"bad minute digit", "T12x000", QTime()},
        {"seconds missing", "T1230", QTime()},
        {"letter only", "T", QTime()},
    };
    for (const char *locale : Locales) {
        for (const Case &c : cases) {
            QTest::addRow("%s, %s", c.name, locale)
                << QString::fromLatin1(locale) << QString::fromLatin1(c.line) << c.time;
        }
    }
}

void TestIdentity::timeReply()
{
    QFETCH(QString, locale);
    QFETCH(QString, line);
    QFETCH(QTime, time);
    QLocale::setDefault(QLocale(locale));

    const TimeReply reply = DecodeTimeReply(line);
    // A default QTime is invalid while QTime(0, 0, 0) is valid, so the midnight row does expect a
    // value.
    if (!time.isValid())
        QVERIFY(!reply.time);
    else
        QCOMPARE(reply.time, std::optional<QTime>(time));
}

void TestIdentity::dateCommand_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<QString>("command");
    for (const char *locale : Locales) {
        const QString l = QString::fromLatin1(locale);
        // The command is "b", yyyyMMdd, a fixed "0" and the weekday: 17 May 2009 with "7" gives
        // "b2009051707".
        QTest::addRow("17 May 2009, %s", locale)
            << l << QDate(2009, 5, 17) << "7" << "b2009051707";
        QTest::addRow("1 January 2010, %s", locale)
            << l << QDate(2010, 1, 1) << "5" << "b2010010105";
        QTest::addRow("31 December 1999, %s", locale)
            << l << QDate(1999, 12, 31) << "5" << "b1999123105";
        // Only the first character of the weekday text is sent, so "71" yields the same command as
        // "7".
        QTest::addRow("first character of the weekday text, %s", locale)
            << l << QDate(2009, 5, 17) << "71" << "b2009051707";
        // With no weekday the fixed "0" stays and the command is one character shorter, 10 instead
        // of 11.
        QTest::addRow("empty weekday text, %s", locale)
            << l << QDate(2009, 5, 17) << "" << "b200905170";
    }
}

void TestIdentity::dateCommand()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(QString, weekday);
    QFETCH(QString, command);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(BuildDateCommand(date, weekday), command);
}

void TestIdentity::timeCommand_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("command");
    for (const char *locale : Locales) {
        const QString l = QString::fromLatin1(locale);
        QTest::addRow("9:30:15, %s", locale) << l << QTime(9, 30, 15) << "s093015";
        QTest::addRow("midnight, %s", locale) << l << QTime(0, 0, 0) << "s000000";
        // Each field is padded to two digits and the hour counts to 23, so 21:05:09 becomes
        // "s210509" under en_US as well, where the locale's own format would use PM.
        QTest::addRow("afternoon, %s", locale) << l << QTime(21, 5, 9) << "s210509";
        // Milliseconds are cut off, not rounded; rounding 23:59:59.999 up would give midnight.
        QTest::addRow("milliseconds dropped, %s", locale)
            << l << QTime(23, 59, 59, 999) << "s235959";
    }
}

void TestIdentity::timeCommand()
{
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QString, command);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(BuildTimeCommand(time), command);
}

// The date command carries the layout of the date reply: what "Send Date" sends reads back as
// the same date and weekday when the clock echoes it.
void TestIdentity::dateCommandReadsBackAsReply()
{
    QDate date(2000, 1, 1);
    // Steps of 37 days move the weekday on by two, so seven steps meet all seven weekdays. The 400
    // dates run from 1 January 2000 to 2 June 2040 and take in month ends and leap years.
    for (int i = 0; i < 400; ++i, date = date.addDays(37)) {
        const QString command = BuildDateCommand(date, zorvex::weekdayDigit(date));
        QCOMPARE(command.size(), 11);
        // Only the letter is exchanged, "b" for "B"; the ten characters after it go to the decoder
        // as they were built.
        const DateReply reply = DecodeDateReply(u'B' + command.mid(1));
        QCOMPARE(reply.date, std::optional<QDate>(date));
        QCOMPARE(reply.weekday, std::optional<QString>(zorvex::weekdayDigit(date)));
    }
}

void TestIdentity::clearSeconds()
{
    // The command is the bare lower-case letter with no argument; an upper-case "C" begins a time
    // reply.
    QCOMPARE(BuildClearSecondsCommand(), QStringLiteral("c"));
}

QTEST_GUILESS_MAIN(TestIdentity)
#include "tst_identity.moc"
