/*
 * Lets the user pick a kind of item and, for an animation, which one, then creates that item in
 * the selected program. Both the window's OK button and code calling createItem end in
 * createChosen, which reads its request from the lists, so createItem sets the lists first and the
 * window need not be shown. List positions and kinds are converted through one table, kKinds.
 * Results leave as signals: itemCreated for a new item, bitmapNotWritten when its picture failed.
 */
#include "app/compose/ItemKindChooser.h"

#include "core/preview/PreviewClock.h"
#include "core/program/ItemModel.h"
#include "core/state/AppState.h"
#include "app/widgets/TypedKeys.h"

#include <QComboBox>
#include <algorithm>
#include <iterator>
#include <QEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velcrest {

namespace {
// The kind list's order.
const TLedProgram kKinds[] = {TLedProgram::mbtext, TLedProgram::mbtext2, TLedProgram::mbAnimation,
                              TLedProgram::mbdate, TLedProgram::mbtime,  TLedProgram::mbtemp};
constexpr int kKindCount = int(std::size(kKinds));
} // namespace

ItemKindChooser::ItemKindChooser(AppState& state, const PreviewClock& time, QWidget* parent)
    : QDialog(parent), m_state(state), m_time(time)
{
    setObjectName(QStringLiteral("filetypeForm"));
    setWindowTitle(QStringLiteral("Type d'information"));
    auto* form = new QFormLayout(this);
    kindCaption = new QLabel(QStringLiteral("Choisir info"), this);
    kindCaption->setObjectName(QStringLiteral("Label1"));
    kindList = new QComboBox(this);
    kindList->setObjectName(QStringLiteral("ComboBox1"));
    // Our own kind names, in the order of the kinds the indices create.
    kindList->addItems({QStringLiteral("Texte"), QStringLiteral("Text2"), QStringLiteral("Animation"),
                        QStringLiteral("Date"), QStringLiteral("Heure"), QStringLiteral("Temperature")});
    form->addRow(kindCaption, kindList);
    animationCaption = new QLabel(QStringLiteral("Choisir animation"), this);
    animationCaption->setObjectName(QStringLiteral("Label2"));
    animationList = new QComboBox(this);
    animationList->setObjectName(QStringLiteral("ComboBox2"));
    form->addRow(animationCaption, animationList);
    nameCaption = new QLabel(QStringLiteral("Nom"), this);
    nameCaption->setObjectName(QStringLiteral("Label3"));
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("Edit1"));
    form->addRow(nameCaption, nameEdit);
    nameCaption->setVisible(false);
    nameEdit->setVisible(false);
    kindCaption->setBuddy(kindList);
    animationCaption->setBuddy(animationList);
    nameCaption->setBuddy(nameEdit);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    okButton->setDefault(true);
    form->addRow(okButton);
    for (QComboBox* c : {kindList, animationList})
        c->installEventFilter(this);

    setAnimationNames(m_state.animations.names);
    // activated fires when the user picks an entry, not on setCurrentIndex, so createItem has to
    // call onKindChosen itself.
    connect(kindList, &QComboBox::activated, this, &ItemKindChooser::onKindChosen);
    connect(animationList, &QComboBox::activated, this, [this] { okButton->setEnabled(true); });
    connect(okButton, &QPushButton::clicked, this, &ItemKindChooser::createChosen);
}

// Refilling drops the earlier choice: the list stands on its first entry again, or on -1 when
// names is empty.
void ItemKindChooser::setAnimationNames(const QStringList& names)
{
    animationList->clear();
    animationList->addItems(names);
}

// Position of a kind in kKinds, for example 3 for mbdate. A kind missing from the table gives
// kKindCount, which is no valid entry.
int ItemKindChooser::entryOf(TLedProgram kind)
{
    return int(std::find(std::begin(kKinds), std::end(kKinds), kind) - std::begin(kKinds));
}

// Does no range check: entry must lie in 0 to kKindCount - 1, which createChosen tests beforehand.
TLedProgram ItemKindChooser::kindAt(int entry)
{
    return kKinds[entry];
}

QString ItemKindChooser::kindName(TLedProgram kind) const
{
    return kindList->itemText(entryOf(kind));
}

void ItemKindChooser::onKindChosen()
{
    const int i = kindList->currentIndex();
    const bool text = i == entryOf(TLedProgram::mbtext);
    // OK is enabled for every kind first, then taken back for an animation until one is picked
    // from its list.
    okButton->setEnabled(true);
    if (i == entryOf(TLedProgram::mbAnimation)) {
        animationList->setEnabled(true);
        okButton->setEnabled(false);
    }
    nameCaption->setVisible(text);
    nameEdit->setVisible(text);
    animationCaption->setVisible(!text);
    animationList->setVisible(!text);
}

// Returns false without creating anything when an animation is asked for with an index outside the
// list, such as -1. The kind list has already moved by then.
bool ItemKindChooser::createItem(TLedProgram kind, int animationIndex)
{
    kindList->setCurrentIndex(entryOf(kind));
    onKindChosen();
    if (kind == TLedProgram::mbAnimation) {
        if (animationIndex < 0 || animationIndex >= animationList->count())
            return false;
        animationList->setCurrentIndex(animationIndex);
        // Setting the index by code does not emit activated, so the OK button that onKindChosen
        // disabled is enabled here.
        okButton->setEnabled(true);
    }
    return createChosen();
}

bool ItemKindChooser::createChosen()
{
    const int index = kindList->currentIndex();
    if (index < 0 || index >= kKindCount)
        return false;
    // Resolved once, so that the item is created in and read back from the same program.
    const ProgramSelector selector = concrete(m_state.programs.selector);
    program::NewItem request;
    request.kind = kindAt(index);
    request.animationIndex = animationList->currentIndex();
    request.animationName = animationList->currentText();
    request.kindEntryName = kindList->itemText(index);
    request.today = m_time.localNow().date();
    const program::CreateResult r = program::createItem(m_state, selector, request);
    if (!r.ok())
        return false;
    // Selected before the signals go out, so a directly connected receiver already finds the new
    // item current.
    m_state.programs.setCurrentItem(r->slot);
    // Tested after ok(), so a failed picture is reported but the item stays and itemCreated still
    // follows.
    if (r.error() == program::CreateStatus::BitmapFailed)
        emit bitmapNotWritten(program::slotsOf(m_state, selector).items[size_t(r->slot)].dirstr);
    nameEdit->setText(item::splitCaption(program::slotsOf(m_state, selector).items[size_t(r->slot)].caption).label);
    emit itemCreated(r->slot, request.kind);
    hide();
    return true;
}

// Returning true swallows the key before the list sees it. The name field has no filter and takes
// typing as usual.
bool ItemKindChooser::eventFilter(QObject* watched, QEvent* e)
{
    // Typing into the lists would choose entries by letter; the arrows choose,
    // Tab goes on, Enter and Escape answer the window.
    if (e->type() == QEvent::KeyPress && (watched == kindList || watched == animationList))
        return keys::typesCharacter(*static_cast<QKeyEvent*>(e));
    return QDialog::eventFilter(watched, e);
}

} // namespace velcrest
