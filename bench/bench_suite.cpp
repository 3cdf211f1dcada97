// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark suite: five figures of the panel, each printed next to a reference measured
// in the same run, in one table at the end.
//
//  1. Reply lines per second through framing, dispatch and the real decoders into the main
//     window (shown on the offscreen platform), against the bare link with trivial decoders
//     and against the 80 lines/s that 9600 baud carries.
//  2. Timer1 while the window polls the simulated clock: mean interval, p99 and worst
//     deviation from 200 ms, idle and with every core busy (one spinning process per core),
//     the spinners once in a session of their own (as other programs) and once in ours.
//  3. The program zorvex-clock itself connected to the simulated clock for 60 s: CPU time in
//     per cent of one core and resident set size, against the same program idle before it
//     was connected. The program takes no options and only opens the port when "Open" is
//     pressed, so it runs under Xvfb (platform xcb) in a working directory whose
//     ZorvexClock.ini names the simulator's port, and the bench presses "Open" through the
//     X server's XTEST extension (libXtst, loaded at run time) at the button's place in the
//     window. Without Xvfb or libXtst it measures the window in this process instead, and
//     says so.
//  4. Start-up: from fork and exec of zorvex-clock to its main window being mapped on the X
//     server, median of 10, against the same for a bare Qt window with one label
//     (zorvex-bare-window, built beside this bench) started in turn with it, and against
//     /bin/true (process start and exit).
//  5. Burst latency: 10,000 reply lines in one write to a bare pseudo-terminal until the last
//     of them has been applied to the window, against the same lines handed to the window in
//     one piece without a terminal.
//
//   bench_suite [--quick] [--only 1,2,3,4,5] [--lines N] [--ticks N] [--seconds N]
//               [--starts N] [--bursts N] [--default-slices]
//
// Figures 2 and 3 take about a minute each (idle and busy, idle and connected), 4 and 5 a few
// seconds. --quick shortens them for a trial run. The window's thread asks for short time slices
// as zorvex-clock's main() does; --default-slices measures it without.

#include "benchsupport.h"
#include "clockmodel.h"
#include "simclock.h"

#include "link/clocklink.h"
#include "link/clockport.h"
#include "link/fields.h"
#include "link/latin1.h"
#include "link/portsettings.h"
#include "sched/timeslice.h"
#include "serial/comport.h"
#include "ui/zorvexmain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char **environ;

using namespace zorvex;
using bench::BenchPort;

namespace {

double msBetween(qint64 fromNs, qint64 toNs)
{
    return double(toNs - fromNs) / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs the event loop for ms milliseconds.
void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() holds, looking every 20 ms, at most timeoutMs; true when
// it holds.
template<typename Done>
bool runEventsUntil(Done done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        runEventsFor(20);
    }
    return true;
}

// ---- Processes ---------------------------------------------------------------------------------

// A child process started with fork and exec, killed with SIGKILL when it goes (and with
// SIGTERM should this program die first).
class Child
{
public:
    Child() = default;
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child() { kill(SIGKILL); }

    // Starts program with arguments in directory (empty: ours) with the environment env
    // (KEY=VALUE entries). keepFd stays open in the child (-1: none). Returns false when fork
    // fails; an exec failure ends the child with status 127.
    bool start(const QByteArray &program, const QList<QByteArray> &arguments,
               const QByteArray &directory, const QList<QByteArray> &env, int keepFd = -1)
    {
        std::vector<QByteArray> storage;
        std::vector<char *> argv;
        storage.push_back(program);
        for (const QByteArray &a : arguments)
            storage.push_back(a);
        for (QByteArray &a : storage)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<QByteArray> envStorage(env.begin(), env.end());
        std::vector<char *> envp;
        for (QByteArray &e : envStorage)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const QByteArray dir = directory;

        // vfork: the child borrows our memory until it execs, so a large bench process costs
        // no page-table copy (a fork of it took some 10 ms, which the start-up figure would
        // have counted).
        m_pid = ::vfork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            // Only system calls between vfork and exec.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (!dir.isEmpty() && ::chdir(dir.constData()) != 0)
                ::_exit(126);
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != keepFd)
                    ::close(fd);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        return true;
    }

    pid_t pid() const { return m_pid; }

    void kill(int signal)
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, signal);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

    // Waits for the child to end by itself; its exit status, or -1.
    int wait()
    {
        if (m_pid <= 0)
            return -1;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
};

// Our environment with some variables replaced or added ("KEY=VALUE").
QList<QByteArray> environmentWith(const QList<QByteArray> &changes)
{
    QList<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray key = entry.left(entry.indexOf('=') + 1);
        bool replaced = false;
        for (const QByteArray &change : changes)
            replaced = replaced || change.startsWith(key);
        if (!replaced)
            env.append(entry);
    }
    env.append(changes);
    return env;
}

// CPU time used by a process (our own with pid 0), in seconds, from /proc/PID/schedstat
// (nanoseconds on the CPU), or from /proc/PID/stat in clock ticks where that is missing.
double cpuSecondsOf(pid_t pid)
{
    const QString base = pid ? QStringLiteral("/proc/%1/").arg(pid) : str("/proc/self/");
    QFile schedstat(base + str("schedstat"));
    if (schedstat.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = schedstat.readAll().split(' ');
        if (!fields.isEmpty() && !fields[0].isEmpty())
            return fields[0].toDouble() / 1e9;
    }
    QFile stat(base + str("stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return NAN;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return NAN;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(::sysconf(_SC_CLK_TCK));
}

// A line of /proc/PID/status in KiB ("VmRSS", "VmHWM"), our own with pid 0.
long statusKiB(pid_t pid, const char *key)
{
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : str("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// One spinning process per core while alive. With ownSession the spinners run in a session of
// their own, as other programs started elsewhere do; without, in ours. It matters where the
// kernel groups processes by session (sched_autogroup_enabled, on in Debian's kernels): the
// processes of one session then share one group's CPU time, so spinners in our session take
// the panel's time directly, while spinners of another session leave our group its share.
class BusyCores
{
public:
    BusyCores(int count, bool ownSession)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (ownSession)
                    ::setsid();
                // Other programs' slices: the kernel's default, not the one this bench asked for.
                zorvex::requestShortTimeSlices(std::chrono::microseconds(0));
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0)
                m_pids.push_back(pid);
        }
    }
    ~BusyCores()
    {
        for (pid_t pid : m_pids)
            ::kill(pid, SIGKILL);
        for (pid_t pid : m_pids)
            ::waitpid(pid, nullptr, 0);
    }
    int count() const { return int(m_pids.size()); }

private:
    std::vector<pid_t> m_pids;
};

// ---- Reply lines -----------------------------------------------------------------------------

// Reply lines as the simulated clock gives them, in the mix of a connected panel: the six
// replies of the poll cycle, an alarm line now and then, an infrared packet every fifth line.
QByteArray replyStream(qint64 lines, const QByteArray &lastLine = QByteArray())
{
    sim::ManualTimeSource time(QDateTime(QDate(2024, 3, 14), QTime(12, 34, 56)));
    sim::ModelConfig config;
    config.seed = 7;
    sim::ClockModel model(config, time);
    static const char *const cycle[] = {"d", "t", "y", "n", "w80", "|"};
    QByteArray stream;
    stream.reserve(lines * 12);
    for (qint64 i = 0; i < lines; ++i) {
        QByteArray line;
        if (!lastLine.isEmpty() && i == lines - 1)
            line = lastLine;
        else if (i % 5 == 4)
            line = model.remotePacket();
        else if (i % 11 == 10)
            line = model.answer("l" + QByteArray::number(i % 40).rightJustified(2, '0'));
        else
            line = model.answer(cycle[i % 6]);
        stream += line + "\r\n";
        if (i % 6 == 5)
            time.advance(200);
    }
    return stream;
}


// Seconds to hand stream to the port in pieces of chunk bytes, one receive event each; with
// events, the event loop (and so the window's painting) runs after every piece.
double deliverAll(BenchPort &port, const QByteArray &stream, qsizetype chunk, bool events)
{
    QElapsedTimer clock;
    clock.start();
    for (qsizetype at = 0; at < stream.size(); at += chunk) {
        port.deliver(stream.mid(at, chunk));
        if (events)
            QCoreApplication::processEvents();
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

// The window on a bench port, shown, port open, Timer1 and Timer2 stopped so that nothing but
// the deliveries runs.
std::unique_ptr<TForm1> benchWindow(BenchPort &port)
{
    auto form = std::make_unique<TForm1>(workingDirectorySettingsPath(), &port);
    form->show();
    form->OpenButtonClick(form->OpenButton);
    form->Timer1->stop();
    form->Timer2->stop();
    form->link().setAlarmCount(40);
    QCoreApplication::processEvents();
    return form;
}

// ---- Figure 1 ----------------------------------------------------------------------------------

struct Throughput
{
    double window1Line = 0;   // lines/s, one line per receive event
    double window192 = 0;     // 192 bytes per event (a tick's worth and more)
    double window4096 = 0;    // 4096 bytes per event (a pty read)
    double windowPainted = 0; // 192 bytes per event, the event loop run after each
    double bareLink = 0;      // the link alone with trivial decoders, 192 bytes per event
    struct Letter
    {
        char letter;
        double linesPerSecond; // lines of this letter alone, 192 bytes per event
        double share;          // of the mix
    };
    QList<Letter> byLetter;
};

Throughput measureThroughput(qint64 lines)
{
    const QByteArray stream = replyStream(lines);
    const qint64 lineCount = stream.count('\n');
    Throughput result;
    {
        BenchPort port;
        ClockLink link(&port);
        port.open();
        qint64 sum = 0;
        const auto decoder = [&sum](const QString &line) {
            sum += fields::hex(line, 2, 2).value_or(0) + fields::dec(line, 4).value_or(0);
        };
        for (QChar c : str("ADTYNWL\\"))
            link.dispatcher().registerDecoder(c, decoder);
        deliverAll(port, stream.first(qMin<qsizetype>(stream.size(), 100000)), 192, false);
        result.bareLink = double(lineCount) / deliverAll(port, stream, 192, false);
        if (sum == -1) // never: keeps the decoders' work from being optimised away
            std::printf("checksum %lld\n", static_cast<long long>(sum));
    }
    BenchPort port;
    auto form = benchWindow(port);
    // Warm: the fields have seen every kind of line once.
    deliverAll(port, stream.first(qMin<qsizetype>(stream.size(), 100000)), 192, false);
    result.window192 = double(lineCount) / deliverAll(port, stream, 192, false);
    result.window4096 = double(lineCount) / deliverAll(port, stream, 4096, false);
    // One line per event: cut at the line ends.
    {
        QElapsedTimer clock;
        clock.start();
        qsizetype at = 0;
        while (at < stream.size()) {
            const qsizetype end = stream.indexOf('\n', at) + 1;
            port.deliver(stream.mid(at, end - at));
            at = end;
        }
        result.window1Line = double(lineCount) / (double(clock.nsecsElapsed()) / 1e9);
    }
    const QByteArray painted = stream.first(qMin<qsizetype>(stream.size(), 200000));
    result.windowPainted = double(painted.count('\n')) / deliverAll(port, painted, 192, true);

    // Where the time goes: each reply letter of the mix alone.
    QMap<char, QByteArray> byLetter;
    for (const QByteArray &line : stream.split('\n'))
        if (!line.isEmpty())
            byLetter[line.front()] += line + '\n';
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it) {
        const QByteArray lines = it.value().first(qMin<qsizetype>(it.value().size(), 400000));
        result.byLetter.append({it.key(), double(lines.count('\n')) / deliverAll(port, lines, 192, false),
                                double(it.value().count('\n')) / double(lineCount)});
    }
    return result;
}

// ---- Figure 2 ----------------------------------------------------------------------------------

struct TimerFigures
{
    int intervals = 0;
    double mean = NAN, p99 = NAN, worst = NAN, shortest = NAN, longest = NAN;
    int busyProcesses = 0;
};

TimerFigures timerFigures(const std::vector<qint64> &at)
{
    TimerFigures f;
    std::vector<double> intervals, deviation;
    for (size_t i = 1; i < at.size(); ++i) {
        intervals.push_back(msBetween(at[i - 1], at[i]));
        deviation.push_back(std::fabs(intervals.back() - 200.0));
    }
    if (intervals.empty())
        return f;
    std::sort(deviation.begin(), deviation.end());
    f.intervals = int(intervals.size());
    f.mean = std::accumulate(intervals.begin(), intervals.end(), 0.0) / double(intervals.size());
    const size_t rank = size_t(std::ceil(0.99 * double(deviation.size())));
    f.p99 = deviation[std::clamp<size_t>(rank, 1, deviation.size()) - 1];
    f.worst = deviation.back();
    f.shortest = *std::min_element(intervals.begin(), intervals.end());
    f.longest = *std::max_element(intervals.begin(), intervals.end());
    return f;
}

// The window's own Timer1 while it polls the simulated clock: the time of each timeout.
std::vector<qint64> timerTicks(TForm1 &form, int ticks)
{
    std::vector<qint64> at;
    at.reserve(size_t(ticks) + 1);
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    const QMetaObject::Connection connection =
        QObject::connect(form.Timer1, &QTimer::timeout, &loop, [&] {
            at.push_back(clock.nsecsElapsed());
            if (qsizetype(at.size()) > ticks)
                loop.quit();
        });
    loop.exec();
    QObject::disconnect(connection);
    return at;
}

// The reference: a plain precise 200 ms QTimer in a process of its own with nothing else to
// do (this program run with --plain-timer N), run beside the window under the same load.
int runPlainTimer(int argc, char *argv[], int ticks)
{
    zorvex::requestShortTimeSlices(std::chrono::microseconds(0)); // a plain program's slices
    QCoreApplication app(argc, argv);
    std::vector<qint64> at;
    QElapsedTimer clock;
    clock.start();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(200);
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        at.push_back(clock.nsecsElapsed());
        if (qsizetype(at.size()) > ticks)
            QCoreApplication::quit();
    });
    timer.start();
    QCoreApplication::exec();
    for (qint64 t : at)
        std::printf("%lld\n", static_cast<long long>(t));
    return 0;
}

class PlainTimer
{
public:
    explicit PlainTimer(int ticks)
    {
        m_process.start(QCoreApplication::applicationFilePath(),
                        {str("--plain-timer"), QString::number(ticks)});
    }
    // Waits for the reference run to end (it began with the window's measurement).
    TimerFigures figures()
    {
        while (m_process.state() != QProcess::NotRunning)
            runEventsFor(50);
        std::vector<qint64> at;
        for (const QByteArray &line : m_process.readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                at.push_back(line.toLongLong());
        return timerFigures(at);
    }

private:
    QProcess m_process;
};

struct TimerPair
{
    TimerFigures idle;
    TimerFigures busy;      // spinners in a session of their own
    TimerFigures busyOurs;  // spinners in our session
    // The plain timer's, under the same three loads.
    TimerFigures plainIdle, plainBusy, plainBusyOurs;
    QString error;
};

TimerPair measureTimer(int ticks)
{
    TimerPair result;
    SimClock sim;
    if (!sim.start()) {
        result.error = str("simulator: ") + sim.errorString();
        return result;
    }
    auto form = bench::windowOnPort(sim.portPath());
    form->OpenButtonClick(form->OpenButton);
    if (!form->ComPort1->connected()) {
        result.error = str("the port did not open");
        return result;
    }
    runEventsFor(3000); // past the first ticks of the read
    {
        PlainTimer plain(ticks);
        result.idle = timerFigures(timerTicks(*form, ticks));
        result.plainIdle = plain.figures();
    }
    for (const bool ownSession : {true, false}) {
        BusyCores busy(int(std::thread::hardware_concurrency()), ownSession);
        runEventsFor(500);
        PlainTimer plain(ticks);
        TimerFigures &figures = ownSession ? result.busy : result.busyOurs;
        figures = timerFigures(timerTicks(*form, ticks));
        figures.busyProcesses = busy.count();
        (ownSession ? result.plainBusy : result.plainBusyOurs) = plain.figures();
    }
    form->OpenButtonClick(form->OpenButton);
    return result;
}

// ---- The X server ------------------------------------------------------------------------------

// Xvfb on a display of its own, and a connection to it that watches top-level windows being
// mapped.
class XServer
{
public:
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_server.kill(SIGTERM);
    }

    bool start(QString &error)
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = str("pipe failed");
            return false;
        }
        const QByteArray fd = QByteArray::number(fds[1]);
        const QString xvfb = QStandardPaths::findExecutable(str("Xvfb"));
        if (xvfb.isEmpty()) {
            error = str("no Xvfb installed");
            return false;
        }
        if (!m_server.start(QFile::encodeName(xvfb),
                            {"-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                             "-noreset"},
                            QByteArray(), environmentWith({}), fds[1])) {
            error = str("fork failed");
            return false;
        }
        ::close(fds[1]);
        // Xvfb writes its display number once it accepts connections.
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        while (!number.endsWith('\n') && ::poll(&p, 1, 10000) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1)
                break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.endsWith('\n')) {
            error = str("Xvfb did not start (is it installed?)");
            return false;
        }
        m_name = ":" + number.trimmed();
        m_display = XOpenDisplay(m_name.constData());
        if (!m_display) {
            error = str("cannot connect to Xvfb ") + QString::fromLatin1(m_name);
            return false;
        }
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
        return true;
    }

    QByteArray name() const { return m_name; }
    Display *display() const { return m_display; }
    pid_t pid() const { return m_server.pid(); }

    // Waits for a window titled title to be mapped; its id, or 0 after timeoutMs. Events of
    // other windows are dropped.
    Window waitMapped(const char *title, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != MapNotify)
                    continue;
                char *name = nullptr;
                const bool named = XFetchName(m_display, event.xmap.window, &name) && name;
                const bool match = named && std::strcmp(name, title) == 0;
                if (name)
                    XFree(name);
                if (match)
                    return event.xmap.window;
            }
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0)
                return 0;
            pollfd p{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&p, 1, int(qMin<qint64>(left, 100)));
        }
    }

    // Clicks the left button at (x, y) of window through XTEST. False when libXtst is missing.
    bool click(Window window, int x, int y)
    {
        using Motion = int (*)(Display *, int, int, int, unsigned long);
        using Button = int (*)(Display *, unsigned int, int, unsigned long);
        static void *xtst = ::dlopen("libXtst.so.6", RTLD_NOW);
        if (!xtst)
            return false;
        const auto motion = reinterpret_cast<Motion>(::dlsym(xtst, "XTestFakeMotionEvent"));
        const auto button = reinterpret_cast<Button>(::dlsym(xtst, "XTestFakeButtonEvent"));
        if (!motion || !button)
            return false;
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), x, y, &rootX, &rootY,
                              &child);
        motion(m_display, -1, rootX, rootY, 0);
        button(m_display, 1, True, 0);
        button(m_display, 1, False, 0);
        XSync(m_display, False);
        return true;
    }

    // The environment of a program shown on this server. Its data and settings directories
    // are in runtimeDir too, so the panel's sensor history goes there, not into the user's.
    QList<QByteArray> environment(const QString &runtimeDir) const
    {
        const QByteArray dir = QFile::encodeName(runtimeDir);
        return environmentWith({"DISPLAY=" + m_name, "QT_QPA_PLATFORM=xcb",
                                "XDG_RUNTIME_DIR=" + dir, "XDG_DATA_HOME=" + dir + "/data",
                                "XDG_CONFIG_HOME=" + dir + "/config"});
    }

private:
    Child m_server;
    QByteArray m_name;
    Display *m_display = nullptr;
};

// ---- Figure 3 ----------------------------------------------------------------------------------

struct ProcessFigures
{
    QString how;
    QString label; // for the table: what was measured
    QString error;
    double seconds = 0;
    double cpuPercent = NAN;     // connected
    double cpuIdlePercent = NAN; // before Open
    double xServerPercent = NAN; // Xvfb while connected (drawing lands there)
    long rssKiB = -1;
    long rssIdleKiB = -1;
    long hwmKiB = -1;
    qsizetype commands = 0;      // what the simulated clock received
};

// Where "Open" lies in the window, from a window laid out here (offscreen); the program's
// window under xcb has the same layout (measured: the button's centre at 639,35 on both).
QPoint openButtonCentre()
{
    BenchPort port;
    TForm1 form(workingDirectorySettingsPath(), &port);
    form.show();
    QCoreApplication::processEvents();
    return form.OpenButton->mapTo(&form, form.OpenButton->rect().center());
}

ProcessFigures measureProgram(XServer &x, int seconds, int idleSeconds)
{
    ProcessFigures result;
    result.how = str("zorvex-clock under Xvfb (xcb), Open pressed through XTEST");
    result.label = str("zorvex-clock on Xvfb");
    SimClock sim;
    if (!sim.start()) {
        result.error = str("simulator: ") + sim.errorString();
        return result;
    }
    QTemporaryDir work;
    QTemporaryDir runtime;
    QFile ini(QDir(work.path()).filePath(str("ZorvexClock.ini")));
    if (!ini.open(QIODevice::WriteOnly)
        || ini.write("[ComPort1]\r\nPort=" + QFile::encodeName(sim.portPath()) + "\r\n") < 0) {
        result.error = str("cannot write the settings file");
        return result;
    }
    ini.close();
    const QPoint open = openButtonCentre();

    Child panel;
    if (!panel.start(ZORVEX_PANEL_PATH, {}, QFile::encodeName(work.path()),
                     x.environment(runtime.path()))) {
        result.error = str("cannot start ") + str(ZORVEX_PANEL_PATH);
        return result;
    }
    const Window window = x.waitMapped("Zorvex clock V3.09", 10000);
    if (!window) {
        result.error = str("the panel's window did not appear");
        return result;
    }
    runEventsFor(1000);
    double cpu0 = cpuSecondsOf(panel.pid());
    runEventsFor(idleSeconds * 1000);
    result.cpuIdlePercent = 100.0 * (cpuSecondsOf(panel.pid()) - cpu0) / idleSeconds;
    result.rssIdleKiB = statusKiB(panel.pid(), "VmRSS");

    if (!x.click(window, open.x(), open.y())) {
        result.error = str("no XTEST (libXtst.so.6) to press Open with");
        return result;
    }
    if (!runEventsUntil([&sim] { return sim.logLines().size() >= 3; }, 5000)) {
        result.error = str("the panel did not start polling after Open was pressed");
        return result;
    }
    QElapsedTimer clock;
    clock.start();
    cpu0 = cpuSecondsOf(panel.pid());
    const double x0 = cpuSecondsOf(x.pid());
    const qsizetype commands0 = sim.logLines().size();
    runEventsFor(seconds * 1000);
    result.seconds = double(clock.elapsed()) / 1000.0;
    result.cpuPercent = 100.0 * (cpuSecondsOf(panel.pid()) - cpu0) / result.seconds;
    result.xServerPercent = 100.0 * (cpuSecondsOf(x.pid()) - x0) / result.seconds;
    result.rssKiB = statusKiB(panel.pid(), "VmRSS");
    result.hwmKiB = statusKiB(panel.pid(), "VmHWM");
    result.commands = sim.logLines().size() - commands0;
    panel.kill(SIGTERM);
    return result;
}

// The same figures for the window in this process (offscreen), the way out when no X server
// can be had: CPU time of this process, which runs nothing else meanwhile.
ProcessFigures measureInProcess(int seconds, int idleSeconds)
{
    ProcessFigures result;
    result.how = str("the window in this process (") + QGuiApplication::platformName()
                 + str("), connected through its own TComPort");
    result.label = str("the window in-process");
    SimClock sim;
    if (!sim.start()) {
        result.error = str("simulator: ") + sim.errorString();
        return result;
    }
    auto form = bench::windowOnPort(sim.portPath());
    runEventsFor(1000);
    double cpu0 = cpuSecondsOf(0);
    runEventsFor(idleSeconds * 1000);
    result.cpuIdlePercent = 100.0 * (cpuSecondsOf(0) - cpu0) / idleSeconds;
    result.rssIdleKiB = statusKiB(0, "VmRSS");
    form->OpenButtonClick(form->OpenButton);
    QElapsedTimer clock;
    clock.start();
    cpu0 = cpuSecondsOf(0);
    const qsizetype commands0 = sim.logLines().size();
    runEventsFor(seconds * 1000);
    result.seconds = double(clock.elapsed()) / 1000.0;
    result.cpuPercent = 100.0 * (cpuSecondsOf(0) - cpu0) / result.seconds;
    result.rssKiB = statusKiB(0, "VmRSS");
    result.hwmKiB = statusKiB(0, "VmHWM");
    result.commands = sim.logLines().size() - commands0;
    form->OpenButtonClick(form->OpenButton);
    return result;
}

// ---- Figure 4 ----------------------------------------------------------------------------------

struct Startup
{
    std::vector<double> panelMs;
    std::vector<double> bareMs; // the bare Qt window with one label
    std::vector<double> trueMs;
    QString error;
};

// Milliseconds from exec of program in directory to its window titled title being mapped;
// NAN with error set when it cannot be started or shows no such window within 10 s.
double msToMapped(XServer &x, const char *program, const QByteArray &directory,
                  const QString &runtime, const char *title, QString &error)
{
    QElapsedTimer clock;
    clock.start();
    Child child;
    if (!child.start(program, {}, directory, x.environment(runtime))) {
        error = QStringLiteral("cannot start %1").arg(QString::fromLocal8Bit(program));
        return NAN;
    }
    if (!x.waitMapped(title, 10000)) {
        error = QStringLiteral("the window \"%1\" did not appear within 10 s").arg(str(title));
        return NAN;
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    child.kill(SIGTERM);
    return ms;
}

Startup measureStartup(XServer &x, int starts)
{
    Startup result;
    QTemporaryDir runtime;
    const QString runtimeDir = runtime.path();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < starts; ++i) {
        QTemporaryDir work; // no settings file
        const QByteArray workDir = QFile::encodeName(work.path());
        Child child;
        const qint64 t0 = clock.nsecsElapsed();
        if (!child.start("/bin/true", {}, QByteArray(), environmentWith({})))
            break;
        child.wait();
        result.trueMs.push_back(msBetween(t0, clock.nsecsElapsed()));

        // The panel and the bare window in turn, the first of the two alternating, so that
        // both see the same load and the same warm caches.
        for (int k = 0; k < 2; ++k) {
            const bool panel = (i + k) % 2 == 0;
            const double ms =
                panel ? msToMapped(x, ZORVEX_PANEL_PATH, workDir, runtimeDir,
                                   "Zorvex clock V3.09", result.error)
                      : msToMapped(x, ZORVEX_BARE_WINDOW_PATH, workDir, runtimeDir,
                                   "Bare Qt window", result.error);
            if (std::isnan(ms))
                return result;
            (panel ? result.panelMs : result.bareMs).push_back(ms);
        }
    }
    return result;
}

// ---- Figure 5 ----------------------------------------------------------------------------------

struct Burst
{
    std::vector<double> ptyMs;
    std::vector<double> directMs;
    qint64 bytes = 0;
    qint64 events = 0; // receive events over the measured bursts
    qint64 arrivalToAppliedUs = 0; // summed: last byte taken by the terminal to last line applied
    QString error;
};

Burst measureBurst(int lines, int bursts)
{
    Burst result;
    // The last line is a packet no earlier line carries (address 1e): once the window shows
    // it, every line of the burst has been applied.
    const QByteArray stream = replyStream(lines, "A1e7f");
    result.bytes = stream.size();

    // Reference: the same bytes handed to the window in one piece.
    {
        BenchPort port;
        auto form = benchWindow(port);
        for (int i = 0; i < bursts + 1; ++i) {
            form->RC5AddressEdit->clear();
            QElapsedTimer clock;
            clock.start();
            port.deliver(stream);
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (form->RC5AddressEdit->text() != u"1e")
                result.error = str("the direct burst was not applied");
            if (i > 0) // the first one warms up
                result.directMs.push_back(ms);
        }
    }

    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        result.error = str("openpty failed");
        return result;
    }
    auto form = bench::windowOnPort(QString::fromLocal8Bit(name));
    form->OpenButtonClick(form->OpenButton);
    if (!form->ComPort1->connected()) {
        result.error = str("the pty did not open: ") + form->ComPort1->errorText();
        ::close(master);
        ::close(slave);
        return result;
    }
    // What the poll writes meanwhile is read and dropped, so the terminal never fills. The
    // master stays blocking for the writer: a read happens only when data waits.
    QSocketNotifier drain(master, QSocketNotifier::Read);
    QObject::connect(&drain, &QSocketNotifier::activated, &drain, [master] {
        char buffer[4096];
        if (::read(master, buffer, sizeof buffer) < 0)
            return;
    });
    runEventsFor(500);

    qint64 events = 0;
    QObject::connect(form->ComPort1, &ClockPort::rxChar, form.get(), [&events](int) { ++events; });
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < bursts + 1; ++i) {
        if (i == 1)
            events = 0;
        form->RC5AddressEdit->clear();
        std::atomic<qint64> started{0};
        std::atomic<qint64> written{0};
        std::atomic<qint64> writtenAt{0};
        qint64 appliedAt = 0;
        QEventLoop loop;
        const QMetaObject::Connection connection = QObject::connect(
            form->RC5AddressEdit, &QLineEdit::textChanged, &loop, [&](const QString &text) {
                if (text == u"1e") {
                    appliedAt = clock.nsecsElapsed();
                    loop.quit();
                }
            });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        // One write of the whole burst, on a thread of its own: the terminal takes it in
        // pieces as the window reads them, and the write returns when all is taken.
        std::thread writer([&] {
            started = clock.nsecsElapsed();
            written = ::write(master, stream.constData(), size_t(stream.size()));
            writtenAt = clock.nsecsElapsed();
        });
        loop.exec();
        QObject::disconnect(connection);
        writer.join();
        if (appliedAt == 0 || written != stream.size()) {
            result.error = QStringLiteral("burst %1: %2 of %3 bytes written, last line %4")
                               .arg(i)
                               .arg(written.load())
                               .arg(stream.size())
                               .arg(appliedAt ? str("applied") : str("not applied"));
            break;
        }
        if (i > 0) {
            result.ptyMs.push_back(msBetween(started, appliedAt));
            result.arrivalToAppliedUs += (appliedAt - writtenAt) / 1000;
            result.events = events;
        }
        runEventsFor(300);
    }
    form->OpenButtonClick(form->OpenButton);
    form.reset();
    ::close(master);
    ::close(slave);
    return result;
}

// ---- The table ---------------------------------------------------------------------------------

struct Row
{
    QString number;
    QString figure;
    QString measured;
    QString reference;
    QString target;
    std::optional<bool> met; // empty: no target, or not measured
};

QString num(double value, int decimals = 1)
{
    if (std::isnan(value))
        return str("n/a");
    return QString::number(value, 'f', decimals);
}

QString grouped(double value)
{
    if (std::isnan(value))
        return str("n/a");
    QString digits = QString::number(qint64(std::llround(value)));
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

void printTable(const QList<Row> &rows)
{
    int widths[5] = {2, 6, 8, 9, 6};
    for (const Row &row : rows) {
        widths[0] = qMax(widths[0], int(row.number.size()));
        widths[1] = qMax(widths[1], int(row.figure.size()));
        widths[2] = qMax(widths[2], int(row.measured.size()));
        widths[3] = qMax(widths[3], int(row.reference.size()));
        widths[4] = qMax(widths[4], int(row.target.size()));
    }
    const auto line = [&](const QString &a, const QString &b, const QString &c, const QString &d,
                          const QString &e, const QString &f) {
        std::printf("%-*s  %-*s  %*s  %-*s  %-*s  %s\n", widths[0], qPrintable(a), widths[1],
                    qPrintable(b), widths[2], qPrintable(c), widths[3], qPrintable(d), widths[4],
                    qPrintable(e), qPrintable(f));
    };
    line(str("#"), str("figure"), str("measured"), str("reference (same run)"), str("target"),
         str(""));
    for (const Row &row : rows)
        line(row.number, row.figure, row.measured, row.reference, row.target,
             !row.met ? str("") : *row.met ? str("ok") : str("MISSED"));
}

struct Options
{
    qint64 lines = 1000000;
    int ticks = 300;
    int seconds = 60;
    int idleSeconds = 10;
    int starts = 10;
    int bursts = 5;
    int burstLines = 10000;
    QList<int> only{1, 2, 3, 4, 5};
    bool defaultSlices = false; // measure the window without the short slices main() asks for
};

bool parseOptions(const QStringList &args, Options &o)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--default-slices") {
            o.defaultSlices = true;
            continue;
        }
        if (a == u"--quick") {
            o.lines = 200000;
            o.ticks = 50;
            o.seconds = 10;
            o.idleSeconds = 3;
            o.starts = 5;
            o.bursts = 3;
            continue;
        }
        if (i + 1 >= args.size())
            return false;
        const QString v = args[++i];
        bool ok = true;
        if (a == u"--lines")
            o.lines = qMax(1000LL, v.toLongLong(&ok));
        else if (a == u"--ticks")
            o.ticks = qMax(10, v.toInt(&ok));
        else if (a == u"--seconds")
            o.seconds = qMax(1, v.toInt(&ok));
        else if (a == u"--starts")
            o.starts = qMax(1, v.toInt(&ok));
        else if (a == u"--bursts")
            o.bursts = qMax(1, v.toInt(&ok));
        else if (a == u"--only") {
            o.only.clear();
            for (const QString &n : v.split(QLatin1Char(',')))
                o.only.append(n.toInt(&ok));
        } else
            return false;
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--plain-timer") == 0)
        return runPlainTimer(argc, argv, std::atoi(argv[2]));
    QTemporaryDir runtime;
    bench::prepareWidgetEnvironment(runtime);
    QApplication app(argc, argv);
    QApplication::setApplicationName(str("Zorvex Clock"));
    Options o;
    if (!parseOptions(QCoreApplication::arguments(), o)) {
        std::fprintf(stderr, "usage: bench_suite [--quick] [--only 1,2,3,4,5] [--lines N] "
                             "[--ticks N] [--seconds N] [--starts N] [--bursts N] "
                             "[--default-slices]\n");
        return 2;
    }
    // As zorvex-clock's main() does, the window's thread asks for short time slices (the
    // threads Qt started meanwhile keep the default).
    const bool shortSlices =
        !o.defaultSlices && zorvex::requestShortTimeSlices(std::chrono::milliseconds(1));
    // The windows made here read no settings file of anybody's.
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    const auto wanted = [&o](int n) { return o.only.contains(n); };
    QList<Row> rows;
    std::printf("Zorvex clock panel, benchmark suite (%s, %u cores, %s time slices)\n",
                qPrintable(QGuiApplication::platformName()), std::thread::hardware_concurrency(),
                shortSlices ? "short" : "default");
    std::fflush(stdout);

    if (wanted(1)) {
        std::printf("1. reply lines through framing, dispatch and decoders (%lld lines)...\n",
                    static_cast<long long>(o.lines));
        std::fflush(stdout);
        const Throughput t = measureThroughput(o.lines);
        const QString bare = str("bare link ") + grouped(t.bareLink) + str("/s; 9600 baud 80/s");
        rows.append({str("1"), str("reply lines/s into the window, 192 B per read"),
                     grouped(t.window192) + str("/s"), bare, str(">= 100,000/s"),
                     t.window192 >= 100000});
        rows.append({str("1b"), str("  the same, one line per read"), grouped(t.window1Line) + str("/s"),
                     str("x ") + grouped(t.window1Line / 80) + str(" the line's rate"), str(""), {}});
        rows.append({str("1c"), str("  the same, 4096 B per read"), grouped(t.window4096) + str("/s"),
                     str(""), str(""), {}});
        rows.append({str("1d"), str("  192 B per read, event loop (painting) after each"),
                     grouped(t.windowPainted) + str("/s"), str(""), str(""), {}});
        std::printf("   each reply letter alone, 192 B per read (share of the mix, time per line):\n");
        for (const Throughput::Letter &l : t.byLetter)
            std::printf("     '%c'  %12s lines/s  (%4.1f %%, %6.2f us)\n", l.letter,
                        qPrintable(grouped(l.linesPerSecond)), 100.0 * l.share, 1e6 / l.linesPerSecond);
    }
    if (wanted(2)) {
        std::printf("2. Timer1, %d intervals idle and twice %d with every core busy (about %d s)...\n",
                    o.ticks, o.ticks, 3 * o.ticks / 5 + 5);
        std::fflush(stdout);
        const TimerPair t = measureTimer(o.ticks);
        if (!t.error.isEmpty()) {
            rows.append({str("2"), str("Timer1"), str("not measured"), t.error, str(""), {}});
        } else {
            const auto add = [&rows](const QString &n, const QString &what, const TimerFigures &f,
                                     const TimerFigures &plain, double p99Target) {
                const QString letters = n == u"busy" ? str("def") : n == u"ours" ? str("ghi") : str("abc");
                const QString first = str("2") + letters[0];
                const QString second = str("2") + letters[1];
                const QString third = str("2") + letters[2];
                rows.append({first, str("Timer1 ") + what + str(": mean interval"),
                             num(f.mean, 3) + str(" ms"), str("200 ms nominal"), str("200 +- 0.1 ms"),
                             std::fabs(f.mean - 200.0) <= 0.1});
                rows.append({second, str("Timer1 ") + what + str(": p99 deviation"),
                             num(f.p99, 2) + str(" ms"),
                             str("plain QTimer ") + num(plain.p99, 2) + str(" ms; shortest ")
                                 + num(f.shortest, 2) + str(", longest ") + num(f.longest, 2)
                                 + str(" ms"),
                             str("<= ") + num(p99Target, 1) + str(" ms"), f.p99 <= p99Target});
                rows.append({third, str("Timer1 ") + what + str(": worst deviation"),
                             num(f.worst, 2) + str(" ms"),
                             str("plain QTimer ") + num(plain.worst, 2) + str(" ms; ")
                                 + QString::number(f.intervals) + str(" intervals"),
                             str(""), {}});
            };
            add(str("idle"), str("idle"), t.idle, t.plainIdle, 3.5);
            add(str("busy"), QStringLiteral("busy (%1 spinners, other session)").arg(t.busy.busyProcesses),
                t.busy, t.plainBusy, 6.0);
            add(str("ours"), QStringLiteral("busy (%1 spinners, our session)").arg(t.busyOurs.busyProcesses),
                t.busyOurs, t.plainBusyOurs, 6.0);
        }
    }
    std::unique_ptr<XServer> x;
    QString xError;
    if (wanted(3) || wanted(4)) {
        x = std::make_unique<XServer>();
        if (!x->start(xError))
            x.reset();
    }
    if (wanted(3)) {
        std::printf("3. the panel connected to the simulated clock for %d s (after %d s idle)...\n",
                    o.seconds, o.idleSeconds);
        std::fflush(stdout);
        ProcessFigures p;
        QString fallback;
        if (x) {
            p = measureProgram(*x, o.seconds, o.idleSeconds);
            if (!p.error.isEmpty())
                fallback = p.error;
        } else {
            fallback = xError;
        }
        if (!fallback.isEmpty()) {
            std::printf("   the program itself could not be measured (%s); measuring the window "
                        "in this process\n", qPrintable(fallback));
            p = measureInProcess(o.seconds, o.idleSeconds);
        }
        std::printf("   %s: %lld commands in %.0f s%s\n", qPrintable(p.how),
                    static_cast<long long>(p.commands), p.seconds,
                    std::isnan(p.xServerPercent)
                        ? ""
                        : qPrintable(QStringLiteral(", Xvfb meanwhile %1 % of one core")
                                         .arg(num(p.xServerPercent, 2))));
        if (!p.error.isEmpty() && !fallback.isEmpty() && p.how.startsWith(u"the window")) {
            rows.append({str("3"), str("panel connected"), str("not measured"), p.error, str(""), {}});
        } else {
            rows.append({str("3a"), QStringLiteral("%1 connected %2 s: CPU").arg(p.label).arg(o.seconds),
                         num(p.cpuPercent, 2) + str(" % of a core"),
                         str("idle ") + num(p.cpuIdlePercent, 2) + str(" %"), str("<= 1 %"),
                         p.cpuPercent <= 1.0});
            rows.append({str("3b"), QStringLiteral("%1 connected %2 s: RSS").arg(p.label).arg(o.seconds),
                         num(double(p.rssKiB) / 1024.0, 1) + str(" MB"),
                         str("idle ") + num(double(p.rssIdleKiB) / 1024.0, 1) + str(" MB, peak ")
                             + num(double(p.hwmKiB) / 1024.0, 1) + str(" MB"),
                         str("<= 55 MB"), p.rssKiB >= 0 && p.rssKiB <= 55 * 1024});
        }
    }
    if (wanted(4)) {
        std::printf("4. start-up, %d times...\n", o.starts);
        std::fflush(stdout);
        if (!x) {
            rows.append({str("4"), str("start-up"), str("not measured"), xError, str(""), {}});
        } else {
            const Startup s = measureStartup(*x, o.starts);
            if (s.panelMs.empty()) {
                rows.append({str("4"), str("start-up"), str("not measured"), s.error, str(""), {}});
            } else {
                const double m = median(s.panelMs);
                const double bare = median(s.bareMs);
                const auto range = [](const std::vector<double> &v) {
                    return num(*std::min_element(v.begin(), v.end()), 1) + str("-")
                           + num(*std::max_element(v.begin(), v.end()), 1) + str(" ms");
                };
                rows.append({str("4"),
                             QStringLiteral("start-up, exec to window mapped (Xvfb), median of %1")
                                 .arg(s.panelMs.size()),
                             num(m, 1) + str(" ms = ") + num(m / bare, 2) + str(" x bare"),
                             str("bare Qt window with a label ") + num(bare, 1) + str(" ms"),
                             str("<= 1.2 x bare"), m <= 1.2 * bare});
                rows.append({str("4b"), str("  the same: ranges; process start and exit"),
                             range(s.panelMs),
                             str("bare ") + range(s.bareMs) + str("; /bin/true ")
                                 + num(median(s.trueMs), 2) + str(" ms"),
                             str(""), {}});
            }
        }
    }
    if (wanted(5)) {
        std::printf("5. bursts of %d lines...\n", o.burstLines);
        std::fflush(stdout);
        const Burst b = measureBurst(o.burstLines, o.bursts);
        if (b.ptyMs.empty()) {
            rows.append({str("5"), str("burst latency"), str("not measured"), b.error, str(""), {}});
        } else {
            const double m = median(b.ptyMs);
            rows.append({str("5"),
                         QStringLiteral("burst of %1 lines (%2 B) on a pty, median of %3")
                             .arg(o.burstLines)
                             .arg(b.bytes)
                             .arg(b.ptyMs.size()),
                         num(m, 1) + str(" ms"),
                         str("no pty ") + num(median(b.directMs), 1) + str(" ms; worst ")
                             + num(*std::max_element(b.ptyMs.begin(), b.ptyMs.end()), 1) + str(" ms"),
                         str("<= 50 ms"), m <= 50.0});
            const double n = double(b.ptyMs.size());
            rows.append({str("5b"),
                         str("  the same: receive events per burst, last byte taken to last line applied"),
                         num(double(b.events) / n, 0),
                         QStringLiteral("%1 B per event; %2 ms")
                             .arg(num(double(b.bytes) * n / double(qMax<qint64>(1, b.events)), 0))
                             .arg(num(double(b.arrivalToAppliedUs) / n / 1000.0, 1)),
                         str(""), {}});
        }
    }
    x.reset();

    std::printf("\n");
    printTable(rows);
    return 0;
}
