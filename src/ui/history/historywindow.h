#pragma once

// The "Sensor history" window: four charts over one time axis.

#include <QWidget>

namespace zorvex {

class HistoryRecorder;

class HistoryWindow : public QWidget
{
    Q_OBJECT
public:
    HistoryWindow(const QString &databasePath, HistoryRecorder *recorder,
                  QWidget *parent = nullptr);
    ~HistoryWindow() override;

private:
    QString m_path;
    HistoryRecorder *m_recorder = nullptr;
};

} // namespace zorvex
