#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace velcrest {

class AppState;
class Prompts;

// The enrolled crosses, from which enrolment files are deleted.
// Form `Tfrmdel` (object name `frmdel`).
class RemoveEnrolmentDialog : public QDialog {
    Q_OBJECT
public:
    RemoveEnrolmentDialog(AppState& state, Prompts& prompts, QWidget* parent = nullptr);

    // Lists Regedit/*.ini and writes the style of the list into tiaoping.ini.
    void fill();
    // "Del": the selected crosses' enrolment files go.
    void onDeleteClicked();

signals:
    // The hidden double-click: every cross forgets its program.
    void deleteAllRequested();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QListWidget* crossList;    // lv1
    QPushButton* deleteButton; // Button1
    QLabel* deleteAllSpot;     // img1

    AppState& m_state;
    Prompts& m_prompts;
};

} // namespace velcrest
