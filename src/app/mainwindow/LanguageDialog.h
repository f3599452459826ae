#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QToolButton;

namespace velcrest {

class AppState;

// Chooses the language of every window and message.
// Form `TlanguageForm` (object name `languageForm`).
class LanguageDialog : public QDialog {
    Q_OBJECT
public:
    explicit LanguageDialog(AppState& state, QWidget* parent = nullptr);

    void fillLanguages();

signals:
    void languageChosen(const QString& name);
    void exportTemplateRequested();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void onOkClicked();
    QComboBox* languagecombobox;
    QPushButton* okButton; // Button1
    QToolButton* ExportButton;
    AppState& m_state;
};

} // namespace velcrest
