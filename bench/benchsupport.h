// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmark programs share: an in-memory port that the bench fills, the environment
// a widget program runs in here, and the main window on a port given by name.

#include "link/clockport.h"
#include "link/portsettings.h"
#include "link/settingsfile.h"
#include "serial/comport.h"
#include "ui/zorvexmain.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace zorvex::bench {

// A port with no device: writes vanish, reads come from a buffer the bench fills. Reads move
// an index rather than the bytes, so handing out a long stream in small reads stays linear.
class BenchPort : public ClockPort
{
public:
    bool connected() const override { return m_open; }
    bool open() override
    {
        m_open = true;
        Q_EMIT afterOpen();
        return true;
    }
    void close() override
    {
        Q_EMIT beforeClose();
        m_open = false;
        Q_EMIT afterClose();
    }
    bool writeStr(const QByteArray &) override { return true; }
    QByteArray readStr(qint64 count) override
    {
        const qsizetype n = qMin<qsizetype>(count, m_input.size() - m_at);
        const QByteArray taken = m_input.mid(m_at, n);
        m_at += n;
        if (m_at == m_input.size()) {
            m_input.clear();
            m_at = 0;
        }
        return taken;
    }
    QString errorText() const override { return {}; }

    // The bytes arrive: one receive event with the count waiting.
    void deliver(const QByteArray &bytes)
    {
        m_input.append(bytes);
        Q_EMIT rxChar(int(m_input.size() - m_at));
    }

private:
    bool m_open = false;
    QByteArray m_input;
    qsizetype m_at = 0;
};

// Before the QApplication: the offscreen platform unless QT_QPA_PLATFORM names another, and a
// private runtime directory unless XDG_RUNTIME_DIR names one.
inline void prepareWidgetEnvironment(const QTemporaryDir &runtime)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
}

// The main window, shown, its ComPort1 set to the named port and not yet open.
inline std::unique_ptr<TForm1> windowOnPort(const QString &port)
{
    auto form = std::make_unique<TForm1>(workingDirectorySettingsPath());
    PortSettings settings = form->ComPort1->settings();
    settings.Port = port;
    form->ComPort1->setSettings(settings);
    form->show();
    return form;
}

} // namespace zorvex::bench
