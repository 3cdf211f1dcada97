// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The panel against a bare pseudo-terminal: the test plays the clock by hand, byte by byte, and
// checks what the panel writes on the real serial path.
#include "serial/comport.h"
#include "unprivileged.h"
#include "ui/led.h"
#include "ui/zorvexmain.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

using namespace zorvex;

namespace {

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int errorBoxes()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ErrorBox") && w->isVisible())
            ++count;
    return count;
}

// One side of a pseudo-terminal pair; the panel opens the other side by its path.
class FakeClock
{
public:
    FakeClock()
    {
        char name[256] = {};
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        termios tio {};
        tcgetattr(slave, &tio);
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        path = QString::fromLocal8Bit(name);
        notifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] {
            char buffer[512];
            ssize_t n;
            while ((n = ::read(master, buffer, sizeof buffer)) > 0) {
                for (ssize_t i = 0; i < n; ++i)
                    arrivals.append(clock.elapsed());
                received.append(buffer, n);
                if (answering)
                    send("E\r\n"); // a reply letter without a decoder keeps the link answering
            }
        });
        clock.start();
    }
    ~FakeClock() { hangUp(); }

    void send(const QByteArray &bytes) { QCOMPARE(::write(master, bytes.constData(), size_t(bytes.size())), bytes.size()); }
    void hangUp()
    {
        notifier.reset();
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
        master = slave = -1;
    }

    int master = -1;
    int slave = -1;
    QString path;
    QByteArray received;
    QList<qint64> arrivals; // ms since start, one per received byte
    bool answering = false;
    QElapsedTimer clock;
    std::unique_ptr<QSocketNotifier> notifier;
};

// A window whose settings file names the given port, created in a private directory.
std::unique_ptr<TForm1> windowOnPort(const QTemporaryDir &dir, const QString &port)
{
    QFile ini(dir.filePath(QStringLiteral("ZorvexClock.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return nullptr;
    ini.write("[ComPort1]\r\nPort=" + port.toLocal8Bit() + "\r\n");
    ini.close();
    return std::make_unique<TForm1>(ini.fileName());
}

} // namespace

class TestLinkPty : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pollsAnswersAndLosesThePeer();
    void openErrorBoxSaysWhy_data();
    void openErrorBoxSaysWhy();
};

void TestLinkPty::pollsAnswersAndLosesThePeer()
{
    FakeClock peer;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString settingsPath = dir.filePath(QStringLiteral("ZorvexClock.ini"));
    {
        QFile ini(settingsPath);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[ComPort1]\r\nPort=" + peer.path.toLocal8Bit() + "\r\n");
    }

    TForm1 form(settingsPath);
    auto *open = form.findChild<QAbstractButton *>(QStringLiteral("OpenButton"));
    auto *led = form.findChild<TLED *>(QStringLiteral("LED1"));
    QVERIFY(open && led);

    open->click();
    QCOMPARE(open->text(), QStringLiteral("Close"));
    QVERIFY(led->lit());

    // Silent peer: the poll goes on at its own pace, one command per tick, the lamp red.
    QTRY_VERIFY_WITH_TIMEOUT(peer.received.size() >= 4, 3000);
    QCOMPARE(peer.received.left(4), QByteArray("pvod"));
    // One command per tick: four commands span at least three ticks, give or take one tick
    // held up by a busy machine.
    const qint64 span = peer.arrivals[3] - peer.arrivals[0];
    QVERIFY2(span >= 2 * 200, qPrintable(QStringLiteral("four commands within %1 ms").arg(span)));
    QCOMPARE(led->color(), int(lcRed));

    // The clock answers: the next tick queues the full re-read and the lamp turns green.
    const qsizetype before = peer.received.size();
    peer.answering = true;
    peer.send("PZorvex\r\n");
    const QByteArray reread = QByteArrayLiteral("pvodtnhjry|`8000\x7f" "00000000w80");
    QTRY_VERIFY_WITH_TIMEOUT(peer.received.size() >= before + reread.size(), 6000);
    QCOMPARE(peer.received.mid(before, reread.size()), reread);
    QCOMPARE(led->color(), int(lcGreen));

    // The peer goes away: one error, the closed state, and no busy loop behind it.
    peer.hangUp();
    QTRY_COMPARE_WITH_TIMEOUT(open->text(), QStringLiteral("Open"), 3000);
    QCOMPARE(errorBoxes(), 1);
    QVERIFY(!led->lit());
    const double cpuBefore = cpuSeconds();
    QTest::qWait(1000);
    const double cpuUsed = cpuSeconds() - cpuBefore;
    QVERIFY2(cpuUsed < 0.3, qPrintable(QStringLiteral("%1 s of CPU in the second after the loss").arg(cpuUsed)));
    QCOMPARE(errorBoxes(), 1);
}

void TestLinkPty::openErrorBoxSaysWhy_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("advice");
    QTest::newRow("no rights: join dialout") << "no rights" << int(EACCES)
                                             << "sudo adduser $USER dialout, then log in again";
    QTest::newRow("held by another program") << "held" << int(EBUSY) << "Another program";
    QTest::newRow("no such device") << "missing" << int(ENOENT) << "no such device";
}

void TestLinkPty::openErrorBoxSaysWhy()
{
    QFETCH(QString, cause);
    QFETCH(int, code);
    QFETCH(QString, advice);
    FakeClock peer;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString port = cause == QLatin1String("missing") ? dir.filePath(QStringLiteral("gone"))
                                                           : peer.path;
    std::unique_ptr<TForm1> form = windowOnPort(dir, port);
    QVERIFY(form);
    auto *open = form->findChild<QAbstractButton *>(QStringLiteral("OpenButton"));
    QVERIFY(open);

    TComPort holder;
    if (cause == QLatin1String("held")) {
        PortSettings s;
        s.Port = peer.path;
        holder.setSettings(s);
        QVERIFY(holder.open());
    }
    if (cause == QLatin1String("no rights")) {
        Unprivileged nobody;
        QVERIFY(nobody.ok());
        open->click();
    } else {
        open->click();
    }

    QCOMPARE(open->text(), QStringLiteral("Open"));
    const QList<QMessageBox *> boxes =
        form->findChildren<QMessageBox *>(QStringLiteral("ErrorBox"));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first()->isVisible());
    // The component's text stays the box's text; the system's words and the advice below it.
    QCOMPARE(boxes.first()->text(),
             QStringLiteral("Unable to open com port (win error code: %1)").arg(code));
    QCOMPARE(boxes.first()->informativeText(), openErrorDetail(code));
    QVERIFY2(boxes.first()->informativeText().contains(advice, Qt::CaseInsensitive),
             qPrintable(boxes.first()->informativeText()));
    boxes.first()->close();
}

QTEST_MAIN(TestLinkPty)
#include "tst_link_pty.moc"
