#pragma once

#include "core/config/IniFile.h"

#include <QList>
#include <QString>

class QObject;
class QWidget;

namespace velcrest {

struct Messages;

// Replaces the texts of a window and of every named control inside it by the
// entries of a language file's [Translations] section, keyed by the window's
// object name and the control's object name. A missing key keeps the text.
class FormTranslator {
public:
    explicit FormTranslator(const IniFile& language) : m_lang(language) {}

    // Walks the window's controls by kind. Does not touch the messages.
    void translateForm(QWidget* form) const;

    // Writes the current texts of the windows into a template of the same
    // layout (section [Translations], then a few messages into [Message]).
    // Keys already in the file are overwritten, the others kept.
    [[nodiscard]] static bool exportTemplate(const QList<QWidget*>& forms, const Messages& messages,
                                             const QString& path);

    // Whether a control is the window's own, not one of a window it owns.
    static bool belongsTo(const QObject* o, const QWidget* form);

private:
    QString lookup(const QString& key, const QString& current) const;
    const IniFile& m_lang;
};

} // namespace velcrest
