#include "comport.h"

#include "settingsfile.h"

#include <QFileInfo>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

// What QSerialPort (Qt 6.4, Linux) does that this class is built around, measured on
// pseudo-terminals from openpty() and on missing devices:
// - Setting DTR or RTS on a pseudo-terminal fails with UnsupportedOperationError (ENOTTY,
//   "Inappropriate ioctl for device"), and errorOccurred fires twice per call. The port stays
//   open and works; that is no error for the clock link, so it is cleared and ignored.
// - When the other side vanishes (a pty's master closed, a USB adapter pulled) the device
//   polls readable for ever: every event-loop pass reads 0 bytes and raises ReadError (about a
//   million in 5 s, the port staying open), or a write fails with EIO and raises ResourceError
//   again on every pass. The first such error is reported once and the device is closed on the
//   spot, which stops the flood; connected() stays true until close(), so the window takes
//   the normal close path (beforeClose/afterClose).
// - A read that hits the end of the stream sets no errno, so errno is whatever an earlier call
//   left behind (ENOTTY from the modem-line calls). errno is therefore cleared after our own
//   calls, and a failure that finds it 0 reports EIO.
// - Before it opens the device QSerialPort takes the lock file /var/lock/LCK..NAME, NAME being
//   the port name with slashes made underscores (LCK..ttyUSB0, LCK..pts_3, LCK.._tmp_x for
//   /tmp/x), and removes it after closing the device. A port held by another program fails
//   there with PermissionError and a stale errno; that is reported as EBUSY. Root is not
//   stopped by TIOCEXCL, only by the lock, and the lock goes by the name given, so the path is
//   resolved through symlinks first: a port held under its real name is busy under a symlink
//   too, and /dev/serial/by-id/... locks the same LCK..ttyUSB0 as other serial programs. A
//   missing device is caught before QSerialPort is asked, so it never meets someone else's
//   lock of the same name.
// - A failed open leaves errno as the failing open() set it (ENOENT, EACCES, ENOTTY for a file
//   that is no terminal).
// - An empty port name would open "/dev/" (EISDIR); it never reaches QSerialPort and fails as
//   ENOENT.

namespace zorvex {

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
    switch (bits) {
    case sbOne5StopBits:
        return QSerialPort::OneAndHalfStop;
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
    if (keep >= 0)
        ::close(keep);
}

void TComPort::setSettings(const PortSettings &settings)
{
    m_settings = settings;
    if (m_connected && !m_failed) {
        m_configuring = true;
        applyLineSettings();
        applyModemLines();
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
    m_serial->setDataTerminalReady(m_settings.FlowControl.ControlDTR != dtrDisable);
    // RTS: under hardware flow control the driver drives RTS itself (and Qt refuses to set
    // it). Toggling RTS around each transmission is not available here; RTS then rests
    // inactive, as it would between transmissions.
    if (m_serial->flowControl() != QSerialPort::HardwareControl)
        m_serial->setRequestToSend(m_settings.FlowControl.ControlRTS == rtsEnable);
}

bool TComPort::open()
{
    if (m_connected)
        return true;
    m_failed = false;

    QString path = devicePath();
    if (path.isEmpty()) {
        m_errorText = openErrorText(ENOENT);
        return false;
    }
    // A missing device (or a symlink to nothing) fails here, before QSerialPort takes a lock
    // file for it. The lock goes by the name, so the real device name is the one to lock: the
    // one other programs lock too.
    const QFileInfo device(path);
    if (!device.exists()) {
        m_errorText = openErrorText(ENOENT);
        return false;
    }
    path = device.canonicalFilePath();

    m_configuring = true;
    m_serial->setPortName(path);
    applyLineSettings();
    errno = 0;
    const bool opened = m_serial->open(QIODevice::ReadWrite);
    const int savedErrno = errno;
    if (!opened) {
        m_errorText = openErrorText(openErrorCode(m_serial->error(), savedErrno, path));
        m_serial->clearError();
        m_configuring = false;
        return false;
    }
    applyModemLines();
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
    if (m_serial->isOpen()) {
        // Hand the device what is still queued (without waiting), then let go of it.
        m_configuring = true;
        m_serial->flush();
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
    // Stop watching the dead device at once (Qt's own examples close a port from this signal).
    m_configuring = true;
    releaseDevice();
    m_serial->clearError();
    m_configuring = false;
    errno = 0;
    Q_EMIT failed(text);
}

} // namespace zorvex
