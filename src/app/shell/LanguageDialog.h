#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;
class QToolButton;

namespace velcrest {

class AppState;

// Chooses the language of every window and message.
class LanguageDialog : public QDialog {
    Q_OBJECT
public:
    explicit LanguageDialog(AppState& state, QWidget* parent = nullptr);

    // What OK and the template export do; set by whoever owns the windows.
    std::function<void(const QString&)> onLanguageChosen;
    std::function<void()> onExportTemplate;

    void FormShow();

    QComboBox* languagecombobox;
    QPushButton* Button1;
    QToolButton* ExportButton;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Button1Click();
    AppState& m_state;
};

} // namespace velcrest
