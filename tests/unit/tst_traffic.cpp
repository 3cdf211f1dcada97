// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The traffic monitor: its ring of entries, the escapes and the file format, which entries
// count as the poll cycle's own, and the model and window over the ring.

#include "zonescope.h"
#include "fakeport.h"
#include "testmain.h"
#include "windowfixture.h"

#include "link/clocklink.h"
#include "link/traffic.h"
#include "ui/trafficwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace zorvex;

namespace {

// The texts of the model's rows without their time stamps ("TX p").
QStringList rowTexts(const TrafficModel &model)
{
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i)
        rows << model.data(model.index(i)).toString().mid(13);
    return rows;
}

QStringList entryTexts(const QList<TrafficEntry> &entries)
{
    QStringList texts;
    for (const TrafficEntry &entry : entries)
        texts << (entry.sent ? QStringLiteral("TX ") : QStringLiteral("RX ")) + escapeTraffic(entry.bytes)
                     + (entry.routine ? QStringLiteral(" *") : QString());
    return texts;
}

QList<TrafficEntry> allEntries(const TrafficLog &log)
{
    QList<TrafficEntry> entries;
    for (qsizetype i = 0; i < log.size(); ++i)
        entries << log.at(i);
    return entries;
}

QList<QByteArray> fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\n');
}


const QByteArray kBerlin = zone::berlin;

} // namespace

class TestTraffic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void escapes_data();
    void escapes();
    void fileLine();
    void fileLineCarriesTheOffset_data();
    void fileLineCarriesTheOffset();
    void receivedLines_data();
    void receivedLines();
    void ringKeepsTheLast10000();
    void linkMarksThePollCycle();
    void modelFollowsOnlyWhileOn();
    void modelFilterPauseClear();
    void windowSavesWhatItShows();
    void pauseKeepsWhatItShows();
    void hexShowsTheLineEnds_data();
    void hexShowsTheLineEnds();
    void longRowsCanBeRead();
    void saveSaysWhatItSaves();
};

void TestTraffic::escapes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QByteArray("w80") << QStringLiteral("w80");
    QTest::newRow("offset command's DEL") << QByteArray("\x7f" "00000000") << QStringLiteral("\\x7f00000000");
    QTest::newRow("CR inside") << QByteArray("T09\r3015") << QStringLiteral("T09\\r3015");
    QTest::newRow("LF, tab, NUL") << QByteArray("a\nb\tc\0d", 7) << QStringLiteral("a\\nb\\tc\\x00d");
    QTest::newRow("backslash") << QByteArray("a\\x41") << QStringLiteral("a\\\\x41");
    QTest::newRow("high bytes") << QByteArray("\x80\xff\xc3\xa9") << QStringLiteral("\\x80\\xff\\xc3\\xa9");
    QTest::newRow("grave accent and bar") << QByteArray("`8000|") << QStringLiteral("`8000|");
}

void TestTraffic::escapes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(escapeTraffic(bytes), text);
    QCOMPARE(unescapeTraffic(text), bytes);
}

void TestTraffic::fileLine()
{
    const ZoneScope zone(kBerlin);
    const QDateTime at(QDate(2026, 12, 21), QTime(9, 30, 15, 7), QTimeZone(3600));
    TrafficEntry sent{1, at.toMSecsSinceEpoch(), true, false, QByteArray("\x7f" "00000000"), {}};
    TrafficEntry received{2, at.toMSecsSinceEpoch() + 1000, false, true, QByteArray("T09\r3015"), QByteArray("\r\n")};
    QCOMPARE(trafficLine(sent), QStringLiteral("2026-12-21 09:30:15.007+01:00 TX \\x7f00000000"));
    QCOMPARE(trafficFileText({sent, received}),
             QByteArray("2026-12-21 09:30:15.007+01:00 TX \\x7f00000000\n"
                        "2026-12-21 09:30:16.007+01:00 RX T09\\r3015\n"));
    QCOMPARE(trafficHex(sent.bytes), QStringLiteral("7f 30 30 30 30 30 30 30 30"));
}

void TestTraffic::fileLineCarriesTheOffset_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QString>("line");
    const auto utc = [](int month, int day, int h, int m) {
        return QDateTime(QDate(2026, month, day), QTime(h, m, 0, 123), QTimeZone::utc());
    };
    // 03:00 summer time goes back to 02:00 on 25 October: 02:30 comes twice.
    QTest::newRow("02:30 summer time") << QByteArray(kBerlin) << utc(10, 25, 0, 30)
                                       << QStringLiteral("2026-10-25 02:30:00.123+02:00 TX p");
    QTest::newRow("02:30 again, winter time") << QByteArray(kBerlin) << utc(10, 25, 1, 30)
                                              << QStringLiteral("2026-10-25 02:30:00.123+01:00 TX p");
    QTest::newRow("spring, after the gap") << QByteArray(kBerlin) << utc(3, 29, 1, 0)
                                           << QStringLiteral("2026-03-29 03:00:00.123+02:00 TX p");
    QTest::newRow("UTC") << QByteArray("UTC0") << utc(12, 31, 23, 59)
                         << QStringLiteral("2026-12-31 23:59:00.123+00:00 TX p");
    QTest::newRow("west of Greenwich, day before") << QByteArray("EST5EDT,M3.2.0,M11.1.0") << utc(1, 1, 2, 0)
                                                   << QStringLiteral("2025-12-31 21:00:00.123-05:00 TX p");
    QTest::newRow("half an hour") << QByteArray("IST-5:30") << utc(6, 1, 12, 0)
                                  << QStringLiteral("2026-06-01 17:30:00.123+05:30 TX p");
}

// The file names one moment for every line, the hour that comes twice in autumn too.
void TestTraffic::fileLineCarriesTheOffset()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, utc);
    QFETCH(QString, line);
    const ZoneScope scope(zone);
    const TrafficEntry entry{1, utc.toMSecsSinceEpoch(), true, true, QByteArray("p"), {}};
    QCOMPARE(trafficLine(entry), line);
    // ISO 8601 with a blank for the T: read back, it is the same moment.
    const QDateTime read = QDateTime::fromString(line.left(29).replace(10, 1, u'T'), Qt::ISODateWithMs);
    QCOMPARE(read.toMSecsSinceEpoch(), utc.toMSecsSinceEpoch());
}

void TestTraffic::receivedLines_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one line") << QList<QByteArray>{"T093015\r\n"} << QStringList{QStringLiteral("RX T093015")};
    QTest::newRow("in pieces") << QList<QByteArray>{"T09", "30", "15\r", "\nD2026"}
                               << QStringList{QStringLiteral("RX T093015")};
    QTest::newRow("CR inside, two in one") << QList<QByteArray>{"T09\r3015\r\nP\r\n"}
                                           << QStringList{QStringLiteral("RX T09\\r3015"), QStringLiteral("RX P")};
    QTest::newRow("empty line and bare LF") << QList<QByteArray>{"\r\n\n"} << QStringList{QStringLiteral("RX "), QStringLiteral("RX ")};
    QTest::newRow("no CR") << QList<QByteArray>{"V3\n"} << QStringList{QStringLiteral("RX V3")};
}

void TestTraffic::receivedLines()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QStringList, lines);
    TrafficLog log;
    QByteArray received;
    for (const QByteArray &piece : pieces) {
        log.recordReceived(piece);
        received += piece;
    }
    QCOMPARE(entryTexts(allEntries(log)), lines);
    // Each line with its end is what came, byte for byte, up to the last line feed (the hex
    // view shows them so).
    QByteArray kept;
    for (const TrafficEntry &entry : allEntries(log))
        kept += entry.bytes + entry.lineEnd;
    QCOMPARE(kept, received.left(received.lastIndexOf('\n') + 1));
}

void TestTraffic::ringKeepsTheLast10000()
{
    TrafficLog log;
    qint64 now = 1000;
    log.setClock([&now] { return now++; });
    for (int i = 0; i < TrafficLog::MaxEntries + 5; ++i)
        log.recordSent(QByteArray::number(i), false);
    QCOMPARE(log.size(), TrafficLog::MaxEntries);
    QCOMPARE(log.at(0).bytes, QByteArray("5"));
    QCOMPARE(log.at(0).sequence, quint64(5));
    QCOMPARE(log.firstSequence(), quint64(5));
    QCOMPARE(log.at(log.size() - 1).bytes, QByteArray::number(TrafficLog::MaxEntries + 4));
    QCOMPARE(log.at(0).utcMs, qint64(1005));
    // Without a ring (capacity 0) an observer still sees every entry, numbered and marked as
    // with one; a smaller ring drops the oldest at once.
    TrafficLog bare;
    bare.setCapacity(0);
    QList<TrafficEntry> seen;
    bare.setObserver([&seen](const TrafficEntry &e) { seen.append(e); });
    bare.recordSent("w80", true);
    bare.recordReceived("W8c0126\r\nX");
    QCOMPARE(bare.size(), 0);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[1].bytes, QByteArray("W8c0126"));
    QVERIFY(seen[1].routine);
    QCOMPARE(seen[1].sequence, quint64(1));
    log.setCapacity(3);
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0).bytes, QByteArray::number(TrafficLog::MaxEntries + 2));
    // A line that never ends is cut into pieces of MaxLineBytes.
    TrafficLog lines;
    lines.recordReceived(QByteArray(TrafficLog::MaxLineBytes * 2 + 3, 'x'));
    QCOMPARE(lines.size(), 2);
    lines.recordReceived("\n");
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(2).bytes, QByteArray("xxx"));
    // A line of exactly MaxLineBytes is one entry, whatever ends it; what follows a cut is
    // a line of its own, CR and all.
    for (const QByteArray &end : {QByteArray("\n"), QByteArray("\r\n")}) {
        TrafficLog exact;
        exact.recordReceived(QByteArray(TrafficLog::MaxLineBytes, 'x') + end + "W80\r\n");
        QCOMPARE(exact.size(), 2);
        QCOMPARE(exact.at(0).bytes.size(), TrafficLog::MaxLineBytes);
        QCOMPARE(exact.at(1).bytes, QByteArray("W80"));
    }
    TrafficLog over;
    over.recordReceived(QByteArray(TrafficLog::MaxLineBytes, 'x') + "\r\r\n");
    QCOMPARE(over.size(), 2);
    QCOMPARE(over.at(1).bytes, QByteArray("\r"));
    QCOMPARE(over.at(0).lineEnd, QByteArray());
    QCOMPARE(over.at(1).lineEnd, QByteArray("\r\n"));
}

void TestTraffic::linkMarksThePollCycle()
{
    FakePort port;
    ClockLink link(&port);
    port.open();
    link.tick();                      // p, from the poll
    port.receive("PZorvex\r\n");      // its reply
    link.tick();                      // re-read queued: "p" from the queue
    port.receive("A1d0c\r\n");        // an infrared packet is no reply of "p"
    link.clearQueue();
    link.queueCommand(QStringLiteral("k0112345678"));
    link.tick();                      // queued
    port.receive("K01\r\n");
    link.tick();                      // back to the poll: d
    port.receive("D2026122101\r\nT093015\r\n"); // a reply of "d" and one that is not
    QCOMPARE(entryTexts(allEntries(link.traffic())),
             (QStringList{QStringLiteral("TX p *"), QStringLiteral("RX PZorvex *"), QStringLiteral("TX p"),
                          QStringLiteral("RX A1d0c"), QStringLiteral("TX k0112345678"), QStringLiteral("RX K01"),
                          QStringLiteral("TX d *"), QStringLiteral("RX D2026122101 *"), QStringLiteral("RX T093015")}));
    // A write the port refused never went on the wire.
    port.setFailWrite(true);
    link.tick();
    QCOMPARE(link.traffic().size(), 9);
}

void TestTraffic::modelFollowsOnlyWhileOn()
{
    TrafficLog log;
    log.recordSent("p", true);
    TrafficModel model(&log);
    QCOMPARE(model.rowCount(), 0);
    log.recordSent("v", true);
    QCOMPARE(model.rowCount(), 0); // not following: nothing is looked at
    model.setFollowing(true);
    QCOMPARE(rowTexts(model), (QStringList{QStringLiteral("TX p"), QStringLiteral("TX v")}));
    log.recordReceived("V3\r\n");
    QCOMPARE(model.rowCount(), 2); // shown at the next flush, with whatever comes before it
    model.flush();
    QCOMPARE(rowTexts(model).last(), QStringLiteral("RX V3"));
    model.setShowHex(true);
    QCOMPARE(rowTexts(model).last(), QStringLiteral("RX V3    [56 33 0d 0a]"));
    model.setFollowing(false);
    QCOMPARE(model.rowCount(), 0);
    log.recordSent("o", true);
    model.flush();
    QCOMPARE(model.rowCount(), 0);
}

void TestTraffic::modelFilterPauseClear()
{
    TrafficLog log;
    TrafficModel model(&log);
    model.setFollowing(true);
    log.recordSent("d", true);
    log.recordReceived("D2026122101\r\n");
    log.recordSent("s093015", false);
    log.recordReceived("S093015\r\n");
    model.flush();
    QCOMPARE(model.rowCount(), 4);
    model.setHideRoutine(true);
    QCOMPARE(rowTexts(model), (QStringList{QStringLiteral("TX s093015"), QStringLiteral("RX S093015")}));
    log.recordSent("t", true);
    log.recordReceived("T093016\r\n");
    log.recordSent("c", false);
    model.flush();
    QCOMPARE(rowTexts(model).size(), 3);
    model.setPaused(true);
    log.recordSent("c", false);
    model.flush();
    QCOMPARE(rowTexts(model).size(), 3);
    model.setPaused(false); // what came meanwhile shows
    QCOMPARE(rowTexts(model).size(), 4);
    model.setHideRoutine(false);
    QCOMPARE(model.rowCount(), 8);
    // Rows follow the ring as it drops its oldest entries.
    for (int i = 0; i < TrafficLog::MaxEntries; ++i) {
        log.recordSent("x", false);
        if (i % 1000 == 0)
            model.flush();
    }
    model.flush();
    QCOMPARE(model.rowCount(), TrafficLog::MaxEntries);
    QCOMPARE(model.shownEntries().first().sequence, log.firstSequence());
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(log.size(), 0);
}

void TestTraffic::windowSavesWhatItShows()
{
    WindowFixture f;
    QVERIFY(!f->trafficWindow()); // made at the first click only
    f->TrafficMonitor1->trigger();
    TrafficWindow *monitor = f->trafficWindow();
    QVERIFY(monitor && monitor->isVisible());
    QVERIFY(monitor->list()->uniformItemSizes());
    f.clickOpen();
    f.tick();
    f.reply("PZorvex clock base");
    f.tick();
    f.reply("V3.09");
    monitor->model()->flush(); // what the timer does kFlushMs after the first new entry
    QCOMPARE(monitor->model()->rowCount(), 4);

    monitor->HideRoutineCheckBox->setChecked(true);
    // The poll's "p" and its reply go; the re-read's "p" came from the queue and stays.
    QCOMPARE(monitor->model()->rowCount(), 2);
    monitor->HideRoutineCheckBox->setChecked(false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("traffic.txt"));
    QVERIFY(monitor->saveTo(file));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().split('\n');
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.last().isEmpty());
    QCOMPARE(lines[0].mid(29), QByteArray(" TX p"));
    QCOMPARE(lines[1].mid(29), QByteArray(" RX PZorvex clock base"));
    QCOMPARE(lines[2].mid(29), QByteArray(" TX p"));
    QCOMPARE(lines[3].mid(29), QByteArray(" RX V3.09"));
    QCOMPARE(monitor->copyText().toUtf8(), QByteArray(lines.join('\n')));

    monitor->close();
    QCOMPARE(monitor->model()->rowCount(), 0);
    QVERIFY(!monitor->model()->following());
    f->TrafficMonitor1->trigger();
    QCOMPARE(monitor, f->trafficWindow());
    QCOMPARE(monitor->model()->rowCount(), 4);
}

// Paused, the rows stay as they were however much the ring has dropped since, and Save writes
// them; the poll cycle can be hidden and shown again among them.
void TestTraffic::pauseKeepsWhatItShows()
{
    TrafficLog log;
    TrafficWindow window(&log);
    window.show();
    TrafficModel *model = window.model();
    log.recordSent("p", true);
    log.recordReceived("PZorvex\r\n");
    log.recordSent("s093015", false);
    log.recordReceived("S093015\r\n");
    model->flush();
    const QStringList frozen = rowTexts(*model);
    QCOMPARE(frozen.size(), 4);
    window.PauseButton->click();
    QVERIFY(window.PauseButton->isChecked());
    for (int i = 0; i < TrafficLog::MaxEntries + 10; ++i)
        log.recordSent("x", false);
    model->flush();
    QCOMPARE(log.firstSequence(), quint64(TrafficLog::MaxEntries + 14 - TrafficLog::MaxEntries));
    QCOMPARE(rowTexts(*model), frozen);
    window.HideRoutineCheckBox->setChecked(true);
    QCOMPARE(rowTexts(*model), (QStringList{QStringLiteral("TX s093015"), QStringLiteral("RX S093015")}));
    window.HideRoutineCheckBox->setChecked(false);
    QCOMPARE(rowTexts(*model), frozen);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("paused.txt"));
    QVERIFY(window.saveTo(path));
    const QList<QByteArray> lines = fileLines(path);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0].mid(29), QByteArray(" TX p"));
    QCOMPARE(lines[3].mid(29), QByteArray(" RX S093015"));
    QCOMPARE(window.copyText().count(u'\n'), 4);

    // Resumed, the rows are the ring's again.
    window.PauseButton->click();
    QCOMPARE(model->rowCount(), TrafficLog::MaxEntries);
    QCOMPARE(rowTexts(*model).first(), QStringLiteral("TX x"));
}

void TestTraffic::hexShowsTheLineEnds_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QStringList>("hexEnds");
    QTest::newRow("CR LF") << QList<QByteArray>{"V3\r\n"} << QStringList{QStringLiteral("[56 33 0d 0a]")};
    QTest::newRow("LF alone") << QList<QByteArray>{"V3\n"} << QStringList{QStringLiteral("[56 33 0a]")};
    QTest::newRow("CR inside, LF split off") << QList<QByteArray>{"T09\r30\r", "\n"}
                                             << QStringList{QStringLiteral("[54 30 39 0d 33 30 0d 0a]")};
    QTest::newRow("two CRs") << QList<QByteArray>{"P\r\r\n"} << QStringList{QStringLiteral("[50 0d 0d 0a]")};
    QTest::newRow("empty line") << QList<QByteArray>{"\r\n"} << QStringList{QStringLiteral("[0d 0a]")};
    // A line cut at MaxLineBytes: the piece has no line end; the end goes with the rest.
    QTest::newRow("cut") << QList<QByteArray>{QByteArray(TrafficLog::MaxLineBytes, 'x') + "yz\r\n"}
                         << QStringList{QStringLiteral("78 78]"), QStringLiteral("[79 7a 0d 0a]")};
    QTest::newRow("cut just before its end")
        << QList<QByteArray>{QByteArray(TrafficLog::MaxLineBytes, 'x'), "\r\n"} << QStringList{QStringLiteral("78 0d 0a]")};
}

// The hex shows a received line with the line end it came with; the text leaves it out.
void TestTraffic::hexShowsTheLineEnds()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QStringList, hexEnds);
    TrafficLog log;
    TrafficModel model(&log);
    model.setFollowing(true);
    model.setShowHex(true);
    for (const QByteArray &piece : pieces)
        log.recordReceived(piece);
    model.flush();
    QCOMPARE(model.rowCount(), hexEnds.size());
    for (int i = 0; i < hexEnds.size(); ++i) {
        const QString row = model.data(model.index(i)).toString();
        QVERIFY2(row.endsWith(hexEnds[i]), qPrintable(row.right(40)));
    }
    // A command goes out as it is, with no line end.
    log.recordSent("p", true);
    model.flush();
    QVERIFY(model.data(model.index(model.rowCount() - 1)).toString().endsWith(QLatin1String("TX p    [70]")));
}

// A row longer than the others is there to be read in full, by scrolling sideways, with or
// without its hex.
void TestTraffic::longRowsCanBeRead()
{
    TrafficLog log;
    TrafficWindow window(&log);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QListView *list = window.list();
    // The longest row is shown in full, the view laid out as it is after the events.
    const auto readable = [list](int row) {
        QApplication::processEvents();
        const QModelIndex index = list->model()->index(row, 0);
        const int needed = list->fontMetrics().horizontalAdvance(index.data().toString());
        const int wide = list->visualRect(index).width();
        if (wide < needed)
            return QStringLiteral("row %1 is %2 px wide, its text %3 px").arg(row).arg(wide).arg(needed);
        if (list->horizontalScrollBar()->maximum() < needed - list->viewport()->width())
            return QStringLiteral("cannot scroll to the end of row %1").arg(row);
        return QString();
    };
    log.recordSent("p", true);
    log.recordReceived(QByteArray(300, 'L') + "\r\n");
    log.recordSent("v", true);
    window.model()->flush();
    QCOMPARE(readable(1), QString());
    window.HexCheckBox->setChecked(true);
    QVERIFY(window.model()->index(1).data().toString().size() > 1200);
    QCOMPARE(readable(1), QString());
    window.HexCheckBox->setChecked(false);
    QCOMPARE(readable(1), QString());
    // A longer one still, later.
    log.recordReceived(QByteArray(600, 'M') + "\r\n");
    log.recordSent("w", true);
    window.model()->flush();
    QCOMPARE(readable(3), QString());
    // Scrolled sideways, the list stays there as new rows come in at the end it follows.
    QScrollBar *sideways = list->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    const int scrolled = sideways->value();
    QVERIFY(scrolled > 0);
    for (const char *command : {"d", "t", "y"}) {
        log.recordSent(command, true);
        window.model()->flush();
        QApplication::processEvents();
        QCOMPARE(sideways->value(), scrolled);
    }
}

// Save says what it writes: with the poll cycle hidden, only the rows shown.
void TestTraffic::saveSaysWhatItSaves()
{
    TrafficLog log;
    TrafficWindow window(&log);
    window.show();
    const auto dialogTitle = [&window] {
        window.SaveButton->click();
        auto *dialog = window.findChild<QFileDialog *>(QStringLiteral("TrafficSaveDialog"));
        if (!dialog)
            return QStringLiteral("(no dialog)");
        const QString title = dialog->windowTitle();
        dialog->reject();
        delete dialog;
        return title;
    };
    QCOMPARE(dialogTitle(), QStringLiteral("Save traffic"));
    window.HideRoutineCheckBox->setChecked(true);
    QCOMPARE(dialogTitle(), QStringLiteral("Save traffic shown, without the poll cycle"));
}

ZORVEX_TEST_MAIN(TestTraffic)
#include "tst_traffic.moc"
