// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "signalrelay.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zorvex::ctl {

namespace {

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t received = 0;

// Async-signal-safe only: the first signal becomes a byte for the event loop, which ends the
// program in order; a second one (the program still ending, or stuck) ends it at once, by
// that signal. errno is the interrupted code's again on the way out.
void onSignal(int signal)
{
    const int savedErrno = errno;
    if (received) {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
        ::raise(signal); // delivered once this handler returns
    } else {
        received = 1;
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::send(signalPipe[1], &c, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    errno = savedErrno;
}

} // namespace

SignalRelay::SignalRelay(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    received = 0;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char c;
        while (::read(signalPipe[0], &c, 1) > 0) {
        }
        Q_EMIT signalled();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Both wait while the handler runs, so that two at once are still a first and a second.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader that has gone (measure --follow | head) shows as a write that fails, which the
    // session ends on with its rows committed, rather than as a signal that kills it.
    std::signal(SIGPIPE, SIG_IGN);
}

SignalRelay::~SignalRelay()
{
    if (!m_notifier)
        return;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
    received = 0;
}

int SignalRelay::handlerDescriptor() const
{
    return signalPipe[1];
}

} // namespace zorvex::ctl
