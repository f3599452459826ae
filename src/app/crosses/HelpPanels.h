#pragma once

#include "core/shell/Shell.h"

#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

namespace velcrest::helppanels {

// A panel of help lines as one label; lines ending in a colon are followed
// by the support link, and left out when there is none.
QWidget* makePanel(QWidget* parent, const char* name, const QStringList& lines, const shell::SupportLink& support);
// Says a panel's lines again, with another link.
void setLines(QWidget* panel, const QStringList& lines, const shell::SupportLink& support);

// A panel's text as a screen reader says it: one line, no markup.
QString plainText(const QWidget* panel);

// The panel index of a language: 0 French, 1 English, 2 Dutch, 3 Italian; -1 otherwise.
int languageIndex(const QString& language);

} // namespace velcrest::helppanels
