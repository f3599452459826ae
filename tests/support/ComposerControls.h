#pragma once

#include "Controls.h"
#include "app/compose/ItemEditor.h"
#include "app/compose/ItemKindChooser.h"
#include "app/compose/ProgramLists.h"
#include "core/state/ItemRecords.h"
#include "core/state/Selectors.h"

#include <QListWidget>
#include <QPushButton>

namespace velcrest::test {

// The main window's composer: the item editor, the program lists and the
// hidden item type chooser. Their controls are found from them, not from the
// main window, whose dialogs reuse names such as Button1 and rg1.
inline ItemEditor& editorOf(const QWidget& main)
{
    return *control<ItemEditor>(main, "ItemEditor");
}

inline ProgramLists& listsOf(const QWidget& main)
{
    return *control<ProgramLists>(main, "ProgramLists");
}

inline ItemKindChooser& kindChooserOf(const QWidget& main)
{
    return *control<ItemKindChooser>(main, "filetypeForm");
}

// The editor's button of an item kind: btn1 … btn6, in the kinds' order.
inline QPushButton* kindButton(const ItemEditor& editor, TLedProgram kind)
{
    return control<QPushButton>(editor, QStringLiteral("btn%1").arg(int(kind) + 1));
}

// A program's list: listview2 (normal) or ListView3 (standby).
inline QListWidget* programList(const ProgramLists& lists, ProgramSelector selector)
{
    return control<QListWidget>(lists, isStandby(selector) ? "ListView3" : "listview2");
}

// The buttons under a program's list, by what they do.
enum class ListButton { Delete, Up, Down, DeleteAll, Preview, Send };

inline QPushButton* listButton(const ProgramLists& lists, ProgramSelector selector, ListButton button)
{
    const char* const names[2][6] = {{"Button3", "BitBtn1", "BitBtn2", "BitBtn3", "button16", "button6"},
                                     {"cxButton4", "cxButton3", "cxButton2", "cxButton1", "cxButton6", "cxButton5"}};
    return control<QPushButton>(lists, names[isStandby(selector) ? 1 : 0][int(button)]);
}

} // namespace velcrest::test
