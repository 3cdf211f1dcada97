#include "link/linkoptions.h"
#include "link/settingsfile.h"
#include "sched/timeslice.h"
#include "ui/history/historyhook.h"
#include "ui/translations.h"
#include "ui/zorvexmain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    // The window's thread does all the work, the poll tick included: short slices keep the
    // tick on time when every core is busy (docs/notes/window-performance.md, "Timer1 under
    // load").
    zorvex::requestShortTimeSlices(std::chrono::milliseconds(1));
    QApplication app(argc, argv);
    zorvex::installTranslations(app); // the user's language, English when none fits
    QApplication::setApplicationName(QStringLiteral("Zorvex Clock"));
    // The menu entry's name: desktops match the window to the entry, and so to its icon, by it.
    QApplication::setDesktopFileName(QStringLiteral("org.example.ZorvexClock"));
    // The menu icon's PNGs (app/appicon.qrc): Debian 12 reads SVG only with the libqt6svg6 plugin.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/zorvex-clock-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    // The settings file is ".\ZorvexClock.ini", in the directory the program was started from.
    // The panel's own choices are in panel.conf, in the user's configuration directory.
    zorvex::TForm1 form(zorvex::workingDirectorySettingsPath(), nullptr, nullptr,
                        zorvex::panelSettingsPath());
    // The sensor history: every measurement kept in the user's data directory.
    zorvex::HistoryHook history(form, zorvex::defaultHistoryPath(), zorvex::panelSettingsPath());
    form.show();
    return QApplication::exec();
}
