// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/linkoptions.h"
#include "link/settingsfile.h"
#include "sched/timeslice.h"
#include "ui/history/historyhook.h"
#include "ui/translations.h"
#include "ui/zorvexmain.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string_view>

namespace {

// Runs a function once, in the event loop's turn after the widget's first paint.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget &widget, std::function<void()> function)
        : m_widget(widget), m_function(std::move(function))
    {
        m_widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_widget && event->type() == QEvent::Paint) {
            m_widget.removeEventFilter(this);
            QTimer::singleShot(0, this, m_function);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &m_widget;
    std::function<void()> m_function;
};

// --help and --version are answered before any window or display is touched, so that they
// work on a computer without one. Every other argument is Qt's (-platform, -style, ...).
int answerOptions(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a(argv[i]);
        if (a == "--help" || a == "-h") {
            std::fputs("usage: zorvex-clock [--help] [--version]\n"
                       "The control panel of the Zorvex Clock: its time, alarms, modes, coil "
                       "drive,\nrelay, infrared and sensors over one serial port. It takes no "
                       "options of its\nown; the port and its settings are in ZorvexClock.ini "
                       "in the working directory\n(Settings > Communication, Save settings). "
                       "See zorvex-clock(1).\n",
                       stdout);
            return 0;
        }
        if (a == "--version") {
            std::fputs("zorvex-clock " ZORVEX_VERSION "\n", stdout);
            return 0;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int done = answerOptions(argc, argv); done >= 0)
        return done;
    // The window's thread does all the work, the poll tick included: short slices keep the
    // tick on time when every core is busy (docs/notes/window-performance.md, "Timer1 under
    // load").
    zorvex::requestShortTimeSlices(std::chrono::milliseconds(1));
    QApplication app(argc, argv);
    zorvex::installTranslations(app); // the user's language, English when none fits
    QApplication::setApplicationName(QStringLiteral("Zorvex Clock"));
    // The menu entry's name: desktops match the window to the entry, and so to its icon, by it.
    QApplication::setDesktopFileName(QStringLiteral("org.example.ZorvexClock"));
    // The settings file is ".\ZorvexClock.ini", in the directory the program was started from.
    // The panel's own choices are in panel.conf, in the user's configuration directory.
    // The tabs the first paint does not show are built right after it
    // (docs/notes/window-performance.md, "Start-up").
    zorvex::TForm1 form(zorvex::workingDirectorySettingsPath(), nullptr, nullptr,
                        zorvex::panelSettingsPath(), zorvex::TForm1::Build::VisibleTabFirst);
    // The sensor history: every measurement kept in the user's data directory (the default
    // file). Its recorder and window are libraries of their own, loaded when first needed.
    zorvex::HistoryHook history(form, QString(), zorvex::panelSettingsPath());
    // The window icon once the window has been painted: reading its eight PNGs took 2.5 ms,
    // before the window was mapped (bench/README.md, "Start-up").
    AfterFirstPaint setIcon(form, [] {
        // The menu icon's PNGs (app/appicon.qrc): Debian 12 reads SVG only with the libqt6svg6
        // plugin.
        QIcon icon;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            icon.addFile(QStringLiteral(":/icons/zorvex-clock-%1.png").arg(size), QSize(size, size));
        QApplication::setWindowIcon(icon);
    });
    form.show();
    return QApplication::exec();
}
