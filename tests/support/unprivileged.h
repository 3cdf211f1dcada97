// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Permission bits for tests that run as root, as they do here and in CI: the bits do not stop
// root. Measured on Linux: setresuid()/setresgid() to nobody (65534) with the saved ids kept at
// 0 make the bits bind this process (open() fails with EACCES, access() agrees, so QSaveFile
// refuses a read-only file and cannot make its new file in a read-only directory, as for any
// user), and setresuid(0, 0, 0) takes root's rights back afterwards; glibc applies the change
// to every thread of the process. Nobody must be able to reach the files of the test: open
// their directories to everybody (QFile::Permissions(0x7777)) first.

#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace zorvex {

// While alive, this process has no more rights to files than the user nobody: as root it
// switches the real and effective user and group ids to 65534 and keeps root in the saved
// ids, which the destructor takes back. For any other user it changes nothing, since the
// permission bits bind that user already.
class Unprivileged
{
public:
    Unprivileged()
    {
        if (::geteuid() != 0) {
            m_ok = true;
            return;
        }
        if (::setresgid(Nobody, Nobody, 0) != 0)
            return;
        m_groupChanged = true;
        if (::setresuid(Nobody, Nobody, 0) != 0)
            return;
        m_userChanged = true;
        m_ok = true;
    }
    ~Unprivileged()
    {
        bool back = true;
        if (m_userChanged)
            back = ::setresuid(0, 0, 0) == 0;
        if (m_groupChanged)
            back = ::setresgid(0, 0, 0) == 0 && back;
        if (!back)
            qFatal("could not take root's rights back");
    }
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;

    bool ok() const { return m_ok; }

private:
    static constexpr uid_t Nobody = 65534;
    bool m_ok = false;
    bool m_userChanged = false;
    bool m_groupChanged = false;
};

// While alive, `path` (an existing directory) may be read and searched but not written, by
// anybody, and the process runs as the user nobody (Unprivileged); its parent is opened to
// everybody first. Afterwards root's rights come back and the directory is opened again.
class ReadOnlyDirectory
{
public:
    explicit ReadOnlyDirectory(const QString &path)
        : m_path(path)
    {
        const QFile::Permissions readAndSearch = QFile::ReadOwner | QFile::ReadUser
                                                 | QFile::ReadGroup | QFile::ReadOther
                                                 | QFile::ExeOwner | QFile::ExeUser
                                                 | QFile::ExeGroup | QFile::ExeOther;
        if (!QFile::setPermissions(QFileInfo(path).absolutePath(), QFile::Permissions(0x7777))
            || !QFile::setPermissions(path, readAndSearch)) {
            m_skipReason = QStringLiteral("cannot change the directory's permissions");
            return;
        }
        m_unprivileged.emplace();
        if (!m_unprivileged->ok()) {
            m_skipReason = QStringLiteral("cannot give up root's rights here (setresuid)");
            return;
        }
        if (QFile probe(QDir(path).filePath(QStringLiteral("probe"))); probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            m_skipReason = QStringLiteral("permission bits do not bind this process");
        }
    }
    ~ReadOnlyDirectory()
    {
        m_unprivileged.reset();
        QFile::setPermissions(m_path, QFile::Permissions(0x7777));
    }
    ReadOnlyDirectory(const ReadOnlyDirectory &) = delete;
    ReadOnlyDirectory &operator=(const ReadOnlyDirectory &) = delete;

    // Empty when the directory binds this process as set out; else why not (the test skips).
    QString skipReason() const { return m_skipReason; }

private:
    QString m_path;
    std::optional<Unprivileged> m_unprivileged;
    QString m_skipReason;
};

} // namespace zorvex
