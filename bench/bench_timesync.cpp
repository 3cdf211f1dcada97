// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Send Time" against the simulated clock: how far the clock ends up from the computer's clock
// after the panel sets it, 20 sends each way in one run, taken in turns:
//  - computer: "Refresh time" ticked, the command built for the moment it reaches the clock
//    and written just before a second boundary;
//  - picker:   "Refresh time" unticked at the click, the picker as it stands: it shows the
//    computer's time of the last time reply (refreshed every 1.2 s by the poll), and the
//    command waits for its tick.
// The simulator reports each offset (--report-offset): its clock's second starts when the
// command's last character would arrive on a 9600 baud line, counted from the moment its
// poll() woke for the bytes, against the computer's clock read there (it shares no code with
// the panel). Targets for "computer": median at most 5 ms, p95 at most 15 ms, signed median
// within 1 ms either way; the picker's is up to about 1,400 ms.
//
// Usage: bench_timesync [sends per way, default 20]

#include "benchsupport.h"
#include "e2e_panel.h"
#include "simclock.h"

#include "ui/zorvexmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace zorvex;

namespace {

// The offsets the simulator has logged so far, in ms.
QList<double> offsets(const SimClock &sim)
{
    QList<double> result;
    for (const SimClock::LogLine &line : sim.logLines()) {
        if (!line.command.startsWith("# offset "))
            continue;
        const QList<QByteArray> words = line.command.split(' ');
        if (words.size() >= 3)
            result.append(words[2].toDouble());
    }
    return result;
}

// Runs the event loop, as the program's own does, until done() or timeoutMs. QTest::qWait()
// sleeps up to 10 ms between its passes, and a moved tick due in such a sleep fired that late:
// the bench's own waiting set the clock behind.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double percentile(QList<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const qsizetype index = std::min<qsizetype>(values.size() - 1, qsizetype(std::ceil(p * values.size())) - 1);
    return values.at(std::max<qsizetype>(0, index));
}

void print(const char *name, const QList<double> &signedMs)
{
    QList<double> absolute;
    for (double v : signedMs)
        absolute.append(std::abs(v));
    std::printf("%-9s n=%lld  median %8.3f ms  p95 %8.3f ms  worst %8.3f ms  (signed median %+.3f ms, "
                "clock ahead when positive)\n",
                name, qlonglong(signedMs.size()), percentile(absolute, 0.5), percentile(absolute, 0.95),
                percentile(absolute, 1.0), percentile(signedMs, 0.5));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir runtime;
    bench::prepareWidgetEnvironment(runtime);
    QApplication app(argc, argv);
    const int sends = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    SimClock sim({QStringLiteral("--report-offset")});
    if (!sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    e2e::Panel panel(sim.portPath());
    panel.clickOpen();
    if (!panel.isOpen() || !waitFor([&] { return panel.fileItemsEnabled() == 5; }, 20000)) {
        std::fprintf(stderr, "the first read did not end\n");
        return 1;
    }

    QRandomGenerator random(13);
    QList<double> computer, picker;
    for (int i = 0; i < 2 * sends; ++i) {
        // A click at any phase of the second and of the poll cycle.
        runFor(900 + int(random.bounded(1000)));
        const bool fromComputer = i % 2 == 0;
        const qsizetype before = offsets(sim).size();
        if (fromComputer) {
            panel->SendTimeButton->click();
        } else {
            panel->RefreshTimeCheckBox->setChecked(false);
            panel->SendTimeButton->click();
            panel->RefreshTimeCheckBox->setChecked(true);
        }
        if (!waitFor([&] { return offsets(sim).size() > before; }, 5000)) {
            std::fprintf(stderr, "no offset reported for send %d\n", i);
            return 1;
        }
        (fromComputer ? computer : picker).append(offsets(sim).last());
    }

    std::printf("Send Time against the simulated clock (9600 baud 8N1, pseudo-terminal), %d sends each\n", sends);
    print("computer", computer);
    print("picker", picker);
    std::printf("targets for computer: median <= 5 ms, p95 <= 15 ms, signed median within +-1 ms; "
                "picker: up to about 1,400 ms\n");
    return 0;
}
