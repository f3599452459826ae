#pragma once

#include "core/config/IniFile.h"
#include "core/config/ProgramFolder.h"

#include <QString>
#include <QStringList>

namespace velcrest {

// The languages offered: the names of language/*.ini without ".ini", sorted,
// never the reserved name "ZEVoruviv".
QStringList languageList(const ProgramFolder& folder);

// The language file of a name; an empty IniFile when none exists (the
// built-in texts then stay and the messages keep their previous text).
IniFile loadLanguage(const ProgramFolder& folder, const QString& name);

// What a language changes on the main window besides its texts.
struct LanguageExtras {
    int flagIndex = -1;    // -1: unchanged
    bool useYesNo = false; // yes/no captions from YES_NO
    int okFontSize = 8;
    // Locale of Qt's own texts (Yes/No, Cancel, file dialogs); empty: Qt's English.
    QString locale;
};
LanguageExtras languageExtras(const QString& name);

// How a language names itself ("Français" for FRANCAIS); a name the program
// does not know stays as its file is called.
QString languageOwnName(const QString& name);

// The language of a new program folder: the first of the user's languages, most
// wanted first (tags such as "nl-BE", "it_IT" or "en"), that the program ships,
// FRANCAIS when none is.
QString firstLanguage(const QStringList& preferred);

// Keeps firstLanguage(preferred) as the language of a folder's settings.
[[nodiscard]] bool setFirstLanguage(const ProgramFolder& folder, const QStringList& preferred);

// The tag of a Windows language identifier (1043 → "nl"); empty for the others.
QString windowsLanguageTag(int languageId);

// Keys of the [Translations] section.
namespace translationKey {
QString caption(const QString& form);
QString caption(const QString& form, const QString& component);
QString hint(const QString& form, const QString& component);
QString toolHint(const QString& form, const QString& component);
QString item(const QString& form, const QString& component, int index);
// What a screen reader says a control is, where no caption beside it says so.
QString accessibleName(const QString& form, const QString& component);
} // namespace translationKey

inline const QString kTranslations = QStringLiteral("Translations");

} // namespace velcrest
