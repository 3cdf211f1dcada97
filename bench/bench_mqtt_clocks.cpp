// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Many clocks on one broker: N simulated clocks, each with its bridge (zorvex-clock-ctl mqtt),
// into one Mosquitto on this machine, and in the same run N more simulated clocks each with a
// logger (zorvex-clock-ctl measure --follow) as the reference. Every simulated clock sends an
// infrared packet a second (--ir-every 1) and logs each reply line it makes (--log-replies,
// CLOCK_MONOTONIC); a subscriber of the bench's own (libmosquitto, its own thread) stamps each
// event it receives with the same clock. Printed: the infrared events expected (the packets
// the clocks sent in the window) and received, the latency from the packet leaving the clock
// to the event reaching the subscriber (median, p99, max), each bridge's and each logger's
// CPU and resident set, and the broker's CPU.
//
// Usage: bench_mqtt_clocks [--clocks N[,N...]] [--seconds S]  (defaults 1,10,100 and 30)
#include "mosquittobroker.h"
#include "simclock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <mosquitto.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <vector>

using namespace zorvex;

namespace {

// Milliseconds with a fraction, on the clock the simulators log with. It is common to all
// processes of the machine and unmoved by changes of the wall clock, so stamps from both sides can
// be subtracted.
double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// Waits in a nested event loop, so Qt's process and timer events are still handled meanwhile.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A snapshot of one process. The ticks are a running total since its start, so CPU load comes from
// the difference of two snapshots.
struct Usage
{
    qint64 ticks = 0;
    qint64 rssKb = 0;
};

// A file that cannot be read leaves its figure at 0.
Usage usageOf(qint64 pid)
{
    Usage u;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // The program name in the second field may itself hold spaces or brackets, so splitting
        // starts after the last closing one. The first item is then field 3, the state, which puts
        // user and system time, fields 14 and 15, at 11 and 12.
        const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 13)
            u.ticks = f[11].toLongLong() + f[12].toLongLong();
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                u.rssKb = line.mid(6).trimmed().split(' ').first().toLongLong();
    return u;
}

// One message as it reached the subscriber, with atMs on the clock of nowMs().
struct Received
{
    QString topic;
    QByteArray payload;
    double atMs = 0;
};

// Shared between libmosquitto's thread, which appends messages, and the main thread, which reads
// them; both must hold lock while touching messages.
struct Subscriber
{
    struct mosquitto *mosq = nullptr;
    std::mutex lock;
    std::vector<Received> messages;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

double mean(const std::vector<double> &v)
{
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

// A simulated clock and the program attached to its port. Members are destroyed in reverse, so the
// program goes before the clock it talks to.
struct Process
{
    std::unique_ptr<SimClock> sim;
    std::unique_ptr<QProcess> program;
};

// Starts the control program on the simulator's port. Its output goes to the null device, so no
// pipe has to be drained here and the bench spends no time reading it.
std::unique_ptr<QProcess> startCtl(const SimClock &sim, const QStringList &args)
{
    auto p = std::make_unique<QProcess>();
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start(QStringLiteral(ZORVEX_CTL_PATH),
             QStringList{QStringLiteral("--port"), sim.portPath()} + args);
    p->waitForStarted(5000);
    return p;
}

void stopAll(std::vector<Process> &all)
{
    // All are asked to stop before any is waited for, so a hundred programs shut down side by side
    // and not one after another.
    for (Process &p : all)
        if (p.program && p.program->state() != QProcess::NotRunning)
            p.program->terminate();
    for (Process &p : all)
        if (p.program && !p.program->waitForFinished(5000)) {
            // A program that has not ended 5 s after its turn to be waited for is killed.
            p.program->kill();
            p.program->waitForFinished(5000);
        }
    // Destroys the simulators only now, when the programs using their ports have been stopped.
    all.clear();
}

// Measures one count of clocks and prints one table row. The subscriber starts before the bridges,
// a window of the given length opens once they have settled, and the packets from the simulators'
// logs are then matched with the events received.
void run(int n, int seconds)
{
    MosquittoBroker broker;
    if (!broker.start()) {
        std::fputs("the broker did not start\n", stderr);
        return;
    }
    Subscriber sub;
    // The address of sub comes back as the callbacks' user pointer, so sub has to stay in place
    // until the client is destroyed.
    sub.mosq = mosquitto_new("bench-subscriber", true, &sub);
    // Subscribing on connect, and not once after it, renews the subscriptions after a reconnect,
    // as the clean session keeps none at the broker.
    mosquitto_connect_callback_set(sub.mosq, [](struct mosquitto *m, void *, int rc) {
        if (rc == 0) {
            mosquitto_subscribe(m, nullptr, "zorvex-clock/+/infrared", 0);
            mosquitto_subscribe(m, nullptr, "zorvex-clock/+/state", 0);
            mosquitto_subscribe(m, nullptr, "zorvex-clock/+/availability", 0);
        }
    });
    mosquitto_message_callback_set(sub.mosq, [](struct mosquitto *, void *self,
                                                 const mosquitto_message *msg) {
        // Taken before the lock, so waiting for the main thread to release it does not count as
        // latency.
        const double at = nowMs();
        auto *s = static_cast<Subscriber *>(self);
        std::lock_guard g(s->lock);
        // The message belongs to libmosquitto and is freed after the callback, so topic and
        // payload are copied.
        s->messages.push_back({QString::fromUtf8(msg->topic),
                               QByteArray(static_cast<const char *>(msg->payload), msg->payloadlen), at});
    });
    mosquitto_connect(sub.mosq, "127.0.0.1", broker.port(), 30);
    mosquitto_loop_start(sub.mosq);

    std::vector<Process> bridges;
    std::vector<Process> loggers;
    for (int i = 0; i < n; ++i) {
        Process b;
        // Only the bridges' clocks log their replies, as only their packets are matched later. The
        // seeds 1 to 100 here and 1000 to 1099 below keep all simulated clocks different at the
        // default counts.
        b.sim = std::make_unique<SimClock>(QStringList{"--alarms", "20", "--log-replies", "--ir-every", "1",
                                                       "--seed", QString::number(i + 1)});
        Process l;
        l.sim = std::make_unique<SimClock>(QStringList{"--alarms", "20", "--ir-every", "1",
                                                       "--seed", QString::number(1000 + i)});
        if (!b.sim->start(20000) || !l.sim->start(20000)) {
            std::fprintf(stderr, "simulator %d did not start\n", i);
            return;
        }
        // The id c0, c1 and so on becomes the middle level of the bridge's topics, by which the
        // matching below finds the events of each clock.
        b.program = startCtl(*b.sim, {"mqtt", "--broker",
                                      QStringLiteral("mqtt://127.0.0.1:%1").arg(broker.port()),
                                      "--id", QStringLiteral("c%1").arg(i)});
        l.program = startCtl(*l.sim, {"--json", "measure", "--follow"});
        bridges.push_back(std::move(b));
        loggers.push_back(std::move(l));
    }
    // Every bridge online with a first state: the first reads are done.
    const double startWait = nowMs();
    for (;;) {
        // Used as a set: a clock that has published several states counts once. The middle level
        // of "zorvex-clock/c7/state" gives the key c7.
        std::map<QString, int> ready;
        {
            std::lock_guard g(sub.lock);
            for (const Received &r : sub.messages)
                if (r.topic.endsWith(u"/state"))
                    ready[r.topic.section(u'/', 1, 1)] = 1;
        }
        if (int(ready.size()) >= n)
            break;
        // After two minutes the run goes on with the bridges that are ready, and the message tells
        // the reader that the row is not a full one.
        if (nowMs() - startWait > 120000) {
            std::fprintf(stderr, "only %zu of %d bridges published a state within 120 s\n",
                         ready.size(), n);
            break;
        }
        waitMs(200);
    }
    waitMs(2000);

    const long hz = sysconf(_SC_CLK_TCK);
    // Returns whole snapshots, resident set included, in the order of the list; cpu() below pairs
    // them by index.
    auto ticksOf = [](std::vector<Process> &all) {
        std::vector<Usage> u;
        for (Process &p : all)
            u.push_back(usageOf(p.program->processId()));
        return u;
    };
    const double t0 = nowMs();
    // Processes are read in the same order at both ends of the window, so each one's own span
    // stays close to t1 - t0 even when reading a hundred takes a while.
    const auto bridges0 = ticksOf(bridges);
    const auto loggers0 = ticksOf(loggers);
    const Usage broker0 = usageOf(broker.processId());
    waitMs(seconds * 1000);
    const double t1 = nowMs();
    const auto bridges1 = ticksOf(bridges);
    const auto loggers1 = ticksOf(loggers);
    const Usage broker1 = usageOf(broker.processId());
    waitMs(1000); // the window's last events on their way

    std::vector<Received> messages;
    {
        // Copied under the lock, as the subscriber goes on receiving; the matching then works on a
        // list that no longer changes.
        std::lock_guard g(sub.lock);
        messages = sub.messages;
    }
    // Per clock: the packets it sent in the window, matched in order with its events.
    qint64 expected = 0;
    qint64 received = 0;
    std::vector<double> latencies;
    for (int i = 0; i < n; ++i) {
        const QString topic = QStringLiteral("zorvex-clock/c%1/infrared").arg(i);
        std::vector<std::pair<double, QByteArray>> sent;
        // The window takes t0 and leaves out t1. Cutting 8 characters removes "# reply " and keeps
        // the packet from its letter A on.
        for (const SimClock::LogLine &line : bridges[size_t(i)].sim->logLines())
            if (line.command.startsWith("# reply A") && line.timestampMs >= t0 && line.timestampMs < t1)
                sent.push_back({line.timestampMs, line.command.mid(8)});
        std::vector<const Received *> events;
        // No upper limit here: the event of a packet sent just before t1 arrives after it and
        // still belongs to the window. The pointers stay valid because messages is not changed
        // again.
        for (const Received &r : messages)
            if (r.topic == topic && r.atMs >= t0)
                events.push_back(&r);
        expected += qint64(sent.size());
        size_t e = 0;
        for (const auto &[at, packet] : sent) {
            // The text the event must equal byte for byte, key order included, so a change in the
            // bridge's JSON has to be made here too. Packet "A0a1f" gives address 10 and command
            // 31.
            const QByteArray json = "{\"event_type\":\"rc5\",\"address\":"
                                    + QByteArray::number(packet.mid(1, 2).toInt(nullptr, 16))
                                    + ",\"command\":" + QByteArray::number(packet.mid(3, 2).toInt(nullptr, 16))
                                    + "}";
            // Both lists are in time order, so the search only moves forward. An event from before
            // the packet or with another payload is passed over, and a matched one is used up by
            // the step below.
            while (e < events.size() && (events[e]->atMs < at || events[e]->payload != json))
                ++e;
            if (e == events.size())
                break;
            ++received;
            latencies.push_back(events[e]->atMs - at);
            ++e;
        }
    }
    auto cpu = [&](const std::vector<Usage> &a, const std::vector<Usage> &b) {
        std::vector<double> out;
        // Percent of one core, over the measured length of the window and not the one asked for.
        // With 100 ticks a second, 60 ticks in 30 s are 0.6 s of CPU, or 2 percent.
        for (size_t i = 0; i < a.size(); ++i)
            out.push_back(100.0 * double(b[i].ticks - a[i].ticks) / double(hz) / ((t1 - t0) / 1000.0));
        return out;
    };
    auto rss = [](const std::vector<Usage> &u) {
        std::vector<double> out;
        for (const Usage &x : u)
            out.push_back(double(x.rssKb) / 1024.0);
        return out;
    };
    const auto bridgeCpu = cpu(bridges0, bridges1);
    const auto loggerCpu = cpu(loggers0, loggers1);
    const double brokerCpu = 100.0 * double(broker1.ticks - broker0.ticks) / double(hz) / ((t1 - t0) / 1000.0);
    // A percentile of 1.0 serves as the maximum. The last column divides bridge by logger CPU and
    // prints 0 when the loggers used no measurable tick.
    std::printf("%4d %9lld %9lld %8.2f %8.2f %8.2f %7.3f %7.3f %7.2f %7.2f %7.3f %7.2f %7.2f %6.2f\n", n,
                static_cast<long long>(expected), static_cast<long long>(received),
                percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(latencies, 1.0),
                mean(bridgeCpu), percentile(bridgeCpu, 1.0), mean(rss(bridges1)), percentile(rss(bridges1), 1.0),
                mean(loggerCpu), mean(rss(loggers1)), brokerCpu,
                mean(loggerCpu) > 0 ? mean(bridgeCpu) / mean(loggerCpu) : 0.0);
    std::fflush(stdout);
    stopAll(bridges);
    stopAll(loggers);
    // The network thread must have ended before the client is destroyed, and both before sub goes
    // out of scope, since the callbacks write to it.
    mosquitto_loop_stop(sub.mosq, true);
    mosquitto_destroy(sub.mosq);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> counts{1, 10, 100};
    int seconds = 30;
    const QStringList args = app.arguments();
    // Options are read in pairs, so each must be followed by its value.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--clocks") {
            // The given list replaces the default counts and is run in the order written.
            counts.clear();
            for (const QString &n : args[i + 1].split(u','))
                counts << n.toInt();
        } else if (args[i] == u"--seconds") {
            seconds = args[i + 1].toInt();
        }
    }
    if (!MosquittoBroker::available()) {
        std::fputs("needs mosquitto, mosquitto_sub and openssl\n", stderr);
        return 1;
    }
    // Must come before any other libmosquitto call, and is done once for all runs.
    mosquitto_lib_init();
    QFile load(QStringLiteral("/proc/loadavg"));
    // The line from /proc/loadavg brings its own newline, as does the fallback, so the format has
    // none.
    std::printf("%d s a run, an infrared packet a second from every clock; load %s", seconds,
                load.open(QIODevice::ReadOnly) ? load.readAll().constData() : "?\n");
    std::printf("%4s %9s %9s %8s %8s %8s %7s %7s %7s %7s %7s %7s %7s %6s\n", "N", "expected",
                "received", "med ms", "p99 ms", "max ms", "br CPU%", "br max", "br MB", "br maxMB",
                "lg CPU%", "lg MB", "mq CPU%", "br/lg");
    // Each count gets a new broker, subscriber and set of clocks, so nothing carries over from one
    // row to the next.
    for (int n : counts)
        run(n, seconds);
    return 0;
}
