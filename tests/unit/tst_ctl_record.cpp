// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// measure --record when the database, opened well, cannot be written afterwards (another
// program holds its write lock): the readings are printed, the rows that could not be stored
// are named, and the command ends with exit status 4, not as if everything had been kept.

#include "fakeclock.h"
#include "ctl/ctloptions.h"
#include "ctl/ctlsession.h"
#include "history/historyrecorder.h"
#include "history/historystore.h"

#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <limits>

using namespace zorvex;
using namespace zorvex::ctl;

namespace {

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

// A connection of another program, holding the write lock from lock() to release().
struct WriteLock
{
    explicit WriteLock(const QString &path)
    {
        db = QSqlDatabase::addDatabase(str("QSQLITE"), str("lock"));
        db.setDatabaseName(path);
    }
    ~WriteLock() { release(); }
    bool lock() { return db.open() && QSqlQuery(db).exec(str("BEGIN EXCLUSIVE")); }
    void release()
    {
        if (!db.isValid())
            return;
        QSqlQuery(db).exec(str("ROLLBACK"));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(str("lock"));
    }
    QSqlDatabase db;
};

} // namespace

class TestCtlRecord : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lockedAfterTheOpen_data()
    {
        QTest::addColumn<bool>("follow");
        QTest::addColumn<bool>("releasedBeforeTheEnd");
        QTest::newRow("once") << false << false;
        QTest::newRow("follow") << true << false;
        QTest::newRow("follow, lock released while it runs") << true << true;
    }
    void lockedAfterTheOpen()
    {
        QFETCH(bool, follow);
        QFETCH(bool, releasedBeforeTheEnd);
        QTemporaryDir dir;
        const QString db = dir.filePath(str("history.sqlite"));
        QStringList args{str("--csv"), str("measure"), str("--record"), str("--database"), db};
        if (follow)
            args.append(str("--follow"));
        const ParseResult parsed = parseArguments(args);
        QVERIFY2(parsed.options, qPrintable(parsed.error));
        Options options = *parsed.options;
        options.timeoutSeconds = 5;

        FakeClock clock;
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        Session session(&clock, options, out, err);
        session.setTickInterval(5);
        QVERIFY(session.recorder());
        WriteLock lock(db);
        bool locked = false;
        QObject::connect(session.recorder(), &HistoryRecorder::opened, &session,
                         [&](bool writable) { locked = writable && lock.lock(); });
        int status = -1;
        QEventLoop loop;
        QObject::connect(&session, &Session::finished, &loop, [&](int s) {
            status = s;
            loop.quit();
        });
        // --follow: ended once a write has failed (and the lock has been let go, for the
        // last case) and a few more readings have come.
        qsizetype linesAtFailure = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            out.flush();
            if (!follow)
                return;
            if (linesAtFailure < 0 && session.recorder()->isFailing()) {
                linesAtFailure = outText.count(u'\n');
                if (releasedBeforeTheEnd)
                    lock.release();
            }
            if (linesAtFailure >= 0 && outText.count(u'\n') >= linesAtFailure + 3)
                session.interrupt();
        });
        watch.start(5);
        QTimer::singleShot(60000, &loop, [&] { loop.quit(); }); // gives up on a hang
        session.start();
        loop.exec();
        out.flush();
        err.flush();
        QVERIFY(locked);
        lock.release();

        const qsizetype printed = outText.count(u'\n') - 1; // the header
        QVERIFY2(printed >= 1, qPrintable(outText));
        HistoryStore store;
        QCOMPARE(store.open(db, true).state, HistoryStore::State::ReadOnly);
        qint64 stored = 0;
        for (const ClockRow &c : store.clocks())
            stored += store.rowCount(c.id);
        if (releasedBeforeTheEnd) {
            // The kept rows went in with the last ones: everything printed is stored.
            QCOMPARE(status, int(ExitDone));
            QCOMPARE(stored, printed);
            return;
        }
        QCOMPARE(status, int(ExitFile));
        QCOMPARE(stored, 0);
        // The rows not stored are named at the end, with the file and the reason. The word
        // that recording goes on is given only while it does (a write failing during
        // --follow), not as the program ends.
        QCOMPARE(errText.contains(str("goes on")), follow);
        const QString last = errText.split(u'\n', Qt::SkipEmptyParts).last();
        const QString count = printed == 1 ? str("The measurement")
                                           : str("The %1 measurements").arg(printed);
        QVERIFY2(last.startsWith(str("zorvex-clock-ctl: %1 of ").arg(count)),
                 qPrintable(errText + outText));
        QVERIFY2(last.contains(db), qPrintable(errText));
        QVERIFY2(last.contains(str("locked")), qPrintable(errText));
    }
};

QTEST_GUILESS_MAIN(TestCtlRecord)
#include "tst_ctl_record.moc"
