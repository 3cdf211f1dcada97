// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e_panel.h"

#include "ui/appcursor.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace zorvex::e2e {

// Runs the real window inside the test process and gives its port a peer on a pseudo-terminal. The
// settings file is written before the form is created, and both panel types get their window that
// way. A bare terminal collects what the panel writes through a socket notifier, so that happens
// only while events are processed. Bytes for the panel go out from the caller's thread or from a
// writer thread, which shares its progress through atomics and must be joined before the
// descriptors close.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ---- Panel ---------------------------------------------------------------------------------

std::unique_ptr<TForm1> windowOnPort(const QString &directory, const QString &portPath)
{
    const QString settingsPath = QDir(directory).filePath(QStringLiteral("ZorvexClock.ini"));
    {
        // The enclosing block destroys the QFile, which flushes and closes it, before the window
        // is created.
        QFile ini(settingsPath);
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[ComPort1]\r\nPort=" + QFile::encodeName(portPath) + "\r\n");
    }
    // The window reads its settings file while it is created.
    auto form = std::make_unique<TForm1>(settingsPath);
    form->show();
    return form;
}

void SimPanel::start(const std::function<void(TForm1 &)> &beforeOpen)
{
    // A failed check returns from this function only, so the calling test goes on unless it asks
    // whether the test has failed.
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QVERIFY(dir.isValid());
    form = windowOnPort(dir.path(), sim.portPath());
    if (beforeOpen)
        beforeOpen(*form);
    form->OpenButton->click();
    QCOMPARE(form->OpenButton->text(), QStringLiteral("Close"));
}

// m_dir is declared before m_form, so the directory exists when the window is built and is removed
// after it.
Panel::Panel(const QString &portPath)
    : m_form(windowOnPort(m_dir.path(), portPath))
{
}

Panel::~Panel()
{
    closeBoxes();
    m_form.reset(); // closes the port first, while the pseudo-terminal is still there
    AppCursor::setArrow();
}

void Panel::clickOpen()
{
    m_form->OpenButton->click();
}

bool Panel::isOpen() const
{
    return m_form->OpenButton->text() == QLatin1String("Close");
}

QList<QMessageBox *> Panel::errorBoxes() const
{
    QList<QMessageBox *> boxes;
    // A closed box remains a child until its deferred deletion runs, so visibility decides what
    // counts.
    for (QMessageBox *box : m_form->findChildren<QMessageBox *>(QStringLiteral("ErrorBox")))
        if (box->isVisible())
            boxes.append(box);
    return boxes;
}

void Panel::closeBoxes()
{
    if (!m_form)
        return;
    for (QMessageBox *box : m_form->findChildren<QMessageBox *>()) {
        if (!box->isVisible())
            continue;
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->close();
    }
    // The boxes delete themselves when closed; let that happen now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<QAction *> Panel::fileItems() const
{
    return {m_form->LoadAlarms, m_form->SaveAlarms, m_form->Loadparameters,
            m_form->Saveparameters, m_form->SaveIRcommandhistory};
}

int Panel::fileItemsEnabled() const
{
    int enabled = 0;
    for (const QAction *item : fileItems())
        enabled += item->isEnabled() ? 1 : 0;
    return enabled;
}

// ---- ReplyProbe ----------------------------------------------------------------------------

ReplyProbe::ReplyProbe(TForm1 &form, QChar letter)
    : m_lines(std::make_shared<Lines>())
{
    m_lines->clock.start();
    // The decoder shares ownership of the record, so a line arriving after the probe is gone still
    // has somewhere to go.
    form.link().dispatcher().registerDecoder(letter, [lines = m_lines](const QString &line) {
        lines->lines.append(line);
        lines->lastAtMs = lines->clock.elapsed();
    });
}

// ---- BarePty -------------------------------------------------------------------------------

BarePty::BarePty()
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    // Without raw mode the terminal would echo, hold input until a line end and turn CR into LF.
    // The master is made non-blocking so that reading stops when nothing is left and writing
    // returns when the queue is full.
    termios tio{};
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slave, TCSANOW, &tio);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_path = QString::fromLocal8Bit(name);
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readPanel(); });
}

BarePty::~BarePty()
{
    hangUp();
}

void BarePty::readPanel()
{
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
        m_received.append(buffer, n);
}

bool BarePty::send(const QByteArray &bytes, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype done = 0;
    while (done < bytes.size() && m_master >= 0) {
        // A write may take only part: if 4000 of 10000 bytes go, the next call offers the 6000
        // from offset 4000.
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (deadline.hasExpired())
            return false;
        // Events handled here let the panel drain the queue; they may also hang up, which is why
        // the loop tests m_master again.
        QTest::qWait(1);
    }
    return done == bytes.size();
}

void BarePty::startSending(QByteArray bytes)
{
    // Assigning to a joinable std::thread terminates the program, and an earlier writer could
    // still set m_done after the reset below.
    stopSending();
    m_stop = false;
    m_done = false;
    m_sent = 0;
    const int fd = m_master;
    m_writer = std::thread([this, fd, bytes = std::move(bytes)] {
        qsizetype done = 0;
        while (done < bytes.size() && !m_stop.load()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
                m_sent = done;
                continue;
            }
            // The 20 ms poll limit also bounds how long a stop request goes unnoticed.
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
            // The terminal's queue is full until the panel reads; wait for room.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 20);
        }
        // Set after a stop or a write error too, so only bytesSent() tells whether everything went
        // out.
        m_done = true;
    });
}

bool BarePty::waitSent(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_done.load()) {
        if (deadline.hasExpired()) {
            stopSending();
            return false;
        }
        QTest::qWait(1);
    }
    stopSending();
    return true;
}

void BarePty::stopSending()
{
    m_stop = true;
    if (m_writer.joinable())
        m_writer.join();
}

void BarePty::hangUp()
{
    // The writer and the notifier both use the master, so they end before it is closed.
    stopSending();
    m_notifier.reset();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    // Makes a second call harmless, such as the destructor's after a test has hung up.
    m_master = m_slave = -1;
}

} // namespace zorvex::e2e
