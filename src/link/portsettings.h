// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace zorvex {

// The line settings of the serial port that reaches the clock, their text forms (as the setup
// dialog lists them and the settings file stores them) and how a port name becomes a device.

enum TBaudRate {
    brCustom,
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000
};
enum TDataBits { dbFive, dbSix, dbSeven, dbEight };
enum TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum TDTRFlowControl { dtrDisable, dtrEnable, dtrHandshake };
enum TRTSFlowControl { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
// The one name the dialog and the settings file use for the flow flags.
enum TFlowControl { fcHardware, fcSoftware, fcNone, fcCustom };

struct FlowControlFlags
{
    bool OutCTSFlow = false;                 // output waits for CTS
    bool OutDSRFlow = false;                 // output waits for DSR
    TDTRFlowControl ControlDTR = dtrDisable; // DTR held inactive
    TRTSFlowControl ControlRTS = rtsDisable; // RTS held inactive
    bool XonXoffOut = false;
    bool XonXoffIn = false;

    bool operator==(const FlowControlFlags &) const = default;
};

// COM1, 9600 baud, 8 data bits, no parity, one stop bit, no flow control, DTR and RTS inactive.
struct PortSettings
{
    QString Port = QStringLiteral("COM1");
    TBaudRate BaudRate = br9600;
    int CustomBaudRate = 9600; // bits per second, used when BaudRate is brCustom
    TDataBits DataBits = dbEight;
    TStopBits StopBits = sbOneStopBit;
    TParityBits Parity = prNone;
    FlowControlFlags FlowControl;

    bool operator==(const PortSettings &) const = default;

    // The flow-control name derived from RTS control, CTS output flow and the two XON/XOFF
    // flags; OutDSRFlow and ControlDTR take no part in it.
    TFlowControl flowControlName() const;
    // Sets those four flags for fcHardware, fcSoftware and fcNone; fcCustom changes nothing.
    void setFlowControlName(TFlowControl name);

    // The rate in bits per second that the port runs at: the custom rate for brCustom.
    int bitsPerSecond() const;
};

// Text forms, always in the order of the enumeration.
const QStringList &baudRateTexts();    // "Custom", "110", ..., "256000"
const QStringList &dataBitsTexts();    // "5" ... "8"
const QStringList &stopBitsTexts();    // "1", "1.5", "2"
const QStringList &parityTexts();      // "None", "Odd", "Even", "Mark", "Space"
const QStringList &flowControlTexts(); // "Hardware", "Software", "None", "Custom"

QString baudRateToStr(TBaudRate value);
QString dataBitsToStr(TDataBits value);
QString stopBitsToStr(TStopBits value);
QString parityToStr(TParityBits value);
QString flowControlToStr(TFlowControl value);

// Text to value: the first entry equal to the text, ignoring letter case; a text equal to no
// entry gives br9600, dbEight, sbOneStopBit, prNone and fcCustom respectively.
TBaudRate strToBaudRate(const QString &text);
TDataBits strToDataBits(const QString &text);
TStopBits strToStopBits(const QString &text);
TParityBits strToParity(const QString &text);
TFlowControl strToFlowControl(const QString &text);

// The rate of a fixed baud-rate value in bits per second; 0 for brCustom.
int baudRateValue(TBaudRate value);

// The device a port name opens. A name holding a slash is a path and opens as it stands
// (/dev/ttyUSB0, /dev/serial/by-id/..., a pseudo-terminal or a symlink to one). On Linux
// COMn (any letter case, n from 1) opens /dev/ttyS(n-1), so "COM1" is /dev/ttyS0. Any other
// bare name opens under /dev (ttyUSB0 -> /dev/ttyUSB0). An empty name gives an empty path,
// which does not open.
QString portDevicePath(const QString &port);

} // namespace zorvex
