// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The line settings a port is given and what they must make of the device's termios, as one
// table for every way the clock's port is reached: the local port (tst_comport) and the port
// served over the network by ser2net (tst_e2e_ser2net). A pseudo-terminal keeps the speed,
// the stop-bit, flow-control and stick/odd parity flags; it forces 8 data bits and clears
// PARENB, so data bits and parity are read from what the port asked, as are the modem lines,
// which a pty lacks.
#include "link/portsettings.h"

#include <QSerialPort>
#include <QTest>

#include <termios.h>

// The kernel's termios with the real speeds (glibc's termios gives only the B constants); at
// file scope, where the TCGETS2 request's "struct termios2" names it.
struct termios2
{
    tcflag_t c_iflag;
    tcflag_t c_oflag;
    tcflag_t c_cflag;
    tcflag_t c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed;
    speed_t c_ospeed;
};

namespace linesettings {


struct Applied
{
    unsigned speed = 9600;
    bool cstopb = false;
    bool crtscts = false;
    bool ixon = false;
    bool ixoff = false;
    bool parodd = false;
    bool cmspar = false;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    bool dtr = false;
    bool rts = false;
};

// The B constant of a standard rate; for any other the speed field holds BOTHER (the kernel's
// "speed in c_ospeed", which glibc does not name).
constexpr speed_t Bother = 0010000;

inline speed_t speedConstant(unsigned speed)
{
    switch (speed) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return Bother;
    }
}

// The rows: columns "settings" (zorvex::PortSettings, the port name left empty) and "applied".
inline void addRows()
{
    using namespace zorvex;
    QTest::addColumn<PortSettings>("settings");
    QTest::addColumn<Applied>("applied");

    auto with = [](auto change) {
        PortSettings s;
        change(s);
        return s;
    };
    QTest::newRow("start values: 9600, 8 data bits, no parity, 1 stop bit, DTR and RTS inactive")
        << PortSettings() << Applied{};
    QTest::newRow("DTR and RTS enabled") << with([](PortSettings &s) {
        s.FlowControl.ControlDTR = dtrEnable;
        s.FlowControl.ControlRTS = rtsEnable;
    }) << Applied{.dtr = true, .rts = true};
    QTest::newRow("DTR handshake and RTS toggle: DTR active, RTS inactive")
        << with([](PortSettings &s) {
               s.FlowControl.ControlDTR = dtrHandshake;
               s.FlowControl.ControlRTS = rtsToggle;
               s.FlowControl.OutDSRFlow = true;
           })
        << Applied{.dtr = true};
    QTest::newRow("hardware flow control: CRTSCTS, RTS left to the driver")
        << with([](PortSettings &s) { s.setFlowControlName(fcHardware); })
        << Applied{.crtscts = true};
    QTest::newRow("software flow control: XON/XOFF both ways")
        << with([](PortSettings &s) { s.setFlowControlName(fcSoftware); })
        << Applied{.ixon = true, .ixoff = true};
    QTest::newRow("custom rate 250000, 7 data bits, even parity, 2 stop bits")
        << with([](PortSettings &s) {
               s.BaudRate = brCustom;
               s.CustomBaudRate = 250000;
               s.DataBits = dbSeven;
               s.Parity = prEven;
               s.StopBits = sbTwoStopBits;
           })
        << Applied{.speed = 250000, .cstopb = true, .dataBits = QSerialPort::Data7,
                   .parity = QSerialPort::EvenParity};
    QTest::newRow("115200, 6 data bits, odd parity") << with([](PortSettings &s) {
        s.BaudRate = br115200;
        s.DataBits = dbSix;
        s.Parity = prOdd;
    }) << Applied{.speed = 115200, .parodd = true, .dataBits = QSerialPort::Data6,
                  .parity = QSerialPort::OddParity};
    QTest::newRow("256000 (no B constant), mark parity") << with([](PortSettings &s) {
        s.BaudRate = br256000;
        s.Parity = prMark;
    }) << Applied{.speed = 256000, .parodd = true, .cmspar = true,
                  .parity = QSerialPort::MarkParity};
    QTest::newRow("56000 (no B constant), space parity") << with([](PortSettings &s) {
        s.BaudRate = br56000;
        s.Parity = prSpace;
    }) << Applied{.speed = 56000, .cmspar = true, .parity = QSerialPort::SpaceParity};
    QTest::newRow("110 baud, 5 data bits, 1.5 stop bits: CSTOPB with CS5")
        << with([](PortSettings &s) {
               s.BaudRate = br110;
               s.StopBits = sbOne5StopBits;
               s.DataBits = dbFive;
           })
        << Applied{.speed = 110, .cstopb = true, .dataBits = QSerialPort::Data5};
    QTest::newRow("1.5 stop bits with 8 data bits: 2 stop bits")
        << with([](PortSettings &s) { s.StopBits = sbOne5StopBits; })
        << Applied{.cstopb = true};
}

} // namespace linesettings

Q_DECLARE_METATYPE(linesettings::Applied)
