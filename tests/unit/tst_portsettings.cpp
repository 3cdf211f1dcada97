// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The port settings: their text forms, the text rule with its fallbacks, the flow-control
// name, and which device a port name opens.

#include "link/portsettings.h"

#include <QTest>

using namespace zorvex;

namespace {

// Selects one of the five settings, so that the same test functions and data tables can serve them
// all although each has its own value type and converters.
enum Setting { BaudRate, DataBits, StopBits, Parity, FlowControl };

// Returns a plain int so that values of five different enums fit one expected column; the data
// rows cast theirs with int() to match.
int fromText(Setting setting, const QString &text)
{
    switch (setting) {
    case BaudRate:
        return strToBaudRate(text);
    case DataBits:
        return strToDataBits(text);
    case StopBits:
        return strToStopBits(text);
    case Parity:
        return strToParity(text);
    case FlowControl:
        return strToFlowControl(text);
    }
    // Reached only with a value outside the enum. As -1 is no index into a text list, the round
    // trip test could not pass on it.
    return -1;
}

// The value is cast without a range check. The caller has to pass an existing value, as
// everyValueRoundTrips() does by staying inside the list.
QString toText(Setting setting, int value)
{
    switch (setting) {
    case BaudRate:
        return baudRateToStr(TBaudRate(value));
    case DataBits:
        return dataBitsToStr(TDataBits(value));
    case StopBits:
        return stopBitsToStr(TStopBits(value));
    case Parity:
        return parityToStr(TParityBits(value));
    case FlowControl:
        return flowControlToStr(TFlowControl(value));
    }
    return QString();
}

// Passes on a reference, so the list behind it must outlive the call; everyValueRoundTrips() keeps
// using it through its whole loop.
const QStringList &texts(Setting setting)
{
    switch (setting) {
    case BaudRate:
        return baudRateTexts();
    case DataBits:
        return dataBitsTexts();
    case StopBits:
        return stopBitsTexts();
    case Parity:
        return parityTexts();
    // Leaves the switch for the return below, which gives the function a return value on every
    // path.
    case FlowControl:
        break;
    }
    return flowControlTexts();
}

// The four arguments that decide the flow-control name come first. DSR flow and DTR control have
// defaults because the name does not depend on them; rows that set them do so to prove that.
FlowControlFlags flags(TRTSFlowControl rts, bool cts, bool xonIn, bool xonOut, bool dsr = false,
                       TDTRFlowControl dtr = dtrDisable)
{
    FlowControlFlags f;
    f.ControlRTS = rts;
    f.OutCTSFlow = cts;
    f.XonXoffIn = xonIn;
    f.XonXoffOut = xonOut;
    f.OutDSRFlow = dsr;
    f.ControlDTR = dtr;
    return f;
}

} // namespace

namespace zorvex {
// QCOMPARE uses this to print both sides when two sets of flags differ. It is found through the
// namespace of its argument, so it has to stand in zorvex. The result is allocated by
// QTest::toString() and freed by Qt Test. Enums and flags are printed as numbers.
char *toString(const FlowControlFlags &f)
{
    return QTest::toString(QStringLiteral("{RTS %1 CTS %2 DSR %3 DTR %4 XonIn %5 XonOut %6}")
                               .arg(f.ControlRTS)
                               .arg(f.OutCTSFlow)
                               .arg(f.OutDSRFlow)
                               .arg(f.ControlDTR)
                               .arg(f.XonXoffIn)
                               .arg(f.XonXoffOut));
}
} // namespace zorvex

// Lets the types be used as columns in the data tables. The declarations have to stand at global
// scope, ahead of the first addColumn() or QFETCH with these types.
Q_DECLARE_METATYPE(Setting)
Q_DECLARE_METATYPE(zorvex::FlowControlFlags)
Q_DECLARE_METATYPE(zorvex::TFlowControl)

class TestPortSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startValues();
    void textForms_data();
    void textForms();
    void everyValueRoundTrips_data();
    void everyValueRoundTrips();
    void textToValue_data();
    void textToValue();
    void flowControlName_data();
    void flowControlName();
    void setFlowControlName_data();
    void setFlowControlName();
    void bitsPerSecond();
    void portDevicePath_data();
    void portDevicePath();
};

void TestPortSettings::startValues()
{
    const PortSettings s;
    QCOMPARE(s.Port, QStringLiteral("COM1"));
    QCOMPARE(s.BaudRate, br9600);
    QCOMPARE(s.CustomBaudRate, 9600);
    QCOMPARE(s.DataBits, dbEight);
    QCOMPARE(s.StopBits, sbOneStopBit);
    QCOMPARE(s.Parity, prNone);
    // All six arguments are written out, so the check does not lean on the defaults of flags().
    QCOMPARE(s.FlowControl, flags(rtsDisable, false, false, false, false, dtrDisable));
    QCOMPARE(s.flowControlName(), fcNone);
    QCOMPARE(s.bitsPerSecond(), 9600);
}

void TestPortSettings::textForms_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<QStringList>("expected");
    // The order matters as much as the texts, because a text's index is also its enum value:
    // "Custom" is 0, "110" is 1 and "9600" is 7. An entry put in the middle moves all values after
    // it.
    QTest::newRow("baud rate") << BaudRate
                               << QStringList{"Custom", "110",   "300",    "600",    "1200",  "2400",
                                              "4800",   "9600",  "14400",  "19200",  "38400", "56000",
                                              "57600",  "115200", "128000", "256000"};
    QTest::newRow("data bits") << DataBits << QStringList{"5", "6", "7", "8"};
    QTest::newRow("stop bits") << StopBits << QStringList{"1", "1.5", "2"};
    QTest::newRow("parity") << Parity << QStringList{"None", "Odd", "Even", "Mark", "Space"};
    QTest::newRow("flow control") << FlowControl
                                  << QStringList{"Hardware", "Software", "None", "Custom"};
}

void TestPortSettings::textForms()
{
    QFETCH(Setting, setting);
    QFETCH(QStringList, expected);
    QCOMPARE(texts(setting), expected);
}

void TestPortSettings::everyValueRoundTrips_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::newRow("baud rate") << BaudRate;
    QTest::newRow("data bits") << DataBits;
    QTest::newRow("stop bits") << StopBits;
    QTest::newRow("parity") << Parity;
    QTest::newRow("flow control") << FlowControl;
}

void TestPortSettings::everyValueRoundTrips()
{
    QFETCH(Setting, setting);
    const QStringList &list = texts(setting);
    // The index is used as the enum value, which ties the order of each list to its enum. For
    // parity, index 2 must give "Even", and "Even", "EVEN" and "even" must all give 2.
    for (int value = 0; value < list.size(); ++value) {
        QCOMPARE(toText(setting, value), list.at(value));
        QCOMPARE(fromText(setting, list.at(value)), value);
        QCOMPARE(fromText(setting, list.at(value).toUpper()), value);
        QCOMPARE(fromText(setting, list.at(value).toLower()), value);
    }
}

void TestPortSettings::textToValue_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<QString>("text");
    // An int and not an enum, since the rows of this one table belong to four different enums.
    QTest::addColumn<int>("expected");

    QTest::newRow("parity even in lower case") << Parity << "even" << int(prEven);
    QTest::newRow("parity SPACE") << Parity << "SPACE" << int(prSpace);
    // One letter too many is no match: the whole text has to agree, not just its beginning.
    QTest::newRow("parity unknown falls back to None") << Parity << "Evens" << int(prNone);
    QTest::newRow("parity empty falls back to None") << Parity << "" << int(prNone);

    QTest::newRow("baud 9601 falls back to 9600") << BaudRate << "9601" << int(br9600);
    QTest::newRow("baud custom in lower case") << BaudRate << "custom" << int(brCustom);
    QTest::newRow("baud 110") << BaudRate << "110" << int(br110);
    QTest::newRow("baud 256000") << BaudRate << "256000" << int(br256000);
    // Texts are not trimmed. With the blank removed this would be a valid 115200; as it stands it
    // ends at the fallback.
    QTest::newRow("baud with a space is no entry") << BaudRate << "115200 " << int(br9600);
    // A rate outside the list is not taken over as a number. It has to be set through brCustom
    // together with CustomBaudRate.
    QTest::newRow("baud 230400 is no entry") << BaudRate << "230400" << int(br9600);
    QTest::newRow("baud empty falls back to 9600") << BaudRate << "" << int(br9600);

    QTest::newRow("stop bits 3 falls back to 1") << StopBits << "3" << int(sbOneStopBit);
    QTest::newRow("stop bits 1.5") << StopBits << "1.5" << int(sbOne5StopBits);
    // The decimal sign is a point; the comma form is not understood and gives one stop bit.
    QTest::newRow("stop bits 1,5 is no entry") << StopBits << "1,5" << int(sbOneStopBit);
    QTest::newRow("stop bits 2") << StopBits << "2" << int(sbTwoStopBits);

    QTest::newRow("data bits 9 falls back to 8") << DataBits << "9" << int(dbEight);
    QTest::newRow("data bits 5") << DataBits << "5" << int(dbFive);
    // The text is not read as an index, for index 0 would be five data bits.
    QTest::newRow("data bits 0 falls back to 8") << DataBits << "0" << int(dbEight);

    QTest::newRow("flow hardware in lower case") << FlowControl << "hardware" << int(fcHardware);
    QTest::newRow("flow NONE") << FlowControl << "NONE" << int(fcNone);
    // Flow control falls back to Custom, not to None. Passed on to setFlowControlName(), that
    // value leaves the flags as they are.
    QTest::newRow("flow unknown falls back to Custom") << FlowControl << "RTS/CTS" << int(fcCustom);
    QTest::newRow("flow empty falls back to Custom") << FlowControl << "" << int(fcCustom);
}

void TestPortSettings::textToValue()
{
    QFETCH(Setting, setting);
    QFETCH(QString, text);
    QFETCH(int, expected);
    // A fallback looks like a normal result: "9601" and "9600" both return br9600, so a caller
    // cannot tell from the value that the text was unknown.
    QCOMPARE(fromText(setting, text), expected);
}

void TestPortSettings::flowControlName_data()
{
    QTest::addColumn<FlowControlFlags>("flow");
    QTest::addColumn<TFlowControl>("expected");

    QTest::newRow("start values") << FlowControlFlags{} << fcNone;
    // Hardware needs both halves, the RTS handshake and CTS flow, with XON/XOFF off both ways. The
    // rows further down change one of these at a time and get Custom.
    QTest::newRow("RTS handshake and CTS flow") << flags(rtsHandshake, true, false, false)
                                                << fcHardware;
    QTest::newRow("XON/XOFF both ways") << flags(rtsDisable, false, true, true) << fcSoftware;
    QTest::newRow("DSR flow and DTR take no part: hardware")
        << flags(rtsHandshake, true, false, false, true, dtrHandshake) << fcHardware;
    QTest::newRow("DSR flow and DTR take no part: none")
        << flags(rtsDisable, false, false, false, true, dtrEnable) << fcNone;
    QTest::newRow("DSR flow and DTR take no part: software")
        << flags(rtsDisable, false, true, true, true, dtrEnable) << fcSoftware;
    QTest::newRow("hardware plus XON/XOFF in") << flags(rtsHandshake, true, true, false)
                                               << fcCustom;
    QTest::newRow("RTS handshake without CTS flow") << flags(rtsHandshake, false, false, false)
                                                    << fcCustom;
    QTest::newRow("CTS flow alone") << flags(rtsDisable, true, false, false) << fcCustom;
    QTest::newRow("XON/XOFF in only") << flags(rtsDisable, false, true, false) << fcCustom;
    QTest::newRow("XON/XOFF out only") << flags(rtsDisable, false, false, true) << fcCustom;
    // None asks for RTS to be disabled, not merely for no handshake, so a line held on already
    // counts as Custom.
    QTest::newRow("RTS enabled") << flags(rtsEnable, false, false, false) << fcCustom;
    QTest::newRow("RTS toggle") << flags(rtsToggle, false, false, false) << fcCustom;
    QTest::newRow("software with RTS enabled") << flags(rtsEnable, false, true, true) << fcCustom;
}

void TestPortSettings::flowControlName()
{
    QFETCH(FlowControlFlags, flow);
    QFETCH(TFlowControl, expected);
    PortSettings s;
    s.FlowControl = flow;
    QCOMPARE(s.flowControlName(), expected);
}

void TestPortSettings::setFlowControlName_data()
{
    QTest::addColumn<FlowControlFlags>("before");
    QTest::addColumn<TFlowControl>("name");
    QTest::addColumn<FlowControlFlags>("after");

    // DSR output flow and DTR control are set in every row and must survive every name.
    const FlowControlFlags odd = flags(rtsToggle, false, true, false, true, dtrHandshake);
    // The starting flags differ from this name in RTS, CTS and XON/XOFF in, so the call has to set
    // some and clear others to reach the expected row.
    QTest::newRow("hardware") << odd << fcHardware
                              << flags(rtsHandshake, true, false, false, true, dtrHandshake);
    QTest::newRow("software") << odd << fcSoftware
                              << flags(rtsDisable, false, true, true, true, dtrHandshake);
    QTest::newRow("none") << odd << fcNone
                          << flags(rtsDisable, false, false, false, true, dtrHandshake);
    // Custom describes no particular flags, so there is nothing to set.
    QTest::newRow("custom keeps every flag") << odd << fcCustom << odd;
    // Starts from complete hardware flow control, so both the handshake and CTS flow have to be
    // cleared, here with other DSR and DTR values than above.
    QTest::newRow("none after hardware")
        << flags(rtsHandshake, true, false, false, false, dtrEnable) << fcNone
        << flags(rtsDisable, false, false, false, false, dtrEnable);
}

void TestPortSettings::setFlowControlName()
{
    QFETCH(FlowControlFlags, before);
    QFETCH(TFlowControl, name);
    QFETCH(FlowControlFlags, after);
    PortSettings s;
    s.FlowControl = before;
    s.setFlowControlName(name);
    QCOMPARE(s.FlowControl, after);
    // Custom is left out because it keeps the flags, and these may still match another name:
    // setting it on flags that read as None leaves them reading as None.
    if (name != fcCustom)
        QCOMPARE(s.flowControlName(), name);
}

void TestPortSettings::bitsPerSecond()
{
    PortSettings s;
    for (TBaudRate rate : {br110, br14400, br56000, br128000, br256000}) {
        s.BaudRate = rate;
        // Compares the number with the text of the same rate, so the two cannot drift apart for
        // the rates tried.
        QCOMPARE(QString::number(s.bitsPerSecond()), baudRateToStr(rate));
    }
    s.BaudRate = brCustom;
    // A rate that is not in the list, so it can only have come from CustomBaudRate.
    s.CustomBaudRate = 250000;
    QCOMPARE(s.bitsPerSecond(), 250000);
    // The custom entry has no speed of its own. Code that needs the real rate has to ask
    // bitsPerSecond(), which looks at CustomBaudRate.
    QCOMPARE(baudRateValue(brCustom), 0);
}

void TestPortSettings::portDevicePath_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("device");

    // COM ports count from 1 and ttyS devices from 0, so COMn opens ttyS(n-1).
    QTest::newRow("COM1 is the first serial port") << "COM1" << "/dev/ttyS0";
    QTest::newRow("COM2") << "COM2" << "/dev/ttyS1";
    QTest::newRow("COM10") << "COM10" << "/dev/ttyS9";
    QTest::newRow("com3 in lower case") << "com3" << "/dev/ttyS2";
    // There is no device before ttyS0, so this is not a COM number and is treated like any other
    // bare name.
    QTest::newRow("COM0 is a plain name") << "COM0" << "/dev/COM0";
    // A leading zero is not accepted either; otherwise COM01 and COM1 would both name ttyS0.
    QTest::newRow("COM01 is a plain name") << "COM01" << "/dev/COM01";
    QTest::newRow("COM alone is a plain name") << "COM" << "/dev/COM";
    QTest::newRow("COM1x is a plain name") << "COM1x" << "/dev/COM1x";
    QTest::newRow("bare name under /dev") << "ttyUSB0" << "/dev/ttyUSB0";
    QTest::newRow("bare ttyS0") << "ttyS0" << "/dev/ttyS0";
    QTest::newRow("device path as it stands") << "/dev/ttyUSB0" << "/dev/ttyUSB0";
    QTest::newRow("by-id path as it stands")
        << "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"
        << "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    QTest::newRow("pseudo-terminal") << "/dev/pts/3" << "/dev/pts/3";
    QTest::newRow("symlink elsewhere") << "/tmp/zorvex-sim.tty" << "/tmp/zorvex-sim.tty";
    // Contains a slash, so nothing is put in front of it, although it does not start at the root.
    QTest::newRow("relative path as it stands") << "./zorvex-sim.tty" << "./zorvex-sim.tty";
    // Stays empty and does not become "/dev/", which would be the name of a directory.
    QTest::newRow("empty name opens nothing") << "" << "";
}

void TestPortSettings::portDevicePath()
{
    QFETCH(QString, port);
    QFETCH(QString, device);
#ifndef Q_OS_LINUX
    // Skips every row that begins with COM, including those such as COM0 and COM1x that are plain
    // names on Linux.
    if (port.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        QSKIP("COMn maps to /dev/ttyS(n-1) on Linux only");
#endif
    // The namespace is needed: inside the class, the bare name would find the test function of the
    // same name.
    QCOMPARE(zorvex::portDevicePath(port), device);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_portsettings.moc"
