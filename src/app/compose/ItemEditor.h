#pragma once

#include "core/state/Selectors.h"
#include "core/state/ItemRecords.h"

#include <QList>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QVBoxLayout;

namespace velcrest {

class AppState;
class PreviewController;
class RadioGroup;
class ItemKindChooser;

// The middle column of the main window: the kind buttons, the content page and
// the presentation of the item being edited. Every change goes straight into
// the item's slot and the preview follows.
class ItemEditor : public QWidget {
    Q_OBJECT
public:
    // The kind buttons create their items through `chooser` without showing it.
    ItemEditor(AppState& state, PreviewController& preview, ItemKindChooser& chooser, QWidget* parent = nullptr);

    // Kind buttons (btn1 … btn6).
    void kindButtonClick(TLedProgram kind);
    void markKindButton(TLedProgram kind);
    // btn1 … btn5 on, btn6 as asked: two-line texts come only from stored programs.
    void enableKindButtons(bool on, bool twoLine = false);
    // The controls of a kind; greyed (enabled false) until there is content.
    void showControlsOf(TLedProgram kind, bool enabled);
    // Shows the current item of the selected program (the hidden list's click).
    void showItem();
    // The chooser's steps on the editor after creating an item of `kind`.
    void prepareNewItem(TLedProgram kind);

    void onAnimationClicked(int row);
    void onEffectClicked(int row);
    void onStaticClicked(bool checked);
    void onCrossOptionClicked(bool checked);
    void onInvertClicked(bool checked);
    void sizeButtonClick(int button); // 0 small, 1 medium, 2 large
    void onTextSizeChosen(int entry);
    void styleButtonClick(int which); // 0 bold, 1 italic, 2 underline
    void onSpeedChanged(int position);
    void onPauseChanged(int position);
    void onTextChanged();
    // Renders the current text item's bitmap set and restarts its preview; `typed`:
    // after an edit of the text, which a full text refuses.
    void renderCurrent(bool typed = false);

    TLedProgram currentKind() const { return m_kind; }
    // The animation names changed (other crosses, another language).
    void showAnimationNames(const QStringList& names);
    // After a language change: the texts shown for the current layout.
    void languageChanged();
    // The kinds' names in the current language, by TLedProgram.
    QStringList kindNames() const;
    int renderPasses() const { return m_renderPasses; }
    bool styleFlag(int which) const { return m_style[size_t(which)]; }

    // The OK button commits the pending item; it is enabled while one waits.
    bool okEnabled() const;
    void setOkEnabled(bool on);
    void setOkFontSize(int points);
    // The captions of the YES/NO choices, in the language in use.
    void setYesNoCaptions(const QString& yes, const QString& no);
    // A kind's button caption, as the user reads it.
    QString kindButtonText(TLedProgram kind) const;
    // The notice that the text was cut to what the crosses show; empty while it is not shown.
    QString cutNotice() const;

signals:
    // OK was clicked: the pending item is to be committed.
    void okClicked();
    // A left press on the animation button, which opens the animation chooser
    // instead of creating an item.
    void animationChooserWanted();
    // A new kind was chosen: the pending item of the program goes first.
    void discardPendingRequested(ProgramSelector selector);
    // The editor now shows the current item of the selected program (or nothing):
    // the lists highlight that row and no other.
    void itemShown();
    // The text of the item shown changed: its row says it.
    void textChanged();
    // A text's picture could not be written: the cross would get an old one.
    void bitmapNotWritten(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The panel's parts, built top to bottom by the constructor.
    void buildKindButtons(QVBoxLayout* v);
    void buildAnimationPage();
    void buildTextPage();
    void buildPresentation(QVBoxLayout* v);
    void buildEffectList(QVBoxLayout* v);
    void buildSpeedAndPause(QVBoxLayout* v);
    void buildOkButton(QVBoxLayout* v);
    // Enter at the end of the text: OK, when it takes an item.
    void pressOk();
    void connectControls();

    // The item the state selects, whatever the controls show.
    TheAnimationData* selected();
    // The item an edit goes to: the selected one, provided the controls show it.
    TheAnimationData* current();
    // Which item the controls were last filled from.
    struct Shown {
        ProgramSelector selector = ProgramSelector::None;
        int slot = -1;
        int kind = 0;
        QString bitmap;
        bool operator==(const Shown&) const = default;
    };
    Shown identityOf(const TheAnimationData* d) const;
    // The item's text reached the width limit with a character that did not fit.
    bool isFull(const TheAnimationData& d) const;
    // The pending item of a kind button or an animation choice.
    void createPending(TLedProgram kind, int animationIndex = -1);
    // The serial families of the crosses the program goes to, for the text width limit.
    QList<int> targetFamilies() const;
    void fontsOfHiddenRows();
    void fillEffects(TLedProgram kind);
    void setChecked(QCheckBox* box, RadioGroup* group, bool on);
    void applyMemoStyle();
    void markSizeButton(int button);
    void setSpeedEnabled(bool on);
    void setPauseEnabled(bool on);
    void twoLineChanged();
    bool twoLineKey(QLineEdit* field, QKeyEvent* e);
    void greyCaptions();

    // The controls, by their object names (the translation keys and the window
    // tests use the object names).
    QLabel* chooseInfoLabel;                   // pnl13
    QLabel* lblCut;                            // the text was cut to what the crosses show
    std::array<QPushButton*, 6> kindButtons{}; // btn1 … btn6
    QStackedWidget* contentPages;              // pgc1: animations or text
    QListWidget* animationList;                // lst1
    QComboBox* hiddenAnimationBox;             // cbb2: the same names, never shown
    QPlainTextEdit* clockText;                 // memo1: what a clock item shows
    QPlainTextEdit* textEdit;                  // Memo2: the text being typed
    QLineEdit* firstLineEdit;                  // edt5: a two-line text's lines
    QLineEdit* secondLineEdit;                 // edt6
    QLineEdit* textPrompt;                     // edt4: "type the text" above the text
    QComboBox* textSizeList;                   // cbb1
    QPushButton* boldButton;                   // Button4
    QPushButton* italicButton;                 // Button10
    QPushButton* underlineButton;              // Button11
    QPushButton* smallSizeButton;              // Button7
    QPushButton* mediumSizeButton;             // Button8
    QPushButton* largeSizeButton;              // Button9
    QWidget* staticPanel;                      // Pstatic
    RadioGroup* staticChoice;                  // rg1
    QWidget* crossOptionPanel;                 // CrossOp
    RadioGroup* crossOptionChoice;             // rg2
    QWidget* invertPanel;                      // pnlInverSer
    RadioGroup* invertChoice;                  // cxrdgrp1
    QCheckBox* staticBox;                      // chk1: hidden, driven by staticChoice
    QCheckBox* crossOptionBox;                 // CheckBox1: hidden, driven by crossOptionChoice
    QCheckBox* invertBox;                      // chk2: hidden, driven by invertChoice
    QLabel* effectsCaption;                    // pnl10
    QListWidget* effectList;                   // lst2
    QComboBox* entryEffectBox;                 // ComboBox1: hidden, the entry effects' names
    QComboBox* exitEffectBox;                  // ComboBox2: hidden, the exit effects' names
    QLabel* speedCaption;                      // pnl8: "Speed"
    QSlider* speedBar;                         // inTb
    QLabel* pauseCaption;                      // pnl9: "Pause"
    QSlider* pauseBar;                         // stoptb
    QPushButton* okButton;                     // OK

    AppState& m_state;
    PreviewController& m_preview;
    ItemKindChooser& m_chooser;
    TLedProgram m_kind = TLedProgram::mbtext;
    // The kind and size buttons shown in green; -1 while none is.
    int m_markedKind = -1;
    int m_markedSize = -1;
    QString m_cutEnd;    // where a cut text now ends, for the notice
    int m_maxLength = 0; // m_fullText is full at this length (0: no text is)
    QString m_fullText;
    QString m_unwritten; // the picture last said to be unwritable
    std::array<bool, 3> m_style{};
    bool m_updating = false;
    Shown m_shown;
    int m_renderPasses = 0;
    QWidget* m_textPage = nullptr;
    QWidget* m_twoLineBox = nullptr;
    QWidget* m_styleRow = nullptr;
    QWidget* m_sizeRow = nullptr;
    bool m_hiddenRowFonts = false;
};

} // namespace velcrest
