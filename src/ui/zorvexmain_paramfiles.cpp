// The File menu: parameters files and the infrared history file.

#include "zorvexmain.h"

#include "filedialog.h"

namespace zorvex {

void TForm1::LoadparametersClick(QObject *)
{
    // To come: OpenDialog for *.par; queues every non-empty line of the file.
}

void TForm1::SaveparametersClick(QObject *)
{
    // To come: SaveDialog for *.par; writes the "g", "i", "q" and "m" command lines.
}

void TForm1::SaveIRcommandhistoryClick(QObject *)
{
    // To come: SaveDialog for *.his; writes the lines of IRPacketMemo.
}

} // namespace zorvex
