// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "comport.h"

#include "link/netport.h"
#include "link/settingsfile.h"
#include "link/timesync.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// How QSerialPort and Linux behave on ptys, missing devices, held ports and vanished peers,
// and what this class does about it: docs/notes/serial-ports.md.

namespace zorvex {

QString openErrorDetail(int code, OpenAdvice advice)
{
    if (code <= 0)
        return QString();
    // strerror, not qt_error_string: Qt has English words of its own for some codes, and the
    // user reads the system's, in the system's language. (GUI thread only.)
    const QString words = QString::fromLocal8Bit(std::strerror(code));
    const bool panel = advice == OpenAdvice::Panel;
    switch (code) {
    case EACCES:
        return words
               + QLatin1Char('\n')
               + QCoreApplication::translate("zorvex::ComPort",
                                             "Your user may not use this port. Join the dialout "
                                             "group (sudo adduser $USER dialout, then log in "
                                             "again).");
    case EBUSY:
        return words
               + QLatin1Char('\n')
               + (panel ? QCoreApplication::translate("zorvex::ComPort",
                                                      "Another program holds this port. Close the "
                                                      "port there, then open it here again.")
                        : QCoreApplication::translate("zorvex::ComPort",
                                                      "Another program holds this port (the "
                                                      "panel, or a logger). Close the port there, "
                                                      "then try again."));
    case ENOENT:
        return words
               + QLatin1Char('\n')
               + (panel ? QCoreApplication::translate("zorvex::ComPort",
                                                      "There is no such device. Check that the "
                                                      "clock's adapter is plugged in and choose "
                                                      "its port under Settings > Communication.")
                        : QCoreApplication::translate("zorvex::ComPort",
                                                      "There is no such device. Check that the "
                                                      "clock's adapter is plugged in and the "
                                                      "port's name (zorvex-clock-ctl ports lists "
                                                      "the ports present)."));
    default:
        return words;
    }
}

QString lossErrorDetail(const QString &portName, const QString &device, int code)
{
    QString detail = QCoreApplication::translate("zorvex::ComPort", "Port %1").arg(portName);
    if (!device.isEmpty() && device != portName)
        detail += QStringLiteral(" (%1)").arg(device);
    detail += QLatin1Char('\n') + QString::fromLocal8Bit(std::strerror(code > 0 ? code : EIO));
    if (code <= 0 || code == EIO || code == ENXIO || code == ENODEV)
        detail += QLatin1Char('\n')
                  + QCoreApplication::translate("zorvex::ComPort",
                                                "The device went away: its adapter was unplugged, "
                                                "or the program at the other end of a "
                                                "pseudo-terminal ended. Check the clock's adapter "
                                                "and its cable, then press Open.");
    return detail;
}

namespace {

QString openErrorText(int code)
{
    return QStringLiteral("Unable to open com port (win error code: %1)").arg(code);
}

QString readErrorText(int code)
{
    return QStringLiteral("ReadFile function failed (win error code: %1)").arg(code);
}

QString writeErrorText(int code)
{
    return QStringLiteral("WriteFile function failed (win error code: %1)").arg(code);
}

int openErrorCode(QSerialPort::SerialPortError error, int savedErrno, const QString &path)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return savedErrno == ENXIO || savedErrno == ENODEV ? savedErrno : ENOENT;
    case QSerialPort::PermissionError: {
        // The device refuses us, or another program holds its lock file (taken before the
        // device is opened, so a device that vanished meanwhile ends up here too).
        const QByteArray name = QFile::encodeName(path);
        if (::access(name.constData(), F_OK) != 0)
            return ENOENT;
        return ::access(name.constData(), R_OK | W_OK) == 0 ? EBUSY : EACCES;
    }
    case QSerialPort::OpenError:
        return EBUSY;
    default:
        return savedErrno != 0 ? savedErrno : EIO;
    }
}

QSerialPort::DataBits dataBits(TDataBits bits)
{
    switch (bits) {
    case dbFive:
        return QSerialPort::Data5;
    case dbSix:
        return QSerialPort::Data6;
    case dbSeven:
        return QSerialPort::Data7;
    case dbEight:
        break;
    }
    return QSerialPort::Data8;
}

QSerialPort::StopBits stopBits(TStopBits bits)
{
    // Linux has one stop-bit flag, CSTOPB, and no 1.5: a UART sends 1.5 stop bits for CSTOPB
    // with 5 data bits and 2 with 6 to 8. QSerialPort's OneAndHalfStop clears CSTOPB (1 stop
    // bit), so 1.5 asks for CSTOPB: 1.5 at 5 data bits, and the longer 2 at any other width.
    switch (bits) {
    case sbOne5StopBits:
    case sbTwoStopBits:
        return QSerialPort::TwoStop;
    case sbOneStopBit:
        break;
    }
    return QSerialPort::OneStop;
}

QSerialPort::Parity parity(TParityBits bits)
{
    switch (bits) {
    case prOdd:
        return QSerialPort::OddParity;
    case prEven:
        return QSerialPort::EvenParity;
    case prMark:
        return QSerialPort::MarkParity;
    case prSpace:
        return QSerialPort::SpaceParity;
    case prNone:
        break;
    }
    return QSerialPort::NoParity;
}

// QSerialPort knows one flow control at a time. RTS/CTS (CRTSCTS on Linux) covers both CTS
// output flow and RTS handshaking and wins over XON/XOFF, which it offers only for both
// directions together. It has no DSR output flow, so OutDSRFlow is not applied.
QSerialPort::FlowControl flowControl(const FlowControlFlags &flags)
{
    if (flags.OutCTSFlow || flags.ControlRTS == rtsHandshake)
        return QSerialPort::HardwareControl;
    if (flags.XonXoffIn || flags.XonXoffOut)
        return QSerialPort::SoftwareControl;
    return QSerialPort::NoFlowControl;
}

} // namespace

TComPort::TComPort(QObject *parent)
    : ClockPort(parent)
    , m_serial(new QSerialPort(this))
{
    m_serial->setObjectName(QStringLiteral("SerialPort"));
    connect(m_serial, &QSerialPort::readyRead, this, &TComPort::serialReadyRead);
    connect(m_serial, &QSerialPort::errorOccurred, this, &TComPort::serialError);
}

TComPort::~TComPort()
{
    m_serial->disconnect(this);
    if (m_serial->isOpen())
        releaseDevice();
}

void TComPort::releaseDevice()
{
    // QSerialPort closes the device first and removes its lock file after. Were the device a
    // pseudo-terminal whose other side is already gone, its number would be free in between,
    // and a new pty given that number would look locked to whoever opens it next. A second
    // descriptor held until the lock is gone closes that gap.
    const int keep = int(m_serial->handle()) >= 0
                         ? ::fcntl(int(m_serial->handle()), F_DUPFD_CLOEXEC, 0)
                         : -1;
    m_serial->close();
    if (keep >= 0) {
        // QSerialPort's close put back the termios it found at open, HUPCL included; the last
        // close of the device would then drop DTR and RTS. Clear it again before letting go.
        termios tio {};
        if (::tcgetattr(keep, &tio) == 0 && (tio.c_cflag & HUPCL) != 0) {
            tio.c_cflag &= ~tcflag_t(HUPCL);
            ::tcsetattr(keep, TCSANOW, &tio);
        }
        ::close(keep);
    }
}

NetPort *TComPort::network()
{
    if (m_net)
        return m_net;
    m_net = new NetPort(this);
    m_net->setObjectName(QStringLiteral("NetPort"));
    connect(m_net, &ClockPort::rxChar, this, [this](int count) {
        if (m_network && m_connected && !m_failed)
            Q_EMIT rxChar(count);
    });
    connect(m_net, &ClockPort::failed, this, [this](const QString &text) {
        if (!m_network || !m_connected || m_failed)
            return;
        m_failed = true;
        m_failedErrno = m_net->failureCode();
        m_errorText = text;
        m_errorDetail = m_net->errorDetail();
        Q_EMIT failed(text);
    });
    return m_net;
}

bool TComPort::openNetwork()
{
    NetPort *net = network();
    net->setSettings(m_settings);
    if (!net->open()) {
        m_errorText = net->errorText();
        m_errorDetail = net->errorDetail();
        return false;
    }
    m_network = true;
    m_connected = true;
    Q_EMIT afterOpen();
    return true;
}

void TComPort::drainOutput()
{
    // tcdrain() has no bound: output held up by flow control (CTS low, an XOFF) would hold the
    // GUI thread as long. So it is called only once the driver's buffer is empty (TIOCOUTQ),
    // waited for at most twice the line time of what it held plus 50 ms; what is left then is
    // the UART's FIFO, which the serial core waits for with a bound of its own. A pty holds
    // nothing (TIOCOUTQ 0), and there tcdrain() returns at once.
    const int fd = int(m_serial->handle());
    int queued = 0;
    if (fd < 0 || ::ioctl(fd, TIOCOUTQ, &queued) != 0)
        return;
    if (queued > 0) {
        const qint64 line = lineTimeMs(m_settings, queued);
        const QDeadlineTimer deadline(qMin<qint64>(2 * line + 50, MaxDrainMs));
        while (queued > 0 && !deadline.hasExpired()) {
            ::usleep(1000);
            if (::ioctl(fd, TIOCOUTQ, &queued) != 0)
                return;
        }
        if (queued > 0)
            return; // held up: let the close take it as it is
    }
    ::tcdrain(fd);
}

void TComPort::setSettings(const PortSettings &settings)
{
    m_settings = settings;
    if (m_network) {
        if (m_connected && !m_failed)
            m_net->setSettings(settings);
        return;
    }
    if (m_connected && !m_failed) {
        m_configuring = true;
        applyLineSettings();
        applyModemLines();
        adjustTermios();
        m_serial->clearError();
        m_configuring = false;
        errno = 0;
    }
}

bool TComPort::loadSettings(const QString &iniPath)
{
    PortSettings settings = m_settings;
    if (!loadPortSettings(settings, iniPath))
        return false;
    setSettings(settings);
    return true;
}

bool TComPort::storeSettings(const QString &iniPath)
{
    return storePortSettings(m_settings, iniPath);
}

void TComPort::applyLineSettings()
{
    m_serial->setBaudRate(m_settings.bitsPerSecond());
    m_serial->setDataBits(dataBits(m_settings.DataBits));
    m_serial->setStopBits(stopBits(m_settings.StopBits));
    m_serial->setParity(parity(m_settings.Parity));
    m_serial->setFlowControl(flowControl(m_settings.FlowControl));
}

void TComPort::applyModemLines()
{
    // DTR: enabled is active, disabled inactive. Qt has no DTR/DSR handshaking, so under
    // dtrHandshake DTR is simply held active (ready to receive).
    m_dtr = m_settings.FlowControl.ControlDTR != dtrDisable;
    // RTS: under hardware flow control the driver drives RTS itself; lowering it here would
    // stop the clock until the driver next raises it. Toggling RTS around each transmission
    // is not available here; RTS then rests inactive, as it would between transmissions.
    const bool rtsByDriver = m_serial->flowControl() == QSerialPort::HardwareControl;
    m_rts = !rtsByDriver && m_settings.FlowControl.ControlRTS == rtsEnable;

    // One ioctl for the lines to lower and one for those to raise (a pty has no modem lines
    // and refuses both with ENOTTY, which is no error for the link).
    int lower = 0;
    int raise = 0;
    (m_dtr ? raise : lower) |= TIOCM_DTR;
    if (!rtsByDriver)
        (m_rts ? raise : lower) |= TIOCM_RTS;
    const int fd = int(m_serial->handle());
    if (lower != 0)
        ::ioctl(fd, TIOCMBIC, &lower);
    if (raise != 0)
        ::ioctl(fd, TIOCMBIS, &raise);
}

void TComPort::adjustTermios()
{
    // What QSerialPort leaves in the termios: HUPCL (the device's last close would drop DTR
    // and RTS again, a pulse for a board that resets on DTR) and CMSPAR, which it sets for
    // mark and space parity but never clears, so a port left in stick parity by another
    // program would send space parity for even and mark parity for odd. Without parity it
    // clears PARENB only; PARODD and CMSPAR go too, so the termios says no parity plainly.
    const int fd = int(m_serial->handle());
    termios tio {};
    if (::tcgetattr(fd, &tio) != 0)
        return;
    termios wanted = tio;
    wanted.c_cflag &= ~tcflag_t(HUPCL);
    if (m_settings.Parity != prMark && m_settings.Parity != prSpace)
        wanted.c_cflag &= ~tcflag_t(CMSPAR);
    if (m_settings.Parity == prNone)
        wanted.c_cflag &= ~tcflag_t(PARODD);
    if (wanted.c_cflag != tio.c_cflag)
        ::tcsetattr(fd, TCSANOW, &wanted);
}

TComPort::LineState TComPort::lineState() const
{
    LineState state;
    state.baudRate = m_serial->baudRate();
    state.dataBits = m_serial->dataBits();
    state.parity = m_serial->parity();
    state.stopBits = m_serial->stopBits();
    state.flowControl = m_serial->flowControl();
    state.dtr = m_dtr;
    state.rts = m_rts;
    return state;
}

void TComPort::failOpen(int code)
{
    m_errorText = openErrorText(code);
    m_errorDetail = openErrorDetail(code, m_openAdvice);
}

bool TComPort::open()
{
    if (m_connected)
        return true;
    m_failed = false;
    m_errorDetail.clear();
    if (isNetworkPortName(m_settings.Port))
        return openNetwork();

    QString path = devicePath();
    if (path.isEmpty()) {
        failOpen(ENOENT);
        return false;
    }
    // A missing device (or a symlink to nothing) fails here, before QSerialPort takes a lock
    // file for it. The lock goes by the name, so the real device name is the one to lock: the
    // one other programs lock too.
    const QFileInfo device(path);
    if (!device.exists()) {
        failOpen(ENOENT);
        return false;
    }
    path = device.canonicalFilePath();
    m_openedDevice = path;

    m_configuring = true;
    m_serial->setPortName(path);
    applyLineSettings();
    errno = 0;
    const bool opened = m_serial->open(QIODevice::ReadWrite);
    const int savedErrno = errno;
    if (!opened) {
        failOpen(openErrorCode(m_serial->error(), savedErrno, path));
        m_serial->clearError();
        m_configuring = false;
        return false;
    }
    // Linux raised DTR and RTS when it opened the device; lower the inactive ones before
    // anything else.
    applyModemLines();
    adjustTermios();
    m_serial->clearError();
    m_configuring = false;
    errno = 0;

    m_connected = true;
    Q_EMIT afterOpen();
    return true;
}

void TComPort::close()
{
    if (!m_connected)
        return;
    Q_EMIT beforeClose();
    if (m_network) {
        m_net->close();
        m_network = false;
    } else if (m_serial->isOpen()) {
        // Hand the device what is still queued, let it go out at the settings it was written
        // at, then let go of the device (whose close puts back the termios of before the open).
        m_configuring = true;
        m_serial->flush();
        drainOutput();
        releaseDevice();
        m_serial->clearError();
        m_configuring = false;
        errno = 0;
    }
    m_connected = false;
    m_failed = false;
    Q_EMIT afterClose();
}

bool TComPort::writeStr(const QByteArray &text)
{
    if (!m_connected) {
        m_errorText = writeErrorText(EBADF);
        return false;
    }
    if (m_failed) {
        m_errorText = writeErrorText(m_failedErrno);
        return false;
    }
    if (text.isEmpty())
        return true;
    if (m_network) {
        if (!m_net->writeStr(text)) {
            m_errorText = m_net->errorText();
            return false;
        }
        return true;
    }
    errno = 0;
    const qint64 written = m_serial->write(text);
    const int savedErrno = errno;
    if (m_failed) {
        m_errorText = writeErrorText(m_failedErrno);
        return false;
    }
    if (written != text.size()) {
        m_errorText = writeErrorText(savedErrno != 0 ? savedErrno : EIO);
        m_serial->clearError();
        return false;
    }
    errno = 0;
    return true;
}

QByteArray TComPort::readStr(qint64 count)
{
    if (m_network)
        return count > 0 ? m_net->readStr(count) : QByteArray();
    if (count <= 0 || !m_serial->isOpen())
        return QByteArray();
    return m_serial->read(count);
}

void TComPort::serialReadyRead()
{
    if (!m_connected || m_failed)
        return;
    const qint64 waiting = m_serial->bytesAvailable();
    Q_EMIT rxChar(int(qMin<qint64>(waiting, std::numeric_limits<int>::max())));
    errno = 0;
}

void TComPort::serialError(QSerialPort::SerialPortError error)
{
    const int savedErrno = errno;
    if (m_configuring || !m_connected || m_failed)
        return;
    const bool readFailed =
        error == QSerialPort::ReadError || error == QSerialPort::ResourceError;
    const bool writeFailed = error == QSerialPort::WriteError;
    if (!readFailed && !writeFailed)
        return; // modem lines a pseudo-terminal lacks, timeouts: nothing for the link

    m_failed = true;
    m_failedErrno = savedErrno != 0 ? savedErrno : EIO;
    const QString text =
        readFailed ? readErrorText(m_failedErrno) : writeErrorText(m_failedErrno);
    m_errorText = text;
    m_errorDetail = lossErrorDetail(m_settings.Port, m_openedDevice, m_failedErrno);
    // Stop watching the dead device at once (Qt's own examples close a port from this signal).
    m_configuring = true;
    releaseDevice();
    m_serial->clearError();
    m_configuring = false;
    errno = 0;
    Q_EMIT failed(text);
}

} // namespace zorvex
