#pragma once

#include <QString>

namespace velcrest {

// Puts Qt's own texts (Yes/No buttons, file dialogs, context menus) in the
// given locale, replacing the previous choice, and makes it the default locale
// of new widgets (calendar month and day names). An empty locale or a missing
// translation leaves Qt's English. Returns whether a translation was loaded.
[[nodiscard]] bool installQtTranslations(const QString& locale);

} // namespace velcrest
