#include "compose/ItemEditor.h"

#include "link/SerialInfo.h"

#include "compose/ProgramLists.h"
#include "compose/ItemKindChooser.h"
#include "config/IniFile.h"
#include "config/Tiaoping.h"
#include "preview/PreviewController.h"
#include "program/ItemEditing.h"
#include "program/ItemModel.h"
#include "render/PainBmp.h"
#include "render/TextRenderPass.h"
#include "state/AppState.h"
#include "widgets/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velcrest {

namespace {

const QColor kActive(0, 128, 0);
const QColor kGrey(128, 128, 128);

void colourText(QPushButton* b, const QColor& c)
{
    QPalette p = b->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::ButtonText, c);
    b->setPalette(p);
}

template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QSlider* trackBar(QWidget* parent, const char* name, int initial)
{
    auto* s = named(new QSlider(Qt::Horizontal, parent), name);
    s->setRange(1, 5);
    s->setPageStep(1);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(1);
    s->setValue(initial);
    return s;
}

// A titled option panel holding one YES/NO group.
QGroupBox* optionPanel(QWidget* parent, const char* name, const QString& caption, RadioGroup*& group,
                       const char* groupName, int initial)
{
    auto* box = named(new QGroupBox(caption, parent), name);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(6, 2, 6, 2);
    group = named(new RadioGroup(box), groupName);
    group->setFlat(true);
    group->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0; padding: 0; }"));
    group->setItems({QStringLiteral("YES"), QStringLiteral("NO")});
    group->setItemIndex(initial);
    group->layout()->setContentsMargins(0, 0, 0, 0);
    l->addWidget(group);
    return box;
}

} // namespace

ItemEditor::ItemEditor(AppState& state, PreviewController& preview, ItemKindChooser& chooser, QWidget* parent)
    : QWidget(parent), m_state(state), m_preview(preview), m_chooser(chooser)
{
    setObjectName(QStringLiteral("ItemEditor"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);

    pnl13 = named(new QLabel(QStringLiteral("Choose the information"), this), "pnl13");
    QFont tf = pnl13->font();
    tf.setBold(true);
    pnl13->setFont(tf);
    pnl13->setAlignment(Qt::AlignCenter);
    v->addWidget(pnl13);

    auto* kinds = new QGridLayout;
    kinds->setSpacing(4);
    const char* const kKindNames[] = {"btn1", "btn2", "btn3", "btn4", "btn5", "btn6"};
    const char* const kKindCaptions[] = {"Animation", "Time", "Date", "Temperature", "Text", "Text2"};
    for (int i = 0; i < 6; ++i) {
        auto* b = named(new QPushButton(QLatin1String(kKindCaptions[i]), this), kKindNames[i]);
        b->setEnabled(false);
        b->setMinimumHeight(28);
        kindButtons[size_t(i)] = b;
        kinds->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, i] { kindButtonClick(TLedProgram(i)); });
    }
    // Grey most of the time: it says why.
    kindButtons[5]->setToolTip(
        QStringLiteral("Two-line texts come from stored programs: open one that holds them to edit them."));
    v->addLayout(kinds);

    // The content page: animations or text.
    pgc1 = named(new QStackedWidget(this), "pgc1");
    auto* aniPage = new QWidget(pgc1);
    auto* al = new QVBoxLayout(aniPage);
    al->setContentsMargins(0, 0, 0, 0);
    lst1 = named(new QListWidget(aniPage), "lst1");
    lst1->setAlternatingRowColors(true);
    al->addWidget(lst1);
    cbb2 = named(new QComboBox(aniPage), "cbb2");
    cbb2->setVisible(false);
    pgc1->addWidget(aniPage);

    m_textPage = new QWidget(pgc1);
    auto* tl = new QVBoxLayout(m_textPage);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(4);
    m_styleRow = new QWidget(m_textPage);
    auto* sr = new QHBoxLayout(m_styleRow);
    sr->setContentsMargins(0, 0, 0, 0);
    cbb1 = named(new QComboBox(m_styleRow), "cbb1");
    cbb1->addItems(
        {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large"), QStringLiteral("Outline")});
    cbb1->installEventFilter(this);
    sr->addWidget(cbb1, 1);
    Button4 = named(new QPushButton(QStringLiteral("B"), m_styleRow), "Button4");
    Button10 = named(new QPushButton(QStringLiteral("/"), m_styleRow), "Button10");
    Button11 = named(new QPushButton(QStringLiteral("U"), m_styleRow), "Button11");
    for (QPushButton* b : {Button4, Button10, Button11}) {
        b->setFixedWidth(30);
        b->setCheckable(true);
        sr->addWidget(b);
    }
    QFont bf = Button4->font();
    bf.setBold(true);
    Button4->setFont(bf);
    bf = Button10->font();
    bf.setItalic(true);
    Button10->setFont(bf);
    bf = Button11->font();
    bf.setUnderline(true);
    Button11->setFont(bf);
    tl->addWidget(m_styleRow);

    m_sizeRow = new QWidget(m_textPage);
    auto* zr = new QHBoxLayout(m_sizeRow);
    zr->setContentsMargins(0, 0, 0, 0);
    Button7 = named(new QPushButton(QStringLiteral("A"), m_sizeRow), "Button7");
    Button8 = named(new QPushButton(QStringLiteral("A"), m_sizeRow), "Button8");
    Button9 = named(new QPushButton(QStringLiteral("A"), m_sizeRow), "Button9");
    for (QPushButton* b : {Button7, Button8, Button9})
        zr->addWidget(b); // their fonts come when the row is first shown
    tl->addWidget(m_sizeRow);

    edt4 = named(new QLineEdit(m_textPage), "edt4");
    edt4->setReadOnly(true);
    edt4->setFrame(false);
    edt4->setFocusPolicy(Qt::NoFocus);
    tl->addWidget(edt4);
    memo1 = named(new QPlainTextEdit(m_textPage), "memo1");
    memo1->setReadOnly(true);
    tl->addWidget(memo1);
    Memo2 = named(new QPlainTextEdit(m_textPage), "Memo2");
    Memo2->setTabChangesFocus(true);
    Memo2->installEventFilter(this);
    tl->addWidget(Memo2);
    // Said when the text reached what the crosses can show; no caption of its own.
    lblCut = new QLabel(m_textPage);
    lblCut->setWordWrap(true);
    lblCut->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblCut->setVisible(false);
    tl->addWidget(lblCut);
    m_twoLineBox = new QWidget(m_textPage);
    auto* two = new QVBoxLayout(m_twoLineBox);
    two->setContentsMargins(0, 0, 0, 0);
    edt5 = named(new QLineEdit(m_twoLineBox), "edt5");
    edt6 = named(new QLineEdit(m_twoLineBox), "edt6");
    for (QLineEdit* e : {edt5, edt6}) {
        e->setMaxLength(editing::kTwoLineWidth);
        e->setAlignment(Qt::AlignCenter);
        e->installEventFilter(this);
        two->addWidget(e);
    }
    tl->addWidget(m_twoLineBox);
    pgc1->addWidget(m_textPage);
    v->addWidget(pgc1);

    // Presentation.
    Pstatic = optionPanel(this, "Pstatic", QStringLiteral("Static"), rg1, "rg1", 1);
    CrossOp = optionPanel(this, "CrossOp", QStringLiteral("Cross Option"), rg2, "rg2", 0);
    pnlInverSer = optionPanel(this, "pnlInverSer", QStringLiteral("InverSer"), cxrdgrp1, "cxrdgrp1", 1);
    for (QWidget* w : {Pstatic, CrossOp, pnlInverSer})
        v->addWidget(w);
    chk1 = named(new QCheckBox(QStringLiteral("Static"), this), "chk1");
    CheckBox1 = named(new QCheckBox(QStringLiteral("Option croix"), this), "CheckBox1");
    chk2 = named(new QCheckBox(QStringLiteral("Inverser"), this), "chk2");
    CheckBox1->setChecked(true);
    for (QCheckBox* c : {chk1, CheckBox1, chk2})
        c->setVisible(false);

    pnl10 = named(new QLabel(QStringLiteral("Effets"), this), "pnl10");
    v->addWidget(pnl10);
    lst2 = named(new QListWidget(this), "lst2");
    lst2->setMaximumHeight(92);
    v->addWidget(lst2);
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox2 = named(new QComboBox(this), "ComboBox2");
    ComboBox1->setVisible(false);
    ComboBox2->setVisible(false);
    {
        const tiaoping::EffectLists effects = tiaoping::readEffectLists(IniFile(m_state.folder.tiaopingIni()));
        ComboBox1->addItems(effects.entry);
        ComboBox2->addItems(effects.exit);
    }

    auto* bars = new QGridLayout;
    pnl8 = named(new QLabel(QStringLiteral("Speed"), this), "pnl8");
    pnl9 = named(new QLabel(QStringLiteral("Pause"), this), "pnl9");
    // Never shown: they carry the animation chooser's header and limit texts through the translation.
    for (const auto& [name, text] :
         {std::pair{"lbl8", "Choose up to 15 animations"}, std::pair{"lbl9", "15 animations at most"}})
        named(new QLabel(QLatin1String(text), this), name)->setVisible(false);
    inTb = trackBar(this, "inTb", 3);
    stoptb = trackBar(this, "stoptb", 5);
    auto* minus = new QLabel(QStringLiteral("-"), this);
    auto* plus = new QLabel(QStringLiteral("+"), this);
    bars->addWidget(pnl8, 0, 0, 1, 3);
    bars->addWidget(minus, 1, 0);
    bars->addWidget(inTb, 1, 1);
    bars->addWidget(plus, 1, 2);
    bars->addWidget(pnl9, 2, 0, 1, 3);
    bars->addWidget(stoptb, 3, 1);
    v->addLayout(bars);

    OK = named(new QPushButton(QStringLiteral("OK"), this), "OK");
    OK->setEnabled(false);
    OK->setMinimumHeight(34);
    QFont of = OK->font();
    of.setBold(true);
    OK->setFont(of);
    v->addWidget(OK);
    v->addStretch(1);
    greyCaptions();

    connect(lst1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { lst1Click(lst1->row(it)); });
    connect(lst2, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { lst2Click(lst2->row(it)); });
    connect(chk1, &QCheckBox::clicked, this, &ItemEditor::chk1Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &ItemEditor::CheckBox1Click);
    connect(chk2, &QCheckBox::clicked, this, &ItemEditor::chk2Click);
    // The groups drive their hidden boxes: YES checks, NO unchecks.
    const std::pair<RadioGroup*, QCheckBox*> mirrors[] = {{rg1, chk1}, {rg2, CheckBox1}, {cxrdgrp1, chk2}};
    for (auto [group, box] : mirrors)
        connect(group, &RadioGroup::itemIndexChanged, box, [box](int i) {
            if (box->isChecked() != (i == 0))
                box->click();
        });
    connect(Button7, &QPushButton::clicked, this, [this] { sizeButtonClick(0); });
    connect(Button8, &QPushButton::clicked, this, [this] { sizeButtonClick(1); });
    connect(Button9, &QPushButton::clicked, this, [this] { sizeButtonClick(2); });
    connect(cbb1, &QComboBox::activated, this, &ItemEditor::cbb1Change);
    connect(Button4, &QPushButton::clicked, this, [this] { styleButtonClick(0); });
    connect(Button10, &QPushButton::clicked, this, [this] { styleButtonClick(1); });
    connect(Button11, &QPushButton::clicked, this, [this] { styleButtonClick(2); });
    connect(inTb, &QSlider::valueChanged, this, &ItemEditor::inTbChange);
    connect(stoptb, &QSlider::valueChanged, this, &ItemEditor::stoptbChange);
    connect(Memo2, &QPlainTextEdit::textChanged, this, &ItemEditor::Memo2Change);
    connect(edt5, &QLineEdit::textEdited, this, [this] { twoLineChanged(); });
    connect(edt6, &QLineEdit::textEdited, this, [this] { twoLineChanged(); });

    ItemsVisable(TLedProgram::mbtext, false);
}

TheAnimationData* ItemEditor::current()
{
    ProgramSlots& p = program::slotsOf(m_state, m_state.programSelector);
    const int slot = m_state.currentItem;
    if (slot < 0 || slot >= kSlots || slot > p.count || (slot == p.count && !p.pending))
        return nullptr;
    return &p.items[size_t(slot)];
}

void ItemEditor::greyCaptions()
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{pnl8, pnl9, pnl10, Pstatic, CrossOp, pnlInverSer, rg1, rg2, cxrdgrp1}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Disabled, QPalette::WindowText, kGrey);
        p.setColor(QPalette::Disabled, QPalette::Text, kGrey);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, kGrey);
        w->setPalette(p);
    }
}

void ItemEditor::ChgBtnColr(TLedProgram kind)
{
    m_markedKind = int(kind);
    for (int i = 0; i < 6; ++i)
        colourText(kindButtons[size_t(i)], i == int(kind) ? kActive : QColor(Qt::black));
}

void ItemEditor::enableKindButtons(bool on, bool twoLine)
{
    for (int i = 0; i < 5; ++i)
        kindButtons[size_t(i)]->setEnabled(on);
    kindButtons[5]->setEnabled(twoLine);
}

void ItemEditor::setChecked(QCheckBox* box, RadioGroup* group, bool on)
{
    box->setChecked(on);
    group->setItemIndex(on ? 0 : 1);
}

void ItemEditor::setSpeedEnabled(bool on)
{
    inTb->setEnabled(on);
    pnl8->setEnabled(on);
}

void ItemEditor::setPauseEnabled(bool on)
{
    stoptb->setEnabled(on);
    pnl9->setEnabled(on);
}

void ItemEditor::ItemsVisable(TLedProgram kind, bool enabled)
{
    m_kind = kind;
    const bool ani = kind == TLedProgram::mbAnimination;
    const bool text = kind == TLedProgram::mbtext;
    const bool two = kind == TLedProgram::mbtext2;
    const bool clock = kind == TLedProgram::mbtime || kind == TLedProgram::mbdate || kind == TLedProgram::mbtemp;
    pgc1->setCurrentIndex(ani ? 0 : 1);
    pgc1->setFixedHeight(ani ? 140 : text ? 142 : two ? 90 : 80);
    Pstatic->setVisible(ani || kind == TLedProgram::mbdate);
    CrossOp->setVisible(!ani);
    pnlInverSer->setVisible(!ani);
    const bool effects = !ani && kind != TLedProgram::mbdate;
    pnl10->setVisible(effects);
    lst2->setVisible(effects);
    pnl8->setVisible(true);
    inTb->setVisible(true);
    const TheAnimationData* d = current();
    const bool pauseShown = !text || (d && (d->inmodeint == 1 || d->inmodeint == 2));
    pnl9->setVisible(pauseShown);
    stoptb->setVisible(pauseShown);

    m_styleRow->setVisible(text);
    cbb1->setVisible(text);
    if (clock || two)
        fontsOfHiddenRows();
    m_sizeRow->setVisible(clock);
    edt4->setVisible(text || two);
    edt4->setText(m_state.messages.Typetext);
    memo1->setVisible(clock);
    Memo2->setVisible(text);
    m_twoLineBox->setVisible(two);

    for (QWidget* w :
         std::initializer_list<QWidget*>{Pstatic, CrossOp, pnlInverSer, pnl10, lst2, pnl8, inTb, pnl9, stoptb})
        w->setEnabled(enabled);
}

void ItemEditor::fontsOfHiddenRows()
{
    // Each font costs a font lookup; these rows are not seen at start, so their
    // fonts are set when one of them first shows.
    if (m_hiddenRowFonts)
        return;
    m_hiddenRowFonts = true;
    int pt = 8;
    for (QPushButton* b : {Button7, Button8, Button9}) {
        QFont f = b->font();
        f.setPointSize(pt);
        f.setBold(true);
        pt += 3;
        b->setFont(f);
    }
    QFont fixed(QStringLiteral("Fixedsys"), 14);
    fixed.setStyleHint(QFont::TypeWriter);
    for (QLineEdit* e : {edt5, edt6})
        e->setFont(fixed);
}

void ItemEditor::fillEffects(TLedProgram kind)
{
    int n = ComboBox1->count();
    if (kind == TLedProgram::mbtext)
        n = std::min(n, 4);
    else if (kind == TLedProgram::mbtext2)
        n = std::min(n, 2);
    else if (kind == TLedProgram::mbAnimination || kind == TLedProgram::mbdate)
        n = 0;
    lst2->clear();
    for (int i = 0; i < n; ++i)
        lst2->addItem(ComboBox1->itemText(i));
}

void ItemEditor::languageChanged()
{
    // The texts the editor copied when its layout was chosen.
    edt4->setText(m_state.messages.Typetext);
    lblCut->setText(m_state.messages.TextCut.arg(QStringLiteral("\u00AB%1\u00BB").arg(m_cutEnd)));
    const QSignalBlocker blocker(lst2);
    const int row = lst2->currentRow();
    fillEffects(m_kind);
    if (row >= 0 && row < lst2->count())
        lst2->setCurrentRow(row);
    // The translation draws every caption black: the chosen kind and size
    // are shown in green again.
    if (m_markedKind >= 0)
        ChgBtnColr(TLedProgram(m_markedKind));
    if (m_markedSize >= 0)
        markSizeButton(m_markedSize);
}

QStringList ItemEditor::kindNames() const
{
    QStringList names;
    for (int k = 0; k <= int(TLedProgram::mbtext2); ++k)
        names << m_chooser.ComboBox1->itemText(ItemKindChooser::entryOf(TLedProgram(k)));
    return names;
}

void ItemEditor::showAnimationNames(const QStringList& names)
{
    // Only the names change: the row shown stays, nothing is created.
    const QSignalBlocker a(lst1), b(cbb2);
    const int row = lst1->currentRow();
    lst1->clear();
    lst1->addItems(names);
    cbb2->clear();
    cbb2->addItems(names);
    if (row >= 0 && row < lst1->count()) {
        lst1->setCurrentRow(row);
        cbb2->setCurrentIndex(row);
    }
}

void ItemEditor::kindButtonClick(TLedProgram kind)
{
    lblCut->setVisible(false);
    ChgBtnColr(kind);
    const ProgramSelector selector = concrete(m_state.programSelector);
    m_state.programSelector = selector;
    emit discardPendingRequested(selector);
    OK->setEnabled(true);

    switch (kind) {
    case TLedProgram::mbAnimination: {
        const QStringList& names = m_state.animationNames;
        lst1->clear();
        lst1->addItems(names);
        cbb2->clear();
        cbb2->addItems(names);
        fillEffects(kind);
        ItemsVisable(kind, false);
        if (lst1->count() > 0) {
            lst1->setCurrentRow(0);
            lst1Click(0);
        }
        return;
    }
    case TLedProgram::mbtime:
    case TLedProgram::mbdate:
    case TLedProgram::mbtemp: {
        m_chooser.createItem(kind);
        sizeButtonClick(1);
        fillEffects(kind);
        ItemsVisable(kind, kind == TLedProgram::mbdate);
        if (kind != TLedProgram::mbdate && lst2->count() > 0)
            lst2->setCurrentRow(0);
        if (const TheAnimationData* d = current()) {
            QFont f = memo1->font();
            f.setPointSize(isStandby(selector) || d->fontsize == 0 ? 9 : d->fontsize);
            memo1->setFont(f);
        }
        showItem();
        return;
    }
    case TLedProgram::mbtext:
        m_chooser.createItem(TLedProgram::mbtext);
        fillEffects(kind);
        ItemsVisable(kind, false);
        if (lst2->count() > 2)
            lst2->setCurrentRow(2);
        Memo2->setFocus();
        return;
    case TLedProgram::mbtext2:
        m_chooser.createItem(TLedProgram::mbtext2);
        fillEffects(kind);
        if (lst2->count() > 0)
            lst2->setCurrentRow(0);
        ItemsVisable(kind, false);
        edt5->setFocus();
        return;
    }
}

void ItemEditor::prepareNewItem(TLedProgram kind)
{
    m_updating = true;
    m_style = {};
    for (QPushButton* b : {Button4, Button10, Button11})
        b->setChecked(false);
    switch (kind) {
    case TLedProgram::mbtext:
    case TLedProgram::mbtext2:
        memo1->setPlainText(QStringLiteral(" "));
        Memo2->setPlainText(QStringLiteral(" "));
        inTb->setValue(3);
        if (kind == TLedProgram::mbtext2) {
            edt5->clear();
            edt6->clear();
        } else {
            cbb1->setCurrentIndex(0);
        }
        break;
    case TLedProgram::mbAnimination:
        if (const TheAnimationData* d = current())
            memo1->setPlainText(d->datastring);
        inTb->setValue(3);
        stoptb->setValue(3);
        break;
    default:
        if (const TheAnimationData* d = current())
            memo1->setPlainText(d->datastring);
        inTb->setValue(3);
        stoptb->setValue(3);
        break;
    }
    applyMemoStyle();
    m_updating = false;
}

void ItemEditor::showItem()
{
    lblCut->setVisible(false);
    TheAnimationData* d = current();
    if (!d) {
        emit itemShown();
        return;
    }
    lblCut->setVisible(d->nameint == kTypeText && isFull(*d));
    m_updating = true;
    m_preview.stopItemPreview();
    const TLedProgram kind = item::kindOf(d->nameint);
    fillEffects(kind);
    ItemsVisable(kind, true);
    CheckBox1->setEnabled(true);
    chk1->setEnabled(true);
    Pstatic->setEnabled(true);
    setChecked(chk2, cxrdgrp1, editing::isInverted(*d));
    bool effectEnabled = true;
    switch (kind) {
    case TLedProgram::mbAnimination: {
        // The list shows which animation the item plays.
        const QSignalBlocker blocker(lst1);
        lst1->setCurrentRow(d->nameint - 1);
        memo1->setPlainText(d->datastring);
        CheckBox1->setEnabled(false);
        CrossOp->setEnabled(false);
        effectEnabled = false;
        setSpeedEnabled(true);
        setPauseEnabled(true);
        break;
    }
    case TLedProgram::mbdate:
        memo1->setPlainText(d->datastring);
        markSizeButton(editing::clockSizeButton(*d));
        setChecked(CheckBox1, rg2, editing::hasCrossOption(*d));
        effectEnabled = false;
        setSpeedEnabled(!d->Check_BB);
        setPauseEnabled(d->Check_BB);
        break;
    case TLedProgram::mbtime:
    case TLedProgram::mbtemp:
        memo1->setPlainText(kind == TLedProgram::mbtemp ? QStringLiteral("25°C ") : d->datastring);
        markSizeButton(editing::clockSizeButton(*d));
        setChecked(CheckBox1, rg2, editing::hasCrossOption(*d));
        if (editing::isLargeClock(*d)) {
            effectEnabled = false;
            setSpeedEnabled(true);
            setPauseEnabled(false);
        } else {
            setSpeedEnabled(true);
            setPauseEnabled(true);
        }
        break;
    case TLedProgram::mbtext2: {
        Memo2->setPlainText(d->datastring);
        const editing::TwoLines lines =
            editing::splitTwoLines(d->datastring.trimmed().isEmpty() ? QString() : d->datastring);
        edt5->setText(lines.line1);
        edt6->setText(lines.line2);
        setChecked(CheckBox1, rg2, editing::hasCrossOption(*d));
        setSpeedEnabled(false);
        setPauseEnabled(true);
        break;
    }
    case TLedProgram::mbtext:
        m_style = {editing::isBold(*d), d->fontItalic == 1, d->fontunderline == 1};
        Button4->setChecked(m_style[0]);
        Button10->setChecked(m_style[1]);
        Button11->setChecked(m_style[2]);
        cbb1->setCurrentIndex(item::textSizeEntry(d->showlab_1));
        applyMemoStyle();
        Memo2->setPlainText(d->datastring);
        setChecked(CheckBox1, rg2, editing::hasCrossOption(*d));
        setSpeedEnabled(true);
        setPauseEnabled(true);
        break;
    }
    if (const int p = item::positionOfSpeed(d->inspeed); p > 0)
        inTb->setValue(p);
    if (const int p = item::positionOfPause(d->stoptime); p > 0)
        stoptb->setValue(p);

    // The Static box last: it overrides the bars.
    const bool bigClock = (kind == TLedProgram::mbtime || kind == TLedProgram::mbtemp) && editing::isLargeClock(*d);
    if (d->Check_BB || d->inmodeint == 1) {
        setChecked(chk1, rg1, d->Check_BB && Pstatic->isVisibleTo(this));
        if (!bigClock) {
            setSpeedEnabled(false);
            pnl9->setEnabled(stoptb->isEnabled());
        }
    } else {
        setChecked(chk1, rg1, false);
        setSpeedEnabled(kind != TLedProgram::mbtext2);
    }
    if (kind == TLedProgram::mbtext) {
        setChecked(chk1, rg1, false);
        chk1->setEnabled(false);
    } else if (kind == TLedProgram::mbtext2) {
        setChecked(chk1, rg1, true);
        chk1->setEnabled(false);
        setSpeedEnabled(false);
    }
    if (kind != TLedProgram::mbAnimination && kind != TLedProgram::mbdate) {
        const int idx = item::effectIndexOfCode(d->inmodeint);
        if (idx >= 0 && idx < lst2->count())
            lst2->setCurrentRow(idx);
        ComboBox1->setCurrentIndex(idx);
    }
    lst2->setEnabled(kind == TLedProgram::mbtext2 || effectEnabled);
    pnl10->setEnabled(lst2->isEnabled());
    m_updating = false;
    m_preview.previewItem(*d);
    emit itemShown();
}

void ItemEditor::lst1Click(int row)
{
    ItemsVisable(TLedProgram::mbAnimination, false);
    const ProgramSelector selector = concrete(m_state.programSelector);
    if (row < 0 || !program::animationAllowed(m_state, selector))
        return;
    emit discardPendingRequested(selector);
    OK->setEnabled(true);
    m_chooser.createItem(TLedProgram::mbAnimination, row);
}

void ItemEditor::lst2Click(int row)
{
    TheAnimationData* d = current();
    if (!d || row < 0)
        return;
    ComboBox1->setCurrentIndex(row);
    editing::setEffectIndex(*d, row);
    setSpeedEnabled(d->inmodeint != 1);
    if (d->nameint == kTypeText) {
        const bool still = d->inmodeint == 1 || d->inmodeint == 2;
        pnl9->setVisible(still);
        stoptb->setVisible(still);
        setPauseEnabled(still);
        renderCurrent();
        return;
    }
    m_preview.previewItem(*d);
}

void ItemEditor::chk1Click(bool checked)
{
    rg1->setItemIndex(checked ? 0 : 1);
    TheAnimationData* d = current();
    if (!d || m_updating)
        return;
    const editing::StaticOutcome o = editing::applyStatic(*d, checked);
    setSpeedEnabled(o.speedEnabled);
    setPauseEnabled(o.pauseEnabled);
    if (o.effectIndex >= 0) {
        ComboBox1->setCurrentIndex(o.effectIndex);
        if (o.effectIndex < lst2->count())
            lst2->setCurrentRow(o.effectIndex);
    }
    lst2->setEnabled(o.effectEnabled && !(d->fontsize == 16 && !d->Check_BB));
    if (o.pressMedium)
        markSizeButton(1);
    if (d->nameint == kTypeDate || d->nameint < kStaticAnimationLimit)
        showItem();
    else
        m_preview.previewItem(*d);
}

void ItemEditor::CheckBox1Click(bool checked)
{
    rg2->setItemIndex(checked ? 0 : 1);
    if (TheAnimationData* d = current(); d && !m_updating) {
        editing::setCrossOption(*d, checked);
        m_preview.setCrossOption(checked);
        m_preview.previewItem(*d);
    }
}

void ItemEditor::chk2Click(bool checked)
{
    cxrdgrp1->setItemIndex(checked ? 0 : 1);
    if (TheAnimationData* d = current(); d && !m_updating) {
        editing::setInverser(*d, checked);
        m_state.invertedDisplay = checked;
        showItem();
    }
}

void ItemEditor::markSizeButton(int button)
{
    m_markedSize = button;
    const QPushButton* buttons[] = {Button7, Button8, Button9};
    for (int i = 0; i < 3; ++i)
        colourText(const_cast<QPushButton*>(buttons[i]), i == button ? kActive : QColor(Qt::black));
}

void ItemEditor::sizeButtonClick(int button)
{
    TheAnimationData* d = current();
    if (!d)
        return;
    editing::setClockSize(*d, button);
    QFont f = memo1->font();
    f.setPointSize(d->fontsize);
    memo1->setFont(f);
    if (item::isTextType(d->nameint))
        renderCurrent();
    markSizeButton(button);
    const bool staticClock = d->Check_BB && (d->nameint == kTypeTime || d->nameint == kTypeTemperature);
    if (!staticClock && !m_updating)
        showItem();
    if (d->fontsize == 16 && !d->Check_BB)
        lst2->setEnabled(false);
}

void ItemEditor::cbb1Change(int entry)
{
    TheAnimationData* d = current();
    if (!d || d->nameint != kTypeText)
        return;
    editing::setTextSize(*d, entry);
    applyMemoStyle();
    renderCurrent();
}

void ItemEditor::applyMemoStyle()
{
    const TheAnimationData* d = current();
    if (d && d->Font5x7 == 1) {
        QFont f(QStringLiteral("Fixedsys"), 14);
        f.setStyleHint(QFont::TypeWriter);
        Memo2->setFont(f);
        return;
    }
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(editing::shownFontSize(d && d->fontsize > 0 ? d->fontsize : 9));
    f.setItalic(m_style[1]);
    f.setBold(m_style[0]);
    f.setUnderline(m_style[2]);
    Memo2->setFont(f);
}

void ItemEditor::styleButtonClick(int which)
{
    m_style[size_t(which)] = !m_style[size_t(which)];
    QPushButton* b[] = {Button4, Button10, Button11};
    b[which]->setChecked(m_style[size_t(which)]);
    applyMemoStyle();
    renderCurrent();
}

void ItemEditor::inTbChange(int position)
{
    TheAnimationData* d = current();
    if (!d || m_updating)
        return;
    d->inspeed = std::uint8_t(item::speedOfPosition(position));
    showItem();
}

void ItemEditor::stoptbChange(int position)
{
    TheAnimationData* d = current();
    if (!d || m_updating)
        return;
    d->stoptime = std::uint8_t(item::pauseOfPosition(position));
    showItem();
}

void ItemEditor::Memo2Change()
{
    if (m_updating)
        return;
    TheAnimationData* d = current();
    if (!d || !item::isTextType(d->nameint))
        return;
    if (d->Font5x7 == 1) {
        // Typed into the memo itself: the two-line rule, then the fields follow.
        const QString fitted = editing::fitTwoLineMemo(Memo2->toPlainText());
        const editing::TwoLines l = editing::splitTwoLines(fitted);
        m_updating = true;
        edt5->setText(l.line1);
        edt6->setText(l.line2);
        m_updating = false;
    }
    const bool hasText = !Memo2->toPlainText().trimmed().isEmpty() || !edt5->text().isEmpty();
    ItemsVisable(m_kind, hasText);
    setSpeedEnabled(d->inmodeint != 1 && d->Font5x7 != 1);
    renderCurrent(true);
}

void ItemEditor::twoLineChanged()
{
    if (m_updating)
        return;
    TheAnimationData* d = current();
    if (!d)
        return;
    if (edt5->hasFocus() && edt5->text().size() >= editing::kTwoLineWidth) {
        edt6->setFocus();
        edt6->setCursorPosition(0);
    } else if (edt6->hasFocus() && edt6->text().isEmpty()) {
        edt5->setFocus();
        edt5->end(false);
    }
    m_updating = true;
    Memo2->setPlainText(editing::joinTwoLines(edt5->text(), edt6->text()));
    m_updating = false;
    ItemsVisable(m_kind, !edt5->text().isEmpty() || !edt6->text().isEmpty());
    setSpeedEnabled(false);
    renderCurrent();
}

bool ItemEditor::twoLineKey(QLineEdit* field, QKeyEvent* e)
{
    const int key = e->key();
    const bool first = field == edt5;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (first) {
            edt6->setFocus();
            edt6->setCursorPosition(0);
        }
        return true;
    }
    if (first && (key == Qt::Key_Right && field->cursorPosition() == field->text().size())) {
        edt6->setFocus();
        edt6->setCursorPosition(0);
        return true;
    }
    if (first && key == Qt::Key_Down) {
        const int col = field->cursorPosition();
        edt6->setFocus();
        edt6->setCursorPosition(edt5->text().size() >= col ? std::min<int>(col, int(edt6->text().size())) : 0);
        return true;
    }
    if (!first && key == Qt::Key_Left && field->cursorPosition() == 0) {
        edt5->setFocus();
        edt5->end(false);
        return true;
    }
    if (!first && key == Qt::Key_Up) {
        const int col = field->cursorPosition();
        edt5->setFocus();
        edt5->setCursorPosition(edt6->text().size() >= col ? std::min<int>(col, int(edt5->text().size())) : 0);
        return true;
    }
    const QString t = e->text();
    if (t.isEmpty() || key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return false;
    if (!editing::twoLineKeyAllowed(t.at(0)))
        return true;
    // A full first line continues in the second.
    if (first && field->text().size() >= editing::kTwoLineWidth && !field->hasSelectedText()) {
        if (edt6->text().size() >= editing::kTwoLineWidth)
            return true;
        edt6->setFocus();
        edt6->setCursorPosition(0);
        edt6->insert(t.left(1));
        twoLineChanged();
        return true;
    }
    return false;
}

bool ItemEditor::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // The size list is chosen with the mouse; a typed letter would pick an entry.
        if (watched == cbb1)
            return true;
        if (watched == edt5 || watched == edt6)
            return twoLineKey(static_cast<QLineEdit*>(watched), ke);
        if (watched == Memo2) {
            const TheAnimationData* d = current();
            const bool two = d && d->Font5x7 == 1;
            if (!two && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter))
                return true;
            if (two && !ke->text().isEmpty() && !editing::twoLineKeyAllowed(ke->text().at(0)))
                return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

QList<int> ItemEditor::targetFamilies() const
{
    // The crosses chosen for the send when there was a choice, else every enrolled one.
    QList<int> families;
    const bool chosen = m_state.sendDatabase.Count > 0;
    const int count = chosen ? m_state.sendDatabase.Count : m_state.enrolledCount;
    for (int i = 0; i < count; ++i)
        families << link::crossFamily(chosen ? m_state.sendDatabase.Number[size_t(i)]
                                             : m_state.enrolledSerials[size_t(i)]);
    return families;
}

bool ItemEditor::isFull(const TheAnimationData& d) const
{
    // The text that was full, not only its slot: rows move and other items take their place.
    return m_maxLength > 0 && d.datastring == m_fullText;
}

void ItemEditor::renderCurrent(bool typed)
{
    TheAnimationData* d = current();
    if (!d || !item::isTextType(d->nameint))
        return;
    const bool two = d->Font5x7 == 1;
    TextRenderRequest r;
    r.text = two ? editing::joinTwoLines(edt5->text(), edt6->text()) : Memo2->toPlainText();
    r.twoLine = two;
    r.style = {m_style[0], m_style[1], m_style[2]};
    r.sizeCode = d->fontsize > 0 ? d->fontsize : kSizeSmall;
    r.widthLimit = widthLimitForFamilies(targetFamilies());
    r.basePath = d->dirstr;
    if (typed && isFull(*d)) {
        r.before = d->datastring;
        r.maxLength = m_maxLength;
    }
    r.preview = {d->inmodeint, d->showlab_1, d->stoptime, d->inspeed};
    const RenderPassResult res = renderBitmapSet(r);
    ++m_renderPasses;
    // Said once, not at every key, until the pictures can be written again.
    if (res.error() == RenderStatus::WriteFailed && res->failedPath != m_unwritten) {
        m_unwritten = res->failedPath;
        emit bitmapNotWritten(res->failedPath);
    } else if (res.ok()) {
        m_unwritten.clear();
    }
    d->datastring = res->text;
    if (!two) {
        editing::setBold(*d, res->style.bold);
        d->fontItalic = res->style.italic ? 1 : 0;
        d->fontunderline = res->style.underline ? 1 : 0;
        if (res->style.bold != m_style[0]) {
            m_style[0] = res->style.bold;
            Button4->setChecked(m_style[0]);
            applyMemoStyle();
        }
        if (res->textChanged) {
            // A refused edit leaves the caret where the typing was.
            const qsizetype caret = Memo2->textCursor().position() - (r.text.size() - res->text.size());
            m_updating = true;
            Memo2->setPlainText(res->text);
            QTextCursor cursor = Memo2->textCursor();
            cursor.setPosition(int(qBound<qsizetype>(0, caret, res->text.size())));
            Memo2->setTextCursor(cursor);
            m_updating = false;
        }
        m_maxLength = res->maxLength;
        m_fullText = res->text;
        // The text typed past the limit is gone: say so, and show where it now ends.
        constexpr int kEndShown = 20;
        const QString end = res->text.size() > kEndShown ? QChar(0x2026) + res->text.right(kEndShown) : res->text;
        m_cutEnd = end;
        lblCut->setText(m_state.messages.TextCut.arg(QStringLiteral("\u00AB%1\u00BB").arg(end)));
        lblCut->setVisible(m_maxLength > 0);
    }
    m_preview.previewItem(*d);
}

} // namespace velcrest
