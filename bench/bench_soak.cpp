// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The soak: the whole panel (the main window in this process, on the platform QT_QPA_PLATFORM
// names, offscreen unless set) connected to the simulated clock, which sends an infrared
// packet every second, for 30 minutes by default, with an alarm file loaded through the File
// menu's handler every minute. Prints the resident set size at start, after the warm-up and
// at the end, one progress line per interval, and the length of the infrared history.
//
// Exit status 1 when the resident set grew by more than 1 MB after the warm-up, when the
// history does not hold exactly 101 lines at the end, or when the run did not do what it
// should (the clock never answered, no packet or alarm file came through); 2 when it could
// not start.
//
//   bench_soak [--minutes N | --seconds N] [--warmup S] [--load-every S] [--report-every S]
//
// The warm-up is a third of the run, at most 2 minutes, unless --warmup gives it.

#include "benchsupport.h"
#include "simclock.h"

#include "link/portsettings.h"
#include "serial/comport.h"
#include "ui/filedialog.h"
#include "ui/led.h"
#include "ui/zorvexmain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>
#include <malloc.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace zorvex;

namespace {

struct Options
{
    qint64 seconds = 30 * 60;
    std::optional<qint64> warmupSeconds;
    qint64 loadEverySeconds = 60;
    qint64 reportEverySeconds = 60;
};

bool parseOptions(const QStringList &args, Options &options, QString &error)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &name = args[i];
        if (name == u"--help" || name == u"-h") {
            error = QString();
            return false;
        }
        if (i + 1 >= args.size()) {
            error = name + QStringLiteral(" needs a value");
            return false;
        }
        bool ok = false;
        const qint64 value = args[++i].toLongLong(&ok);
        if (!ok || value < (name == u"--warmup" ? 0 : 1)) {
            error = name + QStringLiteral(": not a number of the right size: ") + args[i];
            return false;
        }
        if (name == u"--minutes")
            options.seconds = value * 60;
        else if (name == u"--seconds")
            options.seconds = value;
        else if (name == u"--warmup")
            options.warmupSeconds = value;
        else if (name == u"--load-every")
            options.loadEverySeconds = value;
        else if (name == u"--report-every")
            options.reportEverySeconds = value;
        else {
            error = QStringLiteral("unknown option ") + name;
            return false;
        }
    }
    if (options.warmupSeconds.value_or(0) >= options.seconds) {
        error = QStringLiteral("the warm-up must be shorter than the run");
        return false;
    }
    return true;
}

// Resident set size and heap in use, in KiB.
struct Memory
{
    long rssKiB = 0;
    long heapKiB = 0;
};

Memory memoryNow()
{
    Memory memory;
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().split(' ');
        if (fields.size() > 1)
            memory.rssKiB = fields[1].toLong() * (::sysconf(_SC_PAGESIZE) / 1024);
    }
    const struct mallinfo2 info = ::mallinfo2();
    memory.heapKiB = long((info.uordblks + info.hblkhd) / 1024);
    return memory;
}

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Forty alarms, rows 00 to 39, of every kind: weekdays, ignored hours, rotor on and off, sound
// with counts, relay on-times.
QByteArray alarmFile()
{
    QByteArray bytes;
    for (int row = 0; row < 40; ++row) {
        const int days = (row % 2 ? 0x80 : 0) | (0x7f >> (row % 7));
        const int hour = row % 5 == 0 ? 32 : row % 24;
        const int action = row % 4 == 0 ? 0x80 | row : (0x40 >> (row % 3)) | (row % 16);
        bytes += QStringLiteral("k%1%2%3%4%5\r\n")
                     .arg(row, 2, 10, QLatin1Char('0'))
                     .arg(days, 2, 16, QLatin1Char('0'))
                     .arg(hour, 2, 10, QLatin1Char('0'))
                     .arg((row * 7) % 60, 2, 10, QLatin1Char('0'))
                     .arg(action, 2, 16, QLatin1Char('0'))
                     .toLatin1();
    }
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir runtime;
    bench::prepareWidgetEnvironment(runtime);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvex Clock"));

    Options options;
    QString error;
    if (!parseOptions(QCoreApplication::arguments(), options, error)) {
        std::fprintf(stderr, "%s%susage: bench_soak [--minutes N | --seconds N] [--warmup S] "
                             "[--load-every S] [--report-every S]\n",
                     qPrintable(error), error.isEmpty() ? "" : "\n");
        return error.isEmpty() ? 0 : 2;
    }
    const qint64 warmup = options.warmupSeconds.value_or(qMin<qint64>(120, options.seconds / 3));

    // The window works in a directory of its own: no settings file of anybody's is read.
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path())) {
        std::fprintf(stderr, "no working directory\n");
        return 2;
    }
    const QString alarmPath = QDir(work.path()).absoluteFilePath(QStringLiteral("soak.alm"));
    {
        QFile file(alarmPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(alarmFile()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(alarmPath));
            return 2;
        }
    }

    SimClock sim({QStringLiteral("--ir-every"), QStringLiteral("1")});
    if (!sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return 2;
    }

    auto form = bench::windowOnPort(sim.portPath());
    QApplication::processEvents();

    // The history is full from the start, as after 101 packets, so that a short run also
    // shows it staying at 101 while packets keep coming.
    for (int i = 0; i < 101; ++i)
        form->link().feed(QStringLiteral("A%1%2\r\n").arg(i % 32, 2, 16, QLatin1Char('0'))
                              .arg(i, 2, 16, QLatin1Char('0')));
    qint64 packets = 0;
    QObject::connect(form->IRPacketMemo->document(), &QTextDocument::contentsChange, form.get(),
                     [&packets](int, int, int added) {
                         if (added > 0)
                             ++packets;
                     });

    TFileDialog::executeHook = [&alarmPath](TFileDialog &dialog) {
        dialog.setFileName(alarmPath);
        return true;
    };

    form->OpenButtonClick(form->OpenButton);
    if (!form->ComPort1->connected()) {
        std::fprintf(stderr, "the port did not open: %s\n", qPrintable(form->ComPort1->errorText()));
        return 2;
    }

    const Memory atStart = memoryNow();
    std::printf("Soak: the panel (%s) against the simulated clock (--ir-every 1), %lld s, "
                "warm-up %lld s, an alarm file every %lld s\n",
                qPrintable(QGuiApplication::platformName()), static_cast<long long>(options.seconds),
                static_cast<long long>(warmup), static_cast<long long>(options.loadEverySeconds));
    std::printf("  %8s %10s %10s %9s %8s %7s %7s %6s\n", "time s", "RSS KiB", "heap KiB",
                "history", "packets", "loads", "queued", "cpu %");
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    Memory afterWarmup;
    bool warmedUp = false;
    int loads = 0;
    int answeringSeconds = 0;
    qint64 nextLoad = 0; // as soon as the first read has ended
    qint64 nextReport = 0;
    double cpuAtWarmup = 0;
    const double cpuAtStart = cpuSeconds();

    const auto history = [&form] { return form->IRPacketMemo->document()->blockCount(); };
    const auto report = [&](qint64 second) {
        const Memory now = memoryNow();
        const double cpu = cpuSeconds() - cpuAtStart;
        std::printf("  %8lld %10ld %10ld %9d %8lld %7d %7lld %6.2f\n", static_cast<long long>(second),
                    now.rssKiB, now.heapKiB, history(), static_cast<long long>(packets),
                    loads, static_cast<long long>(form->link().commands().size()),
                    second > 0 ? 100.0 * cpu / double(second) : 0.0);
        std::fflush(stdout);
    };

    QTimer second;
    second.setInterval(1000);
    QObject::connect(&second, &QTimer::timeout, form.get(), [&] {
        const qint64 now = (clock.elapsed() + 500) / 1000;
        if (form->LED1->color() == lcGreen)
            ++answeringSeconds;
        if (form->LoadAlarms->isEnabled() && now >= nextLoad) {
            form->LoadAlarmsClick(form->LoadAlarms);
            ++loads;
            nextLoad = now + options.loadEverySeconds;
        }
        if (!warmedUp && now >= warmup) {
            warmedUp = true;
            afterWarmup = memoryNow();
            cpuAtWarmup = cpuSeconds();
        }
        if (now >= nextReport) {
            report(now);
            nextReport = now + options.reportEverySeconds;
        }
        if (now >= options.seconds) {
            second.stop();
            QCoreApplication::quit();
        }
    });
    second.start();
    QApplication::exec();

    const Memory atEnd = memoryNow();
    const double measuredSeconds = double(clock.elapsed()) / 1000.0 - double(warmup);
    const double cpuAfterWarmup = 100.0 * (cpuSeconds() - cpuAtWarmup) / measuredSeconds;
    const int lines = history();
    const qsizetype commandsLogged = sim.logLines().size();
    form->OpenButtonClick(form->OpenButton);
    form.reset();
    sim.stop();

    const long growth = atEnd.rssKiB - afterWarmup.rssKiB;
    std::printf("\n  %-40s %8ld KiB (heap %ld KiB)\n", "RSS at start", atStart.rssKiB, atStart.heapKiB);
    std::printf("  %-40s %8ld KiB (heap %ld KiB)\n", "RSS after warm-up", afterWarmup.rssKiB,
                afterWarmup.heapKiB);
    std::printf("  %-40s %8ld KiB (heap %ld KiB)\n", "RSS at end", atEnd.rssKiB, atEnd.heapKiB);
    std::printf("  %-40s %+8ld KiB (heap %+ld KiB; limit +1024 KiB)\n", "growth after warm-up",
                growth, atEnd.heapKiB - afterWarmup.heapKiB);
    std::printf("  %-40s %8d lines (must be 101)\n", "IRPacketMemo", lines);
    std::printf("  %-40s %8lld\n", "infrared packets received", static_cast<long long>(packets));
    std::printf("  %-40s %8d\n", "alarm files loaded", loads);
    std::printf("  %-40s %8lld (%.2f per second)\n", "commands the clock received",
                static_cast<long long>(commandsLogged),
                double(commandsLogged) / (double(options.seconds)));
    std::printf("  %-40s %8d of %lld s\n", "link lamp green", answeringSeconds,
                static_cast<long long>(options.seconds));
    std::printf("  %-40s %8.2f %% of one core\n", "CPU after warm-up", cpuAfterWarmup);

    QStringList failures;
    if (growth > 1024)
        failures << QStringLiteral("RSS grew by %1 KiB after the warm-up").arg(growth);
    if (lines != 101)
        failures << QStringLiteral("the history holds %1 lines, not 101").arg(lines);
    if (answeringSeconds == 0)
        failures << QStringLiteral("the clock never answered");
    if (packets == 0)
        failures << QStringLiteral("no infrared packet came through");
    if (loads == 0)
        failures << QStringLiteral("no alarm file was loaded (the first read never ended)");
    for (const QString &failure : failures)
        std::printf("FAIL: %s\n", qPrintable(failure));
    if (failures.isEmpty())
        std::printf("PASS\n");
    return failures.isEmpty() ? 0 : 1;
}
