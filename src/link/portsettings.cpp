// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "portsettings.h"

#include <QRegularExpression>

namespace zorvex {

// Translates serial line settings between enumeration values, display texts, flow flags and
// numbers, and turns a port name into a device path. Each text list stands in the order of its
// enumeration, so a value is the index of its text and both directions share textAt() and
// indexOf(). Changing the order of an enumeration or of its list alone would silently shift the
// meaning of values.
TFlowControl PortSettings::flowControlName() const
{
    const FlowControlFlags &f = FlowControl;
    if (f.ControlRTS == rtsHandshake && f.OutCTSFlow && !f.XonXoffIn && !f.XonXoffOut)
        return fcHardware;
    if (f.ControlRTS == rtsDisable && !f.OutCTSFlow && f.XonXoffIn && f.XonXoffOut)
        return fcSoftware;
    if (f.ControlRTS == rtsDisable && !f.OutCTSFlow && !f.XonXoffIn && !f.XonXoffOut)
        return fcNone;
    // Anything between the three patterns is custom, for example rtsEnable with no other flag set,
    // or XON/XOFF in one direction only.
    return fcCustom;
}

void PortSettings::setFlowControlName(TFlowControl name)
{
    // Each named case writes all four flags that flowControlName() tests, so no leftover from an
    // earlier choice can turn the result into fcCustom.
    FlowControlFlags &f = FlowControl;
    switch (name) {
    case fcHardware:
        f.ControlRTS = rtsHandshake;
        f.OutCTSFlow = true;
        f.XonXoffIn = false;
        f.XonXoffOut = false;
        break;
    case fcSoftware:
        f.ControlRTS = rtsDisable;
        f.OutCTSFlow = false;
        f.XonXoffIn = true;
        f.XonXoffOut = true;
        break;
    case fcNone:
        f.ControlRTS = rtsDisable;
        f.OutCTSFlow = false;
        f.XonXoffIn = false;
        f.XonXoffOut = false;
        break;
    case fcCustom:
        break;
    }
}

int PortSettings::bitsPerSecond() const
{
    return BaudRate == brCustom ? CustomBaudRate : baudRateValue(BaudRate);
}

const QStringList &baudRateTexts()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. br9600 is 7, and entry 7 is "9600".
    static const QStringList texts{
        QStringLiteral("Custom"), QStringLiteral("110"),    QStringLiteral("300"),
        QStringLiteral("600"),    QStringLiteral("1200"),   QStringLiteral("2400"),
        QStringLiteral("4800"),   QStringLiteral("9600"),   QStringLiteral("14400"),
        QStringLiteral("19200"),  QStringLiteral("38400"),  QStringLiteral("56000"),
        QStringLiteral("57600"),  QStringLiteral("115200"), QStringLiteral("128000"),
        QStringLiteral("256000")};
    return texts;
}

const QStringList &dataBitsTexts()
{
    static const QStringList texts{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                   QStringLiteral("8")};
    return texts;
}

const QStringList &stopBitsTexts()
{
    static const QStringList texts{QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")};
    return texts;
}

const QStringList &parityTexts()
{
    static const QStringList texts{QStringLiteral("None"), QStringLiteral("Odd"),
                                   QStringLiteral("Even"), QStringLiteral("Mark"),
                                   QStringLiteral("Space")};
    return texts;
}

const QStringList &flowControlTexts()
{
    // Hardware comes first here, so value 0 is fcHardware and "None" is entry 2.
    static const QStringList texts{QStringLiteral("Hardware"), QStringLiteral("Software"),
                                   QStringLiteral("None"), QStringLiteral("Custom")};
    return texts;
}

namespace {

QString textAt(const QStringList &texts, int index)
{
    // A number cast to an enumeration may lie outside the list; it gives an empty string instead
    // of a read past the end.
    return index >= 0 && index < texts.size() ? texts.at(index) : QString();
}

// The index of the first entry equal to text, ignoring letter case, or fallback.
int indexOf(const QStringList &texts, const QString &text, int fallback)
{
    // The whole text must match: "custom" finds "Custom", but "9600 " with a trailing blank finds
    // nothing.
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return fallback;
}

} // namespace

QString baudRateToStr(TBaudRate value) { return textAt(baudRateTexts(), value); }
QString dataBitsToStr(TDataBits value) { return textAt(dataBitsTexts(), value); }
QString stopBitsToStr(TStopBits value) { return textAt(stopBitsTexts(), value); }
QString parityToStr(TParityBits value) { return textAt(parityTexts(), value); }
QString flowControlToStr(TFlowControl value) { return textAt(flowControlTexts(), value); }

TBaudRate strToBaudRate(const QString &text)
{
    // A rate missing from the list becomes br9600, not brCustom: "9601" gives 9600 baud.
    return TBaudRate(indexOf(baudRateTexts(), text, br9600));
}

TDataBits strToDataBits(const QString &text)
{
    return TDataBits(indexOf(dataBitsTexts(), text, dbEight));
}

TStopBits strToStopBits(const QString &text)
{
    return TStopBits(indexOf(stopBitsTexts(), text, sbOneStopBit));
}

TParityBits strToParity(const QString &text)
{
    return TParityBits(indexOf(parityTexts(), text, prNone));
}

TFlowControl strToFlowControl(const QString &text)
{
    // An unknown text gives fcCustom, which setFlowControlName() answers by leaving the flags as
    // they are.
    return TFlowControl(indexOf(flowControlTexts(), text, fcCustom));
}

int baudRateValue(TBaudRate value)
{
    // Every fixed rate's text is its number.
    if (value == brCustom)
        return 0;
    // br19200 is 9, entry 9 is "19200", and so the result is 19200. A value outside the list has
    // an empty text and gives 0.
    return baudRateToStr(value).toInt();
}

QString portDevicePath(const QString &port)
{
    if (port.isEmpty())
        return QString();
    if (port.contains(QLatin1Char('/')))
        return port;
#ifdef Q_OS_LINUX
    // The first digit excludes COM0 and leading zeros, which fall through to a plain name under
    // /dev. At most nine digits keep the number within an int.
    static const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]{0,8})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comName.match(port);
    // COM12 gives /dev/ttyS11, as ttyS counts from 0.
    if (match.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
#endif
    return QStringLiteral("/dev/") + port;
}

} // namespace zorvex
