// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The panel on a clock in another room: the simulated clock served by the real ser2net on
// 127.0.0.1, the panel's port "rfc2217://127.0.0.1:PORT". The first read runs over the
// network; a server that goes away is a device loss (one box naming the host, the port closed)
// and "Reconnect automatically" brings the port back when the server is back; a refused
// connection and a connect that never completes end the same way, the window never held up.
#include "ctlprocess.h"
#include "e2e_panel.h"
#include "ser2net.h"
#include "simclock.h"
#include "testmain.h"

#include "link/reconnect.h"
#include "serial/comport.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

using namespace zorvex;
using namespace zorvex::e2e;

namespace {

qsizetype endsOfRead(const SimClock &sim)
{
    return sim.loggedCommands().count(QByteArray("z0190"));
}

// A wait for a first read, not a bound: a loaded machine holds the ticks up.
constexpr int kReadMs = 120000;

// The longest the event loop waited for its turn while fn ran it: a window held up by a
// blocking connect would wait as long as the connect.
qint64 longestStall(const std::function<void()> &fn)
{
    QElapsedTimer last;
    last.start();
    qint64 worst = 0;
    QTimer beat;
    beat.setInterval(10);
    QObject::connect(&beat, &QTimer::timeout, &beat, [&] {
        worst = std::max(worst, last.elapsed());
        last.restart();
    });
    beat.start();
    fn();
    return worst;
}

} // namespace

class TestE2eNetwork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readsLosesAndReconnectsOverRfc2217();
    void refusedConnectionIsALoss();
    void connectThatNeverCompletesIsALoss();
    void commandLineOverTheNetwork();
};

void TestE2eNetwork::initTestCase()
{
    if (!Ser2net::available())
        QFAIL("ser2net is not installed (scripts/deps.sh test installs it)");
}

void TestE2eNetwork::readsLosesAndReconnectsOverRfc2217()
{
    SimClock sim({QStringLiteral("--alarms"), QStringLiteral("20")});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const QString device = QFileInfo(sim.portPath()).canonicalFilePath();
    Ser2net server;
    QVERIFY2(server.start(device), qPrintable(server.output()));

    Panel panel(server.name("rfc2217"));
    panel->ReconnectAutomatically1->trigger();
    panel.clickOpen();
    QVERIFY(panel.isOpen());
    QTRY_COMPARE_WITH_TIMEOUT(endsOfRead(sim), 1, kReadMs);
    QTRY_COMPARE_WITH_TIMEOUT(panel.connectionText(), QStringLiteral("Connected"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(panel.fileItemsEnabled(), 5, 10000);

    // The server goes: one box, naming the host and the system's words, the port closed.
    server.kill();
    QTRY_VERIFY_WITH_TIMEOUT(panel->reconnectWatcher()->waiting(), 5000);
    QVERIFY(!panel.isOpen());
    QCOMPARE(panel.errorBoxes().size(), 1);
    QMessageBox *box = panel.errorBoxes().first();
    QCOMPARE(box->text().split(QLatin1Char('\n')).first(),
             QStringLiteral("ReadFile function failed (win error code: %1)").arg(ECONNRESET));
    QVERIFY2(box->informativeText().contains(QStringLiteral("127.0.0.1:%1").arg(server.port())),
             qPrintable(box->informativeText()));
    // Waiting: no further box while the server is away.
    QTest::qWait(1500);
    QCOMPARE(panel.errorBoxes().size(), 1);

    // The server back: the port opens again, the box closes itself, the clock is read anew.
    const qsizetype before = endsOfRead(sim);
    QVERIFY2(server.start(device), qPrintable(server.output()));
    QTRY_VERIFY_WITH_TIMEOUT(panel.isOpen(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(endsOfRead(sim), before + 1, kReadMs);
    QTRY_COMPARE_WITH_TIMEOUT(panel.errorBoxes().size(), 0, 5000);
    panel.clickOpen();
    QVERIFY(!panel.isOpen());
}

void TestE2eNetwork::refusedConnectionIsALoss()
{
    const quint16 port = Ser2net::freePort(); // nobody listens there
    Panel panel(QStringLiteral("tcp://127.0.0.1:%1").arg(port));
    panel.clickOpen();
    QTRY_COMPARE_WITH_TIMEOUT(panel.errorBoxes().size(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isOpen(), 5000);
    QMessageBox *box = panel.errorBoxes().first();
    QCOMPARE(box->text().split(QLatin1Char('\n')).first(),
             QStringLiteral("ReadFile function failed (win error code: %1)").arg(ECONNREFUSED));
    QVERIFY2(box->informativeText().startsWith(QStringLiteral("127.0.0.1:%1: ").arg(port)),
             qPrintable(box->informativeText()));
}

void TestE2eNetwork::connectThatNeverCompletesIsALoss()
{
    // A server that never answers: the connect hangs until the port's own time-out (5 s).
    SilentServer silent;
    QVERIFY(silent.port() != 0);
    Panel panel(QStringLiteral("tcp://127.0.0.1:%1").arg(silent.port()));
    qint64 stall = 0;
    stall = longestStall([&] {
        panel.clickOpen();
        QVERIFY(QTest::qWaitFor([&] { return panel.errorBoxes().size() == 1; }, 15000));
    });
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isOpen(), 5000);
    QCOMPARE(panel.errorBoxes().first()->text().split(QLatin1Char('\n')).first(),
             QStringLiteral("ReadFile function failed (win error code: %1)").arg(ETIMEDOUT));
    // The window went on while the connect hung (a blocking connect would stall it 5 s).
    qInfo("longest wait of the event loop while connecting: %lld ms", stall);
    QVERIFY2(stall < 2000, qPrintable(QString::number(stall)));
}

void TestE2eNetwork::commandLineOverTheNetwork()
{
    SimClock sim({QStringLiteral("--alarms"), QStringLiteral("20")});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Ser2net server;
    QVERIFY2(server.start(QFileInfo(sim.portPath()).canonicalFilePath()), qPrintable(server.output()));
    const CtlResult info = runCtl({QStringLiteral("--port"), server.name("rfc2217"), QStringLiteral("--json"),
                                   QStringLiteral("info")});
    QVERIFY2(info.exitCode == 0, qPrintable(info.err));
    const QJsonObject o = QJsonDocument::fromJson(info.out.toUtf8()).object();
    QVERIFY2(o.value(QStringLiteral("version")).toString().contains(QStringLiteral("simulated")), qPrintable(info.out));

    // Nobody at the address: the port could not be opened (exit status 3), the host named with
    // the system's words.
    const quint16 closed = Ser2net::freePort();
    const CtlResult refused = runCtl({QStringLiteral("--port"), QStringLiteral("tcp://127.0.0.1:%1").arg(closed),
                                      QStringLiteral("info")});
    QCOMPARE(refused.exitCode, 3);
    QVERIFY2(refused.err.contains(QStringLiteral("127.0.0.1:%1: Connection refused").arg(closed)),
             qPrintable(refused.err));
}

ZORVEX_TEST_MAIN(TestE2eNetwork)
#include "tst_e2e_network.moc"
