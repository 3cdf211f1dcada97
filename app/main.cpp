#include "link/timeslice.h"
#include "ui/history/historyhook.h"
#include "ui/zorvexmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The window's thread does all the work, the poll tick included: short slices keep the
    // tick on time when every core is busy (HACKING.md, "Timer1 under load").
    zorvex::requestShortTimeSlices(std::chrono::milliseconds(1));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvex Clock"));
    zorvex::TForm1 form;
    // The sensor history: every measurement kept in the user's data directory.
    zorvex::HistoryHook history(form, zorvex::defaultHistoryPath(), zorvex::historySettingsPath());
    form.show();
    return QApplication::exec();
}
