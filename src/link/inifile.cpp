// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace zorvex {

namespace {

const QByteArray Bom("\xEF\xBB\xBF");

// UTF-8 to text, every character kept: QString::fromUtf8 would drop a U+FEFF that starts the
// bytes (taking it for a byte order mark), so a value starting with one would not read back.
// The file's own byte order mark is taken off its first line before any of this. Stateless:
// a sequence cut off at the end becomes U+FFFD, as with fromUtf8, instead of vanishing.
QString decoded(const QByteArray &utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return decoder.decode(utf8);
}

bool isComment(const QByteArray &trimmed)
{
    return trimmed.startsWith(';');
}

// The name of a section header line, or a null string when the line is not a header.
QString sectionName(const QByteArray &text)
{
    const QByteArray trimmed = text.trimmed();
    if (!trimmed.startsWith('['))
        return QString();
    qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        close = trimmed.size();
    return decoded(trimmed.mid(1, close - 1)).trimmed();
}

bool isSectionHeader(const QByteArray &text)
{
    return text.trimmed().startsWith('[');
}

// Position of the '=' of a key line, or -1 when the line holds no key.
qsizetype equalsSign(const QByteArray &text)
{
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed) || trimmed.startsWith('['))
        return -1;
    const qsizetype pos = text.indexOf('=');
    if (pos < 0 || text.left(pos).trimmed().isEmpty())
        return -1;
    return pos;
}

QString keyName(const QByteArray &text, qsizetype equals)
{
    return decoded(text.left(equals)).trimmed();
}

// A value as reading gives it: white space trimmed, then one pair of enclosing quotes taken off.
QString unquoted(const QString &text)
{
    QString value = text.trimmed();
    if (value.size() >= 2 && value.front() == value.back()
        && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    return value;
}

// A carriage return inside a line (one not before its line feed) is no part of the value:
// values are written without line breaks, so what is read is what a store can write back.
QString keyValue(const QByteArray &text, qsizetype equals)
{
    return unquoted(decoded(text.mid(equals + 1)).remove(QLatin1Char('\r')));
}

QByteArray singleLine(const QString &text)
{
    QString line = text;
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    return line.toUtf8();
}

} // namespace

bool IniFile::load(const QString &path)
{
    m_lines.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    setContents(contents);
    return true;
}

bool IniFile::save(const QString &path) const
{
    // Unbuffered, so that the write below reports what reached the disk. Measured with Qt 6.4
    // and a file size limit standing in for a full disk: a buffered QSaveFile takes the whole
    // text, the flush inside commit() then writes only part of it without recording an error,
    // and commit() put the cut-short file in place of the old one. A short count or an error
    // here cancels the save, and the old file stays whole.
    QSaveFile file(path);
    // Written in place only when the directory refuses the new file (EACCES) and the old file
    // may be written (docs/notes/files-and-dialogs.md).
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray contents = toByteArray();
    if (!contents.isEmpty()
        && (file.write(contents) != contents.size() || file.error() != QFileDevice::NoError)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray IniFile::toByteArray() const
{
    QByteArray out;
    for (const Line &line : m_lines)
        out += line.text + line.end;
    return out;
}

void IniFile::setContents(const QByteArray &contents)
{
    m_lines.clear();
    qsizetype start = 0;
    while (start < contents.size()) {
        const qsizetype lf = contents.indexOf('\n', start);
        Line line;
        if (lf < 0) {
            line.text = contents.mid(start);
            start = contents.size();
        } else {
            qsizetype end = lf;
            if (end > start && contents.at(end - 1) == '\r')
                --end;
            line.text = contents.mid(start, end - start);
            line.end = contents.mid(end, lf + 1 - end);
            start = lf + 1;
        }
        m_lines.append(line);
    }
}

QByteArray IniFile::newline() const
{
    qsizetype crlf = 0;
    qsizetype lf = 0;
    for (const Line &line : m_lines) {
        if (line.end == "\r\n")
            ++crlf;
        else if (line.end == "\n")
            ++lf;
    }
    return lf > crlf ? QByteArray("\n") : QByteArray("\r\n");
}

QByteArray IniFile::parsedText(qsizetype index) const
{
    const QByteArray &text = m_lines.at(index).text;
    if (index == 0 && text.startsWith(Bom))
        return text.mid(Bom.size());
    return text;
}

qsizetype IniFile::findSection(const QString &section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QByteArray text = parsedText(i);
        if (isSectionHeader(text)
            && sectionName(text).compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype IniFile::findKey(qsizetype header, const QString &key) const
{
    for (qsizetype i = header + 1; i < m_lines.size(); ++i) {
        const QByteArray text = parsedText(i);
        if (isSectionHeader(text))
            break;
        const qsizetype equals = equalsSign(text);
        if (equals >= 0 && keyName(text, equals).compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void IniFile::removeSection(const QString &section)
{
    for (qsizetype header = findSection(section); header >= 0; header = findSection(section)) {
        qsizetype end = header + 1;
        while (end < m_lines.size() && !isSectionHeader(parsedText(end)))
            ++end;
        qsizetype begin = header;
        if (end == m_lines.size())
            while (begin > 0 && parsedText(begin - 1).trimmed().isEmpty())
                --begin;
        m_lines.remove(begin, end - begin);
    }
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const qsizetype header = findSection(section);
    return header >= 0 && findKey(header, key) >= 0;
}

QString IniFile::value(const QString &section, const QString &key,
                       const QString &defaultValue) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return defaultValue;
    const qsizetype index = findKey(header, key);
    if (index < 0)
        return defaultValue;
    const QByteArray text = parsedText(index);
    return keyValue(text, equalsSign(text));
}

void IniFile::insertLine(qsizetype index, const QByteArray &text)
{
    const QByteArray end = newline();
    // A line that ended the file without a line break gets one, so the new line stands alone.
    if (index > 0 && m_lines.at(index - 1).end.isEmpty())
        m_lines[index - 1].end = end;
    m_lines.insert(index, Line{text, end});
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QByteArray keyText = singleLine(key.trimmed());
    const QString wanted = decoded(singleLine(value));
    // A value that reading would change (white space at either end, or enclosed in a pair of
    // quotes) is written in double quotes, which reading takes off again.
    QByteArray valueText = wanted.toUtf8();
    if (unquoted(wanted) != wanted)
        valueText = '"' + valueText + '"';
    const QByteArray newLine = keyText + '=' + valueText;

    qsizetype header = findSection(section);
    if (header < 0) {
        // A new section at the end, after a blank line when the file has text before it.
        qsizetype at = m_lines.size();
        if (at > 0 && !m_lines.at(at - 1).text.trimmed().isEmpty())
            insertLine(at++, QByteArray());
        insertLine(at++, '[' + singleLine(section.trimmed()) + ']');
        insertLine(at, newLine);
        return;
    }

    const qsizetype index = findKey(header, key);
    if (index >= 0) {
        const QByteArray text = parsedText(index);
        const qsizetype equals = equalsSign(text);
        if (keyValue(text, equals) == wanted)
            return;
        // Keep the key as written and the spacing around the '='; replace what follows.
        const QByteArray &raw = m_lines.at(index).text;
        qsizetype valueStart = raw.size() - text.size() + equals + 1;
        while (valueStart < raw.size() && (raw.at(valueStart) == ' ' || raw.at(valueStart) == '\t'))
            ++valueStart;
        m_lines[index].text = raw.left(valueStart) + valueText;
        return;
    }

    // After the last key of the section, or right after its header when it has none, so
    // blank lines and comments in front of the next section stay in front of it.
    qsizetype last = header;
    for (qsizetype i = header + 1; i < m_lines.size(); ++i) {
        const QByteArray text = parsedText(i);
        if (isSectionHeader(text))
            break;
        if (equalsSign(text) >= 0)
            last = i;
    }
    insertLine(last + 1, newLine);
}

} // namespace zorvex
