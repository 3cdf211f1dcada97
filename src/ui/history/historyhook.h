#pragma once

// The sensor history in the panel: the recorder fed by the window's decoders, the item
// "Record measurements" under Settings (remembered in the panel's own settings, see
// historySettingsPath()) and the item "Sensor history..." under View, which opens the chart
// window.

#include "history/historyrecorder.h"

#include <QObject>
#include <QPointer>

#include "historywindow.h"
#include <QString>

class QAction;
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
    HistoryHook(TForm1 &form, const QString &databasePath, const QString &settingsPath);
    ~HistoryHook() override;

    HistoryRecorder &recorder() { return *m_recorder; }
    QAction *recordAction() const { return m_record; }
    QAction *historyAction() const { return m_history; }
    // The chart window, once "Sensor history..." has opened it.
    HistoryWindow *window() const { return m_window; }
    void openWindow();
    // The message box showing the last history message (objectName "HistoryMessageBox").
    QMessageBox *messageBox() const { return m_box; }

private:
    void showMessage(const QString &text);

    TForm1 &m_form;
    QString m_databasePath;
    QString m_settingsPath;
    HistoryRecorder *m_recorder = nullptr;
    QAction *m_record = nullptr;
    QAction *m_history = nullptr;
    QPointer<HistoryWindow> m_window;
    QPointer<QMessageBox> m_box;
};

} // namespace zorvex
