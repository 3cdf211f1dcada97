// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-clock-sim: the simulated base board of the Zorvex Clock on a pseudo-terminal.
//
// What the pseudo-terminal does, measured on Linux 6.x with a pair from openpty(), its slave
// opened and closed by QSerialPort 6.4 and by plain open() as root and as an ordinary user:
// - While no descriptor of the slave is open, read() on the master fails with EIO and poll()
//   reports POLLHUP at once, so a loop polling the master would spin. Holding a slave
//   descriptor of our own keeps the master quiet (poll() waits) however often the panel
//   closes and reopens the port, and the panel's open and close do not disturb it.
// - What the master writes while the panel has the port closed waits in the slave's input
//   queue and is read by the next opener. With nobody reading, the queue takes about 20 kB;
//   after that write() on the non-blocking master fails with EAGAIN.
// - QSerialPort sets TIOCEXCL when it opens the port and clears it when it closes. A panel
//   killed with the port open leaves the mark set, and since our slave descriptor keeps the
//   terminal alive, every later open by an ordinary user fails with EBUSY. TIOCNXCL on our
//   own descriptor clears the mark (it belongs to the terminal), and the panel opens again.
// - tcflush(TCIFLUSH) on our slave descriptor drops what waits for the next opener.
// So: while no command has come for a while the port counts as closed; then we clear the
// exclusive mark, drop unread replies and send no infrared packets, as a real line loses
// what the clock sends while nobody listens.

#include "clockmodel.h"
#include "commandsplitter.h"
#include "replyshaper.h"
#include "simoptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace zorvex::sim;

namespace {

constexpr qint64 idleAfterMs = 2000;  // no command for this long: the port counts as closed
constexpr qint64 housekeepingMs = 500;
constexpr qint64 retryMs = 10;

qint64 monotonicUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

qint64 monotonicMs()
{
    return monotonicUs() / 1000;
}

qint64 realtimeUs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// The time `characters` characters take at the terminal's settings, in microseconds: a start
// bit, the data bits, the parity bit and the stop bits each.
qint64 lineTimeUs(int fd, qsizetype characters)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return 0;
    static const std::pair<speed_t, int> rates[] = {
        {B110, 110},     {B300, 300},     {B600, 600},       {B1200, 1200},    {B2400, 2400},
        {B4800, 4800},   {B9600, 9600},   {B19200, 19200},   {B38400, 38400},  {B57600, 57600},
        {B115200, 115200}, {B230400, 230400}, {B460800, 460800}};
    int rate = 0;
    for (const auto &[speed, bits] : rates)
        if (cfgetospeed(&t) == speed)
            rate = bits;
    if (rate == 0)
        return 0;
    const int size = t.c_cflag & CSIZE;
    const int data = size == CS5 ? 5 : size == CS6 ? 6 : size == CS7 ? 7 : 8;
    const int bits = 1 + data + ((t.c_cflag & PARENB) ? 1 : 0) + ((t.c_cflag & CSTOPB) ? 2 : 1);
    return (qint64(bits) * characters * 1000000 + rate / 2) / rate;
}

// How far a clock showing timeOfDay (seconds) at realtime `atUs` is ahead of the computer's
// local time then, in microseconds, within half a day either way.
qint64 offsetFromComputerUs(int timeOfDay, qint64 atUs)
{
    const time_t seconds = time_t(atUs / 1000000);
    tm local{};
    localtime_r(&seconds, &local);
    const qint64 computerUs = (qint64(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000000
                              + atUs % 1000000;
    constexpr qint64 dayUs = 86400LL * 1000000;
    qint64 offset = qint64(timeOfDay) * 1000000 - computerUs;
    if (offset > dayUs / 2)
        offset -= dayUs;
    if (offset <= -dayUs / 2)
        offset += dayUs;
    return offset;
}

QByteArray signedMs(qint64 us)
{
    const QByteArray sign = us < 0 ? "-" : "+";
    const qint64 a = us < 0 ? -us : us;
    return sign + QByteArray::number(a / 1000) + '.' + QByteArray::number(a % 1000).rightJustified(3, '0');
}

void say(const QByteArray &text)
{
    std::fprintf(stderr, "zorvex-clock-sim: %s\n", text.constData());
}

QByteArray readLink(const QByteArray &path)
{
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
    return n < 0 ? QByteArray() : QByteArray(target, n);
}

class Simulator
{
public:
    Simulator(const SimOptions &options, int master, int slave, const QByteArray &slaveName, FILE *log)
        : m_options(options), m_model(options.model, m_time), m_shaper(options.shape), m_master(master),
          m_slave(slave), m_slaveName(slaveName), m_log(log), m_silent(options.silent)
    {
        const qint64 now = monotonicMs();
        m_lastCommandMs = now - idleAfterMs;
        m_lastWriteMs = now - idleAfterMs;
        m_nextIrMs = now + options.irEverySeconds * 1000LL;
        m_nextHousekeepingMs = now + housekeepingMs;
    }

    int run(int signalFd);

private:
    void received(const QByteArray &bytes, qint64 now);
    void handle(const QList<SplitEvent> &events, qint64 now);
    void enqueue(const QList<Write> &writes);
    // --log-replies: the line (without its CR LF) as "# reply LINE" in the log.
    void logReply(QByteArray line);
    void writeDue(qint64 now);
    void periodic(qint64 now);
    int timeout(qint64 now) const;

    const SimOptions &m_options;
    SystemTimeSource m_time;
    ClockModel m_model;
    CommandSplitter m_splitter;
    ReplyShaper m_shaper;
    int m_master;
    int m_slave;
    QByteArray m_slaveName;
    FILE *m_log;
    bool m_silent;
    std::deque<Write> m_writes;
    qint64 m_lastCommandMs;
    qint64 m_lastWriteMs;
    qint64 m_nextIrMs;
    qint64 m_nextHousekeepingMs;
    qint64 m_masterPausedUntilMs = 0;
    bool m_dropNoted = false;
    qint64 m_readRealtimeUs = 0; // when poll() woke for the bytes being handled
};

void Simulator::handle(const QList<SplitEvent> &events, qint64 now)
{
    for (const SplitEvent &event : events) {
        if (m_log) {
            const QByteArray line = logLine(monotonicUs(), event.bytes);
            std::fwrite(line.constData(), 1, size_t(line.size()), m_log);
            std::fflush(m_log);
        }
        if (event.kind != SplitEvent::Command)
            continue;
        m_lastCommandMs = now;
        // The pseudo-terminal hands a write over at once; on a line the last character comes
        // after all the characters' time.
        const qint64 lineUs = lineTimeUs(m_slave, event.bytes.size());
        m_model.setCommandLineMs((lineUs + 500) / 1000);
        const QByteArray reply = m_model.answer(event.bytes);
        const std::optional<int> timeSet = m_model.takeTimeSet();
        if (m_log && m_options.reportOffset && timeSet) {
            const qint64 offset = offsetFromComputerUs(*timeSet, m_readRealtimeUs + lineUs);
            const QByteArray line = logLine(monotonicUs(), "# offset " + signedMs(offset) + " ms line "
                                                               + signedMs(lineUs).mid(1) + " ms");
            std::fwrite(line.constData(), 1, size_t(line.size()), m_log);
            std::fflush(m_log);
        }
        if (!reply.isEmpty() && !m_silent) {
            logReply(reply);
            enqueue(m_shaper.reply(reply, now));
        }
    }
}

void Simulator::logReply(QByteArray line)
{
    if (!m_log || !m_options.logReplies)
        return;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const QByteArray text = logLine(monotonicUs(), "# reply " + line);
    std::fwrite(text.constData(), 1, size_t(text.size()), m_log);
    std::fflush(m_log);
}

void Simulator::enqueue(const QList<Write> &writes)
{
    for (const Write &write : writes)
        m_writes.push_back(write);
}

void Simulator::writeDue(qint64 now)
{
    while (!m_writes.empty() && m_writes.front().dueMs <= now) {
        Write &front = m_writes.front();
        const ssize_t n = ::write(m_master, front.bytes.constData(), size_t(front.bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // EAGAIN: the port's queue is full because nobody has read it for long.
            if (!m_dropNoted)
                say(QByteArray("dropping output: ") + std::strerror(errno));
            m_dropNoted = true;
            m_writes.pop_front();
            continue;
        }
        m_dropNoted = false;
        m_lastWriteMs = now;
        if (n < front.bytes.size()) {
            front.bytes.remove(0, n);
            front.dueMs = now + retryMs;
            break;
        }
        m_writes.pop_front();
    }
}

void Simulator::periodic(qint64 now)
{
    handle(m_splitter.expire(now), now);
    if (m_shaper.hasHeld() && now >= m_shaper.heldDeadline())
        enqueue(m_shaper.releaseHeld(now));
    const bool listening = now - m_lastCommandMs < idleAfterMs;
    if (m_options.irEverySeconds > 0 && now >= m_nextIrMs) {
        const QByteArray packet = m_model.remotePacket();
        if (listening && !m_silent) {
            logReply(packet);
            enqueue(m_shaper.unsolicited(packet, now));
        }
        m_nextIrMs += std::max<qint64>(1, (now - m_nextIrMs) / (m_options.irEverySeconds * 1000LL) + 1)
                      * m_options.irEverySeconds * 1000LL;
    }
    if (now >= m_nextHousekeepingMs) {
        m_nextHousekeepingMs = now + housekeepingMs;
        if (!listening && m_writes.empty() && now - m_lastWriteMs >= idleAfterMs) {
            ::ioctl(m_slave, TIOCNXCL);
            ::tcflush(m_slave, TCIFLUSH);
        }
    }
}

int Simulator::timeout(qint64 now) const
{
    qint64 next = m_nextHousekeepingMs;
    if (!m_writes.empty())
        next = std::min(next, m_writes.front().dueMs);
    if (m_splitter.hasPartial())
        next = std::min(next, m_splitter.partialDeadline());
    if (m_shaper.hasHeld())
        next = std::min(next, m_shaper.heldDeadline());
    if (m_options.irEverySeconds > 0)
        next = std::min(next, m_nextIrMs);
    if (m_masterPausedUntilMs > now)
        next = std::min(next, m_masterPausedUntilMs);
    return int(std::clamp<qint64>(next - now, 0, housekeepingMs));
}

int Simulator::run(int signalFd)
{
    for (;;) {
        qint64 now = monotonicMs();
        writeDue(now);
        periodic(now);
        writeDue(now);

        pollfd fds[2] = {{signalFd, POLLIN, 0}, {m_master, POLLIN, 0}};
        const nfds_t count = m_masterPausedUntilMs > now ? 1 : 2;
        const int ready = ::poll(fds, count, timeout(now));
        // The moment the bytes are taken to have come: right as poll() returns, before any
        // other work (the signal, the clock's answer, the log).
        const qint64 wokeRealtimeUs = realtimeUs();
        if (ready < 0 && errno != EINTR) {
            say(QByteArray("poll: ") + std::strerror(errno));
            return 1;
        }
        now = monotonicMs();
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            signalfd_siginfo info{};
            if (::read(signalFd, &info, sizeof info) == ssize_t(sizeof info)) {
                if (info.ssi_signo == SIGUSR1) {
                    m_silent = !m_silent;
                    say(m_silent ? "answering off" : "answering on");
                } else {
                    return 0;
                }
            }
        }
        if (count == 2 && ready > 0 && fds[1].revents) {
            char buffer[4096];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            m_readRealtimeUs = wokeRealtimeUs;
            if (n > 0) {
                handle(m_splitter.feed(QByteArray(buffer, n), now), now);
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // Not expected while our own slave descriptor is open; wait instead of spinning.
                m_masterPausedUntilMs = now + 100;
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    SimOptions options;
    const QString error = parseOptions(arguments, options);
    if (!error.isEmpty()) {
        say(error.toLocal8Bit() + "\nTry 'zorvex-clock-sim --help'.");
        return 2;
    }
    if (options.help) {
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs("zorvex-clock-sim " ZORVEX_VERSION "\n", stdout);
        return 0;
    }
    if (!options.seedGiven)
        options.model.seed = quint32(monotonicUs() ^ quint64(::getpid()) << 16);

    const QByteArray path = options.path.toLocal8Bit();
    struct stat existing{};
    if (::lstat(path.constData(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        say(path + " exists and is not a symbolic link; not replacing it");
        return 1;
    }

    termios raw{};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    int master = -1;
    int slave = -1;
    char slaveName[PATH_MAX] = {};
    if (::openpty(&master, &slave, slaveName, &raw, nullptr) != 0) {
        say(QByteArray("openpty: ") + std::strerror(errno));
        return 1;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);

    FILE *log = nullptr;
    if (!options.logFile.isEmpty()) {
        log = std::fopen(options.logFile.toLocal8Bit().constData(), "ae");
        if (!log) {
            say(options.logFile.toLocal8Bit() + ": " + std::strerror(errno));
            return 1;
        }
    }

    // Link through a new name and rename it over PATH, so PATH is never missing while an
    // older link is replaced.
    const QByteArray temporary = path + ".new-" + QByteArray::number(::getpid());
    ::unlink(temporary.constData());
    if (::symlink(slaveName, temporary.constData()) != 0
        || ::rename(temporary.constData(), path.constData()) != 0) {
        say(path + ": " + std::strerror(errno));
        ::unlink(temporary.constData());
        return 1;
    }

    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
        sigaddset(&signals, s);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC);
    ::signal(SIGPIPE, SIG_IGN);

    std::printf("%s\n", path.constData());
    std::fflush(stdout);
    say(path + " -> " + slaveName);

    int result = 1;
    {
        Simulator simulator(options, master, slave, slaveName, log);
        result = signalFd >= 0 ? simulator.run(signalFd) : 1;
    }

    if (readLink(path) == slaveName)
        ::unlink(path.constData());
    if (log)
        std::fclose(log);
    ::close(master);
    ::close(slave);
    return result;
}
