// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Recording into the sensor history from the window: what the decoders decode goes in once
// the first read has identified the clock, under that clock; "Record measurements" turns it
// off and is remembered; a full disk, a damaged file and a folder that cannot be written each
// give one message while the panel goes on. The window runs over the fake port; the clock's
// replies are injected.

#include "filesizelimit.h"
#include "testmain.h"
#include "windowfixture.h"

#include "history/historystore.h"
#include "ui/history/historyhook.h"

#include <QAction>
#include <QStatusBar>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvex;

namespace {

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

// A backslash reply: light, temperature (signed byte), humidity, pressure, as the clock sends
// them.
QByteArray measurement(int light, int temperature, int humidity, int pressure)
{
    return QByteArray("\\") + QByteArray::number(light, 16).rightJustified(2, '0')
           + QByteArray::number(temperature & 0xFF, 16).rightJustified(2, '0')
           + QByteArray::number(humidity, 16).rightJustified(2, '0')
           + QByteArray::number(pressure, 16).rightJustified(4, '0');
}

struct Rows
{
    qint64 clocks = 0;
    QList<QList<QVariant>> measurements; // clock_id, light, temperature, humidity, pressure
};

Rows readBack(const QString &path)
{
    Rows rows;
    HistoryStore store;
    if (store.open(path, true).state != HistoryStore::State::ReadOnly)
        return rows;
    QSqlQuery q(store.database());
    q.exec(str("SELECT count(*) FROM clocks"));
    if (q.next())
        rows.clocks = q.value(0).toLongLong();
    q.exec(str("SELECT clock_id, light, temperature, humidity, pressure FROM measurements "
               "ORDER BY clock_id, time_ms"));
    while (q.next()) {
        QList<QVariant> values;
        for (int i = 0; i < 5; ++i)
            values.append(q.value(i).isNull() ? QVariant() : QVariant(q.value(i).toInt()));
        rows.measurements.append(values);
    }
    return rows;
}

QList<QVariant> row(int clock, int light, int temperature, int humidity, QVariant pressure)
{
    return {clock, light, temperature, humidity, pressure};
}

} // namespace

class TestHistoryRecording : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_data;
    QString dbPath() const { return m_data->filePath(str("zorvex-clock/history.sqlite")); }
    QString settingsPath() const { return m_data->filePath(str("panel.conf")); }

    // The first read of a clock: "P", "V", "O", then the end of the read.
    static void identify(WindowFixture &w, const QByteArray &address = "1d")
    {
        w.reply("PZorvex clock base");
        w.reply("V3.09 simulated");
        w.reply("O00" + address + "88");
    }

private Q_SLOTS:
    void init() { m_data = std::make_unique<QTemporaryDir>(); }

    // Nothing before the first read has ended; what follows the "P" is stored once the "Z"
    // has identified the clock; a reply without the pressure bytes stores NULL there.
    void storedOnceIdentified()
    {
        WindowFixture w;
        HistoryHook hook(w.form(), dbPath(), settingsPath());
        w.clickOpen();
        w.reply(measurement(1, 2, 3, 4)); // before the read: dropped
        identify(w);
        w.reply(measurement(140, -5, 45, 1013)); // during the read: waits for its end
        hook.recorder().flush();
        QCOMPARE(readBack(dbPath()).measurements.size(), 0);
        w.reply("Z");
        w.reply(measurement(141, 21, 46, 1012));
        w.reply("\\8f1530"); // ends after the humidity
        hook.recorder().flush();
        const Rows rows = readBack(dbPath());
        QCOMPARE(rows.clocks, 1);
        QCOMPARE(rows.measurements,
                 (QList<QList<QVariant>>{row(1, 140, -5, 45, 1013), row(1, 141, 21, 46, 1012),
                                         row(1, 0x8f, 0x15, 0x30, QVariant())}));
        HistoryStore store;
        store.open(dbPath(), true);
        QCOMPARE(store.clocks().first().identity,
                 (ClockIdentity{str("PZorvex clock base 16F88"), str("V3.09 simulated"),
                                str("1d")}));
        QVERIFY(hook.messageBox() == nullptr);
    }

    // Another clock after a reopen gets rows of its own; a closed port stores nothing.
    void twoClocksNeverMix()
    {
        WindowFixture w;
        HistoryHook hook(w.form(), dbPath(), settingsPath());
        w.clickOpen();
        identify(w, "1d");
        w.reply("Z");
        w.reply(measurement(10, 20, 30, 1000));
        w.clickOpen(); // close
        w.reply(measurement(11, 21, 31, 1001));
        w.clickOpen(); // open again: nothing until the new clock has been read
        w.reply(measurement(12, 22, 32, 1002));
        identify(w, "1e");
        w.reply("Z");
        w.reply(measurement(13, 23, 33, 1003));
        hook.recorder().flush();
        const Rows rows = readBack(dbPath());
        QCOMPARE(rows.clocks, 2);
        QCOMPARE(rows.measurements, (QList<QList<QVariant>>{row(1, 10, 20, 30, 1000),
                                                            row(2, 13, 23, 33, 1003)}));
    }

    // Offsets: one row per change.
    void offsetChanges()
    {
        WindowFixture w;
        HistoryHook hook(w.form(), dbPath(), settingsPath());
        w.clickOpen();
        identify(w);
        w.reply("Z");
        for (const char *line : {"_00fd0002", "_00fd0002", "_0000000a", "_0000000a"})
            w.reply(line);
        hook.recorder().flush();
        HistoryStore store;
        store.open(dbPath(), true);
        const QList<OffsetSample> offsets = store.offsets(1);
        QCOMPARE(offsets.size(), 2);
        QCOMPARE(offsets[0].temperature, -3);
        QCOMPARE(offsets[0].pressure, 2);
        QCOMPARE(offsets[1].pressure, 10);
    }

    // The menu items: "Sensor history..." right after the ten tab items, "Record
    // measurements" checkable under Settings; unticked, nothing is written, and the choice
    // holds for the next run.
    void recordSwitchRemembered()
    {
        {
            WindowFixture w;
            HistoryHook hook(w.form(), dbPath(), settingsPath());
            const QList<QAction *> view = w->View1->actions();
            QCOMPARE(view.indexOf(hook.historyAction()), view.indexOf(w->Measurements1) + 1);
            QCOMPARE(hook.historyAction()->text(), str("Sensor &history..."));
            QVERIFY(w->Settings1->actions().contains(hook.recordAction()));
            QVERIFY(hook.recordAction()->isCheckable());
            QVERIFY(hook.recordAction()->isChecked()); // on by default
            w.clickOpen();
            identify(w);
            w.reply("Z");
            w.reply(measurement(1, 1, 1, 1));
            hook.recordAction()->trigger(); // off: what was collected is dropped
            w.reply(measurement(2, 2, 2, 2));
            hook.recorder().flush();
            QCOMPARE(readBack(dbPath()).measurements.size(), 0);
        }
        {
            WindowFixture w;
            HistoryHook hook(w.form(), dbPath(), settingsPath());
            QVERIFY(!hook.recordAction()->isChecked());
            QVERIFY(!hook.recorder().isEnabled());
            w.clickOpen();
            identify(w);
            w.reply("Z");
            w.reply(measurement(3, 3, 3, 3));
            hook.recorder().flush();
            QCOMPARE(readBack(dbPath()).measurements.size(), 0);
            hook.recordAction()->trigger(); // on again
            w.reply(measurement(4, 4, 4, 4));
            hook.recorder().flush();
            QCOMPARE(readBack(dbPath()).measurements.size(), 1);
        }
        QSettings settings(settingsPath(), QSettings::IniFormat);
        QCOMPARE(settings.value(str("history/record")).toBool(), true);
    }

    // While "Record measurements" is off the status bar says so, from the start too.
    void recordingOffShows()
    {
        {
            WindowFixture w;
            HistoryHook hook(w.form(), dbPath(), settingsPath());
            auto *off = w->StatusBar1->findChild<QLabel *>(str("RecordingOffLabel"));
            QVERIFY(off);
            QVERIFY(off->isHidden());
            hook.recordAction()->trigger();
            QVERIFY(!off->isHidden());
            QCOMPARE(off->text(), str("Not recording"));
        }
        WindowFixture w;
        HistoryHook hook(w.form(), dbPath(), settingsPath());
        auto *off = w->StatusBar1->findChild<QLabel *>(str("RecordingOffLabel"));
        QVERIFY(off && !off->isHidden());
        hook.recordAction()->trigger();
        QVERIFY(off->isHidden());
    }

    // Unticked at the start, the recorder is not even loaded; ticked while connected, it
    // records the clock the panel has already identified, without waiting for another read.
    void switchedOnWhileConnected()
    {
        {
            QSettings settings(settingsPath(), QSettings::IniFormat);
            settings.setValue(str("history/record"), false);
        }
        WindowFixture w;
        HistoryHook hook(w.form(), dbPath(), settingsPath());
        w.clickOpen();
        identify(w);
        w.reply("Z");
        w.reply(measurement(3, 3, 3, 3));
        QVERIFY(!hook.recorderStarted());
        hook.recordAction()->trigger();
        QVERIFY(hook.recorderStarted());
        w.reply(measurement(4, 4, 4, 4));
        hook.recorder().flush();
        const Rows rows = readBack(dbPath());
        QCOMPARE(rows.clocks, 1);
        QCOMPARE(rows.measurements.size(), 1);
    }

    // A full disk: one message, the poll goes on, and once a write succeeds again every row
    // collected meanwhile is there, none torn, the rollups agreeing with the rows.
    void fullDisk()
    {
        WindowFixture w;
        HistoryHook hook(w.form(), dbPath(), settingsPath());
        w.clickOpen();
        identify(w);
        w.reply("Z");
        w.reply(measurement(1, 1, 1, 1));
        hook.recorder().flush();
        QVERIFY(!hook.recorder().isFailing());
        int n = 1;
        {
            FileSizeLimit limit(QFileInfo(dbPath() + str("-wal")).size());
            QVERIFY(limit.ok());
            for (int batch = 0; batch < 3; ++batch) {
                for (int i = 0; i < 50; ++i, ++n)
                    w.reply(measurement(n % 256, 20, 40, 1000));
                hook.recorder().flush();
                QVERIFY(hook.recorder().isFailing());
            }
            QVERIFY(!w.tick().isEmpty()); // the poll goes on
            QCOMPARE(w->LightEdit->text().trimmed(), QString::number((n - 1) % 256));
        }
        QVERIFY(hook.messageBox());
        QVERIFY(hook.messageBox()->isVisible());
        const QString text = hook.messageBox()->text();
        QVERIFY2(text.contains(str("cannot be written")), qPrintable(text));
        QSignalSpy messages(&hook.recorder(), &HistoryRecorder::message);
        QSignalSpy resumed(&hook.recorder(), &HistoryRecorder::resumed);
        w.reply(measurement(7, 7, 7, 7));
        ++n;
        hook.recorder().flush();
        QCOMPARE(resumed.size(), 1);
        QCOMPARE(messages.size(), 0);
        QVERIFY(!hook.recorder().isFailing());
        QCOMPARE(readBack(dbPath()).measurements.size(), n);
        HistoryStore store;
        store.open(dbPath(), true);
        QSqlQuery q(store.database());
        QVERIFY(q.exec(str("PRAGMA integrity_check")) && q.next());
        QCOMPARE(q.value(0).toString(), str("ok"));
        QVERIFY(q.exec(str("SELECT sum(count) FROM measurements_minute")) && q.next());
        QCOMPARE(q.value(0).toInt(), n);
    }

    // A folder that cannot be written, or a file that is not a database: one message each,
    // and the panel works. The foreign file is kept under another name.
    void unusableDatabase_data()
    {
        QTest::addColumn<bool>("foreignFile");
        QTest::addColumn<bool>("records");
        QTest::newRow("folder cannot be made") << false << false;
        QTest::newRow("not a database") << true << true;
    }
    void unusableDatabase()
    {
        QFETCH(bool, foreignFile);
        QFETCH(bool, records);
        if (foreignFile) {
            QVERIFY(QDir().mkpath(QFileInfo(dbPath()).absolutePath()));
            QVERIFY(writeBytes(dbPath(), "alarm file, not a database\r\n"));
        } else {
            QVERIFY(writeBytes(m_data->filePath(str("zorvex-clock")), "in the way"));
        }
        WindowFixture w;
        HistoryHook hook(w.form(), dbPath(), settingsPath());
        QSignalSpy messages(&hook.recorder(), &HistoryRecorder::message);
        QSignalSpy opened(&hook.recorder(), &HistoryRecorder::opened);
        QVERIFY(opened.wait(5000));
        QCOMPARE(messages.size(), 1);
        QVERIFY(hook.messageBox() && hook.messageBox()->isVisible());
        w.clickOpen();
        identify(w);
        w.reply("Z");
        w.reply(measurement(9, 9, 9, 9));
        QVERIFY(!w.tick().isEmpty());
        QCOMPARE(w->LightEdit->text().trimmed(), str("9"));
        hook.recorder().flush();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(readBack(dbPath()).measurements.size(), records ? 1 : 0);
        if (foreignFile) {
            const QStringList kept = QDir(QFileInfo(dbPath()).absolutePath())
                                         .entryList({str("history.sqlite.not-sqlite-*")});
            QCOMPARE(kept.size(), 1);
            QCOMPARE(contents(QFileInfo(dbPath()).absolutePath() + str("/") + kept.first()),
                     QByteArray("alarm file, not a database\r\n"));
        }
    }
};

ZORVEX_TEST_MAIN(TestHistoryRecording)
#include "tst_history_recording.moc"
