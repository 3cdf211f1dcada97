// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The traffic monitor's cost: the connected panel's CPU time (this process: the window on its
// real port, against the simulated clock) with the monitor never opened, open, and closed
// again, the same length each, beside each other. Closed, it should cost nothing but its ring
// (target: within 0.05 % of a core of never opened).
//
// Usage: bench_traffic [seconds per phase, default 20]

#include "benchsupport.h"
#include "e2e_panel.h"
#include "simclock.h"

#include "ui/trafficwindow.h"
#include "ui/zorvexmain.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace zorvex;

namespace {

double measure(int seconds)
{
    const double cpu0 = e2e::cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(seconds * 1000);
    return 100.0 * (e2e::cpuSeconds() - cpu0) / (wall.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir runtime;
    bench::prepareWidgetEnvironment(runtime);
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    SimClock sim;
    if (!sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    e2e::Panel panel(sim.portPath());
    panel.clickOpen();
    QTest::qWait(15000); // the first read and its forty alarms
    if (panel.fileItemsEnabled() != 5) {
        std::fprintf(stderr, "the first read did not end\n");
        return 1;
    }

    const double never = measure(seconds);
    const double neverAgain = measure(seconds); // the spread of two phases alike
    panel->TrafficMonitor1->trigger();
    const double open = measure(seconds);
    panel->trafficWindow()->close();
    QTest::qWait(10000); // what the closing itself costs is not the closed monitor's
    const double closed = measure(seconds);
    const double closedAgain = measure(seconds);

    std::printf("connected panel, %d s each, CPU in %% of a core (this process, offscreen):\n", seconds);
    std::printf("  monitor never opened  %.3f %%\n", never);
    std::printf("  never opened, again   %.3f %%  (%+.3f, the spread)\n", neverAgain, neverAgain - never);
    std::printf("  monitor open          %.3f %%  (%+.3f)\n", open, open - never);
    std::printf("  monitor closed again  %.3f %%  (%+.3f)\n", closed, closed - never);
    std::printf("  closed, a while later %.3f %%  (%+.3f)\n", closedAgain, closedAgain - never);
    std::printf("  entries in the ring   %lld\n", qlonglong(panel.link().traffic().size()));
    std::printf("target: closed within 0.05 %% of a core of never opened\n");
    return 0;
}
