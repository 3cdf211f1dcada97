// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace zorvex {

// The window's file-open or file-save dialog. Each use sets Filter, DefaultExt and Title and
// calls Execute(); the name chosen stays in FileName and is offered again next time.
// Filter is written as pairs "description|pattern|description|pattern".
class TFileDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Filter READ filter WRITE setFilter)
    Q_PROPERTY(QString DefaultExt READ defaultExt WRITE setDefaultExt)
    Q_PROPERTY(QString Title READ title WRITE setTitle)
    Q_PROPERTY(QString InitialDir READ initialDir WRITE setInitialDir)
    Q_PROPERTY(QString FileName READ fileName WRITE setFileName)
public:
    enum Kind { Open, Save };
    Q_ENUM(Kind)

    TFileDialog(Kind kind, QWidget *owner);

    Kind kind() const { return m_kind; }
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    QString defaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString &ext) { m_defaultExt = ext; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString initialDir() const { return m_initialDir; }
    void setInitialDir(const QString &dir) { m_initialDir = dir; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }

    // Filter as the name filters of QFileDialog: "Zorvex clock alarms *.alm (*.alm)". The
    // pattern "*.*" means every name, as the filters are written; QFileDialog reads it as
    // names holding a dot and would hide "README", so it is handed on as "*":
    // "All Files *.* (*)".
    QStringList nameFilters() const;
    // The directory the dialog opens in: the one of FileName when it has one, else InitialDir.
    QString startDirectory() const;

    // Shows the dialog modally. True when the user chose a file; FileName then holds it.
    // The open dialog also accepts the name of a file that does not exist; the save dialog
    // replaces an existing file without asking.
    bool Execute();

    // Tests answer the dialogs through this hook instead of showing them: when set, Execute()
    // returns what it returns (it may set FileName).
    static inline std::function<bool(TFileDialog &)> executeHook;

private:
    Kind m_kind;
    QPointer<QWidget> m_owner;
    QString m_filter;
    QString m_defaultExt;
    QString m_title;
    QString m_initialDir = QStringLiteral(".");
    QString m_fileName;
};

// One use of a shared dialog by a File menu operation: sets its filter, default extension and
// title, then shows it. The dialog keeps its initial directory and the name chosen last, which
// it offers again. True when the user chose a file.
bool chooseFile(TFileDialog &dialog, const char *filter, const char *defaultExt, const char *title);

} // namespace zorvex
