// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace zorvex {

TFileDialog::TFileDialog(Kind kind, QWidget *owner)
    : QObject(owner)
    , m_kind(kind)
    , m_owner(owner)
{
}

QStringList TFileDialog::nameFilters() const
{
    QStringList result;
    const QStringList parts = m_filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'));
        // "*.*" would also become part of a saved name: choosing a filter in the save dialog
        // puts the filter's extension in place of the name's, "kept.par" turning "kept.*".
        // "*" has no extension to put there.
        for (QString &pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        result.append(QStringLiteral("%1 (%2)").arg(parts.at(i), patterns.join(QLatin1Char(' '))));
    }
    if (parts.size() % 2 == 1 && !parts.last().isEmpty())
        result.append(parts.last());
    return result;
}

QString TFileDialog::startDirectory() const
{
    if (!m_fileName.isEmpty()) {
        const QFileInfo chosen(m_fileName);
        if (m_fileName.contains(QLatin1Char('/')) && chosen.dir().exists())
            return chosen.absolutePath();
    }
    return QDir(m_initialDir.isEmpty() ? QStringLiteral(".") : m_initialDir).absolutePath();
}

bool TFileDialog::Execute()
{
    if (executeHook)
        return executeHook(*this);

    QFileDialog dialog(m_owner, m_title, startDirectory());
    dialog.setObjectName(m_kind == Open ? QStringLiteral("OpenFileDialog")
                                        : QStringLiteral("SaveFileDialog"));
    if (m_kind == Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile); // a name that does not exist is accepted
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    // The list of file types shows each description alone, "All Files *.*", without the
    // patterns QFileDialog would add in brackets.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setDefaultSuffix(m_defaultExt);
    const QStringList filters = nameFilters();
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!m_fileName.isEmpty())
        dialog.selectFile(QFileInfo(m_fileName).fileName());

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen.first();
    return true;
}

bool chooseFile(TFileDialog &dialog, const char *filter, const char *defaultExt, const char *title)
{
    // The filter's descriptions and the title in the user's language; the patterns and the
    // extension are the files' own.
    dialog.setFilter(TFileDialog::tr(filter));
    dialog.setDefaultExt(QString::fromLatin1(defaultExt));
    dialog.setTitle(TFileDialog::tr(title));
    return dialog.Execute();
}

} // namespace zorvex
