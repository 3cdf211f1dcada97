// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The "Sensor history" window: light, temperature, humidity and air pressure in four charts
// sharing one time axis, over a chosen range (the last hour, 24 hours, 7 days, 30 days, a
// year, everything, or one dragged on a chart), with a readout of the values under the
// pointer, live updates while it shows the last hour or day, and CSV and PNG export.
//
// The database is read on a thread of the window's own (a read-only connection), so a long
// range never holds up the panel; the charts follow when the answer comes.

#include "history/historyseries.h"
#include "history/historystore.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <atomic>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCloseEvent;
class QComboBox;
class QLabel;
class QThread;

namespace zorvex {

class HistoryChartView;
class HistoryReader;
class HistoryRecorder;

class HistoryWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Range { Hour, Day, Week, Month, Year, Everything, Custom };
    static QString rangeName(Range range);

    // recorder may be null (no live updates, the clock chosen is the one seen last).
    HistoryWindow(const QString &databasePath, HistoryRecorder *recorder,
                  QWidget *parent = nullptr);
    ~HistoryWindow() override;

    Range range() const { return m_range; }
    void showRange(Range range);
    // A range of one's own (what dragging on a chart, the wheel and panning set).
    void showSpan(qint64 fromMs, qint64 toMs);
    qint64 fromMs() const { return m_fromMs; }
    qint64 toMs() const { return m_toMs; }
    std::optional<qint64> clockId() const { return m_clockId; }

    // Writes the range shown as CSV (every stored row, no reduction; ".csv" added to a name
    // without an extension) on the reader thread and returns at once; exported() follows,
    // and the readout tells the rows written, the error or that it was cancelled.
    void exportCsv(const QString &fileName);
    // Stops the export under way at its next batch (the reader checks between batches of
    // about a megabyte) and removes what it wrote; exported(false) follows. Closing the window
    // does the same.
    void cancelExport();
    bool exporting() const { return m_exporting; }
    // The four charts as one PNG image (".png" added to a name without an extension), under a
    // line naming the clock, the range and the time zone, which the image's "Description"
    // text holds too.
    bool exportPng(const QString &fileName);
    // What the export dialogs offer: the clock and the range, in local time.
    QString defaultFileName(const QString &suffix) const;

    // The readout for the pointer at a time (as moving over a chart gives it), and its text.
    // The charts mark that time until the pointer leaves them or the range changes, which
    // clear the readout too.
    void readoutAt(qint64 timeMs);
    void clearReadout();
    QString readoutText() const;
    std::optional<qint64> markerMs() const { return m_markerMs; }
    // "Times in local time, CET (UTC+01:00); ..." under the charts.
    QString timeZoneText() const;
    // The message over the charts ("No measurements recorded yet." and the like), or empty.
    QString noticeText() const;

    // What the charts draw now, per sensor: its segments.
    const ChartSeries &shown() const { return m_shown; }
    // Points drawn in all, over the four charts.
    qsizetype pointCount() const;

    // Processes events until the charts have been painted with the last range asked for;
    // false after timeoutMs. For the benchmark and the tests.
    bool waitPainted(int timeoutMs);
    // Loads the reader ran and answered, those answered too late to be shown included.
    qsizetype loadsAnswered() const { return m_loadsAnswered; }

Q_SIGNALS:
    void painted();
    // The answer to exportCsv(): false on an error (or with no clock to export).
    void exported(bool ok);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class HistoryChartView;
    void requestLoad();
    void loaded(quint64 generation, const ChartSeries &series, qint64 fromMs, qint64 toMs,
                std::optional<qint64> clockId, const QList<ClockRow> &clocks);
    void applySeries();
    void setAxes();
    void alignPlots();
    void followCommit(qint64 clockId);
    void moveRange(Range range, bool keepReadout);
    ClockIdentity clockIdentity() const;
    void exportCsvClicked();
    void exportPngClicked();
    void chartPainted();
    int columns() const;
    bool live() const;

    QPointer<HistoryRecorder> m_recorder;
    QThread *m_thread = nullptr;
    HistoryReader *m_reader = nullptr;

    Range m_range = Range::Day;
    qint64 m_fromMs = 0;
    qint64 m_toMs = 0;
    std::optional<qint64> m_clockId;
    bool m_clockChosen = false; // the user picked one in the box
    // Of the last load asked for; read by the reader thread too, which skips a load that a
    // newer one has replaced before it began.
    std::atomic<quint64> m_generation = 0;
    quint64 m_appliedGeneration = 0;
    qsizetype m_loadsAnswered = 0;
    bool m_paintPending = false;
    bool m_exporting = false;
    // Set to stop the export under way; read by the reader between batches.
    std::atomic<bool> m_cancelExport = false;
    ChartSeries m_shown;
    QList<ClockRow> m_clockRows;
    std::optional<qint64> m_markerMs;
    bool m_readoutShowsValues = false; // not a message of an export
    // Of the last readout asked for: an answer for an older one (the pointer moved on, or
    // left) is dropped. Read by the reader thread too.
    std::atomic<quint64> m_readoutGeneration = 0;
    QString m_exportDir;

    QComboBox *m_clocks = nullptr;
    QButtonGroup *m_rangeButtons = nullptr;
    QLabel *m_readout = nullptr;
    QAbstractButton *m_exportCsvButton = nullptr;
    QAbstractButton *m_cancelExportButton = nullptr;
    QLabel *m_notice = nullptr;
    QLabel *m_zone = nullptr;
    QWidget *m_chartArea = nullptr;
    std::array<HistoryChartView *, SensorCount> m_views{};
};

} // namespace zorvex
