#pragma once

#include "core/preview/AnimationChooser.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;

namespace velcrest {

class AppState;
class Prompts;
class GifView;
class RadioGroup;

// The animation chooser: the library as a check list, each entry with its
// speed, pause and static choice and a playing preview; OK puts the checked
// animations into the edited program.
// Form `TfrmAnimationFlash` (object name `frmAnimationFlash`).
class AnimationChooserDialog : public QDialog {
    Q_OBJECT
public:
    // `mainWindow` supplies the translated captions (its controls pnl8, pnl9,
    // Pstatic, rg1, lbl5, lbl8, lbl9 when it has them).
    AnimationChooserDialog(AppState& state, Prompts& prompts, QWidget* mainWindow);

    // Centres on the main window, fills the list for the program the
    // selector names and shows the window modally.
    int exec() override;
    // The filling step of exec(), for callers that show the window themselves.
    void load();

    const AnimationChooser& chooser() const { return m_chooser; }
    // The entry shown in the option panels and the preview.
    int currentEntry() const;
    // Grey entries: unchecked once the limit is reached.
    bool isGreyed(int row) const;

signals:
    // After OK: how many animations the program got (the last one is the
    // state's current item), so that the editor shows them and its OK has
    // nothing left to confirm.
    void applied(int added);

private:
    void takeCaptions();
    void showEntry(int row);
    void itemChanged(QListWidgetItem* item);
    void refreshColours();
    void okClick();

    QLabel* pnlHeader;
    QLabel* lblOrder; // where OK puts the animations
    QListWidget* lstAnimation;
    GifView* imgPreview;
    QLabel* pnlSpeed;
    QSlider* tbSpeed;
    QLabel* pnlStop;
    QSlider* tbStop;
    QLabel* Pstatic;
    RadioGroup* staticChoice; // rg1
    QPushButton* btnOK;

    AppState& m_state;
    Prompts& m_prompts;
    QWidget* m_main;
    AnimationChooser m_chooser;
    QString m_header;
    QString m_limitMessage;
    bool m_loading = false;
};

} // namespace velcrest
