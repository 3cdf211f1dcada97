// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "brokersettings.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvex::mqtt {

// Reads the two inputs that describe a broker login: its address and its password file.
// parseBrokerUrl() takes the scheme off, splits host from port, checks both and only then writes
// to the settings, so a refused address leaves them unchanged. readPasswordFile() opens the file
// once, checks its permissions and takes the password from the first line. Neither shares state
// with the other, and both report failure as a one-line text.
bool parseBrokerUrl(const QString &url, BrokerSettings &settings, QString &error)
{
    QString rest;
    bool tls = false;
    if (url.startsWith(u"mqtt://")) {
        rest = url.mid(7);
    } else if (url.startsWith(u"mqtts://")) {
        rest = url.mid(8);
        tls = true;
    } else {
        error = QStringLiteral("%1: not mqtt://HOST[:PORT] or mqtts://HOST[:PORT]").arg(url);
        return false;
    }
    // A user name and password before '@' are refused, and the address is not repeated in the
    // message: it may hold the password, and the messages go to the journal.
    if (rest.contains(u'@')) {
        error = QStringLiteral("the broker's address holds a user name or password: "
                               "give them with --username and --password-file");
        return false;
    }
    if (rest.endsWith(u'/'))
        rest.chop(1);
    QString host;
    QString port;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0) {
            error = QStringLiteral("%1: no ']' after the IPv6 address").arg(url);
            return false;
        }
        // For "[::1]:1884" the bracket closes at index 4, so the host is the 3 characters "::1"
        // and ":1884" remains for the port.
        host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(u':')) {
                error = QStringLiteral("%1: expected ':PORT' after ']'").arg(url);
                return false;
            }
            port = after.mid(1);
        }
    } else {
        // The last colon splits off the port, so a bare "::1:1884" leaves "::1" as the host, and
        // the colons still in it give the address away as IPv6.
        const qsizetype colon = rest.lastIndexOf(u':');
        host = colon < 0 ? rest : rest.left(colon);
        if (colon >= 0)
            port = rest.mid(colon + 1);
        if (host.contains(u':')) {
            error = QStringLiteral("%1: an IPv6 address goes in brackets, mqtt://[ADDRESS]:PORT")
                        .arg(url);
            return false;
        }
    }
    if (host.isEmpty() || host.contains(u'/') || host.contains(u'@') || host.contains(u' ')) {
        error = QStringLiteral("%1: no host name").arg(url);
        return false;
    }
    int portNumber = tls ? DefaultTlsPort : DefaultPort;
    if (!port.isNull()) {
        bool ok = false;
        portNumber = port.toInt(&ok);
        // toInt() accepts a leading plus sign, so "+1883" has to be refused separately.
        if (!ok || portNumber < 1 || portNumber > 65535 || port.startsWith(u'+')) {
            error = QStringLiteral("%1: the port is not a number from 1 to 65535").arg(url);
            return false;
        }
    }
    settings.host = host;
    settings.port = portNumber;
    settings.tls = tls;
    return true;
}

PasswordFile readPasswordFile(const QString &path)
{
    PasswordFile out;
    const QByteArray native = QFile::encodeName(path);
    // Opened by descriptor so that the permissions checked are those of the very file that is
    // read, even if the path is replaced meanwhile. O_CLOEXEC keeps it from programs started
    // later.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Both texts go into one arg() call, so a "%2" within the path is not taken for a
        // placeholder.
        out.error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return out;
    }
    struct stat st{};
    if (::fstat(fd, &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)))
        out.warning = QStringLiteral("%1: others may read this password file (chmod 600 it)")
                          .arg(path);
    QFile file;
    // Once open() succeeds, the QFile owns the descriptor and closes it on every return; after a
    // failure it is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        out.error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return out;
    }
    // One line is the password; a file of many megabytes is not a password file.
    QByteArray line = file.readLine(4096);
    // Takes off LF and CRLF ends alike, while blanks stay part of the password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // An empty file ends up here as well as one that starts with a line break.
    if (line.isEmpty()) {
        out.error = QStringLiteral("%1: the first line is empty").arg(path);
        return out;
    }
    // Set on this path alone, so a password and an error never come together; a warning may
    // accompany either.
    out.password = line;
    return out;
}

} // namespace zorvex::mqtt
