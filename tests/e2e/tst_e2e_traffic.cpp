// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The traffic monitor against the simulated clock: the file it saves holds exactly the
// commands the clock received, in order, byte for byte, and the lines the clock sent.
#include "e2e_panel.h"
#include "simclock.h"
#include "testmain.h"

#include "link/traffic.h"
#include "ui/trafficwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace zorvex;
using namespace zorvex::e2e;

class TestE2eTraffic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savedFileMatchesTheClocksLog_data();
    void savedFileMatchesTheClocksLog();
};

void TestE2eTraffic::savedFileMatchesTheClocksLog_data()
{
    QTest::addColumn<QStringList>("shape");
    QTest::newRow("whole lines") << QStringList();
    QTest::newRow("carriage return inside, in pieces")
        << QStringList{QStringLiteral("--cr-inside"), QStringLiteral("--split"), QStringLiteral("3")};
}

void TestE2eTraffic::savedFileMatchesTheClocksLog()
{
    QFETCH(QStringList, shape);
    SimClock sim(QStringList{QStringLiteral("--alarms"), QStringLiteral("20")} + shape);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Panel panel(sim.portPath());
    panel->TrafficMonitor1->trigger();
    TrafficWindow *monitor = panel->trafficWindow();
    QVERIFY(monitor);

    panel.clickOpen();
    QVERIFY(panel.isOpen());
    // The whole first read (the 14 re-read commands, 20 alarm reads, "z0190") and some
    // polling; the user's own command in between. Loose bound against a hang.
    QTRY_COMPARE_WITH_TIMEOUT(panel.fileItemsEnabled(), 5, 30000);
    panel.link().queueCommand(QStringLiteral("\x7f" "80010203"));
    QTest::qWait(1500);
    panel.clickOpen(); // closed: nothing more goes out
    QVERIFY(!panel.isOpen());
    QTest::qWait(300);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traffic.txt"));
    QVERIFY(monitor->saveTo(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.endsWith(QLatin1Char('\n')));

    static const QRegularExpression line(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d) (\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d) (TX|RX) (.*)$"));
    QList<QByteArray> sent;
    QList<QByteArray> received;
    for (const QString &row : text.chopped(1).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(row);
        QVERIFY2(m.hasMatch(), qPrintable(row));
        // Local time with the offset from UTC it had then.
        const QDateTime at = QDateTime::fromString(m.captured(1) + u'T' + m.captured(2), Qt::ISODateWithMs);
        QVERIFY2(at.isValid(), qPrintable(row));
        QCOMPARE(at.offsetFromUtc(), QDateTime::fromMSecsSinceEpoch(at.toMSecsSinceEpoch()).offsetFromUtc());
        (m.captured(3) == QLatin1String("TX") ? sent : received) << unescapeTraffic(m.captured(4));
    }
    const QList<QByteArray> logged = sim.loggedCommands();
    QCOMPARE(sent, logged);
    QVERIFY(sent.contains(QByteArray("\x7f" "80010203")));
    QVERIFY(sent.size() > 40);
    // Every command but the last few got its line; with --cr-inside each carries its CR.
    QVERIFY(received.size() >= sent.size() - 2);
    if (shape.contains(QStringLiteral("--cr-inside")))
        for (const QByteArray &r : received)
            QVERIFY2(r.contains('\r') || r.size() < 2, r.constData());
    QVERIFY(text.contains(QStringLiteral(" TX \\x7f80010203\n")));
}

ZORVEX_TEST_MAIN(TestE2eTraffic)
#include "tst_e2e_traffic.moc"
