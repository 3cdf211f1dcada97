// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clockmodel.h"

#include "link/clocklink.h"
#include "link/clockport.h"

#include <QMetaMethod>

namespace zorvex {

// Turns the clock's reply lines into held values and signals. The constructor registers a handler
// for each letter from 0x40 to 0x5f; it hands the line to decode(), where decodeReply() stores the
// value and emits the group's signal before the line itself is reported. The identity is gathered
// over several lines: 'P' opens m_reading, 'V' and 'O' fill it, and 'U' or 'Z' copies it to
// m_identity. Values are stored before their signals go out, so a slot asking the model finds the
// new reply. decodeReply() lists each group's letters itself, so a new letter must be added there
// and in replyGroup().
QChar replyGroup(QChar letter)
{
    switch (letter.unicode()) {
    case u'B': return u'D';
    case u'C': case u'S': return u'T';
    case u'M': return u'N';
    case u'G': return u'H';
    case u'I': return u'J';
    case u'Q': return u'R';
    case u'X': return u'Y';
    case u'K': return u'L';
    case u'U': return u'Z';
    default: return letter;
    }
}

ClockModel::ClockModel(ClockLink &link, QObject *parent)
    : QObject(parent), m_link(link)
{
    ReplyDispatcher &dispatcher = link.dispatcher();
    for (char16_t c = 0x40; c < 0x60; ++c) {
        // A fresh constant per round, captured by value, gives each handler its own letter after
        // the loop has moved on.
        const QChar letter(c);
        dispatcher.registerDecoder(letter, [this, letter](const QString &line) {
            decode(letter, line);
        });
    }
    // The next open may find another clock: a read of the identity a close cut short ends
    // with it, and the one after the open starts from its own 'P' line.
    connect(link.port(), &ClockPort::afterOpen, this, [this] { m_identityReading = false; });
}

void ClockModel::decode(QChar letter, const QString &line)
{
    // Decoding must run even when nobody listens to lineReceived(), so it stands outside the test
    // of the flag.
    const bool refused = !decodeReply(letter, line);
    if (m_lineReceivedConnected)
        Q_EMIT lineReceived(letter, line, refused);
}

// Called with Qt's connection lock held: nothing here may call back into QObject (asking
// isSignalConnected() from disconnectNotify() deadlocked a session's destructor). The flag only
// ever turns on; a receiver gone again costs the emission to no one, as before.
void ClockModel::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&ClockModel::lineReceived))
        m_lineReceivedConnected = true;
}

bool ClockModel::decodeReply(QChar letter, const QString &line)
{
    switch (letter.unicode()) {
    case u'P':
        m_device = DecodeDeviceReply(line);
        m_identityReading = true;
        // A 'P' that comes before the last read has ended starts over: the version and self
        // address gathered so far are dropped.
        m_reading = ClockIdentity{m_device, QString(), QString()};
        Q_EMIT identityReadStarted();
        Q_EMIT deviceReceived(m_device);
        return true;
    case u'V':
        m_version = DecodeVersionReply(line);
        if (m_identityReading)
            m_reading.version = m_version;
        Q_EMIT versionReceived(m_version);
        return true;
    case u'O': {
        IdentReply reply = DecodeIdentReply(line);
        // Tested on a local reply, so a refused line leaves both m_ident and the identity being
        // read as they were.
        if (!reply.alarmCount)
            return false;
        m_ident = std::move(reply);
        if (m_identityReading) {
            m_reading.selfAddress = m_ident.selfAddress.value_or(QString());
            // Built from m_device and not from m_reading.device, so a second 'O' in the same read
            // replaces the chip text instead of appending another.
            m_reading.device = m_device + m_ident.chipText.value_or(QString());
        }
        Q_EMIT identReceived(m_ident);
        return true;
    }
    case u'U':
    case u'Z':
        ++m_endOfReads;
        if (m_identityReading) {
            // Cleared before the signals, so a slot sees the read as finished. A further 'U' or
            // 'Z' without a new 'P' then only counts and emits readEnded().
            m_identityReading = false;
            // Must be worked out before m_identity is overwritten. The first completed read counts
            // as a change even if all its texts are empty, because m_identified is still false.
            const bool changed = !m_identified || !(m_identity == m_reading);
            m_identity = m_reading;
            m_identified = true;
            Q_EMIT identityRead(m_identity);
            if (changed)
                Q_EMIT identityChanged(m_identity);
        }
        Q_EMIT readEnded();
        return true;
    case u'B':
    case u'D': {
        DateReply reply = DecodeDateReply(line);
        if (!reply.date)
            return false;
        m_date = std::move(reply);
        Q_EMIT dateReceived(m_date);
        return true;
    }
    case u'C':
    case u'S':
    case u'T': {
        const TimeReply reply = DecodeTimeReply(line);
        if (!reply.time)
            return false;
        m_time = reply;
        Q_EMIT timeReceived(m_time);
        return true;
    }
    case u'G':
    case u'H':
        m_mode = DecodeModeReply(line);
        Q_EMIT modeReceived(m_mode);
        return true;
    case u'I':
    case u'J':
        m_standbyTime = DecodeStandbyTimeReply(line);
        Q_EMIT standbyTimeReceived(m_standbyTime);
        return true;
    case u'Q':
    case u'R':
        m_soundHours = DecodeSoundHoursReply(line);
        Q_EMIT soundHoursReceived(m_soundHours);
        return true;
    case u'M':
    case u'N':
        m_coilDrive = DecodePwmReply(line, m_link.initialRead());
        Q_EMIT coilDriveReceived(m_coilDrive);
        return true;
    case u'W':
        m_rotorState = DecodeRotorStateReply(line);
        Q_EMIT rotorStateReceived(m_rotorState);
        return true;
    case u'X':
    case u'Y':
        m_relay = DecodeRelayReply(line);
        Q_EMIT relayReceived(m_relay);
        return true;
    case u'@':
        m_irOnTime = DecodeIrOnTimeReply(line);
        Q_EMIT irOnTimeReceived(m_irOnTime);
        return true;
    case u'A':
        m_lastPacket = DecodeRc5Reply(line);
        Q_EMIT infraredPacketReceived(m_lastPacket);
        return true;
    case u'\\':
        m_measurement = DecodeMeasurementReply(line);
        Q_EMIT measurementReceived(m_measurement);
        return true;
    case u'_':
        m_offsets = DecodeOffsetReply(line);
        Q_EMIT offsetsReceived(m_offsets);
        return true;
    case u'[':
        m_dcfState = DecodeDcfStateReply(line);
        Q_EMIT dcfStateReceived(m_dcfState);
        return true;
    case u'K':
    case u'L': {
        const AlarmReply reply = DecodeAlarmReply(line);
        // Guards the array index below: only a reply whose row lies in the table may reach
        // m_alarms and m_alarmsRead.
        if (!reply.inTable())
            return false;
        const int row = *reply.row;
        // The reply is laid over the row already held, so a partly decoded line keeps the row's
        // other members.
        m_alarms[size_t(row)] = reply.appliedTo(m_alarms[size_t(row)]);
        const bool read = letter == u'L';
        if (read)
            m_alarmsRead[size_t(row)] = true;
        Q_EMIT alarmReceived(reply, read);
        return true;
    }
    default:
        return true; // a letter of no reply: nothing to refuse
    }
}

} // namespace zorvex
