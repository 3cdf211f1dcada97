// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The poll's round trip, a command written to its reply line framed, to the simulated clock
// on its pseudo-terminal (the reference) and to the same clock served by ser2net on 127.0.0.1
// over RFC 2217 and over raw TCP, in turns in one run.
//
//     bench_netport [--rounds N] [--turns N]
#include "link/framer.h"
#include "link/netport.h"
#include "serial/comport.h"
#include "ser2net.h"
#include "simclock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zorvex;

namespace {

// After a run of roundTrips each round has left its mark here once, as a time in ms or as a count
// in lost, so the two together add up to the rounds asked for.
struct Figures
{
    std::vector<double> ms;
    int lost = 0;
};

double percentile(std::vector<double> v, double p)
{
    // Without this, size() - 1 would wrap round to a huge index.
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t at = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[at];
}

// Writes "t" (the clock's time) rounds times, each after the previous reply, and times each
// from the write to the reply's line out of the framer.
void roundTrips(ClockPort &port, int rounds, Figures &figures)
{
    ReplyFramer framer;
    QElapsedTimer clock;
    bool answered = false;
    QEventLoop loop;
    // The lambda refers to locals of this function, so the connection must not outlive them: it is
    // cut at the end, and loop as its context also ends it on destruction.
    const auto connection = QObject::connect(&port, &ClockPort::rxChar, &loop, [&](int count) {
        const QStringList lines = framer.feed(QString::fromLatin1(port.readStr(count)));
        for (const QString &line : lines) {
            // Only the first "T" line of a round counts; a second would add a sample for the same
            // write.
            if (line.startsWith(QLatin1Char('T')) && !answered) {
                figures.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
                answered = true;
                loop.quit();
            }
        }
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, [&] { loop.quit(); });
    for (int i = 0; i < rounds; ++i) {
        answered = false;
        // Started before the write, so the time spent in writeStr is part of the sample.
        clock.start();
        port.writeStr("t");
        // Restarting replaces the timeout still pending from an answered round, which would
        // otherwise end this one early.
        giveUp.start(2000);
        // Ends on the reply or after 2 s; answered tells which.
        loop.exec();
        if (!answered)
            ++figures.lost;
    }
    QObject::disconnect(connection);
}

// Waits for whichever comes first, readiness, failure or 10 s, then asks the port again, because
// quit() does not say which it was.
bool waitForReady(NetPort &port)
{
    // A port that became ready before the connections below would otherwise be waited for until
    // the timeout.
    if (port.ready())
        return true;
    QEventLoop loop;
    QObject::connect(&port, &NetPort::becameReady, &loop, &QEventLoop::quit);
    QObject::connect(&port, &ClockPort::failed, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return port.ready();
}

// The rounds column counts answered rounds only, and the percentiles leave lost ones out.
void print(const char *what, const Figures &f)
{
    std::printf("%-28s rounds %5zu  lost %3d  median %7.3f ms  p95 %7.3f ms  p99 %7.3f ms  worst %7.3f ms\n",
                what, f.ms.size(), f.lost, percentile(f.ms, 0.5), percentile(f.ms, 0.95),
                percentile(f.ms, 0.99), percentile(f.ms, 1.0));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 100;
    int turns = 5;
    const QStringList args = app.arguments();
    // Stops one short of the end, so a last option without its value is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--turns"))
            turns = args[i + 1].toInt();
    }
    if (!Ser2net::available()) {
        std::fprintf(stderr, "bench_netport: ser2net is not installed\n");
        return 2;
    }
    SimClock sim;
    if (!sim.start()) {
        std::fprintf(stderr, "bench_netport: the simulator did not start: %s\n", qPrintable(sim.errorString()));
        return 2;
    }
    const QString device = QFileInfo(sim.portPath()).canonicalFilePath();
    Ser2net telnetServer;
    Ser2net rawServer;
    Ser2net promptServer; // ser2net hands on what it read at once instead of waiting for more
    if (!telnetServer.start(device) || !rawServer.start(device, QStringLiteral("tcp"))
        || !promptServer.start(device, QStringLiteral("rfc2217"), {QStringLiteral("chardelay: false")})) {
        std::fprintf(stderr, "bench_netport: ser2net did not start\n");
        return 2;
    }
    Figures local, rfc2217, raw, prompt;
    // Each turn visits all four paths, so a slow change in machine load spreads over them instead
    // of falling on one.
    for (int turn = 0; turn < turns; ++turn) {
        {
            TComPort port;
            PortSettings s;
            s.Port = sim.portPath();
            port.setSettings(s);
            if (!port.open()) {
                std::fprintf(stderr, "bench_netport: %s\n", qPrintable(port.errorText()));
                return 2;
            }
            roundTrips(port, rounds, local);
            port.close();
        }
        // The figures go in by pointer, so samples of all turns gather in the variables declared
        // above.
        for (auto [server, scheme, figures] :
             {std::tuple{&telnetServer, "rfc2217", &rfc2217}, std::tuple{&rawServer, "tcp", &raw},
              std::tuple{&promptServer, "rfc2217", &prompt}}) {
            NetPort port;
            PortSettings s;
            s.Port = server->name(scheme);
            port.setSettings(s);
            port.open();
            // Success or failure of open() is read here, not from its return.
            if (!waitForReady(port)) {
                std::fprintf(stderr, "bench_netport: %s: %s\n", qPrintable(s.Port), qPrintable(port.errorDetail()));
                return 2;
            }
            roundTrips(port, rounds, *figures);
            port.close();
        }
    }
    std::printf("Poll round trip (\"t\" written to its \"T\" line framed), %d turns of %d rounds:\n",
                turns, rounds);
    print("local pty (reference)", local);
    print("ser2net RFC 2217, loopback", rfc2217);
    print("ser2net raw TCP, loopback", raw);
    print("RFC 2217, chardelay: false", prompt);
    // The floor avoids dividing by zero when no local round was answered and the median is 0.
    std::printf("RFC 2217 / local median: %.2fx\n", percentile(rfc2217.ms, 0.5) / std::max(1e-9, percentile(local.ms, 0.5)));
    return 0;
}
