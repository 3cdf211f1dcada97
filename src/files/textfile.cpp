// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfile.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <utility>

namespace zorvex {

bool writeLinesAtomically(const QString &fileName, const QStringList &lines)
{
    // Measured with Qt 6.4 and a file size limit standing in for a full disk: a buffered
    // QSaveFile takes the whole text into its buffer, the flush inside commit() then writes
    // only part of it without any error being recorded, and commit() puts the cut-short file
    // in place of the old one. Unbuffered, every write() goes to the file at once and returns
    // how much of it got there (a short count, again without an error), so the write is
    // checked here and a shortfall cancels the save before anything replaces the old file.
    QSaveFile file(fileName);
    // Written in place only when the directory refuses the new file (EACCES) and the old file
    // may be written; a full disk or a read-only file leaves the old file whole as before
    // (docs/notes/files-and-dialogs.md).
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    QByteArray text;
    for (const QString &line : lines) {
        text += line.toLatin1();
        text += "\r\n";
    }
    // QFileDevice already repeats a write the system took only part of; a short count here
    // means the system refused the rest.
    if (!text.isEmpty()) {
        const qint64 n = file.write(text);
        if (n != text.size() || file.error() != QFileDevice::NoError) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

bool readLines(const QString &fileName, const std::function<bool(const QString &line)> &onLine)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    enum class Next { Read, Stop, Fail };
    const auto handOn = [&onLine](QByteArray bytes) {
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (bytes.size() > MaxLineLength)
            return Next::Fail;
        return onLine(QString::fromLatin1(bytes)) ? Next::Read : Next::Stop;
    };

    constexpr qint64 ChunkSize = 64 * 1024;
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    QByteArray pending; // the bytes of a line whose end has not come yet
    for (;;) {
        const qint64 n = file.read(chunk.data(), ChunkSize);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        const QByteArrayView received(chunk.constData(), n);
        qsizetype start = 0;
        for (qsizetype lf; (lf = received.indexOf('\n', start)) >= 0; start = lf + 1) {
            pending.append(received.sliced(start, lf - start));
            const Next next = handOn(std::exchange(pending, {}));
            if (next != Next::Read)
                return next == Next::Stop;
        }
        pending.append(received.sliced(start));
        if (pending.size() > MaxLineLength + 1) // + 1: room for the CR of a CR LF
            return false;
    }
    // A directory, for one, may open and then fail at the first read.
    if (file.error() != QFileDevice::NoError)
        return false;
    if (!pending.isEmpty())
        return handOn(std::move(pending)) != Next::Fail;
    return true;
}

ReadLinesResult readLines(const QString &fileName)
{
    ReadLinesResult result;
    result.readError = !readLines(fileName, [&result](const QString &line) {
        result.lines.append(line);
        return true;
    });
    return result;
}

} // namespace zorvex
