// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Figures for the clock link: how fast reply lines go through framing and dispatch, and how
// steady the 200 ms poll timer runs. Prints a table; asserts nothing.
//
//   bench_link [--lines N] [--ticks N]

#include "benchsupport.h"
#include "link/clocklink.h"
#include "link/clockport.h"
#include "link/fields.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace zorvex;
using bench::BenchPort;

namespace {


// The replies to one turn of the poll cycle (date, time, relay, coil drive, rotor state,
// measurements) and an alarm line.
const char *const replyCycle[] = {
    "D2012243\r\n", "T123456\r\n", "Y00\r\n", "N1a2b\r\n", "W01\r\n", "\\40e83255f3\r\n", "L051230007\r\n",
};

// One line of the framing table: its label and how many bytes each simulated read hands over.
struct Row
{
    const char *name;
    int chunk;
};

// Feeds the same prepared stream through port, link and dispatcher once per read size. The decoded
// count is compared right after the last delivery, so the decoders must have run by the time
// deliver() returns.
void benchFraming(qint64 lines)
{
    BenchPort port;
    ClockLink link(&port);
    port.open();

    // Trivial decoders that read a field or two, as the real ones do.
    qint64 sum = 0;
    // Reset for each read size, while sum runs on through all of them.
    qint64 decoded = 0;
    const auto decoder = [&](const QString &line) {
        ++decoded;
        // A field that cannot be read adds 0, so the short replies such as "Y00" still pass
        // through the same decoder.
        sum += fields::hex(line, 2, 2).value_or(0) + fields::dec(line, 4).value_or(0);
    };
    // The first characters of the seven replies in replyCycle; the last is a single backslash. A
    // reply added there needs its letter here, or the decoded count falls short.
    for (QChar c : QStringLiteral("DTYNWL\\"))
        link.dispatcher().registerDecoder(c, decoder);

    // Built in full before the clock starts, so the timing holds no string building. One cycle of
    // seven lines is 61 bytes, which makes about 8.7 MB for the default million lines.
    QByteArray stream;
    for (qint64 i = 0; i < lines; ++i)
        stream += replyCycle[i % std::size(replyCycle)];

    std::printf("Framing and dispatch: %lld reply lines, %lld bytes (9600 baud carries about 80 lines/s)\n",
                static_cast<long long>(lines), static_cast<long long>(stream.size()));
    std::printf("  %-28s %12s %10s %14s\n", "read size", "lines/s", "ns/line", "x 9600 baud");
    // From every line split across many reads to hundreds of lines in one. At 9600 baud with ten
    // bits to a byte, 960 bytes arrive a second, hence 192 in a 200 ms tick.
    const Row rows[] = {
        {"1 byte per event", 1},
        {"8 bytes per event", 8},
        {"32 bytes per event", 32},
        {"192 bytes (one tick's worth)", 192},
        {"4096 bytes per event", 4096},
    };
    for (const Row &row : rows) {
        decoded = 0;
        QElapsedTimer clock;
        clock.start();
        // fromRawData wraps the bytes without copying, which is valid because stream outlives the
        // loop and is not changed in it. qMin shortens the last read to what is left.
        for (qsizetype at = 0; at < stream.size(); at += row.chunk)
            port.deliver(QByteArray::fromRawData(stream.constData() + at, qMin<qsizetype>(row.chunk, stream.size() - at)));
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        // A mismatch means lines were lost or counted twice; the row is still printed, from the
        // lines really decoded.
        if (decoded != lines)
            std::printf("  %-28s decoded %lld of %lld lines!\n", row.name, static_cast<long long>(decoded),
                        static_cast<long long>(lines));
        const double perSecond = double(decoded) / seconds;
        std::printf("  %-28s %12.0f %10.1f %14.0f\n", row.name, perSecond, seconds * 1e9 / double(decoded),
                    perSecond / 80.0);
    }
    // Printing the sum keeps the decoders' field reads from being optimised away.
    std::printf("  (checksum %lld)\n\n", static_cast<long long>(sum));
}

// The tick alone, back to back, warm: the poll cycle with an empty queue, and with a reply
// arriving before every tick.
void benchTickLoop()
{
    BenchPort port;
    ClockLink link(&port);
    port.open();
    constexpr int n = 1000000;
    QElapsedTimer clock;
    clock.start();
    // No reply is ever reported to this fresh link, so this loop times the silent case.
    for (int i = 0; i < n; ++i)
        link.tick();
    const double idle = double(clock.nsecsElapsed()) / n;
    clock.restart();
    for (int i = 0; i < n; ++i) {
        // Set before every tick, in place of a reply since the last one; the cost of this call is
        // part of the figure.
        link.setReplyReceived(true);
        link.tick();
    }
    const double answering = double(clock.nsecsElapsed()) / n;
    std::printf("Poll tick, %d back to back\n", n);
    std::printf("  %-36s %10.0f ns\n", "clock silent (lamp red)", idle);
    std::printf("  %-36s %10.0f ns\n\n", "clock answering", answering);
}

int benchTimer(int ticks, QCoreApplication &app)
{
    BenchPort port;
    ClockLink link(&port);
    port.open();

    QTimer timer;
    // Qt's default coarse timer may be off by 5 percent, 10 ms here, which would hide the jitter
    // being measured.
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(200);

    std::vector<qint64> at;
    std::vector<qint64> tickCost;
    // Room for the start mark and every tick, so no reallocation disturbs a measured interval.
    at.reserve(size_t(ticks) + 1);
    tickCost.reserve(size_t(ticks));
    QElapsedTimer clock;

    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        // Stamped before tick() runs, so the tick's own cost does not count as lateness of this
        // timeout.
        at.push_back(clock.nsecsElapsed());
        const qint64 before = clock.nsecsElapsed();
        link.tick();
        tickCost.push_back(clock.nsecsElapsed() - before);
        // The start mark is in the list too: with 300 ticks, the 300th timeout makes 301 stamps,
        // that is 300 intervals, and ends the run.
        if (qsizetype(at.size()) > ticks) {
            timer.stop();
            QCoreApplication::quit();
        }
    });

    std::printf("Timer1: QTimer 200 ms, Qt::PreciseTimer, %d intervals (about %d s)\n", ticks, ticks / 5);
    std::fflush(stdout);
    clock.start();
    timer.start();
    // Timeouts are delivered only inside exec(), so this start mark is sure to be the first entry.
    at.push_back(0);
    app.exec();

    std::vector<double> intervals;
    for (size_t i = 1; i < at.size(); ++i)
        intervals.push_back(double(at[i] - at[i - 1]) / 1e6);
    std::vector<double> deviation;
    for (double ms : intervals)
        deviation.push_back(std::fabs(ms - 200.0));
    std::sort(deviation.begin(), deviation.end());
    const double mean = std::accumulate(intervals.begin(), intervals.end(), 0.0) / double(intervals.size());
    // Nearest rank: 300 deviations give ceil(297) - 1, index 296, so three values lie above it.
    // The list is never empty, since main asks for at least two ticks.
    const double p99 = deviation[std::min(deviation.size() - 1, size_t(std::ceil(0.99 * double(deviation.size()))) - 1)];
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    const double costMean = double(std::accumulate(tickCost.begin(), tickCost.end(), qint64(0))) / double(tickCost.size()) / 1e3;
    const double costMax = double(*std::max_element(tickCost.begin(), tickCost.end())) / 1e3;

    std::printf("  %-36s %10.3f ms\n", "mean interval", mean);
    std::printf("  %-36s %10.3f ms\n", "shortest interval", sorted.front());
    std::printf("  %-36s %10.3f ms\n", "longest interval", sorted.back());
    std::printf("  %-36s %10.3f ms\n", "p99 deviation from 200 ms", p99);
    std::printf("  %-36s %10.3f ms\n", "worst deviation from 200 ms", deviation.back());
    // Last stamp less the ideal end: 300 intervals ending at 60004 ms drift by 4 ms. Single late
    // ticks that are made up again do not show here.
    std::printf("  %-36s %10.3f ms\n", "drift over the run", double(at.back()) / 1e6 - 200.0 * double(intervals.size()));
    std::printf("  %-36s %10.2f us\n", "tick cost in the timer, mean", costMean);
    std::printf("  %-36s %10.2f us\n", "tick cost in the timer, worst", costMax);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qint64 lines = 1000000;
    int ticks = 300;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--lines")
            lines = qMax(1LL, args[++i].toLongLong());
        else if (args[i] == u"--ticks")
            ticks = qMax(2, args[++i].toInt());
    }
    benchFraming(lines);
    benchTickLoop();
    return benchTimer(ticks, app);
}
