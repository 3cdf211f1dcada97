// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulated base board: the clock's state and the reply line it gives to each command.
// Written from the clock's serial protocol alone; it shares no code with the panel.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRandomGenerator>

#include <optional>
#include <utility>

namespace zorvex::sim {

// Where the model takes its time from, so tests can run it on a clock of their own.
class TimeSource
{
public:
    virtual ~TimeSource() = default;
    // A steady millisecond count (never jumps with the wall clock).
    virtual qint64 monotonicMs() const = 0;
    // The computer's wall clock, local time.
    virtual QDateTime localNow() const = 0;
};

class SystemTimeSource final : public TimeSource
{
public:
    qint64 monotonicMs() const override;
    QDateTime localNow() const override;
};

// A time source that moves only when told to.
class ManualTimeSource final : public TimeSource
{
public:
    explicit ManualTimeSource(const QDateTime &start, qint64 monotonicStartMs = 1000000)
        : m_wall(start), m_mono(monotonicStartMs) {}
    qint64 monotonicMs() const override { return m_mono; }
    QDateTime localNow() const override { return m_wall; }
    void advance(qint64 ms) { m_mono += ms; m_wall = m_wall.addMSecs(ms); }

private:
    QDateTime m_wall;
    qint64 m_mono;
};

struct ModelConfig {
    int alarmCount = 40;      // 20 (16F628/648 boards) or 40
    int chipCode = 88;        // two decimal digits in the "O" reply; -1 leaves them out
    int meanTemperature = 21; // degrees Celsius the temperature drifts around
    quint32 seed = 1;         // sensor drift and remote-control packets
};

// Sensor readings as the clock reports them, offsets applied.
struct Measurements {
    int light = 0;       // 0 to 255
    int temperature = 0; // -128 to 127 degrees Celsius
    int humidity = 0;    // 0 to 100 percent
    int pressure = 0;    // hPa
};

class ClockModel
{
public:
    static constexpr const char *deviceText = "PZorvex clock base";
    static constexpr const char *versionText = "V3.09 simulated";
    static constexpr const char *ownAddress = "1d"; // the clock's own RC5 address
    static constexpr int dcfFirstSyncMs = 20000;    // DCF77 on: first synchronisation after 20 s
    static constexpr int dcfResyncMs = 60000;       // then one a minute

    ClockModel(const ModelConfig &config, const TimeSource &time);

    // The reply line (without CR LF) to one complete command; empty for a command the clock
    // does not know.
    QByteArray answer(const QByteArray &command);

    // The next packet the infrared receiver picks up from a remote control ("A" line).
    QByteArray remotePacket();

    // The time a command's characters take on the line before the last one arrives: a "s"
    // starts the clock's new second that much after the command was read (0 unless set).
    void setCommandLineMs(qint64 ms) { m_commandLineMs = ms; }
    // The time of day (seconds) the last "s" command set, once: unset when none did since.
    std::optional<int> takeTimeSet() { return std::exchange(m_timeSet, std::nullopt); }

    Measurements measurements();
    QDateTime clockTime();  // the clock's own date and time (its time zone is not modelled)
    bool timeValid();

private:
    enum class Rotor { Stopped, Running, Sleep, DeepSleep };

    qint64 now() const { return m_time.monotonicMs(); }
    void update();
    void stepSensors();
    void setClock(const QDateTime &clock);
    void setMode(int mode);
    void startRotor();
    void synchroniseDcf();
    int weekday(const QDate &date) const;
    int rotorStateByte() const;
    int standbyRemainingSeconds() const;
    int relayRemainingMinutes() const;

    QByteArray dateReply(char letter);
    QByteArray timeReply(char letter);
    QByteArray alarmReply(char letter, const QByteArray &rowText) const;
    QByteArray pwmReply(char letter) const;
    QByteArray rotorReply() const;
    QByteArray relayReply(char letter) const;
    QByteArray dcfReply() const;
    QByteArray measurementReply();
    QByteArray offsetReply(int selection) const;

    ModelConfig m_config;
    const TimeSource &m_time;
    QRandomGenerator m_random;

    // Clock time: m_clockBase at monotonic m_monoBase, running on from there. Held as a plain
    // date and time (UTC spec), the way the clock keeps it.
    QDateTime m_clockBase;
    qint64 m_monoBase = 0;
    QDate m_weekdayAnchorDate;
    int m_weekdayAnchor = 1;
    bool m_timeValid = false;

    QList<QByteArray> m_alarms; // the 8 characters after the row number, per row

    int m_mode = 0x49;          // auto standby, sound at hour change, DCF77 synchronisation
    int m_standbyTime = 300;    // seconds
    int m_soundFrom = 7;
    int m_soundTo = 22;

    int m_pwm[4] = {0x28, 0x3d, 0x0c, 0x3d}; // run width, run period, sleep width, sleep period
    Rotor m_rotor = Rotor::Running;
    qint64 m_standbyDeadline = -1; // monotonic ms, -1 when no countdown runs

    bool m_relayOn = false;
    qint64 m_relayDeadline = 0;
    int m_irOnTime = 0x0f;

    qint64 m_dcfNextSync = -1;
    int m_dcfSuccess = 0;
    bool m_dcfSynced = false;
    QDateTime m_dcfDecoded;
    bool m_dcfSummerTime = false;

    int m_offsets[3] = {0, 0, 0}; // temperature, humidity, pressure
    double m_light = 140;
    double m_temperature = 21;
    double m_humidity = 45;
    double m_pressure = 1013;
    qint64 m_sensorStepMono = 0;

    bool m_remoteToggle = false;
    qint64 m_commandLineMs = 0;
    std::optional<int> m_timeSet;
};

} // namespace zorvex::sim
