// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sensor history in the panel: the recorder fed by the clock's model (the window's), the item
// "Record measurements" under Settings (remembered in the panel's own settings, see
// historySettingsPath()) and the item "Sensor history..." under View, which opens the chart
// window.
//
// The recorder and the window live in two libraries of their own (historymodule.h), which
// the hook loads when they are first needed, so that the panel's start loads neither Qt SQL
// nor Qt Charts (nor SQLite, 1.3 MB resident): the recorder's when the port opens with
// "Record measurements" on (or when the item is ticked, "Sensor history..." is chosen or a
// reply is decoded before), the window's when "Sensor history..." is chosen. When one cannot
// be loaded, a message box says so and the panel goes on without it.

#include "history/historyrecorder.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include "historymodule.h"
#include "historywindow.h"
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class QAction;
class QWidget;
#include <QMessageBox>

namespace zorvex {

class HistoryWindow;
class TForm1;

// The file that remembers "Record measurements": the panel's own settings, panel.conf
// (panelSettingsPath(), src/link/linkoptions.h).
QString historySettingsPath();

class HistoryHook : public QObject
{
    Q_OBJECT
public:
    // databasePath empty: the default file (defaultHistoryPath(), worked out by the library).
    HistoryHook(TForm1 &form, const QString &databasePath, const QString &settingsPath);
    ~HistoryHook() override;

    // The recorder, its library loaded first if it was not yet (which must succeed: for the
    // tests and benchmarks, which link the library).
    HistoryRecorder &recorder();
    QAction *recordAction() const { return m_record; }
    QAction *historyAction() const { return m_history; }
    // The chart window, once "Sensor history..." has opened it. A template, so that only a
    // caller that uses it as a HistoryWindow needs the window's library (the sanitizers'
    // vptr check of the cast refers to the class's type information): window<QWidget>().
    template <typename Window = HistoryWindow>
    Window *window() const
    {
        return static_cast<Window *>(m_window.data());
    }
    void openWindow();
    // The message box showing the last history message (objectName "HistoryMessageBox").
    QMessageBox *messageBox() const { return m_box; }

    // Loads the recorder's library and starts the recorder, unless done already; false (and
    // the user told, once) when the library cannot be loaded.
    bool startRecorder();
    // True once the recorder runs.
    bool recorderStarted() const { return m_feed != nullptr; }

    // Where the two libraries are looked for when the program has not been linked to them:
    // beside the program as installed (BINDIR/../lib/<multiarch>/zorvex-clock) and as built
    // (the build directory's lib/zorvex-clock). A test seam: setLibraryDirectories() replaces
    // the list (an empty list restores it).
    static QStringList libraryDirectories();
    static void setLibraryDirectories(const QStringList &directories);

private:
    HistoryFeed *feed();
    void showMessage(const QString &text);

    TForm1 &m_form;
    QString m_databasePath;
    QString m_settingsPath;
    std::unique_ptr<HistoryFeed> m_feed;
    bool m_feedFailed = false;
    // What the recorder needs to know when it starts while the port is open: the open, and
    // the last read of the identity since (in progress, or ended with what it named).
    bool m_portOpen = false;
    bool m_identityReading = false;
    std::optional<ClockIdentity> m_identityRead;
    QAction *m_record = nullptr;
    QAction *m_history = nullptr;
    QPointer<QWidget> m_window; // a HistoryWindow
    QPointer<QMessageBox> m_box;
};

} // namespace zorvex
