#include "compose/ItemKindChooser.h"

#include "preview/PreviewClock.h"
#include "program/ItemModel.h"
#include "state/AppState.h"

#include <QComboBox>
#include <algorithm>
#include <iterator>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velcrest {

namespace {
// The kind list's order.
const TLedProgram kKinds[] = {TLedProgram::mbtext, TLedProgram::mbtext2, TLedProgram::mbAnimination,
                              TLedProgram::mbdate, TLedProgram::mbtime,  TLedProgram::mbtemp};
constexpr int kKindCount = int(std::size(kKinds));
} // namespace

ItemKindChooser::ItemKindChooser(AppState& state, const PreviewClock& time, QWidget* parent)
    : QDialog(parent), m_state(state), m_time(time)
{
    setObjectName(QStringLiteral("filetypeForm"));
    setWindowTitle(QStringLiteral("Type d'information"));
    auto* form = new QFormLayout(this);
    Label1 = new QLabel(QStringLiteral("Choisir info"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Our own kind names, in the order of the kinds the indices create.
    ComboBox1->addItems({QStringLiteral("Texte"), QStringLiteral("Text2"), QStringLiteral("Animation"),
                         QStringLiteral("Date"), QStringLiteral("Heure"), QStringLiteral("Temperature")});
    form->addRow(Label1, ComboBox1);
    Label2 = new QLabel(QStringLiteral("Choisir animation"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    form->addRow(Label2, ComboBox2);
    Label3 = new QLabel(QStringLiteral("Nom"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    form->addRow(Label3, Edit1);
    Label3->setVisible(false);
    Edit1->setVisible(false);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    form->addRow(Button1);
    for (QComboBox* c : {ComboBox1, ComboBox2})
        c->installEventFilter(this);

    setAnimationNames(m_state.animationNames);
    connect(ComboBox1, &QComboBox::activated, this, &ItemKindChooser::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, [this] { Button1->setEnabled(true); });
    connect(Button1, &QPushButton::clicked, this, &ItemKindChooser::Button1Click);
}

void ItemKindChooser::setAnimationNames(const QStringList& names)
{
    ComboBox2->clear();
    ComboBox2->addItems(names);
}

int ItemKindChooser::entryOf(TLedProgram kind)
{
    return int(std::find(std::begin(kKinds), std::end(kKinds), kind) - std::begin(kKinds));
}

TLedProgram ItemKindChooser::kindAt(int entry)
{
    return kKinds[entry];
}

void ItemKindChooser::ComboBox1Change()
{
    const int i = ComboBox1->currentIndex();
    const bool text = i == entryOf(TLedProgram::mbtext);
    Button1->setEnabled(true);
    if (i == entryOf(TLedProgram::mbAnimination)) {
        ComboBox2->setEnabled(true);
        Button1->setEnabled(false);
    }
    Label3->setVisible(text);
    Edit1->setVisible(text);
    Label2->setVisible(!text);
    ComboBox2->setVisible(!text);
}

bool ItemKindChooser::createItem(TLedProgram kind, int animationIndex)
{
    ComboBox1->setCurrentIndex(entryOf(kind));
    ComboBox1Change();
    if (kind == TLedProgram::mbAnimination) {
        if (animationIndex < 0 || animationIndex >= ComboBox2->count())
            return false;
        ComboBox2->setCurrentIndex(animationIndex);
        Button1->setEnabled(true);
    }
    return Button1Click();
}

bool ItemKindChooser::Button1Click()
{
    const int index = ComboBox1->currentIndex();
    if (index < 0 || index >= kKindCount)
        return false;
    const ProgramSelector selector = concrete(m_state.programSelector);
    program::NewItem request;
    request.kind = kindAt(index);
    request.animationIndex = ComboBox2->currentIndex();
    request.animationName = ComboBox2->currentText();
    request.kindEntryName = ComboBox1->itemText(index);
    request.today = m_time.localNow().date();
    const program::CreateResult r = program::createItem(m_state, selector, request);
    if (!r.ok())
        return false;
    m_state.currentItem = r->slot;
    if (r.error() == program::CreateStatus::BitmapFailed)
        emit bitmapNotWritten(program::slotsOf(m_state, selector).items[size_t(r->slot)].dirstr);
    Edit1->setText(item::splitCaption(program::slotsOf(m_state, selector).items[size_t(r->slot)].caption).label);
    emit itemCreated(r->slot, request.kind);
    hide();
    return true;
}

bool ItemKindChooser::eventFilter(QObject* watched, QEvent* e)
{
    // Typing into the lists would choose entries by letter; only the mouse chooses.
    if (e->type() == QEvent::KeyPress && (watched == ComboBox1 || watched == ComboBox2))
        return true;
    return QDialog::eventFilter(watched, e);
}

} // namespace velcrest
