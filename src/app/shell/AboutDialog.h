#pragma once

#include <QDialog>

class QLabel;

namespace velcrest {

// The About box: program name, version and where to get help.
// Form `Tmarlow` (object name `marlow`).
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(const QString& supportLink, QWidget* parent = nullptr);
    void setProductName(const QString& name);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
};

} // namespace velcrest
