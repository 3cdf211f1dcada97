// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clockmodel.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>

namespace zorvex::sim {

namespace {

// The mask makes a negative value its two's complement byte: -3 gives "fd". Values above 255 lose
// their high bits, so 0x03f5 gives "f5", which measurementReply uses for the low byte of the
// pressure.
QByteArray hex2(int value)
{
    return QByteArray::number(value & 0xff, 16).rightJustified(2, '0');
}

QByteArray hex4(int value)
{
    return QByteArray::number(value & 0xffff, 16).rightJustified(4, '0');
}

// Pads but does not cut: 100 would come out as three characters and shift the rest of a reply, so
// callers keep the value within 0 to 99.
QByteArray dec2(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

// Strict readers: every character must be a digit of the base (hex digits in either case).
bool readHex(const QByteArray &text, int &value)
{
    // Without this test an empty text would pass the loop and read as 0.
    if (text.isEmpty())
        return false;
    int v = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        v = v * 16 + digit;
    }
    // Written only after the last digit has passed, so a failed read leaves the caller's preset
    // value as it was.
    value = v;
    return true;
}

bool readDec(const QByteArray &text, int &value)
{
    if (text.isEmpty())
        return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

// Undoes hex2 for -128 to 127: 0xfd is 253, and 253 - 256 gives -3.
int signedByte(int byte)
{
    return byte > 127 ? byte - 256 : byte;
}

// Labels wall-clock digits as UTC, which has no daylight saving change, so adding milliseconds to
// them later cannot skip or repeat an hour.
QDateTime plain(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

// The monotonic clock does not jump when the system time is set, so deadlines and elapsed times
// measured with it hold.
qint64 SystemTimeSource::monotonicMs() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

QDateTime SystemTimeSource::localNow() const
{
    return QDateTime::currentDateTime();
}

ClockModel::ClockModel(const ModelConfig &config, const TimeSource &time)
    : m_config(config), m_time(time), m_random(config.seed)
{
    const QDateTime local = m_time.localNow();
    setClock(plain(local.date(), local.time()));
    m_weekdayAnchorDate = local.date();
    m_weekdayAnchor = local.date().dayOfWeek();

    // At most 99 rows, since both the row number and the row count travel as two decimal digits.
    m_alarms.fill(QByteArray("00000000"), std::clamp(m_config.alarmCount, 0, 99));
    // A few alarms set at power-up so the table has something to show: Monday to Friday
    // 07:30 with sound three times, the weekend 09:00 rotor on, every day 23:00 rotor off.
    const char *const examples[] = {"9f073013", "e0090040", "ff230020"};
    // The second test covers a configured table of fewer than three rows.
    for (int row = 0; row < 3 && row < m_alarms.size(); ++row)
        m_alarms[row] = examples[row];

    m_temperature = m_config.meanTemperature;
    m_sensorStepMono = now();
    startRotor();
    if (m_mode & 0x40)
        m_dcfNextSync = now() + dcfFirstSyncMs;
}

// Keeps the clock as a pair, a reading and the monotonic instant it was true at; the current time
// is the reading plus what has elapsed since. Set to 12:00:00 at 5000 ms, it reads 12:00:03 at
// 8000 ms. Both must change together, or the clock jumps.
void ClockModel::setClock(const QDateTime &clock)
{
    m_clockBase = clock;
    m_monoBase = now();
}

QDateTime ClockModel::clockTime()
{
    // Must come before the sum: a DCF synchronisation that has fallen due replaces both bases.
    update();
    return m_clockBase.addMSecs(now() - m_monoBase);
}

bool ClockModel::timeValid()
{
    update();
    return m_timeValid;
}

// Counts days from an anchor instead of asking the calendar, because command b may set a weekday
// that does not belong to its date.
int ClockModel::weekday(const QDate &date) const
{
    const qint64 days = m_weekdayAnchorDate.daysTo(date);
    // The inner remainder is negative for dates before the anchor; adding 7 and folding again puts
    // it in 0 to 6. One day before a Monday (1): -1, then 6, then weekday 7.
    return int(((m_weekdayAnchor - 1 + days) % 7 + 7) % 7) + 1;
}

// Also restarts the stand-by countdown of a rotor that is already running. A deadline of -1 means
// none: mode bit 0x01 is clear or the stand-by time is 0.
void ClockModel::startRotor()
{
    m_rotor = Rotor::Running;
    m_standbyDeadline = ((m_mode & 0x01) && m_standbyTime > 0) ? now() + m_standbyTime * 1000LL : -1;
}

void ClockModel::setMode(int mode)
{
    // Only bits that flip have an effect, so sending the current mode again neither restarts the
    // countdown nor postpones the next synchronisation.
    const int changed = m_mode ^ mode;
    m_mode = mode;
    if ((changed & 0x01) && m_rotor == Rotor::Running) {
        m_standbyDeadline = (m_mode & 0x01) && m_standbyTime > 0 ? now() + m_standbyTime * 1000LL : -1;
    }
    // A sleeping rotor moves between the two kinds of sleep at once; a running or stopped one
    // keeps its state, and update() consults the bit when a running one goes to stand-by.
    if ((changed & 0x04) && (m_rotor == Rotor::Sleep || m_rotor == Rotor::DeepSleep))
        m_rotor = (m_mode & 0x04) ? Rotor::DeepSleep : Rotor::Sleep;
    if (changed & 0x40)
        m_dcfNextSync = (m_mode & 0x40) ? now() + dcfFirstSyncMs : -1;
}

// Takes the host's local time as the received signal. The weekday anchor moves along with the
// clock, which discards a weekday set by command b.
void ClockModel::synchroniseDcf()
{
    const QDateTime local = m_time.localNow();
    setClock(plain(local.date(), local.time()));
    m_weekdayAnchorDate = local.date();
    m_weekdayAnchor = local.date().dayOfWeek();
    m_timeValid = true;
    m_dcfSynced = true;
    m_dcfDecoded = plain(local.date(), QTime(local.time().hour(), local.time().minute()));
    m_dcfSummerTime = local.isDaylightTime();
    // Held at 255, as the reply has one byte for it and 256 would read as 00.
    m_dcfSuccess = std::min(m_dcfSuccess + 1, 255);
}

// Nothing here runs on a timer: what has fallen due since the last call is caught up now, so
// methods that report state call this first or rely on their caller having done so. The
// synchronisation precedes the sensor steps because the light depends on the clock's hour.
void ClockModel::update()
{
    const qint64 t = now();
    if (m_rotor == Rotor::Running && m_standbyDeadline >= 0 && t >= m_standbyDeadline) {
        m_rotor = (m_mode & 0x04) ? Rotor::DeepSleep : Rotor::Sleep;
        m_standbyDeadline = -1;
    }
    if (m_relayOn && t >= m_relayDeadline)
        m_relayOn = false;
    if (m_dcfNextSync >= 0 && t >= m_dcfNextSync) {
        synchroniseDcf();
        // Steps past all missed synchronisations while keeping the rhythm. If t is two and a half
        // intervals late, the deadline moves by three and lies half an interval ahead, with one
        // synchronisation done instead of three.
        m_dcfNextSync += ((t - m_dcfNextSync) / dcfResyncMs + 1) * dcfResyncMs;
    }
    // One drift step per second; after a long pause only the last hour is walked.
    qint64 steps = (t - m_sensorStepMono) / 1000;
    // After 5000 s, for example, the first 1400 s are skipped and 3600 steps remain.
    if (steps > 3600) {
        m_sensorStepMono += (steps - 3600) * 1000;
        steps = 3600;
    }
    for (; steps > 0; --steps) {
        // Advances by whole seconds, not to t, so the remainder counts next time: five calls 1200
        // ms apart make six steps, not five.
        m_sensorStepMono += 1000;
        stepSensors();
    }
}

// Each value does a random walk with a weak pull towards its target and fixed limits. The order of
// the draws matters: changing it gives different readings for the same seed.
void ClockModel::stepSensors()
{
    // Evenly spread from -amplitude up to amplitude.
    auto noise = [this](double amplitude) { return (m_random.generateDouble() * 2 - 1) * amplitude; };
    // Light follows the clock's hour: a bright room by day, a dim one at night.
    const int hour = m_clockBase.addMSecs(m_sensorStepMono - m_monoBase).time().hour();
    // The hour is that of the step being walked, not of the present, so a catch-up across 07:00 or
    // 21:00 switches at the right step.
    const double lightTarget = (hour >= 7 && hour < 21) ? 150 : 20;
    // At 50 in daytime the pull is 0.01 * (150 - 50), or 1 per step, before noise.
    m_light = std::clamp(m_light + noise(3.0) + 0.01 * (lightTarget - m_light), 0.0, 255.0);
    const double mean = m_config.meanTemperature;
    m_temperature = std::clamp(m_temperature + noise(0.05) + 0.002 * (mean - m_temperature), mean - 4, mean + 4);
    m_humidity = std::clamp(m_humidity + noise(0.2) + 0.005 * (45 - m_humidity), 20.0, 80.0);
    m_pressure = std::clamp(m_pressure + noise(0.05) + 0.001 * (1013 - m_pressure), 995.0, 1031.0);
}

// Offsets apply to the rounded reading and never enter the walk, so a new offset shows at once and
// does not drift away: 21.6 rounds to 22, and an offset of -3 gives 19. The limits keep each value
// within what its reply field can carry.
Measurements ClockModel::measurements()
{
    update();
    Measurements m;
    m.light = std::clamp(int(std::lround(m_light)), 0, 255);
    m.temperature = std::clamp(int(std::lround(m_temperature)) + m_offsets[0], -128, 127);
    m.humidity = std::clamp(int(std::lround(m_humidity)) + m_offsets[1], 0, 100);
    m.pressure = std::clamp(int(std::lround(m_pressure)) + m_offsets[2], 0, 65535);
    return m;
}

int ClockModel::rotorStateByte() const
{
    int state = 0;
    switch (m_rotor) {
    case Rotor::Running: state = 0x0c; break;   // high power on the coil, index LED on
    case Rotor::Sleep: state = 0x03; break;     // stand-by, sleep pulse on the coil
    case Rotor::DeepSleep: state = 0x43; break; // stand-by, no coil drive
    case Rotor::Stopped: state = 0x01; break;   // stand-by, rotor stopped
    }
    // Bit 0x80 marks a time that is not valid: a running rotor then reports 0x8c instead of 0x0c.
    return m_timeValid ? state : state | 0x80;
}

int ClockModel::standbyRemainingSeconds() const
{
    if (m_rotor != Rotor::Running || m_standbyDeadline < 0)
        return 0;
    // Rounded up, so that 1 ms left still reads as 1 and 0 is kept for no countdown. Relies on
    // update() having cleared a deadline that has passed; the cap fits the four hex digits.
    return int(std::min<qint64>((m_standbyDeadline - now() + 999) / 1000, 65535));
}

int ClockModel::relayRemainingMinutes() const
{
    if (!m_relayOn)
        return 0;
    // Rounded up like the seconds above: 60001 ms left reads as 2 minutes. The cap fits one byte.
    return int(std::min<qint64>((m_relayDeadline - now() + 59999) / 60000, 255));
}

// Works from the bases without calling update(), which answer() has done before. Thursday 5 March
// 2026 gives "2026030504" after the letter: the date, a fixed 0 and the weekday.
QByteArray ClockModel::dateReply(char letter)
{
    const QDate date = m_clockBase.addMSecs(now() - m_monoBase).date();
    return letter + QByteArray::number(date.year()).rightJustified(4, '0') + dec2(date.month())
           + dec2(date.day()) + '0' + QByteArray::number(weekday(date));
}

QByteArray ClockModel::timeReply(char letter)
{
    const QTime time = m_clockBase.addMSecs(now() - m_monoBase).time();
    return letter + dec2(time.hour()) + dec2(time.minute()) + dec2(time.second());
}

QByteArray ClockModel::alarmReply(char letter, const QByteArray &rowText) const
{
    int row = -1;
    // The length is tested as well because readDec would accept "7", and the reply would be a
    // character short. Digits alone cannot make a negative row.
    if (rowText.size() == 2 && readDec(rowText, row) && row < m_alarms.size())
        return letter + rowText + m_alarms[row];
    // A row the clock does not have reads as an empty alarm: disabled, no weekday, 00:00,
    // no action.
    return letter + rowText.left(2) + "00000000";
}

// Sends the four stored values, then the pair in effect: the first pair while running, the second
// in sleep, zeros in deep sleep or when stopped.
QByteArray ClockModel::pwmReply(char letter) const
{
    int pulse = 0;
    int period = 0;
    if (m_rotor == Rotor::Running) {
        pulse = m_pwm[0];
        period = m_pwm[1];
    } else if (m_rotor == Rotor::Sleep) {
        pulse = m_pwm[2];
        period = m_pwm[3];
    }
    return letter + hex2(m_pwm[0]) + hex2(m_pwm[1]) + hex2(m_pwm[2]) + hex2(m_pwm[3]) + hex2(pulse)
           + hex2(period);
}

QByteArray ClockModel::rotorReply() const
{
    return 'W' + hex2(rotorStateByte()) + hex4(standbyRemainingSeconds());
}

QByteArray ClockModel::relayReply(char letter) const
{
    return letter + hex2(m_relayOn ? 1 : 0) + hex2(relayRemainingMinutes());
}

QByteArray ClockModel::dcfReply() const
{
    int m = 0, d = 0, h = 0, n = 0;
    QByteArray year = "00";
    if (m_dcfSynced) {
        const QDate date = m_dcfDecoded.date();
        const QTime time = m_dcfDecoded.time();
        year = dec2(date.year() % 100);
        // BCD groups: units in four bits, the tens as single bits above them.
        m = date.dayOfWeek() | (date.month() % 10) << 3 | (date.month() / 10) << 7;
        // The 31st: 0x01 | 1 << 2 | 3 << 6 gives 0xc5.
        d = 0x01 | (date.day() % 10) << 2 | (date.day() / 10) << 6;
        h = (time.hour() % 10) << 2 | (time.hour() / 10) << 6;
        // Minute 45 in summer time: 1 | 5 << 1 | 4 << 5 gives 0x8b.
        n = (m_dcfSummerTime ? 1 : 0) | (time.minute() % 10) << 1 | (time.minute() / 10) << 5;
    }
    if (m_dcfNextSync >= 0 && !m_dcfSynced)
        d |= 0x02; // waiting for the first synchronisation
    return '[' + hex2(m_dcfSuccess) + year + hex2(m) + hex2(d) + hex2(h) + hex2(n);
}

QByteArray ClockModel::measurementReply()
{
    const Measurements m = measurements();
    // The pressure goes high byte first: 1013 is 0x03f5 and is sent as "03f5".
    return '\\' + hex2(m.light) + hex2(m.temperature) + hex2(m.humidity) + hex2(m.pressure >> 8)
           + hex2(m.pressure);
}

QByteArray ClockModel::offsetReply(int selection) const
{
    return '_' + hex2(selection) + hex2(m_offsets[0]) + hex2(m_offsets[1]) + hex2(m_offsets[2]);
}

QByteArray ClockModel::remotePacket()
{
    // 0x1d is listed twice, so it is drawn two times in five.
    static const int addresses[] = {0x1d, 0x00, 0x05, 0x1d, 0x11};
    const int address = addresses[m_random.bounded(int(std::size(addresses)))];
    const int command = int(m_random.bounded(64)) | (m_remoteToggle ? 0x80 : 0);
    m_remoteToggle = !m_remoteToggle; // a new key press flips the RC5 toggle bit
    return 'A' + hex2(address) + hex2(command);
}

// The first character selects the command and the rest is its payload. A setting command whose
// payload does not fit changes nothing and still replies with the values in force; an empty or
// unknown command gets an empty reply.
QByteArray ClockModel::answer(const QByteArray &command)
{
    if (command.isEmpty())
        return {};
    update();
    const QByteArray payload = command.mid(1);
    auto hexAt = [&payload](int index, int width, int &value) {
        // The length comes first because mid() returns a shorter text at the end, which would read
        // as a smaller number.
        return payload.size() >= index + width && readHex(payload.mid(index, width), value);
    };
    auto exact = [&payload](int size) { return payload.size() == size; };

    switch (static_cast<unsigned char>(command[0])) {
    case 'p':
        return deviceText;
    case 'v':
        return versionText;
    case 'o': {
        QByteArray reply = 'O' + dec2(int(m_alarms.size())) + ownAddress;
        // A negative chip code leaves the field out of the reply.
        if (m_config.chipCode >= 0)
            reply += dec2(m_config.chipCode % 100);
        return reply;
    }
    case 'd':
        return dateReply('D');
    case 'b': {
        // b YYYYMMDD 0 W; a date the clock cannot take leaves its date as it was.
        int year = 0, month = 0, day = 0;
        if (exact(10) && readDec(payload.mid(0, 4), year) && readDec(payload.mid(4, 2), month)
            && readDec(payload.mid(6, 2), day) && year >= 2000 && year <= 2099) {
            const QDate date(year, month, day);
            if (date.isValid()) {
                // Only the date changes; the time of day runs on, milliseconds included.
                setClock(plain(date, clockTime().time()));
                const char w = payload[9];
                m_weekdayAnchorDate = date;
                // The weekday sent wins over the calendar; outside 1 to 7 the calendar decides.
                m_weekdayAnchor = (w >= '1' && w <= '7') ? w - '0' : date.dayOfWeek();
                m_timeValid = true;
            }
        }
        return dateReply('B');
    }
    case 't':
        return timeReply('T');
    case 's': {
        // s HHMMSS; a blank reads as 0, so a one-digit hour sent as " 9" is 09.
        QByteArray digits = payload;
        digits.replace(' ', '0');
        int hh = 0, mm = 0, ss = 0;
        if (exact(6) && readDec(digits.mid(0, 2), hh) && readDec(digits.mid(2, 2), mm)
            && readDec(digits.mid(4, 2), ss) && hh < 24 && mm < 60 && ss < 60) {
            setClock(plain(clockTime().date(), QTime(hh, mm, ss)));
            m_timeValid = true;
            m_timeSet = hh * 3600 + mm * 60 + ss;
            // The clock answers once the last character is in: with the time it was set to,
            // the second starting then.
            const QByteArray reply = timeReply('S');
            // Moved only after the reply is built: the later base puts the clock briefly before
            // the time set, so 10:00:00 would be answered as 09:59:59.
            m_monoBase += m_commandLineMs;
            return reply;
        }
        return timeReply('S');
    }
    case 'c': {
        const QDateTime clock = clockTime();
        // Drops the seconds without rounding: 12:34:56 becomes 12:34:00.
        setClock(plain(clock.date(), QTime(clock.time().hour(), clock.time().minute())));
        return timeReply('C');
    }
    case 'k': {
        int row = -1;
        // The eight characters after the row number are stored as sent, and the reply reads them
        // back from the table.
        if (exact(10) && readDec(payload.left(2), row) && row < m_alarms.size())
            m_alarms[row] = payload.mid(2);
        return alarmReply('K', payload.left(2));
    }
    case 'l':
        return alarmReply('L', payload.left(2));
    case '~':
        return '^' + payload;
    case 'g': {
        int mode = 0;
        if (exact(2) && hexAt(0, 2, mode))
            setMode(mode);
        return 'G' + hex2(m_mode);
    }
    case 'h':
        return 'H' + hex2(m_mode);
    case 'i': {
        int seconds = 0;
        if (exact(4) && hexAt(0, 4, seconds)) {
            m_standbyTime = seconds;
            // A running rotor starts its countdown afresh with the new time; a sleeping or stopped
            // one is not woken.
            if (m_rotor == Rotor::Running)
                startRotor();
        }
        return 'I' + hex4(m_standbyTime);
    }
    case 'j':
        return 'J' + hex4(m_standbyTime);
    case 'q': {
        int from = 0, to = 0;
        // Both hours must be in range or neither is taken.
        if (exact(4) && readDec(payload.mid(0, 2), from) && readDec(payload.mid(2, 2), to) && from < 24
            && to < 24) {
            m_soundFrom = from;
            m_soundTo = to;
        }
        return 'Q' + dec2(m_soundFrom) + dec2(m_soundTo);
    }
    case 'r':
        return 'R' + dec2(m_soundFrom) + dec2(m_soundTo);
    case 'm': {
        // Collected here first, so that a bad digit in the last pair leaves all four stored values
        // alone.
        int v[4] = {};
        if (exact(8) && hexAt(0, 2, v[0]) && hexAt(2, 2, v[1]) && hexAt(4, 2, v[2]) && hexAt(6, 2, v[3]))
            std::copy(std::begin(v), std::end(v), std::begin(m_pwm));
        return pwmReply('M');
    }
    case 'n':
        return pwmReply('N');
    case 'w': {
        int value = 0;
        // With bit 0x80 set the command only reads the state.
        if (exact(2) && hexAt(0, 2, value) && !(value & 0x80)) {
            if (value & 0x01)
                startRotor();
            else {
                m_rotor = Rotor::Stopped;
                m_standbyDeadline = -1;
            }
        }
        return rotorReply();
    }
    case 'x': {
        int state = 0, minutes = 0;
        if (exact(4) && hexAt(0, 2, state) && hexAt(2, 2, minutes)) {
            // Zero minutes switches the relay off even with the state bit set. The deadline below
            // is looked at only while the relay is on.
            m_relayOn = (state & 0x01) && minutes > 0;
            m_relayDeadline = now() + minutes * 60000LL;
        }
        return relayReply('X');
    }
    case 'y':
        return relayReply('Y');
    case 0x60: {
        int selection = 0x80, minutes = 0;
        if (exact(4) && hexAt(0, 2, selection) && hexAt(2, 2, minutes)) {
            // As with command w, bit 0x80 asks for the value without setting it.
            if (!(selection & 0x80))
                m_irOnTime = minutes;
        } else {
            // Needed because the first field may have been read before the second failed: "01zz"
            // leaves 1 in selection, which would look like an accepted setting.
            selection = 0x80;
        }
        return '@' + hex2(selection) + hex2(m_irOnTime);
    }
    case 'a':
        return 'A' + payload;
    case 'z':
        return "Z";
    case '{':
        return dcfReply();
    case 0x7c:
        return measurementReply();
    case 0x7f: {
        // Selection bits 0x80, 0x40, 0x20 pick the temperature, humidity and pressure
        // offsets that the command sets; 0 only reads them.
        int selection = 0, v[3] = {};
        if (exact(8) && hexAt(0, 2, selection) && hexAt(2, 2, v[0]) && hexAt(4, 2, v[1])
            && hexAt(6, 2, v[2])) {
            for (int i = 0; i < 3; ++i) {
                // Selection 0xc0 sets temperature and humidity and leaves the pressure offset,
                // whatever its byte holds. The bytes are signed, so "fd" sets -3.
                if (selection & (0x80 >> i))
                    m_offsets[i] = signedByte(v[i]);
            }
            return offsetReply(selection);
        }
        // A malformed command is answered as a plain read, with selection 0.
        return offsetReply(0);
    }
    default:
        return {};
    }
}

} // namespace zorvex::sim
