// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Reconnect automatically" against the simulated clock: killed and started again on the same
// path, again and again; killed for good, the waiting costs next to nothing; and a
// different clock coming back on the path is read as the new clock it is.
#include "e2e_panel.h"
#include "simclock.h"
#include "testmain.h"

#include "link/reconnect.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <pty.h>
#include <unistd.h>

using namespace zorvex;
using namespace zorvex::e2e;

namespace {

qsizetype endsOfRead(const SimClock &sim)
{
    return sim.loggedCommands().count(QByteArray("z0190"));
}

// How long a first read may take before the test gives up: 35 ticks (7 s) for a 20-alarm
// clock, and a loaded machine has held it up past 21 s. A wait, not a bound.
constexpr int kReadMs = 120000;

// Whatever the link at path points to (the slave of the simulator's pty).
QString linkTarget(const QString &path)
{
    return QFile::symLinkTarget(path);
}

} // namespace

class TestE2eReconnect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedAndRestartedTenTimes();
    void killedForGoodWaitsQuietly();
    void anotherClockComesBack();
    void ptyNumberTakenByAnotherProgram();
};

void TestE2eReconnect::killedAndRestartedTenTimes()
{
    SimClock sim({QStringLiteral("--alarms"), QStringLiteral("20")});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Panel panel(sim.portPath());
    panel->ReconnectAutomatically1->trigger();
    panel.clickOpen();
    QVERIFY(panel.isOpen());
    QTRY_COMPARE_WITH_TIMEOUT(endsOfRead(sim), 1, kReadMs);

    QList<qint64> reopenMs;
    for (int round = 0; round < 10; ++round) {
        sim.kill();
        QTRY_VERIFY_WITH_TIMEOUT(panel->reconnectWatcher()->waiting(), 5000);
        QVERIFY(!panel.isOpen());
        QCOMPARE(panel.connectionText(), QStringLiteral("Waiting for ") + sim.portPath());
        QCOMPARE(panel.errorBoxes().size(), 1); // the loss is shown as ever
        panel.closeBoxes();
        QTest::qWait(300 + 170 * round); // back at any phase of the watcher's looks
        const qsizetype before = endsOfRead(sim);
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        QElapsedTimer back;
        back.start();
        QTRY_VERIFY_WITH_TIMEOUT(panel.isOpen(), 5000);
        reopenMs << back.elapsed();
        QVERIFY(!panel->reconnectWatcher()->waiting());
        // The first read again, to its end.
        QTRY_COMPARE_WITH_TIMEOUT(endsOfRead(sim), before + 1, kReadMs);
        QTRY_COMPARE_WITH_TIMEOUT(panel.connectionText(), QStringLiteral("Connected"), 2000);
    }
    qInfo("reopened after (ms): %s", qPrintable([&] {
              QStringList t;
              for (qint64 ms : reopenMs)
                  t << QString::number(ms);
              return t.join(QLatin1Char(' '));
          }()));
    // Within a second of the clock's return, every time: the watcher looks twice a second.
    for (qint64 ms : reopenMs)
        QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
}

void TestE2eReconnect::killedForGoodWaitsQuietly()
{
    SimClock sim({QStringLiteral("--alarms"), QStringLiteral("20")});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Panel panel(sim.portPath());
    panel->ReconnectAutomatically1->trigger();
    panel.clickOpen();
    QTRY_COMPARE_WITH_TIMEOUT(endsOfRead(sim), 1, kReadMs);
    sim.kill();
    QTRY_VERIFY_WITH_TIMEOUT(panel->reconnectWatcher()->waiting(), 5000);
    panel.closeBoxes();
    QTest::qWait(500);

    auto cpuPercent = [] {
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(5000);
        return 100.0 * (cpuSeconds() - cpu0) / (wall.elapsed() / 1000.0);
    };
    const double waiting = cpuPercent();
    QVERIFY(panel->reconnectWatcher()->waiting());
    QVERIFY(!panel.isOpen());
    // The same closed panel without the waiting: its lamps blink on (Timer2), and the
    // offscreen window repaints them.
    panel->ReconnectAutomatically1->trigger();
    QVERIFY(!panel->reconnectWatcher()->waiting());
    const double closed = cpuPercent();
    qInfo("closed panel waiting for the port: %.3f %% of a core, not waiting: %.3f %%", waiting, closed);
    // Loose bound against a busy wait, not a benchmark: a spinning watcher takes 100 %.
    QVERIFY2(waiting - closed < 0.5, qPrintable(QString::number(waiting - closed)));
}

void TestE2eReconnect::anotherClockComesBack()
{
    // The panel's port is a link of ours, first to a 40-alarm 16F88 clock, then to a 20-alarm
    // 16F628 one.
    SimClock first;
    SimClock second({QStringLiteral("--alarms"), QStringLiteral("20"), QStringLiteral("--chip"), QStringLiteral("28")});
    QVERIFY2(first.start(), qPrintable(first.errorString()));
    QTemporaryDir dir;
    const QString port = dir.filePath(QStringLiteral("clock"));
    QVERIFY(QFile::link(first.portPath(), port));
    Panel panel(port);
    panel->ReconnectAutomatically1->trigger();
    panel.clickOpen();
    QTRY_COMPARE_WITH_TIMEOUT(endsOfRead(first), 1, kReadMs);
    QCOMPARE(panel.link().alarmCount(), 40);
    QVERIFY(panel->DeviceEdit->text().endsWith(QStringLiteral(" 16F88")));

    first.kill();
    QTRY_VERIFY_WITH_TIMEOUT(panel->reconnectWatcher()->waiting(), 5000);
    panel.closeBoxes();
    QVERIFY2(second.start(), qPrintable(second.errorString()));
    QVERIFY(QFile::remove(port));
    QVERIFY(QFile::link(second.portPath(), port));
    QTRY_VERIFY_WITH_TIMEOUT(panel.isOpen(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(endsOfRead(second), 1, kReadMs);
    QCOMPARE(panel.link().alarmCount(), 20);
    QVERIFY(panel->DeviceEdit->text().endsWith(QStringLiteral(" 16F628")));
    QCOMPARE(panel.connectionText(), QStringLiteral("Connected"));
}

void TestE2eReconnect::ptyNumberTakenByAnotherProgram()
{
    // A killed simulator leaves its link to /dev/pts/N, and the next program to ask for a pty
    // gets N (the tests beside this one do, all the time): that pty is not the clock.
    SimClock sim({QStringLiteral("--alarms"), QStringLiteral("20")});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const QString slave = linkTarget(sim.portPath());
    QVERIFY2(slave.startsWith(QLatin1String("/dev/pts/")), qPrintable(slave));
    Panel panel(sim.portPath());
    panel->ReconnectAutomatically1->trigger();
    panel.clickOpen();
    QTRY_COMPARE_WITH_TIMEOUT(endsOfRead(sim), 1, kReadMs);
    sim.kill();
    QTRY_VERIFY_WITH_TIMEOUT(panel->reconnectWatcher()->waiting(), 5000);
    panel.closeBoxes();

    // Another program's pty under the old number.
    struct Pty
    {
        int master = -1;
        int slave = -1;
    };
    QList<Pty> ptys;
    auto closeAll = qScopeGuard([&ptys] {
        for (const Pty &pty : ptys) {
            ::close(pty.slave);
            ::close(pty.master);
        }
    });
    bool taken = false;
    for (int i = 0; i < 64 && !taken; ++i) {
        Pty pty;
        char name[64] = {};
        if (::openpty(&pty.master, &pty.slave, name, nullptr, nullptr) != 0)
            break;
        ptys << pty;
        taken = QString::fromLocal8Bit(name) == slave;
    }
    if (!taken)
        QSKIP("another program holds the simulator's pty number");
    QVERIFY(QFileInfo::exists(sim.portPath())); // the old link leads somewhere again
    QTest::qWait(4 * ReconnectWatcher::kIntervalMs);
    QVERIFY(!panel.isOpen());
    QVERIFY(panel->reconnectWatcher()->waiting());

    // The clock started again makes its link anew: that is its return.
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(panel.isOpen(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(endsOfRead(sim), 2, kReadMs);
}

ZORVEX_TEST_MAIN(TestE2eReconnect)
#include "tst_e2e_reconnect.moc"
