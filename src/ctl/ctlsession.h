// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ctloptions.h"

#include "clock/clockmodel.h"
#include "files/parametersfile.h"
#include "link/portsettings.h"
#include "link/timesync.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QTimer>

#include <array>
#include <memory>

namespace zorvex {
class ClockLink;
class ClockPort;
class HistoryRecorder;
struct TrafficEntry;
}

namespace zorvex::ctl {

class SessionCommand;

// One run of a command over a port: opens it, drives the link with the poll tick as the
// panel does (one command per tick), queues the command's own commands as the panel's
// buttons and menu items do, and ends with finished(status) once the command is done, the
// clock stayed silent for the timeout, or something failed. What the command does is its
// SessionCommand's, reading the clock's state from the link's ClockModel; the session keeps
// the port, the tick, the timeout and the end. What it prints goes to out, messages to err.
class Session : public QObject
{
    Q_OBJECT
public:
    Session(ClockPort *port, const Options &options, QTextStream &out, QTextStream &err,
            QObject *parent = nullptr);
    ~Session() override;

    // The tick's interval; 200 ms as the panel's, shorter in unit tests.
    void setTickInterval(int ms);
    int tickInterval() const { return m_baseTickMs; }
    // The port's settings, for the line time of a command carrying the computer's time.
    void setPortSettings(const PortSettings &settings) { m_portSettings = settings; }
    // Shows how far the first read has come on err, a line rewritten in place, for the
    // commands that wait for it (for a terminal only: main sets it when stderr is one).
    void setProgressShown(bool shown) { m_progressShown = shown; }
    // time sync: the computer's clock (the system's unless a test gives its own).
    void setComputerTime(std::shared_ptr<ComputerTime> computerTime);

    // Opens the port and begins. finished() follows, never from inside start() itself.
    void start();
    // SIGINT or SIGTERM: measure --follow or --record and monitor end with what they printed
    // and recorded (the last rows committed), exit status 0; any other command ends with
    // status 1.
    void interrupt();
    // Ends the run with status, message (if any) on err after "zorvex-clock-ctl: ". Once.
    void finish(int status, const QString &message = QString());

    const Options &options() const { return m_options; }
    QTextStream &out() { return m_out; }
    QTextStream &err() { return m_err; }
    // What the clock's replies told so far.
    const ClockModel &model() const { return *m_model; }
    ClockLink *link() const { return m_link; }
    ComputerTime &computerTime() const { return *m_computerTime; }
    // measure --record: the recorder fed as the panel's window feeds its own (nothing else).
    HistoryRecorder *recorder() const { return m_recorder; }
    bool done() const { return m_done; }
    QString portName() const;

    // Reply groups since the start or the last forget(): a reply of the group decoded, and
    // every group of the re-read list answered.
    bool hasRead(QChar group) const { return m_read.contains(group); }
    // The tick has written every one of the command's own commands.
    bool ownCommandsWritten() const { return m_ownWritten == m_ownTotal; }
    // The first read after the open has ended: the clock was identified, every row of its
    // alarm table was read, and the end of a read came.
    bool firstReadEnded() const;
    bool rereadComplete() const;
    void forget(std::initializer_list<QChar> groups);
    // The computer's time when the clock's time was decoded last.
    qint64 timeDecodedAtMs() const { return m_timeDecodedAtMs; }
    // After a write: true, and the command ended, when the output can no longer be written.
    bool outputClosed();
    // Blanks the progress line, before a line is printed.
    void clearReading();

Q_SIGNALS:
    void finished(int status);

private:
    void lineReceived(QChar letter, const QString &line, bool refused);
    void recordFromTheModel();
    void afterTick();
    void progress();
    void silence();
    void showReading();

    ClockPort *m_port;
    ClockLink *m_link;
    ClockModel *m_model;
    HistoryRecorder *m_recorder = nullptr;
    Options m_options;
    QTextStream &m_out;
    QTextStream &m_err;
    QTimer m_tick;
    QTimer m_silence;
    // Reply groups since the stage began: answered (a line the decoder refused counts), read
    // (decoded), and the last refused line of a group answered with nothing else since.
    QSet<QChar> m_seen;
    QSet<QChar> m_read;
    QMap<QChar, QString> m_refused;
    bool m_done = false;
    bool m_received = false; // a byte came from the port since the open
    bool m_silenceHeld = false; // the timeout stopped while a moved tick is awaited
    bool m_progressShown = false;
    QString m_readingText; // the progress line on err now, empty when none
    int m_alarmRepliesRead = 0; // 'L' replies of the first read

    // The command's own commands: how many the tick has written of how many.
    int m_ownWritten = 0;
    int m_ownTotal = 0;

    // time sync: the computer's clock, and its reading when the read-back's time was decoded.
    std::shared_ptr<ComputerTime> m_computerTime;
    PortSettings m_portSettings;
    qint64 m_timeDecodedAtMs = 0;
    int m_baseTickMs = 200;

    std::unique_ptr<SessionCommand> m_command;
};

} // namespace zorvex::ctl

namespace zorvex::ctl {
// The parameters file's fields as the panel's Save parameters reads them, with its fields
// filled from these replies (a check box the clock does not report back stays clear).
ParametersFields parametersFields(const ClockModel &model);
// Exit status and message of a file that cannot be read (forRead) or written: its name and
// the reason. Empty when nothing is in the way.
QString fileProblem(const QString &path, bool forRead);
}
