#pragma once

#include "core/shell/Shell.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

namespace velcrest {

// Help after a failed enrolment, in the language of the program.
// Form `TRegisterFail` (object name `RegisterFail`).
class EnrolFailedDialog : public QDialog {
    Q_OBJECT
public:
    // supportLink: where the texts send people (an address or a web page).
    explicit EnrolFailedDialog(const shell::SupportLink& supportLink, QWidget* parent = nullptr);

    // Shows the panel of the language (FRANCAIS, ENGLISH, NEDERLANDS, ITALIANO).
    void showLanguage(const QString& language);
    // The link's words follow the language.
    void setSupportLink(const shell::SupportLink& supportLink);
    // The panel shown, or nullptr when the language has none.
    QWidget* visiblePanel() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The help shown, as the window's description: what a screen reader says on opening.
    void describe();

    QWidget* pnlFrench;
    QWidget* pnlEnglish;
    QWidget* pnlDutch;
    QWidget* pnlItalian;
    QPushButton* okButton;

    QList<QStringList> m_lines; // each panel's, in the order of the panels above
};

} // namespace velcrest
