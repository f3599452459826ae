/*
 * Joins the program lists, the item editor and their dialogs by filling in callbacks and
 * connecting signals. The lists get their answers, file names and dates through these hooks. A
 * request from the main window first creates or opens a program in the lists and then clicks a
 * starting kind in the editor. The new dialogs are children of the main window, while the state is
 * captured by reference and must live as long as the callbacks.
 */
#include "shell/WireCompose.h"

#include "compose/ItemEditor.h"
#include "compose/ProgramLists.h"
#include "compose/ItemKindChooser.h"
#include "crosses/RemoveEnrolmentDialog.h"
#include "state/AppState.h"
#include "schedule/ItemDatesDialog.h"
#include "notices/CheckMarkNotice.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace velcrest {

void wireCompose(AppState& state, MainWindow& tpform, ItemKindChooser& chooser, RemoveEnrolmentDialog& frmdel)
{
    ItemEditor* editor = tpform.itemEditor;
    ProgramLists* lists = tpform.programLists;
    editor->setChooser(&chooser);
    chooser.itemCreated = [editor](int, TLedProgram kind) {
        editor->prepareNewItem(kind);
        editor->showItem();
    };

    QWidget* owner = &tpform;
    // The callback takes the text first and the title second, the reverse of QMessageBox. No is
    // the default button, so Enter pressed by habit does not confirm, and only an explicit Yes
    // returns true.
    lists->ask = [owner](const QString& text, const QString& title) {
        return QMessageBox::question(owner, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    };
    lists->saveDialog = [owner](const QString& folder) {
        QString path = QFileDialog::getSaveFileName(owner, QString(), folder, QStringLiteral("*.db"));
        // A chosen name week becomes week.db and WEEK.DB stays as it is. A cancelled dialog
        // returns an empty path, which must not grow a suffix, or it would look like a file name.
        if (!path.isEmpty() && !path.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            path += QStringLiteral(".db");
        return path;
    };
    lists->openDialog = [owner](const QString& folder) {
        return QFileDialog::getOpenFileName(owner, QString(), folder, QStringLiteral("*.db"));
    };
    auto* notice = new CheckMarkNotice(owner);
    lists->checkNotice = [notice, &state] { notice->showIfWanted(state); };

    auto* dates = new ItemDatesDialog(state, owner);
    lists->dateMenu->openDialog = [dates, lists](int slot) {
        dates->setItem(slot);
        dates->exec();
        // The dialog is modal, so this runs after it has closed; both lists are then refreshed,
        // each with its own current row.
        lists->refresh(0, lists->listview2->currentRow());
        lists->refresh(1, lists->ListView3->currentRow());
    };

    QObject::connect(&tpform, &MainWindow::editProgramRequested, lists, [lists, editor](int selector, bool create) {
        // A new program starts with an animation, the edited one with a text.
        if (create) {
            lists->newProgram(selector);
            editor->kindButtonClick(TLedProgram::mbAnimination);
        } else {
            lists->openProgram(selector);
            editor->kindButtonClick(TLedProgram::mbtext);
        }
    });
    QObject::connect(lists, &ProgramLists::previewModeChanged, &tpform, [&tpform](bool running) {
        tpform.Area_B->setVisible(!running);
        for (QPushButton* b : {tpform.btn11, tpform.btn12, tpform.btn13, tpform.btn14})
            b->setVisible(!running);
        // The visibility of a QMenu is that of its popup, so the menu's entry has to be hidden
        // through its action.
        tpform.N1->menuAction()->setVisible(!running);
        tpform.Language1->setVisible(!running);
    });

    // Room for the editor and both lists side by side.
    tpform.resize(std::max(tpform.width(), 1000), std::max(tpform.height(), 700));

    tpform.RegDel->setEnabled(true);
    QObject::connect(tpform.RegDel, &QAction::triggered, &frmdel, [&frmdel] { frmdel.exec(); });
}

} // namespace velcrest
