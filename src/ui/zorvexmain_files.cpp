// The File menu: alarm files.

#include "zorvexmain.h"

#include "filedialog.h"

namespace zorvex {

void TForm1::LoadAlarmsClick(QObject *)
{
    // To come: OpenDialog for *.alm; queues the file's alarm commands and "z0190".
}

void TForm1::SaveAlarmsClick(QObject *)
{
    // To come: SaveDialog for *.alm; writes the alarm command of rows 0 to AlarmCount - 1.
}

} // namespace zorvex
