// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zorvex {

QString installTranslations(QCoreApplication &app)
{
    // The panel's .qm files are resources of the window's library (":/i18n", CMakeLists.txt).
    const QString own = QStringLiteral(":/i18n");
    const QString qt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (QString language : QLocale::system().uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        // The texts are written in English: a user who puts English first gets them as they are.
        if (language == QLatin1String("C") || language.startsWith(QLatin1String("en")))
            return {};
        auto *translator = new QTranslator(&app);
        // load() tries "zorvex-clock_de_DE", then "zorvex-clock_de"; never the bare name.
        if (!translator->load(QStringLiteral("zorvex-clock_") + language, own, QString(),
                              QStringLiteral(".qm"))
            || translator->language().isEmpty()) {
            delete translator;
            continue;
        }
        QCoreApplication::installTranslator(translator);
        auto *base = new QTranslator(&app);
        if (base->load(QStringLiteral("qtbase_") + language, qt))
            QCoreApplication::installTranslator(base);
        else
            delete base;
        return translator->language();
    }
    return {};
}

} // namespace zorvex
