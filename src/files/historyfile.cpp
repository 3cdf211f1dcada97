#include "historyfile.h"

#include "textfile.h"

namespace zorvex::files {

bool saveHistoryFile(const QString &fileName, const QStringList &history)
{
    return writeLinesAtomically(fileName, history);
}

} // namespace zorvex::files
