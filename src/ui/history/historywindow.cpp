#include "historywindow.h"

#include "history/historyrecorder.h"

namespace zorvex {

HistoryWindow::HistoryWindow(const QString &databasePath, HistoryRecorder *recorder,
                             QWidget *parent)
    : QWidget(parent, Qt::Window), m_path(databasePath), m_recorder(recorder)
{
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(QStringLiteral("Sensor history"));
}

HistoryWindow::~HistoryWindow() = default;

} // namespace zorvex
