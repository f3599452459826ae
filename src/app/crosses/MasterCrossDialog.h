#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace velcrest {

class AppState;
class IniFile;
class MasterSlaveSender;
class Prompts;
namespace link {
enum class LinkStatus;
}

// Chooses the master among the enrolled crosses and tells every enrolled
// cross which cross is its master, or that it has none.
// Form `TFormSetMain` (object name `FormSetMain`).
class MasterCrossDialog : public QDialog {
    Q_OBJECT
public:
    MasterCrossDialog(AppState& state, MasterSlaveSender& sender, Prompts& prompts, QWidget* parent = nullptr);

    // The link side; without one, "Set" and "UnSet" only store.

    void listCrosses();
    void onSetClicked();   // Set
    void onUnsetClicked(); // UnSet
    void onResetClicked(); // ReSet

    QStringList crosses() const { return m_crosses; }

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showResult(int row, link::LinkStatus status);
    void clearList();
    // Told after the crosses, which are told all the same.
    void settingsNotSaved(const IniFile& ini);

    QScrollArea* crossArea;      // ScrollBox1
    QPushButton* setButton;      // btn1
    QPushButton* unsetButton;    // btn2
    QPushButton* resetButton;    // btn3
    QList<QRadioButton*> radios; // a row per cross in ScrollBox1: its choice …
    QList<QLabel*> results;      // … and how it answered

    AppState& m_state;
    MasterSlaveSender& m_sender;
    Prompts& m_prompts;
    QStringList m_crosses;
};

} // namespace velcrest
