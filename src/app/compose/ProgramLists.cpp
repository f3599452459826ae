/*
 * Builds the normal and the standby program list with their buttons, and turns clicks, keys and
 * check marks into changes of the program slots in AppState. The slots are the data and the lists
 * a view of them: an action changes the slots, rebuilds the list with refresh, then shows a row
 * through listClick or showRow, which keep highlight and editor together. Qt reports changes made
 * by code like those made by the user, so m_refreshing and m_highlighting are raised around such
 * changes to silence the handlers. Opening, saving and emptying also maintain m_files, which
 * decides whether a plain Save has a table to write to.
 */
#include "app/compose/ProgramLists.h"

#include "app/compose/ItemEditor.h"
#include "app/common/Prompts.h"
#include "core/link/SerialInfo.h"
#include "app/preview/PreviewController.h"
#include "core/program/ItemModel.h"
#include "app/compose/ProgramSaving.h"
#include "core/program/ProgramTable.h"
#include "core/state/AppState.h"
#include "app/schedule/ItemDatesDialog.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace velcrest {

namespace {

// The buttons under each list: delete, up, down, delete all, preview, send.
// Their object names by program, then their captions and hints.
const char* const kButtons[2][6] = {{"Button3", "BitBtn1", "BitBtn2", "BitBtn3", "button16", "button6"},
                                    {"cxButton4", "cxButton3", "cxButton2", "cxButton1", "cxButton6", "cxButton5"}};
// The position in this array is the button's identity in the whole class: kButtons, kHints,
// placeButtons and buttonsOf use the same order, and the handlers pick preview as [4] and send as
// [5]. A change of order has to be made in all of them together.
const char* const kCaptions[6] = {"Delete", "\u25B2", "\u25BC", "Delete all", "Preview", "SEND"};
const char* const kHints[6] = {"Delete the item",     "Move up",         "Move down", "Delete all items",
                               "Preview the program", "Send the program"};

// Makes button `i` of a box from its caption and hint. Both go through fromUtf8 because the arrow
// captions lie outside Latin-1; the object names are plain ASCII, so QLatin1String is enough for
// them.
QPushButton* listButton(QWidget* parent, const char* name, int i)
{
    auto* b = new QPushButton(QString::fromUtf8(kCaptions[i]), parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QString::fromUtf8(kHints[i]));
    b->setMinimumHeight(26);
    return b;
}

// Lays the six buttons out below the list, which takes row 0 across four columns. Row 1 holds
// delete, up, down and delete all, one column each; row 2 holds preview and send, two columns
// each.
void placeButtons(QGridLayout* g, const std::array<QPushButton*, 6>& b)
{
    g->addWidget(b[0], 1, 0);
    g->addWidget(b[1], 1, 1);
    g->addWidget(b[2], 1, 2);
    g->addWidget(b[3], 1, 3);
    g->addWidget(b[4], 2, 0, 1, 2);
    g->addWidget(b[5], 2, 2, 1, 2);
    // The arrows need little room; the words (longer in some languages) get the rest.
    for (int i : {1, 2})
        b[size_t(i)]->setFixedWidth(36);
    // Only the outer columns stretch: columns 1 and 2 hold the fixed-width arrows, so spare width
    // goes to the buttons with words.
    g->setColumnStretch(0, 1);
    g->setColumnStretch(3, 1);
    QFont sf = b[5]->font();
    sf.setBold(true);
    b[5]->setFont(sf);
}

// Makes an empty list for one program. The rows' texts cannot be edited in place, yet their check
// marks still react to clicks, since those do not depend on the edit triggers.
QListWidget* programList(QWidget* parent, const char* name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy a right click arrives as customContextMenuRequested, which connectList
    // answers with the date menu; under the default policy that signal would not be sent.
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    l->setMinimumWidth(185);
    QFont f;
    // The families are tried in order, so the second one serves where the first is not installed.
    f.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(9);
    l->setFont(f);
    return l;
}

} // namespace

// Builds both boxes before connecting anything: the list and button pointers have no value until
// buildNormalList and buildStandbyList have set them, and list() and buttonsOf() hand out those
// members.
ProgramLists::ProgramLists(AppState& state, PreviewController& preview, ItemEditor& editor, DateWindowMenu& menu,
                           Prompts& prompts, QWidget* parent)
    : QWidget(parent), m_state(state), m_preview(preview), m_editor(editor), m_prompts(prompts), m_dateMenu(menu)
{
    setObjectName(QStringLiteral("ProgramLists"));
    setMinimumWidth(250);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // Created in the order the controls take the focus.
    buildNormalList(v);
    buildStandbyList(v);
    for (ProgramSelector sel : kPrograms) {
        connectList(sel);
        connectButtons(sel);
    }
    // Nothing to preview or send until the program has an item.
    for (ProgramSelector sel : kPrograms)
        for (QPushButton* b : {buttonsOf(sel)[4], buttonsOf(sel)[5]})
            b->setEnabled(false);
}

// Builds the normal program's box and copies the buttons from the local array into their named
// members, from which buttonsOf later puts the same array together again.
void ProgramLists::buildNormalList(QVBoxLayout* v)
{
    std::array<QPushButton*, 6> b{};
    normalBox = buildProgramBox(ProgramSelector::Normal, normalList, b);
    normalDeleteButton = b[0], normalUpButton = b[1], normalDownButton = b[2], normalDeleteAllButton = b[3],
    normalPreviewButton = b[4], normalSendButton = b[5];
    // The stretch factors 3 here and 2 for the standby box share the height: of 500 spare pixels
    // the normal box gets about 300 and the standby box about 200.
    v->addWidget(normalBox, 3);
}

void ProgramLists::buildStandbyList(QVBoxLayout* v)
{
    std::array<QPushButton*, 6> b{};
    standbyBox = buildProgramBox(ProgramSelector::Standby, standbyList, b);
    standbyDeleteButton = b[0], standbyUpButton = b[1], standbyDownButton = b[2], standbyDeleteAllButton = b[3],
    standbyPreviewButton = b[4], standbySendButton = b[5];
    v->addWidget(standbyBox, 2);
}

// The list above its buttons: delete, up, down, delete all, preview, send.
QGroupBox* ProgramLists::buildProgramBox(ProgramSelector selector, QListWidget*& itemList,
                                         std::array<QPushButton*, 6>& buttons)
{
    // The list is handed back through the reference `itemList`, which is the member normalList or
    // standbyList itself, and the buttons through `buttons`. The box owns both as their Qt parent,
    // so they are deleted with it.
    const bool standby = isStandby(selector);
    auto* box = new QGroupBox(!standby ? QStringLiteral("Normal program") : QStringLiteral("Standby program"), this);
    box->setObjectName(!standby ? QStringLiteral("normalBox") : QStringLiteral("standbyBox"));
    auto* g = new QGridLayout(box);
    g->setSpacing(4);
    itemList = programList(box, !standby ? "listview2" : "ListView3");
    g->addWidget(itemList, 0, 0, 1, 4);
    for (int i = 0; i < 6; ++i)
        buttons[size_t(i)] = listButton(box, kButtons[programIndex(selector)][i], i);
    placeButtons(g, buttons);
    return box;
}

// Wires one list to the handlers. A plain click can reach listClick twice, through
// currentRowChanged and through itemClicked; the second is still needed, because clicking the row
// that is already current changes no row.
void ProgramLists::connectList(ProgramSelector sel)
{
    QListWidget* l = list(sel);
    l->installEventFilter(this);
    // The list receives the keys but its viewport receives the mouse presses, so eventFilter has
    // to be installed on both to see Ctrl and the click that follows it.
    l->viewport()->installEventFilter(this);
    connect(l, &QListWidget::itemClicked, this, [this, sel, l](QListWidgetItem* it) { listClick(sel, l->row(it)); });
    connect(l, &QListWidget::itemChanged, this, [this, sel](QListWidgetItem* it) { checkChanged(sel, it); });
    // Whatever moved the highlight (a right click, a key, a click on a check mark),
    // the editor shows the highlighted item.
    connect(l, &QListWidget::currentRowChanged, this, [this, sel](int row) {
        // Rebuilding a list or moving its highlight from code also sends this signal. Acting on it
        // then would select this program and reload the editor in the middle of the update; a row
        // of -1 means that nothing is highlighted.
        if (m_refreshing || m_highlighting || row < 0)
            return;
        // selectRow stores the row in the state before it moves the highlight, so the signal it
        // causes ends here instead of starting a second listClick.
        if (m_state.programs.selector == sel && m_state.programs.currentItem == row)
            return;
        listClick(sel, row);
    });
    connect(l, &QListWidget::customContextMenuRequested, this, [this, l](const QPoint& pos) {
        // A right click below the last row hits no item, so the current row stands in for it, and
        // row 0 when there is none. The count goes along with it, since row 0 is passed for an
        // empty list too.
        const int row = l->indexAt(pos).row() >= 0 ? l->indexAt(pos).row() : l->currentRow();
        m_dateMenu.popup(l->viewport()->mapToGlobal(pos), l->count(), row < 0 ? 0 : row);
    });
}

void ProgramLists::connectButtons(ProgramSelector sel)
{
    const auto b = buttonsOf(sel);
    connect(b[0], &QPushButton::clicked, this, [this, sel] { deleteClick(sel); });
    connect(b[1], &QPushButton::clicked, this, [this, sel] { moveClick(sel, -1); });
    connect(b[2], &QPushButton::clicked, this, [this, sel] { moveClick(sel, 1); });
    connect(b[3], &QPushButton::clicked, this, [this, sel] { deleteAllClick(sel); });
    connect(b[4], &QPushButton::clicked, this, [this, sel] { previewClick(sel); });
    connect(b[5], &QPushButton::clicked, this, [this, sel] {
        // The program is selected before the signal goes out, so that a directly connected
        // receiver already finds it in the state.
        m_state.programs.select(sel);
        if (isStandby(sel))
            emit sendStandbyRequested();
        else
            emit sendNormalRequested();
    });
}

// The current rows are read before refresh runs, because rebuilding clears the list and with it
// the current row.
void ProgramLists::refreshBoth()
{
    refresh(ProgramSelector::Normal, normalList->currentRow());
    refresh(ProgramSelector::Standby, standbyList->currentRow());
}

// Gives a program's buttons in the order of kCaptions. The array is a fresh copy of the pointers,
// so changing it does not change the members.
std::array<QPushButton*, 6> ProgramLists::buttonsOf(ProgramSelector selector) const
{
    if (isStandby(selector))
        return {standbyDeleteButton,    standbyUpButton,      standbyDownButton,
                standbyDeleteAllButton, standbyPreviewButton, standbySendButton};
    return {normalDeleteButton,    normalUpButton,      normalDownButton,
            normalDeleteAllButton, normalPreviewButton, normalSendButton};
}

// Makes one program usable and locks the other: true opens the normal one, false the standby one.
// Callers therefore pass !isStandby(selector) to open the program they work on. It enables preview
// and send as well, whether or not the program has items.
void ProgramLists::setEnableof(bool enable)
{
    normalList->setEnabled(enable);
    for (QPushButton* b : buttonsOf(ProgramSelector::Normal))
        b->setEnabled(enable);
    standbyList->setEnabled(!enable);
    for (QPushButton* b : buttonsOf(ProgramSelector::Standby))
        b->setEnabled(!enable);
}

// Sets both programs alike, unlike setEnableof. newProgram uses it to lock both while the user is
// being asked about the old program.
void ProgramLists::setEnableALL(bool enable)
{
    for (ProgramSelector sel : kPrograms) {
        list(sel)->setEnabled(enable);
        for (QPushButton* b : buttonsOf(sel))
            b->setEnabled(enable);
    }
}

// Reads rows 0 to count - 1 only; a pending item sits in slot `count` and so does not appear. A
// `selectRow` outside the list, such as the default -1, leaves no row highlighted. The editor is
// not told of the new row, so callers follow with listClick or showRow when it has to change.
void ProgramLists::refresh(ProgramSelector selector, int selectRow)
{
    const ProgramSlots& p = program::slotsOf(m_state, selector);
    QListWidget* l = list(selector);
    // clear, setCheckState and setCurrentRow send the signals a user's action would. Without the
    // flag checkChanged would take each new mark for a click and write it back to the slots.
    m_refreshing = true;
    l->clear();
    for (int i = 0; i < p.count; ++i) {
        auto* it = new QListWidgetItem(rowText(p.items[size_t(i)]), l);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(p.items[size_t(i)].enabled ? Qt::Checked : Qt::Unchecked);
    }
    if (selectRow >= 0 && selectRow < l->count())
        l->setCurrentRow(selectRow);
    m_refreshing = false;
}

QString ProgramLists::rowText(const TheAnimationData& d) const
{
    // A text's caption ("2:Texte.1") says little; its text goes beside it. The
    // other kinds are named by their caption, shown in the language in use (the
    // stored one is in the language the item was made in).
    const QString caption = item::shownCaption(d, m_editor.kindNames(), m_state.animations.names);
    QString shown = item::shownText(d);
    if (shown.isEmpty())
        return caption;
    // The limit counts the ellipsis: a text of 40 characters is shown whole, one of 41 becomes its
    // first 39 and the ellipsis. Only the row is shortened, not the item's text.
    constexpr int kShown = 40;
    if (shown.size() > kShown)
        shown = shown.left(kShown - 1) + QChar(0x2026);
    return caption + QStringLiteral("  \u00AB") + shown + QStringLiteral("\u00BB");
}

// Stores the row as the current item even when the list has no such row; the highlight moves only
// to a row that exists.
void ProgramLists::selectRow(ProgramSelector selector, int row)
{
    QListWidget* l = list(selector);
    // First, so that the highlight moving does not show the item a second time.
    m_state.programs.setCurrentItem(row);
    if (row >= 0 && row < l->count())
        l->setCurrentRow(row);
}

// Follows the state rather than changing it: the selected program's list gets the current item's
// row, and a list without one loses its highlight. With a negative current item both lists end up
// without a highlight.
void ProgramLists::highlightShownItem()
{
    m_highlighting = true;
    for (ProgramSelector sel : kPrograms) {
        QListWidget* l = list(sel);
        const bool shown = concrete(m_state.programs.selector) == sel && m_state.programs.currentItem >= 0;
        const int row = shown && m_state.programs.currentItem < l->count() ? m_state.programs.currentItem : -1;
        if (row >= 0) {
            if (l->currentRow() != row)
                l->setCurrentRow(row);
        } else if (l->currentRow() >= 0 || !l->selectedItems().isEmpty()) {
            // The current row and the selection are separate things in Qt, so both are cleared;
            // otherwise a row could stay marked although it is no longer current.
            l->setCurrentRow(-1);
            l->clearSelection();
        }
    }
    m_highlighting = false;
}

// Rewrites a single row's text in place, so the highlight and the other rows are untouched.
// setText sends itemChanged, which would reach checkChanged as if the mark had been clicked, hence
// the flag around it.
void ProgramLists::updateShownRow()
{
    const ProgramSelector selector = concrete(m_state.programs.selector);
    const ProgramSlots& p = program::slotsOf(m_state, selector);
    const int row = m_state.programs.currentItem;
    QListWidget* l = list(selector);
    if (row < 0 || row >= p.count || row >= l->count())
        return;
    m_refreshing = true;
    l->item(row)->setText(rowText(p.items[size_t(row)]));
    m_refreshing = false;
}

void ProgramLists::discardPending(ProgramSelector selector)
{
    program::discardPending(m_state, selector);
}

void ProgramLists::showCurrentItem()
{
    m_editor.showItem();
}

// The full path of a choice in a list: selects the program, drops a pending item, then shows the
// row. Rows outside the list are ignored, so callers may pass one from an emptied list.
void ProgramLists::listClick(ProgramSelector selector, int row)
{
    QListWidget* l = list(selector);
    if (row < 0 || row >= l->count())
        return;
    m_state.programs.select(selector);
    // An enabled OK button stands for an item not yet committed. Choosing a row gives that item
    // up, so the button is turned off and the pending slot discarded before the row is shown.
    if (m_editor.okEnabled()) {
        m_editor.setOkEnabled(false);
        program::discardPending(m_state, selector);
    }
    showRow(selector, row);
}

// Shows a row without discarding a pending item, which is what sets it apart from listClick;
// callers deal with that item themselves first. An out-of-range row marks no kind button, but the
// editor is still asked to show the current item.
void ProgramLists::showRow(ProgramSelector selector, int row)
{
    m_state.programs.select(selector);
    selectRow(selector, row);
    if (row >= 0 && row < program::slotsOf(m_state, selector).count)
        m_editor.markKindButton(item::kindOf(program::slotsOf(m_state, selector).items[size_t(row)].nameint));
    showCurrentItem();
}

// Called for any change of a row, not just of its mark, which is why the code that sets texts and
// marks raises m_refreshing. A normal item's mark is stored as its enabled state; a standby item
// is stored as enabled whatever was clicked.
void ProgramLists::checkChanged(ProgramSelector selector, QListWidgetItem* it)
{
    if (m_refreshing)
        return;
    const int row = list(selector)->row(it);
    const ProgramSlots& p = program::slotsOf(m_state, selector);
    if (row < 0 || row >= p.count)
        return;
    if (isStandby(selector)) {
        // Every standby item plays: its mark cannot be taken away.
        if (it->checkState() != Qt::Checked) {
            // Setting the mark back sends itemChanged again and would enter this method a second
            // time.
            m_refreshing = true;
            it->setCheckState(Qt::Checked);
            m_refreshing = false;
        }
        m_state.programs.setItemEnabled(selector, row, true);
        return;
    }
    m_state.programs.setItemEnabled(selector, row, it->checkState() == Qt::Checked);
    if (m_state.windows.itemCheckNotice)
        emit checkNoticeWanted(int(item::kindOf(p.items[size_t(row)].nameint)));
}

// Commits the pending item of the selected program and makes it the shown row. The order is
// refusal of an empty text, commit, rebuilding the list, showing the row, and only then turning OK
// off. A refused text leaves the item pending, so the user can go on editing it.
void ProgramLists::onOkClicked()
{
    const ProgramSelector selector = concrete(m_state.programs.selector);
    const ProgramSlots& pending = program::slotsOf(m_state, selector);
    // The pending item sits just behind the committed ones: with three items in slots 0 to 2 it is
    // in slot 3. The check against kSlots keeps that index inside the array when the program is
    // full.
    if (pending.pending && pending.count < kSlots) {
        const TheAnimationData& d = pending.items[size_t(pending.count)];
        // A text item without text would show nothing on the cross.
        if (item::isTextType(d.nameint) && QString(d.datastring).remove(u'\n').trimmed().isEmpty()) {
            m_prompts.warn(this, m_state.messages.SystemMSG, m_state.messages.EmptyText);
            return;
        }
    }
    setEnableof(!isStandby(selector));
    if (!program::commitItem(m_state, selector))
        return;
    if (parentWidget())
        parentWidget()->setEnabled(true);
    setEnabled(true);
    buttonsOf(selector)[4]->setEnabled(true);
    buttonsOf(selector)[5]->setEnabled(true);
    buttonsOf(otherProgram(selector))[4]->setEnabled(false);
    buttonsOf(otherProgram(selector))[5]->setEnabled(false);
    // The committed item stays in the editor, highlighted as the list's last row.
    const int last = program::slotsOf(m_state, selector).count - 1;
    refresh(selector, last);
    showRow(selector, last);
    // Only now: the OK button may hold the focus, and a disabled button hands it
    // on, perhaps to a list, which then moves its highlight.
    m_editor.setOkEnabled(false);
    // Whether OK or Enter in the text took it, the keyboard goes on from the
    // item's row: a screen reader reads it, and its buttons and SEND follow.
    list(selector)->setFocus(Qt::OtherFocusReason);
    emit brightnessChanged();
}

// Brings list and editor into line after items were put into the slots from outside this class.
// With `added` 0 the enabled state of the buttons is left alone; otherwise the program is opened,
// as after a commit.
void ProgramLists::itemsReplaced(ProgramSelector selector, int added)
{
    const int count = program::slotsOf(m_state, selector).count;
    refresh(selector, count - 1);
    // Whatever was added, the pending item is gone: the editor shows the row
    // highlighted, or nothing.
    if (count == 0 || added == 0) {
        if (count > 0)
            showRow(selector, count - 1);
        else
            showCurrentItem();
        return;
    }
    if (parentWidget())
        parentWidget()->setEnabled(true);
    setEnabled(true);
    setEnableof(!isStandby(selector));
    buttonsOf(selector)[4]->setEnabled(true);
    buttonsOf(selector)[5]->setEnabled(true);
    listClick(selector, count - 1);
    list(selector)->setFocus();
}

void ProgramLists::deleteClick(ProgramSelector selector)
{
    QListWidget* l = list(selector);
    const int r = l->currentRow();
    if (l->count() == 0 || r < 0)
        return;
    m_editor.setOkEnabled(false);
    if (!program::deleteItem(m_state, selector, r))
        return;
    const int count = program::slotsOf(m_state, selector).count;
    if (count == 0) {
        refresh(selector);
        if (parentWidget())
            parentWidget()->setEnabled(false);
        return;
    }
    // The row keeps its number, so the item that followed the deleted one is shown. Deleting row 1
    // of three shows row 1 again; deleting row 2, the last, leaves two items and shows row 1.
    const int next = r < count ? r : r - 1;
    refresh(selector, next);
    listClick(selector, next);
}

// `delta` is -1 for up and 1 for down. moveItem judges whether the move is possible, and when it
// refuses nothing else is touched, so a pending item survives a refused press.
void ProgramLists::moveClick(ProgramSelector selector, int delta)
{
    QListWidget* l = list(selector);
    const int r = l->currentRow();
    if (r < 0 || !program::moveItem(m_state, selector, r, delta))
        return;
    m_editor.setOkEnabled(false);
    program::discardPending(m_state, selector);
    // The moved item stays selected, so another press moves it further.
    refresh(selector, r + delta);
    showRow(selector, r + delta);
}

// Empties the program after the user agrees, then selects it and presses the animation kind
// button, so the editor starts on a new item. Its file is forgotten too, so the next Save asks for
// a name instead of overwriting the old table.
void ProgramLists::deleteAllClick(ProgramSelector selector)
{
    if (!m_prompts.confirm(this, m_state.messages.SystemMSG, m_state.messages.DeleteALL))
        return;
    program::clearProgram(m_state, selector, isStandby(selector) ? kMaxStandbyItems : kSlots - 1);
    m_files[size_t(programIndex(selector))].clear();
    refresh(selector);
    m_editor.setOkEnabled(false);
    if (parentWidget())
        parentWidget()->setEnabled(false);
    m_state.programs.select(selector);
    m_editor.kindButtonClick(TLedProgram::mbAnimation);
}

// Refusing the question keeps the program and makes its list usable again, which matters after
// newProgram has locked both lists.
void ProgramLists::clearProgram(ProgramSelector selector, bool strong)
{
    if (!strong && !m_prompts.confirm(this, m_state.messages.SystemMSG, m_state.messages.DeleteALL)) {
        setEnableof(!isStandby(selector));
        return;
    }
    program::clearProgram(m_state, selector);
    m_files[size_t(programIndex(selector))].clear();
    refresh(selector);
    m_editor.setOkEnabled(false);
    if (parentWidget())
        parentWidget()->setEnabled(false);
}

// Starts the preview or, when it is already running, stops it. While it runs, the chosen program's
// list and its pressed button stay visible and the rest of both boxes is hidden. Both directions
// return to the first item.
void ProgramLists::previewClick(ProgramSelector selector)
{
    QListWidget* l = list(selector);
    QPushButton* pressed = buttonsOf(selector)[4];
    if (l->count() == 0)
        return;
    // A moment of the week playing gives way to the program's own preview.
    if (m_preview.playingItems())
        m_preview.stopProgramPreview();
    // Read after a playing moment has been stopped, so that one does not count as this program's
    // preview and the press starts a new one.
    const bool start = !m_preview.programPreviewRunning();
    m_previewSelector = selector;
    for (ProgramSelector sel : kPrograms) {
        list(sel)->setVisible(!start || sel == selector);
        for (QPushButton* b : buttonsOf(sel))
            b->setVisible(!start || b == pressed);
    }
    list(selector)->setVisible(true);
    standbyBox->setVisible(!start || isStandby(selector));
    normalBox->setVisible(!start || !isStandby(selector));
    emit previewModeChanged(start);
    if (start) {
        m_preview.stopItemPreview();
        // When row 0 is already current, row 1 is shown first, so that going to row 0 is a real
        // change of row.
        if (l->currentRow() == 0 && l->count() > 1)
            listClick(selector, 1);
        listClick(selector, 0);
        pressed->setText(m_state.messages.StopPreview.isEmpty() ? QStringLiteral("Stop")
                                                                : m_state.messages.StopPreview);
        m_preview.startProgramPreview();
    } else {
        listClick(selector, 0);
        pressed->setText(m_state.messages.StartPreview.isEmpty() ? QStringLiteral("Preview")
                                                                 : m_state.messages.StartPreview);
        m_preview.stopProgramPreview();
    }
}

// previewClick toggles, so it may be called only while this preview runs; otherwise leaving would
// start one. The selector remembered at the start says whose button to use, whatever program is
// selected by now.
void ProgramLists::endPreview()
{
    if (m_preview.programPreviewRunning() && !m_preview.playingItems() && m_previewSelector != ProgramSelector::None)
        previewClick(m_previewSelector);
}

void ProgramLists::nextPreviewItem()
{
    const ProgramSelector sel =
        m_previewSelector == ProgramSelector::None ? concrete(m_state.programs.selector) : m_previewSelector;
    QListWidget* l = list(sel);
    if (l->count() == 0)
        return;
    // Wraps round to the start: with three rows, row 2 is followed by (2 + 1) % 3 = 0. With no
    // current row, -1 leads to row 0.
    const int next = (l->currentRow() + 1) % l->count();
    listClick(sel, next);
}

SaveOutcome ProgramLists::saveClick(bool chooseName)
{
    return save(concrete(m_state.programs.selector), chooseName);
}

// Writes to the remembered table, or asks for a name when there is none or `chooseName` is set. An
// empty program is reported and counts as cancelled.
SaveOutcome ProgramLists::save(ProgramSelector selector, bool chooseName)
{
    const ProgramSlots& p = program::slotsOf(m_state, selector);
    const QString program = m_state.messages.programInText(isStandby(selector));
    if (p.count == 0) {
        m_prompts.inform(this, m_state.messages.SystemMSG, m_state.messages.NothingToSave.arg(program));
        return SaveOutcome::Cancelled;
    }
    // A reference, so the assignment below updates m_files itself. It is changed only after a
    // successful save: a cancelled or failed Save as keeps the former table.
    QString& file = m_files[size_t(programIndex(selector))];
    if (!chooseName && !file.isEmpty())
        return saveProgramTo(m_state, m_prompts, this, selector, file);
    QString chosen;
    const SaveOutcome saved = saveProgramAs(m_state, m_prompts, this, selector, p.items[0].GBHDarray, &chosen);
    if (saved == SaveOutcome::Saved)
        file = chosen;
    return saved;
}

// No goes on without saving and Other cancels. Yes saves, and only a finished save lets the caller
// go on, so cancelling the name question also keeps the program.
bool ProgramLists::readyToReplace(ProgramSelector selector)
{
    const ProgramSlots& p = program::slotsOf(m_state, selector);
    if (program::isKept(p, m_state.programs.dateWindows))
        return true;
    const QString program = m_state.messages.programInText(isStandby(selector));
    const Prompts::Choice answer =
        m_prompts.confirmOrCancel(this, m_state.messages.SystemMSG, m_state.messages.AskSaveBeforeOpen.arg(program));
    if (answer == Prompts::Choice::No)
        return true;
    if (answer == Prompts::Choice::Other)
        return false;
    return save(selector, false) == SaveOutcome::Saved;
}

void ProgramLists::languageChanged()
{
    for (ProgramSelector sel : kPrograms)
        refresh(sel, list(sel)->currentRow());
}

void ProgramLists::sendFinished(ProgramSelector selector)
{
    if (list(selector)->count() > 0)
        listClick(selector, 0);
}

// Besides giving the family it may store it in the state: a single enrolled cross always decides
// it, and with several the first one does so only while none is set. The fallback 2 is returned
// but not stored.
int ProgramLists::chosenFamily()
{
    // With one enrolled cross there is nothing to choose: its serial says the family.
    if (m_state.crosses.enrolledCount == 1 || (m_state.crosses.family < 0 && m_state.crosses.enrolledCount > 0))
        m_state.crosses.setFamily(link::crossFamily(m_state.crosses.enrolledSerials[0]));
    return m_state.crosses.family < 0 ? 2 : m_state.crosses.family;
}

// Both lists are locked while the old program is dealt with. When the family in use differs from
// the GBHDarray of the old first item, the old program is emptied without a further question;
// otherwise clearProgram asks.
void ProgramLists::newProgram(ProgramSelector selector)
{
    m_state.programs.select(selector);
    const int family = chosenFamily();
    setEnableALL(false);
    const ProgramSlots& p = program::slotsOf(m_state, selector);
    if (p.count > 0) {
        const SaveOutcome saved =
            offerToSave(m_state, m_prompts, this, m_state.messages.AskSavetext, selector, p.items[0].GBHDarray);
        if (saved == SaveOutcome::Failed) {
            // The program stays: it was not saved, so clearing it would lose it.
            setEnableof(!isStandby(selector));
            m_editor.enableKindButtons(true, false);
            return;
        }
        clearProgram(selector, family != p.items[0].GBHDarray);
    } else {
        // Emptied row by row, the program still named the table it came from: a
        // new one is no table yet, and Save asks for a name rather than writing
        // over that one.
        m_files[size_t(programIndex(selector))].clear();
        setEnableof(!isStandby(selector));
    }
    m_editor.enableKindButtons(true, false);
}

bool ProgramLists::openProgram(ProgramSelector selector)
{
    const int family = chosenFamily();
    const QString folder = m_state.folder.file(programtable::programFolder(selector, family));
    // Creates the folder when it is missing, so that the file window has a place to open in.
    QDir().mkpath(folder);
    // An empty file window says nothing: say there is none yet and offer a new one.
    if (QDir(folder).entryList({QStringLiteral("*.db"), QStringLiteral("*.DB")}, QDir::Files).isEmpty()) {
        const QString program = m_state.messages.programInText(isStandby(selector));
        if (!m_prompts.confirm(this, m_state.messages.SystemMSG, m_state.messages.NoStoredProgram.arg(program), true))
            return false;
        newProgram(selector);
        return true;
    }
    m_state.programs.select(selector);
    setEnableof(!isStandby(selector));
    // The program in memory goes only once another one has been chosen.
    const QString path = m_prompts.openFile(this, folder, QStringLiteral("*.db"));
    // These are copies, not references into the state: clearProgram empties the slots before the
    // new table is read, and a failed read puts the program and the date windows back from here.
    if (!path.isEmpty()) {
        // A file that cannot be read must not cost the program in memory.
        const ProgramSlots before = program::slotsOf(m_state, selector);
        const TheDateAndTime windowsBefore = m_state.programs.dateWindows;
        if (before.count > 0)
            clearProgram(selector, true);
        const programtable::Result r = openProgramTable(m_state, path);
        if (r.ok()) {
            // The path is stored after this call because afterLoad forgets the program's file; the
            // other way round, a plain Save would ask for a name.
            afterLoad(selector);
            m_files[size_t(programIndex(selector))] = path;
            if (r->schedule == schedule::StoreStatus::Unreadable)
                emit scheduleUnreadable(selector);
            // The brightness and the schedule go to the same file: one word for both.
            if (r->schedule == schedule::StoreStatus::Unwritable || r->settingsUnsaved)
                m_prompts.warn(this, m_state.messages.SystemMSG,
                               m_state.messages.FileWriteError.arg(m_state.folder.tiaopingIni()));
        } else {
            if (before.count > 0) {
                m_state.programs.replace(selector, before);
                m_state.programs.restoreDateWindows(windowsBefore);
                afterLoad(selector);
            }
            m_prompts.warn(this, m_state.messages.SystemMSG, openFailure(selector, path, r));
        }
    } else if (program::slotsOf(m_state, selector).count > 0) {
        // Nothing else chosen: the program stays, its highlighted row in the editor.
        const int row = list(selector)->currentRow();
        listClick(selector, row >= 0 ? row : 0);
    }
    m_editor.enableKindButtons(true, false);
    return true;
}

// For the two limits the message takes the number found, the program's name and the limit, in that
// order, as each arg() fills the lowest-numbered marker left. Any other status is reported as an
// unreadable file, with the path in the platform's own notation.
QString ProgramLists::openFailure(ProgramSelector selector, const QString& path, const programtable::Result& r) const
{
    const Messages& m = m_state.messages;
    const QString program = m.programInText(isStandby(selector));
    switch (r.error()) {
    case programtable::Status::TooManyItems:
        return m.ProgramTooManyItems.arg(r->items).arg(program).arg(r->limit);
    case programtable::Status::TooManyAnimations:
        return m.ProgramTooManyAnimations.arg(r->items).arg(program).arg(r->limit);
    default:
        return m.ProgramUnreadable.arg(QDir::toNativeSeparators(path));
    }
}

// Enables the loaded program and shows its first item. The closing listClick is needed because
// refresh highlights row 0 silently, without the editor hearing of it.
void ProgramLists::afterLoad(ProgramSelector selector)
{
    // A restored or opened program is not the table saved before it.
    m_files[size_t(programIndex(selector))].clear();
    refresh(selector, 0);
    if (parentWidget())
        parentWidget()->setEnabled(true);
    setEnableof(!isStandby(selector));
    buttonsOf(selector)[4]->setEnabled(true);
    buttonsOf(selector)[5]->setEnabled(true);
    buttonsOf(otherProgram(selector))[4]->setEnabled(false);
    buttonsOf(otherProgram(selector))[5]->setEnabled(false);
    emit brightnessChanged();
    // The row shown selected is the item the editor shows and the cross plays.
    if (list(selector)->count() > 0)
        listClick(selector, 0);
}

// Handles keys on the lists and, in the normal list, a click with Ctrl held, which applies a time
// window between two rows. It returns true only for that click; keys are watched but still reach
// the list.
bool ProgramLists::eventFilter(QObject* watched, QEvent* e)
{
    for (ProgramSelector sel : kPrograms) {
        QListWidget* l = list(sel);
        if (watched == l && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (!isStandby(sel) && e->type() == QEvent::KeyPress &&
                (ke->modifiers() & Qt::ControlModifier || ke->key() == Qt::Key_Control)) {
                // Holding Ctrl repeats the key press, and other keys may follow it. Only the first
                // press records the row, so the starting row stays the same until Ctrl is let go.
                if (!m_ctrlPressed)
                    m_ctrlRow = l->currentRow();
                m_ctrlPressed = true;
                return false;
            }
            if (!isStandby(sel) && e->type() == QEvent::KeyRelease && ke->key() == Qt::Key_Control) {
                m_ctrlPressed = false;
                m_ctrlRow = -1;
                return false;
            }
            // Reloads the current row once a key is let go; releases that come from auto-repeat
            // are skipped, so holding a key does not reload the editor each time.
            if (e->type() == QEvent::KeyRelease && l->count() > 0 && l->currentRow() >= 0 && !ke->isAutoRepeat())
                listClick(sel, l->currentRow());
            return false;
        }
        if (watched == l->viewport() && e->type() == QEvent::MouseButtonPress && !isStandby(sel) && m_ctrlPressed) {
            auto* me = static_cast<QMouseEvent*>(e);
            const int row = l->indexAt(me->position().toPoint()).row();
            if (row < 0 || m_ctrlRow < 0)
                return false;
            // The row recorded when Ctrl went down and the row clicked are passed in that order,
            // and the list is rebuilt only if copyTimeWindow reports success. The clicked row is
            // shown either way.
            m_state.programs.select(ProgramSelector::Normal);
            if (program::copyTimeWindow(m_state, ProgramSelector::Normal, m_ctrlRow, row))
                refresh(ProgramSelector::Normal, row);
            // A Ctrl click would otherwise take the selection away.
            listClick(ProgramSelector::Normal, row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace velcrest
