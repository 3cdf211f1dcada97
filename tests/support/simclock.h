// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulated clock (zorvex-clock-sim) for end-to-end tests. Each SimClock runs the program
// in a temporary directory of its own, with the port link and a command log there, and
// leaves no process and no link behind when it goes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QProcess;

namespace zorvex {

class SimClock
{
public:
    struct LogLine {
        double timestampMs = 0; // CLOCK_MONOTONIC in ms, the clock QElapsedTimer reads on Linux
        QByteArray command;     // the bytes as received (escapes undone)
    };

    // extraArguments go before the simulator's own --log and PATH, e.g. {"--alarms", "20"}.
    explicit SimClock(const QStringList &extraArguments = {});
    ~SimClock();
    SimClock(const SimClock &) = delete;
    SimClock &operator=(const SimClock &) = delete;

    // Starts the program and waits (processing events) until it prints its port path.
    // False when it does not within timeoutMs; errorString() then says why.
    bool start(int timeoutMs = 5000);
    // SIGTERM and wait for the end. True when it ended by itself with exit code 0 (it then
    // removes the port link itself).
    bool stop(int timeoutMs = 5000);
    // SIGKILL and wait: the program leaves its port link behind, as after a crash.
    void kill();
    // stop() when running, then start() again with the same arguments and port path (the
    // command log goes on in the same file).
    bool restart(int timeoutMs = 5000);
    // Any signal, e.g. SIGUSR1 to switch answering off and on.
    bool sendSignal(int signal);

    bool isRunning() const;
    qint64 processId() const;
    QString portPath() const;
    QString logPath() const;
    QString directory() const { return m_dir.path(); }
    QString errorString() const { return m_error; }
    QByteArray standardError() const;

    // The command log so far, one entry per received command (and per run of skipped bytes
    // or given-up command).
    QList<LogLine> logLines() const;
    QList<QByteArray> loggedCommands() const;
    // With --log-replies: every reply line the clock made, oldest first (without CR LF).
    QList<QByteArray> loggedReplies() const;
    // Waits (processing events) until the log holds command, at most timeoutMs.
    bool waitForCommand(const QByteArray &command, int timeoutMs = 5000) const;

    static QList<LogLine> parseLog(const QByteArray &text);
    static QByteArray unescape(const QByteArray &text);

private:
    QStringList m_extraArguments;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    mutable QByteArray m_standardError;
    QString m_error;
};

} // namespace zorvex
