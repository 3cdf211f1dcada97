// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: the input is ZorvexClock.ini. TComPort loads it, then stores its settings
// on top of it with the in-place INI updater.
//
// Checked on every input:
//  - the loaded settings are values of their enumerations, with a positive custom rate, and
//    they are what this file's own reading of the INI rules finds in the file (its own line
//    splitter and key lookup, not the settings file's reader);
//  - half of the time the settings then change as the setup dialog could change them;
//  - the store succeeds and keeps every line that is not one of our keys in the first
//    "ComPort1" section byte for byte, in order; a key of ours there keeps its name and
//    spacing up to the value; every added line is a key of ours, the section header or the
//    blank line before a new section;
//  - loading the stored file into a port with the start values gives the settings stored,
//    and so does the own reading of the stored file;
//  - storing the same settings again leaves the file byte for byte as it was.

#include "fuzzsupport.h"

#include "link/portsettings.h"
#include "link/settingsfile.h"
#include "serial/comport.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <array>
#include <limits>
#include <optional>
#include <utility>

namespace {

QString iniPath;
zorvex::TComPort *port = nullptr;
zorvex::TComPort *freshPort = nullptr; // loads the stored file from the start values

const std::array<QLatin1String, 7> OurKeys{
    QLatin1String("Port"),     QLatin1String("BaudRate"), QLatin1String("CustomBaudRate"),
    QLatin1String("StopBits"), QLatin1String("DataBits"), QLatin1String("Parity"),
    QLatin1String("FlowControl")};

struct Line
{
    QByteArray text; // without its line end
    QByteArray end;  // "\r\n", "\n" or empty
};

// The lines of a file as the INI rules read them, taken byte by byte: a line feed ends a line,
// and a carriage return right before it is part of that line end ("\r\n"). Any other carriage
// return, inside a line or at the very end of the file, is a character of its line (reading
// leaves it out of a value, see valueOf()). The end of the data ends the last line, which then
// has no line end; data ending in a line feed has no empty line after it.
QList<Line> splitLines(const QByteArray &data)
{
    QList<Line> lines;
    Line line;
    for (const char c : data) {
        if (c != '\n') {
            line.text += c;
            continue;
        }
        if (line.text.endsWith('\r')) {
            line.text.chop(1);
            line.end = "\r\n";
        } else {
            line.end = "\n";
        }
        lines.append(std::exchange(line, Line()));
    }
    if (!line.text.isEmpty())
        lines.append(line);
    return lines;
}

// The text as the reader parses it: the first line without its byte order mark.
QByteArray parsed(const QList<Line> &lines, qsizetype index)
{
    const QByteArray &text = lines.at(index).text;
    return index == 0 && text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
}

// UTF-8 as the file holds it, every character kept (a U+FEFF inside the file is a character;
// only the file's first three bytes can be its byte order mark, see parsed()).
QString utf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom
                                                     | QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

bool isHeader(const QByteArray &text)
{
    return text.trimmed().startsWith('[');
}

// A header's name: from the '[' up to the first ']' (or the end of the line), trimmed.
QString headerName(const QByteArray &text)
{
    QByteArray trimmed = text.trimmed().mid(1);
    const qsizetype close = trimmed.indexOf(']');
    if (close >= 0)
        trimmed.truncate(close);
    return utf8(trimmed).trimmed();
}

bool isOurSection(const QByteArray &text)
{
    return isHeader(text)
           && headerName(text).compare(QLatin1String("ComPort1"), Qt::CaseInsensitive) == 0;
}

// The key of a key line, or an empty string: a line that is not blank, no comment (";") and
// no header, with a name before its first '='.
QString keyOf(const QByteArray &text)
{
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('['))
        return QString();
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return QString();
    return utf8(text.left(equals)).trimmed();
}

int ourKeyIndex(const QString &key)
{
    for (size_t i = 0; i < OurKeys.size(); ++i)
        if (key.compare(OurKeys[i], Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The index of the first "ComPort1" header, or -1.
qsizetype ourHeader(const QList<Line> &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (isOurSection(parsed(lines, i)))
            return i;
    return -1;
}

// The value of one of our keys as reading gives it: the first line of the key in the first
// "ComPort1" section; what follows its first '=', carriage returns left out, trimmed, and one
// pair of enclosing double or single quotes taken off. Nothing when the key is missing.
std::optional<QString> valueOf(const QList<Line> &lines, QLatin1String key)
{
    const qsizetype header = ourHeader(lines);
    if (header < 0)
        return std::nullopt;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        const QByteArray text = parsed(lines, i);
        if (isHeader(text))
            break;
        if (keyOf(text).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = utf8(text.mid(text.indexOf('=') + 1));
        value.remove(QLatin1Char('\r'));
        value = value.trimmed();
        if (value.size() >= 2 && value.front() == value.back()
            && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

// What loading the file into a port with the start values must give, read by the rules above
// rather than by the settings file's reader: a key that is there is converted by the text
// rules, a missing one keeps its start value, and the custom rate is read for "Custom" only.
zorvex::PortSettings ownReading(const QByteArray &file)
{
    using namespace zorvex;
    const QList<Line> lines = splitLines(file);
    const auto value = [&lines](const char *key) { return valueOf(lines, QLatin1String(key)); };
    PortSettings expected;
    if (const auto v = value("Port"))
        expected.Port = *v;
    if (const auto v = value("BaudRate"))
        expected.BaudRate = strToBaudRate(*v);
    if (expected.BaudRate == brCustom)
        expected.CustomBaudRate =
            parseCustomBaudRate(value("CustomBaudRate").value_or(QStringLiteral("9600")));
    if (const auto v = value("StopBits"))
        expected.StopBits = strToStopBits(*v);
    if (const auto v = value("DataBits"))
        expected.DataBits = strToDataBits(*v);
    if (const auto v = value("Parity"))
        expected.Parity = strToParity(*v);
    if (const auto v = value("FlowControl"))
        expected.setFlowControlName(strToFlowControl(*v));
    return expected;
}

// Which original lines the store may change: the first line of each of our keys in the first
// "ComPort1" section.
QList<bool> replaceableLines(const QList<Line> &lines)
{
    QList<bool> replaceable(lines.size(), false);
    const qsizetype header = ourHeader(lines);
    if (header < 0)
        return replaceable;
    std::array<bool, 7> seen{};
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        const QByteArray text = parsed(lines, i);
        if (isHeader(text))
            break;
        const int k = ourKeyIndex(keyOf(text));
        if (k >= 0 && !seen[size_t(k)]) {
            seen[size_t(k)] = true;
            replaceable[i] = true;
        }
    }
    return replaceable;
}

// The bytes of the line stay, and so does its line end; a last line without a line end gets
// one when a line is added behind it (a CR that ended it then reads as part of that end).
bool sameLine(const QByteArray &beforeText, const Line &before, const Line &after)
{
    const QByteArray was = beforeText + before.end;
    const QByteArray now = after.text + after.end;
    return now == was || (before.end.isEmpty() && (now == was + "\n" || now == was + "\r\n"));
}

bool isAddedLine(const Line &line)
{
    if (line.text.isEmpty() || line.text == "[ComPort1]")
        return true;
    const qsizetype equals = line.text.indexOf('=');
    if (equals < 0)
        return false;
    const QByteArray key = line.text.left(equals);
    for (const QLatin1String &ours : OurKeys)
        if (key == QByteArray(ours.data(), ours.size()))
            return true;
    return false;
}

bool validSettings(const zorvex::PortSettings &s)
{
    using namespace zorvex;
    return s.BaudRate >= brCustom && s.BaudRate <= br256000 && s.DataBits >= dbFive
           && s.DataBits <= dbEight && s.StopBits >= sbOneStopBit && s.StopBits <= sbTwoStopBits
           && s.Parity >= prNone && s.Parity <= prSpace && s.CustomBaudRate > 0
           && s.FlowControl.ControlRTS >= rtsDisable && s.FlowControl.ControlRTS <= rtsToggle
           && s.FlowControl.ControlDTR >= dtrDisable && s.FlowControl.ControlDTR <= dtrHandshake;
}

QByteArray escaped(const QByteArray &bytes)
{
    QByteArray out;
    for (char c : bytes) {
        const auto u = uchar(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '"' || c == '\\')
            out += QByteArray("\\") + c;
        else if (u >= 0x20 && u < 0x7F)
            out += c;
        else
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return out;
}

QString describe(const zorvex::PortSettings &s)
{
    using namespace zorvex;
    QString port;
    for (QChar c : s.Port)
        port += c.unicode() >= 0x20 && c.unicode() < 0x7F
                    ? QString(c)
                    : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return QStringLiteral("Port=\"%1\" BaudRate=%2 CustomBaudRate=%3 DataBits=%4 StopBits=%5 "
                          "Parity=%6 FlowControl=%7")
        .arg(port, baudRateToStr(s.BaudRate), QString::number(s.CustomBaudRate),
             dataBitsToStr(s.DataBits), stopBitsToStr(s.StopBits), parityToStr(s.Parity),
             flowControlToStr(s.flowControlName()));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zorvex::fuzz::installMessageHandler();
    static int argc = 1;
    static char name[] = "fuzz_settingsfile";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    iniPath = zorvex::fuzz::scratchDir().filePath(QStringLiteral("ZorvexClock.ini"));
    port = new zorvex::TComPort;
    freshPort = new zorvex::TComPort;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zorvex;
    const QByteArray original(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile out(iniPath);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(out.write(original) == original.size());
    }

    port->setSettings(PortSettings{});
    FUZZ_CHECK(port->loadSettings(iniPath));
    PortSettings loaded = port->settings();
    FUZZ_CHECK(validSettings(loaded));
    FUZZ_CHECK(loaded.flowControlName() != fcCustom);
    const PortSettings expected = ownReading(original);
    if (expected != loaded)
        std::fprintf(stderr, "file:     \"%s\"\nloaded:   %s\nexpected: %s\n",
                     escaped(original).constData(), qPrintable(describe(loaded)),
                     qPrintable(describe(expected)));
    FUZZ_CHECK(expected == loaded);

    // Half of the time the settings change before the store, as the setup dialog changes
    // them: any port name without a line break (taken from the input), any rate and line
    // setting, one of the named flow controls.
    fuzz::Random random(data, size);
    if (random.oneIn(2)) {
        const size_t from = random.below(size + 1);
        const size_t length = random.below(size - from + 1);
        loaded.Port = QString::fromUtf8(original.mid(qsizetype(from), qsizetype(length)));
        loaded.Port.remove(QLatin1Char('\r'));
        loaded.Port.remove(QLatin1Char('\n'));
        loaded.BaudRate = TBaudRate(random.below(br256000 + 1));
        // Not written unless brCustom; a load into the start values then gives 9600.
        loaded.CustomBaudRate = loaded.BaudRate == brCustom
                                    ? 1 + int(random.below(size_t(std::numeric_limits<int>::max())))
                                    : 9600;
        loaded.DataBits = TDataBits(random.below(dbEight + 1));
        loaded.StopBits = TStopBits(random.below(sbTwoStopBits + 1));
        loaded.Parity = TParityBits(random.below(prSpace + 1));
        loaded.setFlowControlName(TFlowControl(random.below(fcNone + 1)));
        port->setSettings(loaded);
    }

    FUZZ_CHECK(port->storeSettings(iniPath));
    const QByteArray stored = readFile(iniPath);

    // Every foreign line kept, in order; every added line one of ours. On a failure both
    // files are printed, as C strings.
    const auto dump = [&] {
        std::fprintf(stderr, "file:   \"%s\"\nstored: \"%s\"\n", escaped(original).constData(),
                     escaped(stored).constData());
    };
    const QList<Line> before = splitLines(original);
    const QList<Line> after = splitLines(stored);
    const QList<bool> replaceable = replaceableLines(before);
    qsizetype j = 0;
    for (qsizetype i = 0; i < before.size(); ++i) {
        for (;;) {
            FUZZ_CHECK(j < after.size());
            const Line &b = before[i];
            const Line &a = after[j];
            bool same = sameLine(b.text, b, a);
            if (!same && replaceable[i]) {
                // The key as written and the blanks after the '=' stay; the value changes.
                qsizetype keep = b.text.indexOf('=') + 1;
                while (keep < b.text.size() && (b.text[keep] == ' ' || b.text[keep] == '\t'))
                    ++keep;
                same = a.text.startsWith(b.text.left(keep))
                       && sameLine(a.text, b, a);
            }
            ++j;
            if (same)
                break;
            if (!isAddedLine(a))
                dump();
            FUZZ_CHECK(isAddedLine(a));
        }
    }
    for (; j < after.size(); ++j) {
        if (!isAddedLine(after[j]))
            dump();
        FUZZ_CHECK(isAddedLine(after[j]));
    }

    // The stored file loads as the settings that were stored.
    freshPort->setSettings(PortSettings{});
    FUZZ_CHECK(freshPort->loadSettings(iniPath));
    if (freshPort->settings() != loaded)
        std::fprintf(stderr, "stored:   %s\nreloaded: %s\n", qPrintable(describe(loaded)),
                     qPrintable(describe(freshPort->settings())));
    FUZZ_CHECK(freshPort->settings() == loaded);

    const PortSettings readBack = ownReading(stored);
    if (readBack != loaded)
        std::fprintf(stderr, "stored file: \"%s\"\nstored:   %s\nread:     %s\n",
                     escaped(stored).constData(), qPrintable(describe(loaded)),
                     qPrintable(describe(readBack)));
    FUZZ_CHECK(readBack == loaded);

    // Storing again changes nothing.
    FUZZ_CHECK(port->storeSettings(iniPath));
    FUZZ_CHECK(readFile(iniPath) == stored);
    return 0;
}
