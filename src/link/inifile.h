// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zorvex {

// A Windows-style INI file that is updated in place, as the settings file needs: setting a
// key replaces its value where it stands, a missing key is added at the end of its section and
// a missing section at the end of the file, and every other section, key, comment, blank line,
// spacing and line ending stays byte for byte as it was. (QSettings is of no use here: on
// Linux it sorts the keys and drops comments when it writes.)
//
// Reading follows the Windows rules: section and key names compare ignoring letter case; the
// first section of a name and the first key of a name in it count; a key's name and value are
// trimmed of white space, and a value enclosed in a pair of double or single quotes loses
// them; a carriage return inside a line is no part of a value; lines starting with ";" are
// comments. The file is UTF-8 (a byte order mark is kept).
class IniFile
{
public:
    // Reads the file at path. A file that does not exist gives an empty document and true;
    // false when the file exists but cannot be read (the document is then empty).
    bool load(const QString &path);

    // Writes the document to path atomically: the old file is replaced only when the whole new
    // text has been written, so a failed store leaves it whole. In a directory that may not be
    // written, a file that may is written in place instead. False on any failure.
    bool save(const QString &path) const;

    // The document's text, and setting it as if read from a file.
    QByteArray toByteArray() const;
    void setContents(const QByteArray &contents);

    bool contains(const QString &section, const QString &key) const;
    // The value of key in section, or defaultValue when the key is missing.
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    // Sets the value of key in section (see above for where it goes). Line breaks in the key
    // or value are dropped, so a value can never add lines of its own. A value that reading
    // would change (white space at either end, or enclosed in quotes) is written enclosed in
    // double quotes, so value() gives back what was set.
    void setValue(const QString &section, const QString &key, const QString &value);

    // Takes out every section of that name, its header and all its lines up to the next
    // section's header. The blank lines before its header stay to part the sections around
    // it, unless nothing follows. The rest stays as it was.
    void removeSection(const QString &section);

    // The line ending of lines this document adds: CR LF for a new file, otherwise the one
    // most of the file's lines use.
    QByteArray newline() const;

private:
    struct Line
    {
        QByteArray text; // without its line ending
        QByteArray end;  // "\r\n", "\n" or empty (the last line of a file without a final break)
    };

    // Index of the header line of the first section named section, or -1.
    qsizetype findSection(const QString &section) const;
    // Index of the first line of key in the section whose header is at header, or -1.
    qsizetype findKey(qsizetype header, const QString &key) const;
    // The line text as parsing sees it: the byte order mark taken off the first line.
    QByteArray parsedText(qsizetype index) const;
    void insertLine(qsizetype index, const QByteArray &text);

    QList<Line> m_lines;
};

} // namespace zorvex
