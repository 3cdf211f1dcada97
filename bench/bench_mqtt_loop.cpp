// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libmosquitto on Qt's event loop (zorvex::mqtt::Client: socket notifiers and a housekeeping
// timer) against libmosquitto's own network thread (mosquitto_loop_start, its callbacks sent
// to the Qt thread as queued calls). A child process runs one of the two as an echo: every
// message on bench/ping reaches a slot on the Qt thread, which publishes it back on
// bench/pong, the road of a command to the bridge and of its state back. The parent, with a
// client of its own, sends pings at a steady pace and prints the round trip (median, p99,
// max) and the child's CPU and resident set, idle and busy.
//
// Usage: bench_mqtt_loop [--rate N] [--seconds S]  (defaults 100 pings a second for 10 s)
#include "mqtt/client.h"

#include "mosquittobroker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <mosquitto.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <unistd.h>
#include <vector>

using namespace zorvex::mqtt;

namespace {

// Both ends of a round trip are stamped by the parent, so the child's clock does not enter the
// result.
qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The child's CPU time in clock ticks (utime + stime) and resident set in kB.
std::pair<qint64, qint64> usageOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    qint64 ticks = -1;
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // Splitting starts after the last closing bracket because the program name may hold
        // spaces. Item 0 is then field 3 of the line, so items 11 and 12 are fields 14 and 15,
        // utime and stime.
        const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 13)
            ticks = f[11].toLongLong() + f[12].toLongLong();
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    qint64 rss = -1;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').first().toLongLong();
    return {ticks, rss};
}

// ---- the child: one echo -------------------------------------------------------------

int echoOnQtLoop(int port)
{
    BrokerSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.clientId = QStringLiteral("bench-echo-qt");
    Client client(s);
    // The whole echo takes place on the Qt thread: the client's signal runs this lambda, which
    // publishes the same bytes back without a change of thread.
    QObject::connect(&client, &Client::messageReceived, &client,
                     [&](const QString &, const QByteArray &payload, bool) {
                         client.publish(QStringLiteral("bench/pong"), payload, false, 0);
                     });
    // The parent waits for output on this pipe before it measures. Standard output to a pipe is
    // buffered in full, so without the flush the word would not get there.
    QObject::connect(&client, &Client::connected, &client, [] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    });
    client.subscribe(QStringLiteral("bench/ping"), 0);
    client.start();
    return QCoreApplication::exec();
}

// Lives on the Qt thread, where it is created. Calls queued to it therefore run there, whichever
// thread posts them.
struct ThreadEcho : QObject
{
    struct mosquitto *mosq = nullptr;
    // Runs on the Qt thread while the network thread is active; libmosquitto allows publishing
    // from another thread once its loop thread has been started.
    void pong(const QByteArray &payload)
    {
        mosquitto_publish(mosq, nullptr, "bench/pong", int(payload.size()), payload.constData(),
                          0, false);
    }
};

int echoOnOwnThread(int port)
{
    mosquitto_lib_init();
    ThreadEcho echo;
    echo.mosq = mosquitto_new("bench-echo-thread", true, &echo);
    // Called on libmosquitto's thread. The subscription is requested first and "ready" is then
    // queued to the Qt thread, so the word also shows that the child's event loop is running.
    mosquitto_connect_callback_set(echo.mosq, [](struct mosquitto *m, void *self, int rc) {
        if (rc != 0)
            return;
        mosquitto_subscribe(m, nullptr, "bench/ping", 0);
        QMetaObject::invokeMethod(static_cast<ThreadEcho *>(self), [] {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }, Qt::QueuedConnection);
    });
    mosquitto_message_callback_set(echo.mosq, [](struct mosquitto *, void *self,
                                                 const mosquitto_message *msg) {
        // On libmosquitto's thread: the payload goes to the Qt thread as a queued call.
        QByteArray payload(static_cast<const char *>(msg->payload), msg->payloadlen);
        auto *e = static_cast<ThreadEcho *>(self);
        // The lambda holds its own copy of the payload, since the library's message is gone by the
        // time the call runs. This hop between threads is the cost that the other variant does not
        // have.
        QMetaObject::invokeMethod(e, [e, payload] { e->pong(payload); }, Qt::QueuedConnection);
    });
    // Only prepares the connection; the network thread started next carries it out, so the Qt
    // thread does not block on it.
    mosquitto_connect_async(echo.mosq, "127.0.0.1", port, 30);
    mosquitto_loop_start(echo.mosq);
    const int rc = QCoreApplication::exec();
    mosquitto_loop_stop(echo.mosq, true);
    return rc;
}

// ---- the parent: pings and their round trips ------------------------------------------

struct Pinger
{
    struct mosquitto *mosq = nullptr;
    // Guards roundTripsNs, which libmosquitto's thread fills while runVariant clears and copies it
    // on the main thread.
    std::mutex lock;
    std::vector<qint64> roundTripsNs;
    std::atomic<bool> connected{false};
};

// Results of one variant. All stay 0 if its echo does not start, so the table then shows a row of
// zeros.
struct Figures
{
    double medianMs = 0, p99Ms = 0, maxMs = 0;
    int sent = 0, received = 0;
    double idleCpuPercent = 0, busyCpuPercent = 0;
    qint64 rssKb = 0;
};

// Waits in an event loop (not in a loop of processEvents, which would spin a core).
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs one echo from start to stop: wait for its first output, measure it idle, send the pings,
// let the last pongs arrive, then work out the figures. The pinger and the broker are shared by
// all variants.
Figures runVariant(const QString &variant, const MosquittoBroker &broker, Pinger &pinger,
                   int rate, int seconds)
{
    Figures f;
    QProcess child;
    // Errors of the child go straight to the terminal, which leaves its standard output for the
    // ready signal alone.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The bench starts itself again; main sees --echo and becomes the echo instead of a second
    // parent.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--echo"), variant, QString::number(broker.port())});
    if (!child.waitForStarted(5000) || !child.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the %s echo did not start\n", qPrintable(variant));
        return f;
    }
    waitMs(1000); // its subscription settles
    const long hz = sysconf(_SC_CLK_TCK);
    const auto idle0 = usageOf(child.processId());
    waitMs(seconds * 1000);
    const auto idle1 = usageOf(child.processId());
    // Percent of one core: with 100 ticks a second, 5 ticks over 10 s idle give 0.5.
    f.idleCpuPercent = 100.0 * double(idle1.first - idle0.first) / double(hz) / seconds;

    {
        // Drops round trips left from the variant before, whose late pongs would otherwise count
        // for this one.
        std::lock_guard g(pinger.lock);
        pinger.roundTripsNs.clear();
    }
    // The busy phase ends by count and not by time; at the defaults it is 100 times 10, or 1000
    // pings.
    const int total = rate * seconds;
    const auto busy0 = usageOf(child.processId());
    QElapsedTimer pace;
    pace.start();
    {
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        // Whole milliseconds, at least 1. A rate of 100 gives 10 ms, while 300 gives 3 ms, so its
        // 3000 pings for 10 s are sent in about 9 s.
        tick.setInterval(std::max(1, 1000 / rate));
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            // The ping carries its own send time in decimal digits. The echo returns it unchanged,
            // so the parent needs no table of pings under way.
            const QByteArray payload = QByteArray::number(nowNs());
            mosquitto_publish(pinger.mosq, nullptr, "bench/ping", int(payload.size()),
                              payload.constData(), 0, false);
            if (++f.sent == total)
                loop.quit();
        });
        tick.start();
        loop.exec();
    }
    waitMs(500); // the last pongs
    const auto busy1 = usageOf(child.processId());
    // The clock is read after the wait for the last pongs, just as busy1 is, so ticks and time
    // cover the same span, about half a second longer than the sending.
    f.busyCpuPercent = 100.0 * double(busy1.first - busy0.first) / double(hz)
                       / (double(pace.elapsed()) / 1000.0);
    f.rssKb = busy1.second;
    child.terminate();
    // The next variant starts only when this child is gone, so two echoes never answer the same
    // pings.
    if (!child.waitForFinished(5000)) {
        child.kill();
        child.waitForFinished();
    }

    std::vector<qint64> rtt;
    {
        std::lock_guard g(pinger.lock);
        rtt = pinger.roundTripsNs;
    }
    // Counts the pongs that came back in time; pings and pongs go at QoS 0, which promises no
    // delivery, so it may be less than sent.
    f.received = int(rtt.size());
    if (!rtt.empty()) {
        std::sort(rtt.begin(), rtt.end());
        f.medianMs = double(rtt[rtt.size() / 2]) / 1e6;
        // Integer arithmetic: of 1000 round trips this takes index 990, leaving nine larger ones.
        f.p99Ms = double(rtt[std::min(rtt.size() - 1, rtt.size() * 99 / 100)]) / 1e6;
        f.maxMs = double(rtt.back()) / 1e6;
    }
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Checked before anything else, so that a child neither starts a broker of its own nor reads
    // the parent's options.
    if (args.size() == 4 && args[1] == u"--echo") {
        const int port = args[3].toInt();
        return args[2] == u"qt" ? echoOnQtLoop(port) : echoOnOwnThread(port);
    }
    int rate = 100;
    int seconds = 10;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--rate")
            rate = args[i + 1].toInt();
        else if (args[i] == u"--seconds")
            seconds = args[i + 1].toInt();
    }
    if (!MosquittoBroker::available()) {
        std::fputs("needs mosquitto, mosquitto_sub and openssl\n", stderr);
        return 1;
    }
    MosquittoBroker broker;
    if (!broker.start()) {
        std::fputs("the broker did not start\n", stderr);
        return 1;
    }

    mosquitto_lib_init();
    Pinger pinger;
    pinger.mosq = mosquitto_new("bench-pinger", true, &pinger);
    // Subscribes on each successful connect, so a reconnect with a clean session gets its pongs
    // again.
    mosquitto_connect_callback_set(pinger.mosq, [](struct mosquitto *m, void *self, int rc) {
        if (rc == 0) {
            mosquitto_subscribe(m, nullptr, "bench/pong", 0);
            static_cast<Pinger *>(self)->connected = true;
        }
    });
    mosquitto_message_callback_set(pinger.mosq, [](struct mosquitto *, void *self,
                                                   const mosquitto_message *msg) {
        // Recovers the send time from the returned payload; the difference from now is the full
        // way through the broker twice and the child once.
        const qint64 sent = QByteArray(static_cast<const char *>(msg->payload), msg->payloadlen)
                                .toLongLong();
        auto *p = static_cast<Pinger *>(self);
        std::lock_guard g(p->lock);
        p->roundTripsNs.push_back(nowNs() - sent);
    });
    mosquitto_connect(pinger.mosq, "127.0.0.1", broker.port(), 30);
    mosquitto_loop_start(pinger.mosq);
    // Gives the pinger time to connect and subscribe to the pongs before the first variant starts.
    waitMs(500);

    std::printf("libmosquitto %d.%d.%d, %d pings a second for %d s, idle %d s before; load ",
                LIBMOSQUITTO_MAJOR, LIBMOSQUITTO_MINOR, LIBMOSQUITTO_REVISION, rate, seconds,
                seconds);
    {
        QFile load(QStringLiteral("/proc/loadavg"));
        if (load.open(QIODevice::ReadOnly))
            std::printf("%s", load.readAll().constData());
    }
    std::printf("%-28s %9s %9s %9s %11s %10s %10s %8s\n", "echo", "median ms", "p99 ms",
                "max ms", "recv/sent", "idle CPU%", "busy CPU%", "RSS kB");
    // Each variant runs twice, in turns, so a change in the machine's load shows up as a
    // difference between two rows of the same kind.
    for (const QString &variant : {QStringLiteral("qt"), QStringLiteral("thread"),
                                  QStringLiteral("qt"), QStringLiteral("thread")}) {
        const Figures f = runVariant(variant, broker, pinger, rate, seconds);
        std::printf("%-28s %9.3f %9.3f %9.3f %5d/%-5d %10.2f %10.2f %8lld\n",
                    variant == u"qt" ? "Qt event loop (Client)" : "libmosquitto thread",
                    f.medianMs, f.p99Ms, f.maxMs, f.received, f.sent, f.idleCpuPercent,
                    f.busyCpuPercent, static_cast<long long>(f.rssKb));
        std::fflush(stdout);
    }
    // Ends the network thread while the pinger still exists, as its callbacks write into it.
    mosquitto_loop_stop(pinger.mosq, true);
    return 0;
}
