// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole panel in the test process for end-to-end tests: the real window with its real
// TComPort on a pseudo-terminal, either the simulated clock's (SimClock) or a bare one whose
// other side the test writes itself (BarePty).

#include "simclock.h"

#include "ui/zorvexmain.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QMessageBox;

namespace zorvex::e2e {

// CPU time (user and system) this process has used so far, in seconds.
double cpuSeconds();

// The window with its settings file ZorvexClock.ini in `directory`, written first to name
// portPath, so that the real ComPort1 opens that path when OpenButton is pressed; shown.
std::unique_ptr<TForm1> windowOnPort(const QString &directory, const QString &portPath);

// The window with its settings file in a temporary directory, naming portPath, so that the
// real ComPort1 opens that path when OpenButton is pressed.
class Panel
{
public:
    explicit Panel(const QString &portPath);
    ~Panel();
    Panel(const Panel &) = delete;
    Panel &operator=(const Panel &) = delete;

    TForm1 &form() { return *m_form; }
    TForm1 *operator->() { return m_form.get(); }
    ClockLink &link() { return m_form->link(); }

    // Presses OpenButton (Open or Close, whatever it says).
    void clickOpen();
    bool isOpen() const;

    // The error boxes showing.
    QList<QMessageBox *> errorBoxes() const;
    // Closes every message box of the window, as the user's OK does.
    void closeBoxes();

    // The five File menu items that the end of the first read enables.
    QList<QAction *> fileItems() const;
    // How many of them are enabled.
    int fileItemsEnabled() const;

    // The status bar's panel 0.
    QString connectionText() const { return m_form->statusText(0); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TForm1> m_form;
};

// A simulated clock and a window whose real port is opened on it, for tests that keep several
// of them running side by side through all their cases.
struct SimPanel
{
    explicit SimPanel(const QStringList &simArguments) : sim(simArguments) {}

    // Starts the clock, creates the window on its port, hands it to beforeOpen and presses
    // Open. Fails the running test when the clock does not start or the port does not open.
    void start(const std::function<void(TForm1 &)> &beforeOpen = {});

    SimClock sim;
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form; // goes first, closing its port before the clock stops
};

// Records every reply line of one letter the dispatcher is handed, with the moment it was
// decoded. Meant for a letter that has no decoder of its own ("E", "F", "]", "^").
class ReplyProbe
{
public:
    ReplyProbe(TForm1 &form, QChar letter);

    const QStringList &lines() const { return m_lines->lines; }
    // Milliseconds since the probe was made, when the last line was decoded (-1: none yet).
    qint64 lastAtMs() const { return m_lines->lastAtMs; }
    QElapsedTimer &clock() { return m_lines->clock; }

private:
    struct Lines
    {
        QStringList lines;
        qint64 lastAtMs = -1;
        QElapsedTimer clock;
    };
    std::shared_ptr<Lines> m_lines;
};

// A pseudo-terminal pair in raw mode. The panel opens the slave by path(); the test reads what
// the panel writes and writes the clock's side on the master.
class BarePty
{
public:
    BarePty();
    ~BarePty();
    BarePty(const BarePty &) = delete;
    BarePty &operator=(const BarePty &) = delete;

    bool isValid() const { return m_master >= 0; }
    QString path() const { return m_path; }

    // Everything the panel has written so far.
    const QByteArray &received() const { return m_received; }

    // Writes all bytes, processing events while the terminal's queue is full (the panel reads
    // on this thread). False if they could not all be written within timeoutMs.
    bool send(const QByteArray &bytes, int timeoutMs = 5000);

    // Hands all bytes to the terminal from a thread of its own as fast as the panel takes them,
    // so the caller's thread is free to run the panel meanwhile. One transfer at a time.
    void startSending(QByteArray bytes);
    bool sendingDone() const { return m_done.load(); }
    qint64 bytesSent() const { return m_sent.load(); }
    // Waits (processing events) for the transfer to end; false on timeout (it is then stopped).
    bool waitSent(int timeoutMs);

    // Closes both sides: the panel sees its peer vanish.
    void hangUp();

private:
    void readPanel();
    void stopSending();

    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    QByteArray m_received;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::thread m_writer;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{true};
    std::atomic<qint64> m_sent{0};
};

} // namespace zorvex::e2e
