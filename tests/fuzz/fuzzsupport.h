// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared pieces of the fuzz targets: the check that stops the run on a broken invariant, the
// Qt environment every target runs in, a small random source derived from the input and the
// plain line splitter the file loaders are compared with.

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken invariant: say which, then stop the way libFuzzer records as a crash.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__,          \
                         #condition);                                                          \
            std::fflush(stderr);                                                               \
            __builtin_trap();                                                                  \
        }                                                                                      \
    } while (false)

namespace zorvex::fuzz {

// The platform and runtime directory a target runs with: offscreen unless the caller chose
// a platform, and a private XDG_RUNTIME_DIR (removed at exit) so Qt does not complain about a
// missing one.
inline void setUpEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtimeDir(QDir::tempPath() + QStringLiteral("/zorvex-fuzz-runtime-XXXXXX"));
        if (runtimeDir.isValid()) {
            QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner
                                                         | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
        }
    }
}

// The directory for the files a target writes on every input, removed at exit: in memory
// (/dev/shm) where the machine has it, since saving syncs the file to disk and a disk makes
// that the cost of the whole run; else in the usual temporary directory.
inline const QTemporaryDir &scratchDir()
{
    static const QTemporaryDir dir([] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
        return base + QStringLiteral("/zorvex-fuzz-XXXXXX");
    }());
    FUZZ_CHECK(dir.isValid());
    return dir;
}

// Qt's own messages: a fatal one ends the run as a crash; the rest are dropped, so the fuzzer's
// output stays readable (set ZORVEX_FUZZ_VERBOSE to see them).
inline void installMessageHandler()
{
    static const bool verbose = !qEnvironmentVariableIsEmpty("ZORVEX_FUZZ_VERBOSE");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(text));
            std::fflush(stderr);
            __builtin_trap();
        }
        if (verbose)
            std::fprintf(stderr, "Qt: %s\n", qPrintable(text));
    });
}

// A deterministic random source seeded from the input, so a crashing input replays exactly.
class Random
{
public:
    Random(const uint8_t *data, size_t size)
    {
        uint64_t h = 0xcbf29ce484222325ull ^ size;
        for (size_t i = 0; i < size; ++i)
            h = (h ^ data[i]) * 0x100000001b3ull;
        m_state = h | 1;
    }
    uint64_t next()
    {
        // xorshift64*
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1Dull;
    }
    // 0 to bound - 1.
    size_t below(size_t bound) { return bound ? size_t(next() % bound) : 0; }
    bool oneIn(size_t n) { return below(n) == 0; }

private:
    uint64_t m_state;
};

// The lines of a text file as a plain reader sees them: a line ends at LF, a CR right before
// the LF (or before the end of the data) belongs to the line end, and the data's end ends the
// last line unless it is empty.
inline QByteArrayList splitFileLines(const QByteArray &data)
{
    QByteArrayList lines;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype lf = data.indexOf('\n', start);
        const qsizetype end = lf < 0 ? data.size() : lf;
        QByteArray line = data.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        start = end + 1;
    }
    return lines;
}

} // namespace zorvex::fuzz
