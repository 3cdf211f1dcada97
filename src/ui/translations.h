// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QCoreApplication;

namespace zorvex {

// Loads the panel's translation and Qt's own (qtbase: the dialogs' buttons, the file dialog)
// for the first of the user's languages (QLocale::system().uiLanguages(): LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) that the panel has, and installs both on the application. English, or a
// language before any the panel has, leaves the English texts. Returns the language loaded,
// empty when none.
QString installTranslations(QCoreApplication &app);

} // namespace zorvex
