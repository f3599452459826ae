#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace velcrest {

class AppState;

// The appearance of the windows: Qt's styles, light or dark.
// Form `TsknForm` (object name `sknForm`).
class AppearanceDialog : public QDialog {
    Q_OBJECT
public:
    explicit AppearanceDialog(AppState& state, QWidget* parent = nullptr);

    // The skins offered: "<style>" and "<style> dark" for each Qt style.
    static QStringList skins();
    // Applies a skin name; an unknown or empty name keeps Qt's default.
    static void applySkin(const QString& name);

    void setSkin(const QString& name);

    QComboBox* ComboBox1;
    QPushButton* Button1;

private:
    void Button1Click();
    AppState& m_state;
};

} // namespace velcrest
