// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace zorvex {

// What the link needs of the serial port that reaches the clock. TComPort implements it over
// QSerialPort; the unit tests use an in-memory fake. Every signal is delivered on the GUI thread.
class ClockPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool connected() const = 0;

    // Opens the port with the current settings. On success afterOpen() has been emitted when
    // this returns true. On failure it returns false, the port stays closed and errorText()
    // holds "Unable to open com port (win error code: N)".
    virtual bool open() = 0;

    // Emits beforeClose() while still connected, closes, then emits afterClose().
    // Does nothing when the port is not connected.
    virtual void close() = 0;

    // Writes every byte of the text, nothing appended. Returns false when the port refused it;
    // errorText() then holds "WriteFile function failed (win error code: N)".
    virtual bool writeStr(const QByteArray &text) = 0;

    // Takes up to count received bytes out of the port's input queue, oldest first.
    virtual QByteArray readStr(qint64 count) = 0;

    // The text of the last error the port raised.
    virtual QString errorText() const = 0;

    // After a failed open: the operating system's own words for the error and, where there is
    // one, what the user can do about it (see openErrorDetail() in comport.h). Empty when the
    // port has nothing to add.
    virtual QString errorDetail() const { return QString(); }

Q_SIGNALS:
    void afterOpen();
    void beforeClose();
    void afterClose();
    // Bytes are waiting in the input queue; count is how many.
    void rxChar(int count);
    // The device failed while open (read or write error, or it vanished). Emitted once per
    // failure with the error text; the port is still open when it is emitted.
    void failed(const QString &text);
};

} // namespace zorvex
