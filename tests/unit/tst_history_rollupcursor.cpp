// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The rollup cursor: which minute's and hour's rollup rows a row makes due, for rows within a
// minute, across a minute and an hour, after a gap of days, and for the first row of a session
// that finds rows of the clock in the file already; clocks kept apart, and a copy to go back to.

#include "history/rollupcursor.h"

#include <QTest>

#include <vector>

using namespace zorvex;

namespace {

constexpr qint64 Day = 1'766'275'200'000; // 2025-12-21 00:00 UTC

// Day + days, at h:m:s.ms.
constexpr qint64 at(int h, int m, int s, int ms = 0, int days = 0)
{
    return Day + days * 86'400'000LL + h * 3'600'000LL + m * 60'000LL + s * 1000LL + ms;
}

// One row written, and the minute and the hour (their starts) it ends.
struct Row
{
    qint64 timeMs;
    std::optional<qint64> endedMinute;
    std::optional<qint64> endedHour;
};

// The clock's newest row in the file before the session's first (none for a new clock), then
// the rows of the session, oldest first.
struct Case
{
    std::optional<qint64> newestBefore;
    std::vector<Row> rows;
};

} // namespace

Q_DECLARE_METATYPE(Case)

class TestRollupCursor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void periods_data()
    {
        QTest::addColumn<Case>("session");
        const std::nullopt_t none = std::nullopt;
        QTest::newRow("rows within one minute")
            << Case{none, {{at(10, 0, 5), none, none}, {at(10, 0, 59, 999), none, none}}};
        QTest::newRow("next minute of the hour")
            << Case{none, {{at(10, 15, 59, 999), none, none},
                           {at(10, 16, 0), at(10, 15, 0), none},
                           {at(10, 16, 30), none, none}}};
        QTest::newRow("a batch across an hour")
            << Case{none, {{at(10, 59, 58), none, none},
                           {at(10, 59, 59, 999), none, none},
                           {at(11, 0, 0), at(10, 59, 0), at(10, 0, 0)},
                           {at(11, 0, 1), none, none},
                           {at(11, 1, 0), at(11, 0, 0), none}}};
        QTest::newRow("across midnight")
            << Case{none, {{at(23, 59, 59, 500), none, none},
                           {at(0, 0, 0, 500, 1), at(23, 59, 0), at(23, 0, 0)}}};
        // Only the periods of the row before are due: the ones between have no rows.
        QTest::newRow("a gap of days")
            << Case{none, {{at(10, 30, 0), none, none},
                           {at(8, 12, 40, 0, 3), at(10, 30, 0), at(10, 0, 0)},
                           {at(8, 12, 50, 0, 3), none, none}}};
        QTest::newRow("a gap of exactly one hour")
            << Case{none, {{at(10, 20, 0), none, none},
                           {at(11, 20, 0), at(10, 20, 0), at(10, 0, 0)}}};
        // The first row of a session after rows of the clock in the file: the periods of the
        // clock's newest row are due once the new row is in a later one (a panel killed while
        // recording left them unmade).
        QTest::newRow("restart within the minute of the newest row")
            << Case{at(10, 30, 10), {{at(10, 30, 40), none, none}}};
        QTest::newRow("restart in the next minute")
            << Case{at(10, 20, 30), {{at(10, 21, 0), at(10, 20, 0), none},
                                     {at(10, 21, 5), none, none}}};
        QTest::newRow("restart hours later")
            << Case{at(10, 59, 50), {{at(13, 0, 10), at(10, 59, 0), at(10, 0, 0)},
                                     {at(13, 0, 20), none, none}}};
        QTest::newRow("restart days later")
            << Case{at(17, 45, 3), {{at(9, 0, 0, 0, 4), at(17, 45, 0), at(17, 0, 0)}}};
    }

    void periods()
    {
        QFETCH(Case, session);
        const qint64 clock = 3;
        RollupCursor cursor;
        QVERIFY(!cursor.tracks(clock));
        cursor.resume(clock, session.rows.front().timeMs, session.newestBefore);
        QVERIFY(cursor.tracks(clock));
        for (const Row &row : session.rows) {
            const RollupCursor::Ended ended = cursor.advance(clock, row.timeMs);
            const QByteArray where = QByteArray::number(row.timeMs - Day);
            QVERIFY2(ended.minute == row.endedMinute, where.constData());
            QVERIFY2(ended.hour == row.endedHour, where.constData());
            // The periods in progress, whose rows finishRollups() makes: the row's own.
            QCOMPARE(cursor.open().size(), size_t(1));
            QCOMPARE(cursor.open().at(clock).minute, row.timeMs - row.timeMs % 60'000);
            QCOMPARE(cursor.open().at(clock).hour, row.timeMs - row.timeMs % 3'600'000);
        }
    }

    // Each clock has periods of its own; a copy taken before a transaction is what the cursor
    // goes back to when the transaction is rolled back.
    void clocksApartAndCopies()
    {
        RollupCursor cursor;
        cursor.resume(1, at(10, 0, 0), std::nullopt);
        cursor.resume(2, at(12, 30, 0), at(12, 29, 59));
        QVERIFY(cursor.advance(1, at(10, 0, 30)) == RollupCursor::Ended{});
        QVERIFY((cursor.advance(2, at(12, 30, 0))
                 == RollupCursor::Ended{at(12, 29, 0), std::nullopt}));
        const RollupCursor before = cursor;
        QVERIFY((cursor.advance(1, at(11, 0, 0)) == RollupCursor::Ended{at(10, 0, 0), at(10, 0, 0)}));
        QVERIFY(cursor.advance(2, at(12, 30, 1)) == RollupCursor::Ended{});
        cursor = before;
        QCOMPARE(cursor.open().at(1).minute, at(10, 0, 0));
        QVERIFY((cursor.advance(1, at(11, 0, 0)) == RollupCursor::Ended{at(10, 0, 0), at(10, 0, 0)}));
        QVERIFY(!cursor.tracks(3));
        cursor.clear();
        QVERIFY(cursor.isEmpty());
        QVERIFY(!cursor.tracks(1));
    }
};

QTEST_GUILESS_MAIN(TestRollupCursor)
#include "tst_history_rollupcursor.moc"
