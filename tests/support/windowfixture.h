// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#ifndef QT_WIDGETS_LIB
#error "windowfixture.h is widget test support: include it from the test's own source, which makes tests/CMakeLists.txt link the widget support (HACKING.md, \"Tests\")"
#endif

// The main window over an in-memory port, its settings file in a private temporary directory
// so that no settings file of the developer's is read or written. The test drives the link by hand: it
// runs ticks, injects the clock's replies and reads what was written.

#include "fakeport.h"
#include "ui/zorvexmain.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QMessageBox;

namespace zorvex {

class WindowFixture
{
public:
    // Creates the window with its settings file in a fresh temporary directory, under
    // settingsName there (ZorvexClock.ini unless told); iniText, when given, is written to that
    // file first.
    explicit WindowFixture(const QByteArray &iniText = QByteArray(),
                           const QString &settingsName = QStringLiteral("ZorvexClock.ini"));
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    TForm1 &form() { return *m_form; }
    TForm1 *operator->() { return m_form.get(); }
    FakePort &port() { return m_port; }
    QString directory() const { return m_dir.path(); }
    // The window's settings file, in directory().
    QString settingsPath() const { return m_dir.filePath(m_settingsName); }
    // The window's file of its own choices, panel.conf in directory().
    QString panelSettingsPath() const { return m_dir.filePath(QStringLiteral("panel.conf")); }

    // Presses Open (or Close).
    void clickOpen();
    // One poll tick; returns what it wrote ("" when it wrote nothing).
    QByteArray tick();
    // The clock answers one line (CR LF appended).
    void reply(const QByteArray &line);
    // Runs the calls queued to the window (Qt::QueuedConnection) without letting timers fire.
    void runQueued();

    // The error boxes and message boxes that are showing.
    QList<QMessageBox *> errorBoxes() const;
    QList<QMessageBox *> messageBoxes() const;
    void closeBoxes();

    QStringList commandMemoLines() const;

private:
    QTemporaryDir m_dir;
    QString m_settingsName;
    FakePort m_port;
    std::unique_ptr<TForm1> m_form;
};

// An alarm row as text, for the window tests and the end-to-end tests alike: enable ("E" or
// "-"), the seven weekdays ("1" to "7" or "-"), the time, ignore-hour ("I" or "-"), the action
// boxes rotor on, rotor off, sound, relay ("P", "F", "S", "R" or "-") and the spin field:
// "E 12345-- 07:30 - --S- 3".
QString rowText(const AlarmRow &row);
// Puts a row into the state written as rowText() writes it, without running the action rules,
// so that a test can start from any state. A text of another form fails the test.
void setRow(const AlarmRow &row, const QString &text);
// rowText() of the forty rows.
QStringList allRows(const TForm1 &form);

} // namespace zorvex
