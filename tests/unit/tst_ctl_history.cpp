// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-clock-ctl history over a database of the test's own: the clock list, the export in
// both forms, the summary, bad times and clocks, a file the user may only read (read, never
// written) and a file of a newer schema (refused with exit status 4).
#include "ctl/historycommand.h"
#include "history/historystore.h"
#include "unprivileged.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace zorvex;
using namespace zorvex::ctl;

namespace {

// The instant is 20:26:40 UTC, so the fixture's hour of rows straddles 21:00 and does not fit in a
// single clock hour.
constexpr qint64 kStart = 1'780'000'000'000; // 2026-05-28

// What one call of the command gave back. The status starts at -1, which no test here expects, so
// a default Run cannot pass for a finished one.
struct Run
{
    int status = -1;
    QByteArray out;
    QStringList errors;
};

// Runs the command in-process, collecting output chunks and error messages through the two
// callbacks. The last argument is a fixed instant one day after kStart, later than every fixture
// row, so results don't hang on the day the test runs.
Run run(const HistoryRequest &request)
{
    Run r;
    r.status = runHistory(
        request, [&](const QByteArray &b) { r.out += b; return true; },
        [&](const QString &e) { r.errors << e; }, kStart + 86'400'000);
    return r;
}

// Only the content is hashed, so a change of permissions or times alone doesn't show.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A database with two clocks in a temporary directory that is removed along with the fixture.
// Tests that change the file or its permissions therefore don't affect one another.
class Fixture
{
public:
    Fixture()
    {
        path = dir.filePath(QStringLiteral("history.sqlite"));
        HistoryStore store;
        // The store is closed again at the end of the constructor, so the command under test opens
        // the file by itself.
        store.open(path);
        first = *store.clockId({QStringLiteral("PZorvex A 16F88"), QStringLiteral("V1.0"), QStringLiteral("1F")}, kStart);
        second = *store.clockId({QStringLiteral("PZorvex B 18F2550"), QStringLiteral("V2.0"), QStringLiteral("02")}, kStart);
        QList<SensorSample> rows;
        for (int i = 0; i < 3000; ++i) // 3000 rows, 1.2 s apart: an hour
            rows.append({kStart + i * 1200, i % 256, 20 + i % 3, 40, i % 7 == 0 ? std::nullopt : std::optional<int>(1000)});
        store.write(first, rows);
        // The first clock's last row is at kStart + 3,598,800 ms, so this single row at 5,000,000
        // ms makes the second clock the latest.
        store.write(second, {{kStart + 5'000'000, 1, 2, 3, 4}}); // seen last
        store.close();
    }
    // Sets only the command and the file; clock, range and format keep their defaults until a test
    // changes them.
    HistoryRequest request(HistoryRequest::What what) const
    {
        HistoryRequest r;
        r.what = what;
        r.database = path;
        return r;
    }
    QTemporaryDir dir;
    QString path;
    qint64 first = 0;
    qint64 second = 0;
};

} // namespace

class TstCtlHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clocksListsRows();
    void exportCsvIsTheStoresAndJsonMatches();
    void exportRangeAndDefaultClock();
    void summaryByHour();
    void badArguments_data();
    void badArguments();
    void readOnlyFileIsReadNotWritten();
    void newerSchemaIsRefused();
    void missingFile();
};

void TstCtlHistory::clocksListsRows()
{
    Fixture f;
    HistoryRequest r = f.request(HistoryRequest::What::Clocks);
    r.json = true;
    const Run out = run(r);
    QCOMPARE(out.status, 0);
    // Trimming drops the final line break, which would otherwise give an empty extra piece.
    const QList<QByteArray> lines = out.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    const QJsonObject a = QJsonDocument::fromJson(lines[0]).object();
    QCOMPARE(a.value("id").toInteger(), f.first);
    QCOMPARE(a.value("rows").toInteger(), 3000);
    QCOMPARE(a.value("device").toString(), QStringLiteral("PZorvex A 16F88"));
    QCOMPARE(a.value("self_address").toString(), QStringLiteral("1F"));
    QVERIFY(a.value("last_seen_ms").toInteger() >= kStart);
    // For people: a header and a line per clock.
    const Run plain = run(f.request(HistoryRequest::What::Clocks));
    QCOMPARE(plain.status, 0);
    QCOMPARE(plain.out.count('\n'), 3);
    QVERIFY(plain.out.contains("PZorvex B 18F2550 / V2.0 / 02"));
}

void TstCtlHistory::exportCsvIsTheStoresAndJsonMatches()
{
    Fixture f;
    HistoryRequest r = f.request(HistoryRequest::What::Export);
    r.clock = f.first;
    const Run csv = run(r);
    QCOMPARE(csv.status, 0);
    // The window's export, byte for byte: the one dialect.
    HistoryStore store;
    // Opened read-only, as a second reader of the same file.
    store.open(f.path, true);
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    // The widest possible range stands for a request without from and to.
    QCOMPARE(store.exportCsv(f.first, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), &expected), 3000);
    QCOMPARE(csv.out, expected.data());
    QVERIFY(csv.out.startsWith("time,light,temperature_c,humidity_pct,pressure_hpa\r\n"));

    r.json = true;
    const Run json = run(r);
    QCOMPARE(json.status, 0);
    const QList<QByteArray> lines = json.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 3000);
    qint64 previous = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
        const qint64 ms = o.value("utc_ms").toInteger();
        // Strictly greater: rows come in time order and no instant is repeated.
        QVERIFY(ms > previous);
        previous = ms;
        QCOMPARE(QDateTime::fromString(o.value("time").toString(), Qt::ISODateWithMs).toMSecsSinceEpoch(), ms);
        QCOMPARE(o.value("light").toInt(), i % 256);
        // isNull() is false for a key that is absent, so a missing pressure has to be written as
        // an explicit null.
        QCOMPARE(o.value("pressure_hpa").isNull(), i % 7 == 0);
    }
}

void TstCtlHistory::exportRangeAndDefaultClock()
{
    Fixture f;
    HistoryRequest r = f.request(HistoryRequest::What::Export);
    // The range is half open: from = kStart + 12,000 ms takes in row 10, while to = kStart +
    // 24,000 ms leaves out row 20.
    r.from = QDateTime::fromMSecsSinceEpoch(kStart + 1200 * 10, QTimeZone::utc()).toString(Qt::ISODateWithMs);
    r.to = QDateTime::fromMSecsSinceEpoch(kStart + 1200 * 20, QTimeZone::utc()).toString(Qt::ISODateWithMs);
    r.clock = f.first;
    const Run ranged = run(r);
    QCOMPARE(ranged.status, 0);
    QCOMPARE(ranged.out.count('\n'), 1 + 10); // the header and rows 10 to 19
    // Without --clock: the clock seen last.
    HistoryRequest latest = f.request(HistoryRequest::What::Export);
    const Run out = run(latest);
    QCOMPARE(out.status, 0);
    QCOMPARE(out.out.count('\n'), 2);
    QVERIFY(out.out.endsWith(",1,2,3,4\r\n"));
}

void TstCtlHistory::summaryByHour()
{
    // Pins local time to UTC, so that local hour boundaries would be the same on every machine;
    // tzset() makes the C library take up the change.
    qputenv("TZ", "UTC");
    ::tzset();
    Fixture f;
    HistoryRequest r = f.request(HistoryRequest::What::Summary);
    r.clock = f.first;
    r.json = true;
    const Run out = run(r);
    QCOMPARE(out.status, 0);
    qint64 rows = 0;
    for (const QByteArray &line : out.out.trimmed().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        rows += o.value("rows").toInteger();
        const QJsonObject light = o.value("light").toObject();
        QVERIFY(light.value("min").toInt() <= light.value("mean").toDouble());
        QVERIFY(light.value("mean").toDouble() <= light.value("max").toInt());
        // Strictly fewer, because each summary line covers some of the rows without pressure.
        QVERIFY(o.value("pressure_hpa").toObject().value("count").toInteger() < o.value("rows").toInteger());
    }
    // The lines together account for each row once: none is lost or counted twice at a boundary.
    QCOMPARE(rows, 3000);
    const Run csv = run(f.request(HistoryRequest::What::Summary));
    QCOMPARE(csv.status, 0);
    QVERIFY(csv.out.startsWith("start,end,rows,light_count,light_min,light_max,light_mean,"));
    qunsetenv("TZ");
    ::tzset();
}

void TstCtlHistory::badArguments_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<qint64>("clock");
    QTest::addColumn<int>("status");
    // An empty from or a clock of 0 means the argument is not given, so each case has just one
    // thing wrong.
    QTest::newRow("from not a time") << "last tuesday" << qint64(0) << 2;
    QTest::newRow("no such clock") << "" << qint64(99) << 2;
}

void TstCtlHistory::badArguments()
{
    QFETCH(QString, from);
    QFETCH(qint64, clock);
    QFETCH(int, status);
    Fixture f;
    HistoryRequest r = f.request(HistoryRequest::What::Export);
    if (!from.isEmpty())
        r.from = from;
    if (clock)
        r.clock = clock;
    const Run out = run(r);
    QCOMPARE(out.status, status);
    QCOMPARE(out.errors.size(), 1);
    // A refused request prints nothing, not even the CSV header.
    QVERIFY(out.out.isEmpty());
}

void TstCtlHistory::readOnlyFileIsReadNotWritten()
{
    Fixture f;
    // With the directory closed to writing too, SQLite cannot put a journal or other side file
    // next to the database.
    QFile::setPermissions(f.dir.path(), QFile::Permissions(0x5555)); // r-x for all
    QFile::setPermissions(f.path, QFile::Permissions(0x4444));       // r-- for all
    const QByteArray before = fileHash(f.path);
    const QStringList entriesBefore = QDir(f.dir.path()).entryList(QDir::Files);
    Run out;
    {
        // Root ignores permission bits, so the command runs without those rights. The scope ends
        // before the permissions are put back.
        Unprivileged nobody;
        if (!nobody.ok())
            QSKIP("cannot give up root's rights here");
        HistoryRequest r = f.request(HistoryRequest::What::Export);
        r.clock = f.first;
        out = run(r);
    }
    // Comes before the checks, since a failing one returns at once and the temporary directory
    // could then not be emptied.
    QFile::setPermissions(f.dir.path(), QFile::Permissions(0x7777));
    QVERIFY2(out.status == 0, qPrintable(out.errors.join(QLatin1Char('\n'))));
    QCOMPARE(out.out.count('\n'), 3001);
    QCOMPARE(fileHash(f.path), before);
    // Catches side files left behind, which the hash of the database would miss.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), entriesBefore);
}

void TstCtlHistory::newerSchemaIsRefused()
{
    Fixture f;
    {
        // The inner scope destroys the connection object before removeDatabase(), which Qt
        // requires to be called with no open use of that connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        db.setDatabaseName(f.path);
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 99"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    // Taken after the version was changed, so it shows only what the command does to the file.
    const QByteArray before = fileHash(f.path);
    const Run out = run(f.request(HistoryRequest::What::Clocks));
    QCOMPARE(out.status, 4);
    QCOMPARE(out.errors.size(), 1);
    QVERIFY2(out.errors[0].contains(QStringLiteral("newer")), qPrintable(out.errors[0]));
    QCOMPARE(fileHash(f.path), before);
}

void TstCtlHistory::missingFile()
{
    QTemporaryDir dir;
    HistoryRequest r;
    r.database = dir.filePath(QStringLiteral("none.sqlite"));
    const Run out = run(r);
    QCOMPARE(out.status, 4);
    // SQLite by default creates a database that isn't there, so a mistyped path could otherwise
    // leave an empty file.
    QVERIFY(!QFile::exists(r.database)); // nothing made
}

QTEST_GUILESS_MAIN(TstCtlHistory)
#include "tst_ctl_history.moc"
