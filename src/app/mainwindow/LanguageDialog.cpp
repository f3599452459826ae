/*
 * Lets the user pick one of the languages found in the program folder and reports the choice
 * without applying it. The list is filled on each show from the folder and the language in use,
 * and OK emits languageChosen with the file name. The export button's click is passed on as
 * exportTemplateRequested for the receiver to act on.
 */
#include "app/mainwindow/LanguageDialog.h"

#include "core/i18n/Languages.h"
#include "core/state/AppState.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velcrest {

LanguageDialog::LanguageDialog(AppState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("languageForm"));
    setWindowTitle(QStringLiteral("Language"));
    auto* layout = new QVBoxLayout(this);
    // Not editable: only the listed languages can be chosen.
    languagecombobox = new QComboBox(this);
    languagecombobox->setObjectName(QStringLiteral("languagecombobox"));
    languagecombobox->setMinimumWidth(220);
    layout->addWidget(languagecombobox);
    auto* row = new QHBoxLayout;
    ExportButton = new QToolButton(this);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    ExportButton->setText(QStringLiteral("…"));
    ExportButton->setToolTip(QStringLiteral("Export the texts as a template (example.ini)  Ctrl+0"));
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    okButton->setDefault(true);
    row->addWidget(ExportButton);
    row->addStretch();
    row->addWidget(okButton);
    layout->addLayout(row);
    connect(okButton, &QPushButton::clicked, this, &LanguageDialog::onOkClicked);
    connect(ExportButton, &QToolButton::clicked, this, &LanguageDialog::exportTemplateRequested);
    // OK is enabled only while a language is selected.
    connect(languagecombobox, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { okButton->setEnabled(!t.isEmpty()); });
}

void LanguageDialog::fillLanguages()
{
    languagecombobox->clear();
    // Each language by its own name; the file name travels as the item's data.
    for (const QString& name : languageList(m_state.folder))
        languagecombobox->addItem(languageOwnName(name), name);
    // The language in use, so that OK alone changes nothing.
    int i = languagecombobox->findData(m_state.language);
    // Without an entry for FRANCAIS either, the index stays -1, which clears the selection.
    if (i < 0)
        i = languagecombobox->findData(QStringLiteral("FRANCAIS"));
    languagecombobox->setCurrentIndex(i);
    // Set directly as well, because the signal comes only when the text changes: an empty list on
    // the first show would otherwise leave OK enabled.
    okButton->setEnabled(!languagecombobox->currentText().isEmpty());
}

void LanguageDialog::showEvent(QShowEvent* e)
{
    fillLanguages();
    QDialog::showEvent(e);
}

void LanguageDialog::onOkClicked()
{
    // Taken from the item's data, since the visible text is the language's own name and
    // FormTranslator may replace it.
    const QString name = languagecombobox->currentData().toString();
    if (name.isEmpty())
        return;
    emit languageChosen(name);
    accept();
}

} // namespace velcrest
