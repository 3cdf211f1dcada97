// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/traffic.h"

#include <QAbstractListModel>
#include <QList>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QListView;
class QPushButton;

namespace zorvex {

// The traffic monitor's rows: the entries of a TrafficLog, oldest first, as one line of text
// each (trafficRow(), "HH:MM:SS.mmm TX text"; on demand the bytes in hex after it, a received
// line with its line end). It follows the log only while following() is on; otherwise it holds
// no rows and the log records on alone. New entries are shown together, kFlushMs after the
// first of them, so the view is laid out and painted a few times a second rather than once
// per command and per line. The model keeps its own copies of the entries it has taken (the
// bytes are shared with the ring), so paused rows outlive the ring's.
class TrafficModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kFlushMs = 200;

    explicit TrafficModel(TrafficLog *log, QObject *parent = nullptr);
    ~TrafficModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // On: the rows are rebuilt from the log and follow it. Off: no rows, nothing followed.
    void setFollowing(bool following);
    bool following() const { return m_following; }
    // Hides the poll cycle's own commands and their replies.
    void setHideRoutine(bool hide);
    // Shows each entry's bytes in hex after its text.
    void setShowHex(bool show);
    // Paused: the rows stay as they are, whatever the ring drops meanwhile; the log records on,
    // and resuming shows the ring as it is then.
    void setPaused(bool paused);
    // Forgets every entry of the log.
    void clear();
    // Shows the entries recorded since the last flush now (the timer's step).
    void flush();

    // The entries of the rows shown, oldest first (for copy and save).
    QList<TrafficEntry> shownEntries() const;
    QList<TrafficEntry> entriesOf(const QModelIndexList &indexes) const;
    // The characters of the longest row as it is shown now (with or without its hex), so that
    // a view with uniform item sizes makes every row as wide as that one.
    qsizetype longestRow() const { return m_longest[m_showHex ? 1 : 0]; }

private:
    bool shows(const TrafficEntry &entry) const;
    const TrafficEntry *entryOf(quint64 sequence) const;
    void take();
    void rebuild();
    void appended();
    void measure(const TrafficEntry &entry);

    TrafficLog *m_log;
    QTimer m_flushTimer;
    QList<TrafficEntry> m_kept; // the log's entries as last taken, consecutive, oldest first
    QList<quint64> m_rows;      // the sequence numbers shown, all of them in m_kept
    quint64 m_seen = 0;         // entries from this sequence number on are not taken yet
    qsizetype m_longest[2] = {0, 0}; // longest row without and with its hex
    bool m_following = false;
    bool m_hideRoutine = false;
    bool m_showHex = false;
    bool m_paused = false;
};

// "Traffic monitor": a window of its own listing what went over the line.
class TrafficWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TrafficWindow(TrafficLog *log, QWidget *parent = nullptr);

    TrafficModel *model() const { return m_model; }
    QListView *list() const { return m_list; }

    // Writes the rows shown to path (the monitor's file format). False on failure.
    bool saveTo(const QString &path) const;
    // The selected rows, or all shown when none is selected, as lines of the file format.
    QString copyText() const;

    QCheckBox *HideRoutineCheckBox = nullptr;
    QCheckBox *HexCheckBox = nullptr;
    QPushButton *PauseButton = nullptr;
    QPushButton *ClearButton = nullptr;
    QPushButton *CopyButton = nullptr;
    QPushButton *SaveButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void save();

    TrafficModel *m_model;
    QListView *m_list;
};

} // namespace zorvex
