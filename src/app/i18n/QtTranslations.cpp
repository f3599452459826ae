/*
 * Swaps the one Qt translator the program holds and sets the default locale to match.
 */
#include "app/i18n/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velcrest {

bool installQtTranslations(const QString& locale)
{
    static QTranslator* translator = nullptr;
    // The old translator goes before anything else is decided, so changing to English, or to a
    // language whose file cannot be loaded, does not leave the previous language's texts
    // installed.
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    // English with the week starting on Monday, as in the pharmacies' countries.
    QLocale::setDefault(locale.isEmpty() || locale == u"en" ? QLocale(QStringLiteral("en_GB")) : QLocale(locale));
    if (locale.isEmpty() || locale == u"en")
        return false;
    auto* t = new QTranslator;
    if (!t->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

} // namespace velcrest
