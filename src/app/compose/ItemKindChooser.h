#pragma once

#include "core/state/ItemRecords.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velcrest {

class AppState;
class PreviewClock;

// The item type chooser: creates the pending item of a kind in the program the
// selector names. The editor's kind buttons drive it without showing it.
// Form `TfiletypeForm` (object name `filetypeForm`).
class ItemKindChooser : public QDialog {
    Q_OBJECT
public:
    ItemKindChooser(AppState& state, const PreviewClock& time, QWidget* parent = nullptr);

    // An item of `kind` and, for animations, the animation's position: what a
    // kind button does. False when nothing was created (a full program).
    [[nodiscard]] bool createItem(TLedProgram kind, int animationIndex = -1);
    // The kind list's entry of a kind, and back (the list has its own order).
    static int entryOf(TLedProgram kind);
    static TLedProgram kindAt(int entry);
    // A kind's name as the kind list shows it, in the language in use.
    QString kindName(TLedProgram kind) const;

    void onKindChosen();
    bool createChosen();

    void setAnimationNames(const QStringList& names);

signals:
    // An item was created: its slot and kind.
    void itemCreated(int slot, velcrest::TLedProgram kind);
    // A new text's first (empty) picture could not be written.
    void bitmapNotWritten(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLabel* kindCaption;      // Label1: "Choisir info"
    QComboBox* kindList;      // ComboBox1
    QLabel* animationCaption; // Label2: "Choisir animation"
    QComboBox* animationList; // ComboBox2
    QLabel* nameCaption;      // Label3
    QLineEdit* nameEdit;      // Edit1
    QPushButton* okButton;    // Button1
    AppState& m_state;
    const PreviewClock& m_time;
};

} // namespace velcrest
