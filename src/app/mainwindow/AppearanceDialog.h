#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace velcrest {

class AppState;
class Prompts;

// The appearance of the windows: Qt's styles, light or dark.
// Form `TsknForm` (object name `sknForm`).
class AppearanceDialog : public QDialog {
    Q_OBJECT
public:
    AppearanceDialog(AppState& state, Prompts& prompts, QWidget* parent = nullptr);

    // The skins offered: "<style>" and "<style> dark" for each Qt style.
    static QStringList skins();
    // Applies a skin name; an unknown or empty name keeps Qt's default.
    static void applySkin(const QString& name);

    void setSkin(const QString& name);

private:
    void onOkClicked();
    QComboBox* skinList;   // ComboBox1
    QPushButton* okButton; // Button1
    AppState& m_state;
    Prompts& m_prompts;
};

} // namespace velcrest
