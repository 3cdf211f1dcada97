/*
 * Saves the history by handing its lines, unchanged, to writeLinesAtomically().
 */
#include "historyfile.h"

#include "textfile.h"

namespace zorvex {

bool saveHistoryFile(const QString &fileName, const QStringList &history)
{
    return writeLinesAtomically(fileName, history);
}

} // namespace zorvex
