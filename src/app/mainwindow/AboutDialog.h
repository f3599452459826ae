#pragma once

#include "core/shell/Shell.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace velcrest {

// The About box: program name, version and where to get help.
// Form `Tmarlow` (object name `marlow`).
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(const shell::SupportLink& supportLink, QWidget* parent = nullptr);
    void setProductName(const QString& name);
    // The link's words follow the language.
    void setSupportLink(const shell::SupportLink& supportLink);
    // After the test signal: "sent" is shown only when it went out.
    void serviceSignalSent(bool sent);

signals:
    void serviceSignalRequested();

private:
    QLabel* productLabel;       // Label1
    QLabel* lblVersion;         // the word, translated
    QLabel* versionNumberLabel; // Label2: the version number
    QLabel* supportLinkLabel;   // Label3
    QPushButton* btnService;    // sends the test signal support staff ask for
    QLabel* lblService;         // says it went out
};

} // namespace velcrest
