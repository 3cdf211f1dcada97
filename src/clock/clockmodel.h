// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms.h"
#include "coildrive.h"
#include "identity.h"
#include "infrared.h"
#include "mode.h"
#include "sensors.h"

#include <QObject>
#include <QString>

#include <array>

// The clock as its replies tell it, for one connection: the one place that registers the
// reply letters with the link's dispatcher and calls the decoders. The window's tabs, the
// command line and the sensor history read it.
namespace zorvex {

class ClockLink;

// The reply group of a letter: the letters that answer the same command share one ('B' and
// 'D' are the date, 'C', 'S' and 'T' the time, 'U' and 'Z' the end of a read, ...). The group
// is named by its last letter ('D', 'T', 'Z', 'H', 'J', 'R', 'N', 'Y', 'L'); any other letter
// is a group of its own.
QChar replyGroup(QChar letter);

// Holds the latest decoded value of each group and signals every reply as it is decoded.
//
// Every letter from "@" to "_" is registered, so that lineReceived() reports every line the
// link frames, those of no reply included. For a line of a reply letter, in this order:
//  1. the group's value is replaced by what the decoder made of the line, unless the decoder
//     refused it: an identification without an alarm count, a date or time that is none, an
//     alarm row outside the table. A refused line changes nothing and emits no group signal.
//     A partly decoded line (the decoder stopped at a field) is a value like any other: the
//     held value is that reply, its unset members unset.
//  2. the group's signal (xxxReceived) with the reply, for every line accepted, also one equal
//     to the last: the window shows every reply as it comes, and a reader that wants changes
//     only compares (identityChanged() does so for the identity).
//  3. lineReceived(), refused or not.
// Received signals carry the reply of that one line, so a reader showing its set members in
// place (form::ReplyFields) shows exactly what the line brought.
//
// The model only decodes: what the link does on a reply (the alarm read an identification
// starts, InitialRead, the time set at the end of the first read) is its readers' business.
// The coil drive's new-pulse members depend on the link's InitialRead as the model finds it
// when the line is decoded.
class ClockModel : public QObject
{
    Q_OBJECT
public:
    // Registers every reply letter with link's dispatcher (replacing what was registered).
    explicit ClockModel(ClockLink &link, QObject *parent = nullptr);

    ClockLink &link() const { return m_link; }

    // The latest value of each group; each starts as a reply of nothing (every member unset).
    const QString &device() const { return m_device; }   // 'P', the whole line
    const QString &version() const { return m_version; } // 'V'
    const IdentReply &ident() const { return m_ident; }  // 'O'
    const DateReply &date() const { return m_date; }     // 'B', 'D'
    const TimeReply &time() const { return m_time; }     // 'C', 'S', 'T'
    const ModeReply &mode() const { return m_mode; }     // 'G', 'H'
    const StandbyTimeReply &standbyTime() const { return m_standbyTime; } // 'I', 'J'
    const SoundHoursReply &soundHours() const { return m_soundHours; }    // 'Q', 'R'
    const PwmReply &coilDrive() const { return m_coilDrive; }             // 'M', 'N'
    const RotorStateReply &rotorState() const { return m_rotorState; }    // 'W'
    const RelayReply &relay() const { return m_relay; }                   // 'X', 'Y'
    const IrOnTimeReply &irOnTime() const { return m_irOnTime; }          // '@'
    const Rc5Reply &lastInfraredPacket() const { return m_lastPacket; }   // 'A'
    const MeasurementReply &measurement() const { return m_measurement; } // backslash
    const OffsetReply &offsets() const { return m_offsets; }              // '_'
    const DcfStateReply &dcfState() const { return m_dcfState; }          // '['
    // The forty rows as a table shows them from 'K' and 'L' replies (each reply's members put
    // into its row), and which rows an 'L' reply named since clearAlarmsRead().
    const AlarmValuesArray &alarms() const { return m_alarms; }
    const std::array<bool, AlarmRowCount> &alarmsRead() const { return m_alarmsRead; }
    void clearAlarmsRead() { m_alarmsRead.fill(false); }
    // 'U' and 'Z' lines so far.
    int endOfReads() const { return m_endOfReads; }

    // The clock the last completed read of the identity named: from a 'P' line to the end of
    // the read after it, the 'P' text with the chip of an 'O' reply of that read appended,
    // the 'V' text and the 'O' self address of that read (empty where the read had none).
    // Empty before the first such read.
    const ClockIdentity &identity() const { return m_identity; }
    bool identified() const { return m_identified; }
    // A 'P' line came and the read it starts has not ended yet.
    bool identityReading() const { return m_identityReading; }

Q_SIGNALS:
    void deviceReceived(const QString &text);
    void versionReceived(const QString &text);
    void identReceived(const zorvex::IdentReply &reply);
    void dateReceived(const zorvex::DateReply &reply);
    void timeReceived(const zorvex::TimeReply &reply);
    void modeReceived(const zorvex::ModeReply &reply);
    void standbyTimeReceived(const zorvex::StandbyTimeReply &reply);
    void soundHoursReceived(const zorvex::SoundHoursReply &reply);
    void coilDriveReceived(const zorvex::PwmReply &reply);
    void rotorStateReceived(const zorvex::RotorStateReply &reply);
    void relayReceived(const zorvex::RelayReply &reply);
    void irOnTimeReceived(const zorvex::IrOnTimeReply &reply);
    // One per 'A' line: a packet the clock's receiver picked up.
    void infraredPacketReceived(const zorvex::Rc5Reply &packet);
    void measurementReceived(const zorvex::MeasurementReply &reply);
    void offsetsReceived(const zorvex::OffsetReply &reply);
    void dcfStateReceived(const zorvex::DcfStateReply &reply);
    // An alarm row of the table; `read` for an 'L' reply (the answer to "l"), not for 'K'.
    void alarmReceived(const zorvex::AlarmReply &reply, bool read);
    // A 'P' line: a read of the identity begins (before deviceReceived()).
    void identityReadStarted();
    // The end of a read, 'U' or 'Z', one per line. After a 'P' line, identityRead() (and
    // identityChanged()) with the identity that read made come first.
    void readEnded();
    // The end of a read of the identity, with what it named, equal to the last or not.
    void identityRead(const zorvex::ClockIdentity &identity);
    // The identity differs from the one held before (emitted after identityRead()).
    void identityChanged(const zorvex::ClockIdentity &identity);
    // Every line, after the group's signal. refused: a reply the decoder refused (see above),
    // an answer that brought nothing; never for a letter of no reply.
    void lineReceived(QChar letter, const QString &line, bool refused);

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    void decode(QChar letter, const QString &line);
    // False when the decoder refused the line.
    bool decodeReply(QChar letter, const QString &line);

    ClockLink &m_link;
    QString m_device;
    QString m_version;
    IdentReply m_ident;
    DateReply m_date;
    TimeReply m_time;
    ModeReply m_mode;
    StandbyTimeReply m_standbyTime;
    SoundHoursReply m_soundHours;
    PwmReply m_coilDrive;
    RotorStateReply m_rotorState;
    RelayReply m_relay;
    IrOnTimeReply m_irOnTime;
    Rc5Reply m_lastPacket;
    MeasurementReply m_measurement;
    OffsetReply m_offsets;
    DcfStateReply m_dcfState;
    AlarmValuesArray m_alarms{};
    std::array<bool, AlarmRowCount> m_alarmsRead{};
    int m_endOfReads = 0;

    ClockIdentity m_identity;
    bool m_identified = false;
    // lineReceived() has had a receiver (the command line's session; the window has none): a
    // signal emitted to no one still costs its call into Qt for every line.
    bool m_lineReceivedConnected = false;
    bool m_identityReading = false;
    ClockIdentity m_reading; // the read of the identity in progress
};

} // namespace zorvex
