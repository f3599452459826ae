/*
 * Builds and runs the panel in which one item of a program is created and edited. A kind button or
 * an animation row asks m_chooser for a new item, and showItem fills the controls from the
 * selected one. The handlers then fetch the item with current(), write the change into it and pass
 * it to m_preview; text goes through renderCurrent, which draws its bitmaps first. m_shown records
 * which item the controls describe, and current() refuses an edit meant for another. m_updating is
 * raised while code fills the controls, so that their change signals are not taken for edits.
 */
#include "app/compose/ItemEditor.h"

#include "app/widgets/Caption.h"
#include "core/link/SerialInfo.h"

#include "app/compose/ProgramLists.h"
#include "app/compose/ItemKindChooser.h"
#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "app/preview/PreviewController.h"
#include "core/program/ItemEditing.h"
#include "core/program/ItemModel.h"
#include "core/render/PainBmp.h"
#include "core/render/TextRenderPass.h"
#include "core/state/AppState.h"
#include "app/widgets/RadioGroup.h"
#include "app/widgets/TypedKeys.h"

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
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velcrest {

namespace {

const QColor kActive(0, 128, 0);
const QColor kGrey(128, 128, 128);

// The Disabled colour group is left as it was, so a marked button that is disabled does not look
// active.
void colourText(QPushButton* b, const QColor& c)
{
    QPalette p = b->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::ButtonText, c);
    b->setPalette(p);
}

// Takes the effect code stored in an item's inmodeint, not a row of the effect list;
// item::effectIndexOfCode turns the one into the other.
bool isStatic(int effectCode)
{
    return EntryEffect(effectCode) == EntryEffect::Static;
}

// The effects that show the text still: it has a pause.
bool standsStill(int effectCode)
{
    return isStatic(effectCode) || EntryEffect(effectCode) == EntryEffect::Flash;
}

// Returns the pointer it was given with its concrete type, so a widget is created, named and
// assigned in one expression.
template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Positions run from 1 to 5, never 0: showItem takes a position of 0 or less as "no position for
// this code" and leaves the bar alone.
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
    // Index 0 is YES and 1 is NO in each of these groups; setChecked and the mirrors in
    // connectControls count on it.
    group->setItemIndex(initial);
    group->layout()->setContentsMargins(0, 0, 0, 0);
    l->addWidget(group);
    return box;
}

// A list in which a choice made with the keys (arrows, Home, End, a first
// letter) counts as a click on the entry: the arrows pick an effect as the
// mouse does.
class ChoiceList : public QListWidget {
public:
    using Chosen = void (ItemEditor::*)(int row);
    // The handler is a member pointer, so the same class serves the animations and the effects.
    // The list is a descendant of the editor it refers to and must not be used without it.
    ChoiceList(QWidget* parent, ItemEditor& editor, Chosen chosen)
        : QListWidget(parent), m_editor(editor), m_chosen(chosen)
    {}

protected:
    // The base class moves the row first, then the two rows are compared. Down on row 2 calls the
    // handler with 3; Up on row 0 moves nothing and calls nothing, so a key without effect creates
    // no item.
    void keyPressEvent(QKeyEvent* e) override
    {
        const int before = currentRow();
        QListWidget::keyPressEvent(e);
        if (currentRow() >= 0 && currentRow() != before)
            (m_editor.*m_chosen)(currentRow());
    }

private:
    ItemEditor& m_editor;
    Chosen m_chosen;
};

} // namespace

ItemEditor::ItemEditor(AppState& state, PreviewController& preview, ItemKindChooser& chooser, QWidget* parent)
    : QWidget(parent), m_state(state), m_preview(preview), m_chooser(chooser)
{
    setObjectName(QStringLiteral("ItemEditor"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    // Top to bottom, in the order the controls take the focus.
    buildKindButtons(v);
    // The content page: animations or text.
    contentPages = named(new QStackedWidget(this), "pgc1");
    // The order of these two calls fixes the page numbers: the animation page becomes 0 and the
    // text page 1, which showControlsOf selects by number.
    buildAnimationPage();
    buildTextPage();
    v->addWidget(contentPages);
    buildPresentation(v);
    buildEffectList(v);
    buildSpeedAndPause(v);
    buildOkButton(v);
    // Needs the captions and panels of the three builders before it, so it cannot move up.
    greyCaptions();
    // Connected only once the widgets exist and have their first values; setting those values
    // therefore reaches no handler.
    connectControls();
    // The panel starts in the text layout with its option controls disabled, until an item is
    // shown.
    showControlsOf(TLedProgram::mbtext, false);
}

void ItemEditor::buildKindButtons(QVBoxLayout* v)
{
    chooseInfoLabel = named(new QLabel(QStringLiteral("Choose the information"), this), "pnl13");
    QFont tf = chooseInfoLabel->font();
    tf.setBold(true);
    chooseInfoLabel->setFont(tf);
    chooseInfoLabel->setAlignment(Qt::AlignCenter);
    v->addWidget(chooseInfoLabel);

    auto* kinds = new QGridLayout;
    kinds->setSpacing(4);
    const char* const kKindNames[] = {"btn1", "btn2", "btn3", "btn4", "btn5", "btn6"};
    const char* const kKindCaptions[] = {"Animation", "Time", "Date", "Temperature", "Text", "Text2"};
    // The button's index is the numeric value of its TLedProgram, so names and captions must stay
    // in the order of that enum. In the grid, i = 4 lands in row 1, column 1.
    for (int i = 0; i < 6; ++i) {
        auto* b = named(new QPushButton(QLatin1String(kKindCaptions[i]), this), kKindNames[i]);
        // Stays disabled until enableKindButtons says which kinds may be chosen.
        b->setEnabled(false);
        b->setMinimumHeight(28);
        kindButtons[size_t(i)] = b;
        kinds->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, i] { kindButtonClick(TLedProgram(i)); });
    }
    // A press on the animation button opens the animation chooser (see eventFilter).
    kindButtons[size_t(TLedProgram::mbAnimation)]->installEventFilter(this);
    // Grey most of the time: it says why.
    kindButtons[5]->setToolTip(
        QStringLiteral("Two-line texts come from stored programs: open one that holds them to edit them."));
    v->addLayout(kinds);
}

void ItemEditor::buildAnimationPage()
{
    auto* aniPage = new QWidget(contentPages);
    auto* al = new QVBoxLayout(aniPage);
    al->setContentsMargins(0, 0, 0, 0);
    animationList = named(new ChoiceList(aniPage, *this, &ItemEditor::onAnimationClicked), "lst1");
    animationList->setAlternatingRowColors(true);
    al->addWidget(animationList);
    // Holds the same names in the same order as the list; whoever refills one must refill the
    // other, as kindButtonClick and showAnimationNames do.
    hiddenAnimationBox = named(new QComboBox(aniPage), "cbb2");
    hiddenAnimationBox->setVisible(false);
    contentPages->addWidget(aniPage);
}

// One page serves text, two-line text, time, date and temperature: it holds the rows of them all,
// and showControlsOf shows those that the kind needs.
void ItemEditor::buildTextPage()
{
    m_textPage = new QWidget(contentPages);
    auto* tl = new QVBoxLayout(m_textPage);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(4);
    m_styleRow = new QWidget(m_textPage);
    auto* sr = new QHBoxLayout(m_styleRow);
    sr->setContentsMargins(0, 0, 0, 0);
    textSizeList = named(new QComboBox(m_styleRow), "cbb1");
    textSizeList->addItems(
        {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large"), QStringLiteral("Outline")});
    textSizeList->installEventFilter(this);
    sr->addWidget(textSizeList, 1);
    boldButton = named(new QPushButton(QStringLiteral("B"), m_styleRow), "Button4");
    italicButton = named(new QPushButton(QStringLiteral("/"), m_styleRow), "Button10");
    underlineButton = named(new QPushButton(QStringLiteral("U"), m_styleRow), "Button11");
    for (QPushButton* b : {boldButton, italicButton, underlineButton}) {
        b->setFixedWidth(30);
        b->setCheckable(true);
        sr->addWidget(b);
    }
    QFont bf = boldButton->font();
    bf.setBold(true);
    boldButton->setFont(bf);
    bf = italicButton->font();
    bf.setItalic(true);
    italicButton->setFont(bf);
    bf = underlineButton->font();
    bf.setUnderline(true);
    underlineButton->setFont(bf);
    tl->addWidget(m_styleRow);

    m_sizeRow = new QWidget(m_textPage);
    auto* zr = new QHBoxLayout(m_sizeRow);
    zr->setContentsMargins(0, 0, 0, 0);
    smallSizeButton = named(new QPushButton(QStringLiteral("A"), m_sizeRow), "Button7");
    mediumSizeButton = named(new QPushButton(QStringLiteral("A"), m_sizeRow), "Button8");
    largeSizeButton = named(new QPushButton(QStringLiteral("A"), m_sizeRow), "Button9");
    for (QPushButton* b : {smallSizeButton, mediumSizeButton, largeSizeButton})
        zr->addWidget(b); // their fonts come when the row is first shown
    tl->addWidget(m_sizeRow);

    textPrompt = named(new QLineEdit(m_textPage), "edt4");
    textPrompt->setReadOnly(true);
    textPrompt->setFrame(false);
    // Keeps the prompt out of the Tab order; it is only there to be read.
    textPrompt->setFocusPolicy(Qt::NoFocus);
    tl->addWidget(textPrompt);
    clockText = named(new QPlainTextEdit(m_textPage), "memo1");
    clockText->setReadOnly(true);
    tl->addWidget(clockText);
    textEdit = named(new QPlainTextEdit(m_textPage), "Memo2");
    // Tab leaves the memo instead of inserting a tab character; eventFilter lets the key through
    // for this.
    textEdit->setTabChangesFocus(true);
    textEdit->installEventFilter(this);
    tl->addWidget(textEdit);
    // Said when the text reached what the crosses can show; no caption of its own.
    lblCut = new QLabel(m_textPage);
    lblCut->setWordWrap(true);
    lblCut->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Shown by renderCurrent or showItem when the item's text has reached its limit.
    lblCut->setVisible(false);
    tl->addWidget(lblCut);
    m_twoLineBox = new QWidget(m_textPage);
    auto* two = new QVBoxLayout(m_twoLineBox);
    two->setContentsMargins(0, 0, 0, 0);
    firstLineEdit = named(new QLineEdit(m_twoLineBox), "edt5");
    secondLineEdit = named(new QLineEdit(m_twoLineBox), "edt6");
    for (QLineEdit* e : {firstLineEdit, secondLineEdit}) {
        // The same width tells twoLineChanged and twoLineKey when typing goes on in the second
        // field.
        e->setMaxLength(editing::kTwoLineWidth);
        e->setAlignment(Qt::AlignCenter);
        e->installEventFilter(this);
        two->addWidget(e);
    }
    tl->addWidget(m_twoLineBox);
    contentPages->addWidget(m_textPage);
}

void ItemEditor::buildPresentation(QVBoxLayout* v)
{
    // The last argument is the starting index: Static and InverSer begin at NO, Cross Option at
    // YES.
    staticPanel = optionPanel(this, "Pstatic", QStringLiteral("Static"), staticChoice, "rg1", 1);
    crossOptionPanel = optionPanel(this, "CrossOp", QStringLiteral("Cross Option"), crossOptionChoice, "rg2", 0);
    invertPanel = optionPanel(this, "pnlInverSer", QStringLiteral("InverSer"), invertChoice, "cxrdgrp1", 1);
    for (QWidget* w : {staticPanel, crossOptionPanel, invertPanel})
        v->addWidget(w);
    // These boxes are never displayed, yet the handlers hang on them: a choice in a visible group
    // clicks its box, and the box's clicked signal edits the item.
    staticBox = named(new QCheckBox(QStringLiteral("Static"), this), "chk1");
    crossOptionBox = named(new QCheckBox(QStringLiteral("Option croix"), this), "CheckBox1");
    invertBox = named(new QCheckBox(QStringLiteral("Inverser"), this), "chk2");
    // Matches the YES its group starts with. Were the two to differ, the first choice in the group
    // could find the box already in agreement and edit nothing.
    crossOptionBox->setChecked(true);
    for (QCheckBox* c : {staticBox, crossOptionBox, invertBox})
        c->setVisible(false);
}

void ItemEditor::buildEffectList(QVBoxLayout* v)
{
    effectsCaption = named(new QLabel(QStringLiteral("Effets"), this), "pnl10");
    v->addWidget(effectsCaption);
    effectList = named(new ChoiceList(this, *this, &ItemEditor::onEffectClicked), "lst2");
    effectsCaption->setBuddy(effectList);
    effectList->setMaximumHeight(92);
    v->addWidget(effectList);
    // Holds the complete list of entry effects. fillEffects copies its first rows into the visible
    // list, so a row number means the same effect in both.
    entryEffectBox = named(new QComboBox(this), "ComboBox1");
    exitEffectBox = named(new QComboBox(this), "ComboBox2");
    entryEffectBox->setVisible(false);
    exitEffectBox->setVisible(false);
    {
        const tiaoping::EffectLists effects = tiaoping::readEffectLists(IniFile(m_state.folder.tiaopingIni()));
        entryEffectBox->addItems(effects.entry);
        exitEffectBox->addItems(effects.exit);
    }
}

void ItemEditor::buildSpeedAndPause(QVBoxLayout* v)
{
    auto* bars = new QGridLayout;
    speedCaption = named(new QLabel(QStringLiteral("Speed"), this), "pnl8");
    pauseCaption = named(new QLabel(QStringLiteral("Pause"), this), "pnl9");
    // Never shown: they carry the animation chooser's header and limit texts through the translation.
    for (const auto& [name, text] :
         {std::pair{"lbl8", "Choose up to 15 animations"}, std::pair{"lbl9", "15 animations at most"}})
        named(new QLabel(QLatin1String(text), this), name)->setVisible(false);
    // The starting values 3 and 5 write to no item, since the bars are not connected yet.
    speedBar = trackBar(this, "inTb", 3);
    pauseBar = trackBar(this, "stoptb", 5);
    speedCaption->setBuddy(speedBar);
    pauseCaption->setBuddy(pauseBar);
    auto* minus = new QLabel(QStringLiteral("-"), this);
    auto* plus = new QLabel(QStringLiteral("+"), this);
    bars->addWidget(speedCaption, 0, 0, 1, 3);
    bars->addWidget(minus, 1, 0);
    bars->addWidget(speedBar, 1, 1);
    bars->addWidget(plus, 1, 2);
    bars->addWidget(pauseCaption, 2, 0, 1, 3);
    bars->addWidget(pauseBar, 3, 1);
    v->addLayout(bars);
}

void ItemEditor::buildOkButton(QVBoxLayout* v)
{
    okButton = named(new QPushButton(QStringLiteral("OK"), this), "OK");
    // Enabled by a kind button, by a chosen animation or through setOkEnabled.
    okButton->setEnabled(false);
    okButton->setMinimumHeight(34);
    QFont of = okButton->font();
    of.setBold(true);
    okButton->setFont(of);
    v->addWidget(okButton);
    v->addStretch(1);
    connect(okButton, &QPushButton::clicked, this, &ItemEditor::okClicked);
}

// Goes through click(), so Enter in a text field takes the same path as the mouse; with OK
// disabled it does nothing.
void ItemEditor::pressOk()
{
    if (okButton->isEnabled())
        okButton->click();
}

bool ItemEditor::okEnabled() const
{
    return okButton->isEnabled();
}

void ItemEditor::setOkEnabled(bool on)
{
    okButton->setEnabled(on);
}

// Changes a copy of the button's present font, which keeps it bold. Qt rejects a point size of 0
// or less.
void ItemEditor::setOkFontSize(int points)
{
    QFont f = okButton->font();
    f.setPointSize(points);
    okButton->setFont(f);
}

// Reaches each RadioGroup below the editor, so a group added later gets these captions too and
// must also have YES at index 0.
void ItemEditor::setYesNoCaptions(const QString& yes, const QString& no)
{
    for (RadioGroup* g : findChildren<RadioGroup*>()) {
        g->setItemText(0, yes);
        g->setItemText(1, no);
    }
}

QString ItemEditor::kindButtonText(TLedProgram kind) const
{
    return mnemonics::plainCaption(kindButtons[size_t(kind)]->text());
}

// isVisibleTo asks whether the label would show if the editor did, so the answer holds even before
// the window is on screen; isVisible would be false then.
QString ItemEditor::cutNotice() const
{
    return lblCut->isVisibleTo(this) ? lblCut->text() : QString();
}

void ItemEditor::connectControls()
{
    // itemClicked reports the mouse; a row changed with the keys arrives through
    // ChoiceList::keyPressEvent. A row set by code triggers neither.
    connect(animationList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { onAnimationClicked(animationList->row(it)); });
    connect(effectList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { onEffectClicked(effectList->row(it)); });
    // clicked, unlike toggled, is not sent by setChecked, so showItem can set the boxes without
    // running these handlers.
    connect(staticBox, &QCheckBox::clicked, this, &ItemEditor::onStaticClicked);
    connect(crossOptionBox, &QCheckBox::clicked, this, &ItemEditor::onCrossOptionClicked);
    connect(invertBox, &QCheckBox::clicked, this, &ItemEditor::onInvertClicked);
    // The groups drive their hidden boxes: YES checks, NO unchecks.
    const std::pair<RadioGroup*, QCheckBox*> mirrors[] = {
        {staticChoice, staticBox}, {crossOptionChoice, crossOptionBox}, {invertChoice, invertBox}};
    // The comparison stops the echo. Choosing NO gives i = 1; a checked box differs from that and
    // is clicked, its handler sets the group to 1 again, and now both agree. A disabled box
    // ignores click(), so its item stays unchanged.
    for (auto [group, box] : mirrors)
        connect(group, &RadioGroup::itemIndexChanged, box, [box](int i) {
            if (box->isChecked() != (i == 0))
                box->click();
        });
    connect(smallSizeButton, &QPushButton::clicked, this, [this] { sizeButtonClick(0); });
    connect(mediumSizeButton, &QPushButton::clicked, this, [this] { sizeButtonClick(1); });
    connect(largeSizeButton, &QPushButton::clicked, this, [this] { sizeButtonClick(2); });
    // activated comes from the user's choice only; setCurrentIndex in showItem does not send it.
    connect(textSizeList, &QComboBox::activated, this, &ItemEditor::onTextSizeChosen);
    connect(boldButton, &QPushButton::clicked, this, [this] { styleButtonClick(0); });
    connect(italicButton, &QPushButton::clicked, this, [this] { styleButtonClick(1); });
    connect(underlineButton, &QPushButton::clicked, this, [this] { styleButtonClick(2); });
    // valueChanged is sent for setValue in code as well, which is why the bar handlers test
    // m_updating.
    connect(speedBar, &QSlider::valueChanged, this, &ItemEditor::onSpeedChanged);
    connect(pauseBar, &QSlider::valueChanged, this, &ItemEditor::onPauseChanged);
    // setPlainText sends textChanged too, so code that fills the memo must raise m_updating first.
    connect(textEdit, &QPlainTextEdit::textChanged, this, &ItemEditor::onTextChanged);
    // textEdited is not sent by setText, so filling the two fields from an item does not come back
    // as typing.
    connect(firstLineEdit, &QLineEdit::textEdited, this, [this] { twoLineChanged(); });
    connect(secondLineEdit, &QLineEdit::textEdited, this, [this] { twoLineChanged(); });
}

// Gives the selected item without asking whether the controls show it. Enough for reading; a
// handler about to write takes current() instead.
TheAnimationData* ItemEditor::selected()
{
    return m_state.programs.editedItem();
}

// The slot number alone is not enough, since another item can move into the same slot; type and
// dirstr tell the two apart. No item gives a default Shown.
ItemEditor::Shown ItemEditor::identityOf(const TheAnimationData* d) const
{
    if (!d)
        return {};
    return {concrete(m_state.programs.selector), m_state.programs.currentItem, d->nameint, d->dirstr};
}

// Null means "write nothing": either no item is selected or the controls describe another one.
// Each handler must test for it before it touches the item.
TheAnimationData* ItemEditor::current()
{
    TheAnimationData* d = selected();
    if (!d || identityOf(d) == m_shown)
        return d;
    // Controls being filled for a new item are no edit.
    if (m_updating)
        return nullptr;
    // The controls hold another item's values: writing them into this one would
    // send one item's text as another's. Show the selected item instead and drop
    // the change, which was made on what the user no longer sees.
    qWarning("velcrest: the editor showed another item than the selected one");
    // Also records the selected item in m_shown, so the next edit is accepted.
    showItem();
    return nullptr;
}

void ItemEditor::greyCaptions()
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{speedCaption, pauseCaption, effectsCaption, staticPanel, crossOptionPanel,
                                         invertPanel, staticChoice, crossOptionChoice, invertChoice}) {
        // Only the Disabled group changes, so enabled captions keep their colour. Labels, group
        // boxes and buttons draw their text with different palette roles, hence the three.
        QPalette p = w->palette();
        p.setColor(QPalette::Disabled, QPalette::WindowText, kGrey);
        p.setColor(QPalette::Disabled, QPalette::Text, kGrey);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, kGrey);
        w->setPalette(p);
    }
}

void ItemEditor::markKindButton(TLedProgram kind)
{
    // Remembered for languageChanged, which has to colour the button again.
    m_markedKind = int(kind);
    for (int i = 0; i < 6; ++i)
        colourText(kindButtons[size_t(i)], i == int(kind) ? kActive : QColor(Qt::black));
}

// The first five kinds share one flag; the two-line kind has its own, since it depends on a
// program that already holds such texts.
void ItemEditor::enableKindButtons(bool on, bool twoLine)
{
    for (int i = 0; i < 5; ++i)
        kindButtons[size_t(i)]->setEnabled(on);
    kindButtons[5]->setEnabled(twoLine);
}

// Sets an option from code without editing the item. The box goes first: when the group then
// reports its change, the mirror in connectControls finds the box in agreement and does not click
// it. In the other order it would count as the user's click.
void ItemEditor::setChecked(QCheckBox* box, RadioGroup* group, bool on)
{
    box->setChecked(on);
    group->setItemIndex(on ? 0 : 1);
}

// Bar and caption go together, so a disabled bar never sits under a caption that looks active.
void ItemEditor::setSpeedEnabled(bool on)
{
    speedBar->setEnabled(on);
    speedCaption->setEnabled(on);
}

void ItemEditor::setPauseEnabled(bool on)
{
    pauseBar->setEnabled(on);
    pauseCaption->setEnabled(on);
}

// Lays out the panel for a kind and gives one enabled state to all nine option controls. A caller
// that wants a finer state, such as speed off and pause on, must set it after this call or lose
// it.
void ItemEditor::showControlsOf(TLedProgram kind, bool enabled)
{
    m_kind = kind;
    const bool ani = kind == TLedProgram::mbAnimation;
    const bool text = kind == TLedProgram::mbtext;
    const bool two = kind == TLedProgram::mbtext2;
    const bool clock = kind == TLedProgram::mbtime || kind == TLedProgram::mbdate || kind == TLedProgram::mbtemp;
    contentPages->setCurrentIndex(ani ? 0 : 1);
    // A stacked widget would otherwise ask for the room of its tallest page. Animations get 140
    // pixels, text 142, two-line text 90 and the three clock kinds 80.
    contentPages->setFixedHeight(ani ? 140 : text ? 142 : two ? 90 : 80);
    staticPanel->setVisible(ani || kind == TLedProgram::mbdate);
    crossOptionPanel->setVisible(!ani);
    invertPanel->setVisible(!ani);
    // Agrees with fillEffects, which offers animations and dates no effect.
    const bool effects = !ani && kind != TLedProgram::mbdate;
    effectsCaption->setVisible(effects);
    effectList->setVisible(effects);
    speedCaption->setVisible(true);
    speedBar->setVisible(true);
    const TheAnimationData* d = selected();
    // A text has a pause only while its effect holds it still, as Static and Flash do; with no
    // item selected the pause is hidden too. The other kinds show it always.
    const bool pauseShown = !text || (d && standsStill(d->inmodeint));
    pauseCaption->setVisible(pauseShown);
    pauseBar->setVisible(pauseShown);

    m_styleRow->setVisible(text);
    textSizeList->setVisible(text);
    // Before the rows are made visible, so they first appear in their proper fonts.
    if (clock || two)
        fontsOfHiddenRows();
    m_sizeRow->setVisible(clock);
    textPrompt->setVisible(text || two);
    textPrompt->setText(m_state.messages.Typetext);
    clockText->setVisible(clock);
    textEdit->setVisible(text);
    m_twoLineBox->setVisible(two);

    for (QWidget* w : std::initializer_list<QWidget*>{staticPanel, crossOptionPanel, invertPanel, effectsCaption,
                                                      effectList, speedCaption, speedBar, pauseCaption, pauseBar})
        w->setEnabled(enabled);
}

void ItemEditor::fontsOfHiddenRows()
{
    // Each font costs a font lookup; these rows are not seen at start, so their
    // fonts are set when one of them first shows.
    if (m_hiddenRowFonts)
        return;
    m_hiddenRowFonts = true;
    // The three letters A get 8, 11 and 14 points, so each button shows its relative size.
    int pt = 8;
    for (QPushButton* b : {smallSizeButton, mediumSizeButton, largeSizeButton}) {
        QFont f = b->font();
        f.setPointSize(pt);
        f.setBold(true);
        pt += 3;
        b->setFont(f);
    }
    QFont fixed(QStringLiteral("Fixedsys"), 14);
    fixed.setStyleHint(QFont::TypeWriter);
    for (QLineEdit* e : {firstLineEdit, secondLineEdit})
        e->setFont(fixed);
}

// Offers the first effects of the full list: up to four for a text, two for a two-line text, all
// for time and temperature, none for animations and dates. With three effects configured, a text
// gets min(3, 4) = 3. Only rows at the end are left out, so row numbers stay valid as effect
// indexes.
void ItemEditor::fillEffects(TLedProgram kind)
{
    int n = entryEffectBox->count();
    if (kind == TLedProgram::mbtext)
        n = std::min(n, 4);
    else if (kind == TLedProgram::mbtext2)
        n = std::min(n, 2);
    else if (kind == TLedProgram::mbAnimation || kind == TLedProgram::mbdate)
        n = 0;
    // Also drops the current row; callers select one again where they need it.
    effectList->clear();
    for (int i = 0; i < n; ++i)
        effectList->addItem(entryEffectBox->itemText(i));
}

void ItemEditor::languageChanged()
{
    // The texts the editor copied when its layout was chosen.
    textPrompt->setText(m_state.messages.Typetext);
    lblCut->setText(m_state.messages.TextCut.arg(QStringLiteral("\u00AB%1\u00BB").arg(m_cutEnd)));
    const QSignalBlocker blocker(effectList);
    // Read before fillEffects empties the list, which would make it -1.
    const int row = effectList->currentRow();
    fillEffects(m_kind);
    if (row >= 0 && row < effectList->count())
        effectList->setCurrentRow(row);
    // The translation draws every caption black: the chosen kind and size
    // are shown in green again.
    if (m_markedKind >= 0)
        markKindButton(TLedProgram(m_markedKind));
    // A negative mark means that no size button has been chosen yet.
    if (m_markedSize >= 0)
        markSizeButton(m_markedSize);
    // The preview gets the translated words in the editor's own order: kinds by their TLedProgram
    // value, effects by their index.
    PreviewWords words;
    for (int k = 0; k <= int(TLedProgram::mbtext2); ++k)
        words.kinds << kindButtonText(TLedProgram(k));
    for (int i = 0; i < entryEffectBox->count(); ++i)
        words.effects << entryEffectBox->itemText(i);
    words.inverted = mnemonics::plainCaption(invertBox->text());
    m_preview.setWords(words);
}

QStringList ItemEditor::kindNames() const
{
    // The position in the result is the kind's TLedProgram value.
    QStringList names;
    for (int k = 0; k <= int(TLedProgram::mbtext2); ++k)
        names << m_chooser.kindName(TLedProgram(k));
    return names;
}

void ItemEditor::showAnimationNames(const QStringList& names)
{
    // Only the names change: the row shown stays, nothing is created.
    const QSignalBlocker a(animationList), b(hiddenAnimationBox);
    // Taken before clear() loses it. If row 7 was current and only five names come back, no row is
    // selected again.
    const int row = animationList->currentRow();
    animationList->clear();
    animationList->addItems(names);
    hiddenAnimationBox->clear();
    hiddenAnimationBox->addItems(names);
    if (row >= 0 && row < animationList->count()) {
        animationList->setCurrentRow(row);
        hiddenAnimationBox->setCurrentIndex(row);
    }
}

// Starts a new item of the given kind. The earlier pending item is given up before createPending
// asks for the next, so trying several kinds in a row does not pile up items.
void ItemEditor::kindButtonClick(TLedProgram kind)
{
    lblCut->setVisible(false);
    markKindButton(kind);
    const ProgramSelector selector = concrete(m_state.programs.selector);
    m_state.programs.select(selector);
    emit discardPendingRequested(selector);
    okButton->setEnabled(true);

    switch (kind) {
    case TLedProgram::mbAnimation: {
        const QStringList& names = m_state.animations.names;
        animationList->clear();
        animationList->addItems(names);
        hiddenAnimationBox->clear();
        hiddenAnimationBox->addItems(names);
        fillEffects(kind);
        showControlsOf(kind, false);
        // With no animations nothing is created and the empty list simply shows. Otherwise the
        // first one is taken by a direct call, since setCurrentRow sends no click.
        if (animationList->count() > 0) {
            animationList->setCurrentRow(0);
            onAnimationClicked(0);
        }
        return;
    }
    case TLedProgram::mbtime:
    case TLedProgram::mbdate:
    case TLedProgram::mbtemp: {
        createPending(kind);
        // Time, date and temperature start with the medium size button.
        sizeButtonClick(1);
        fillEffects(kind);
        showControlsOf(kind, kind == TLedProgram::mbdate);
        if (kind != TLedProgram::mbdate && effectList->count() > 0)
            effectList->setCurrentRow(0);
        if (const TheAnimationData* d = current()) {
            QFont f = clockText->font();
            // A standby program, or an item without a size of its own, is shown at 9 points.
            f.setPointSize(isStandby(selector) || d->fontsize == 0 ? 9 : d->fontsize);
            clockText->setFont(f);
        }
        // Has the last word: it enables the option controls again and then sets bars, size and
        // boxes from the item, so the states given above are provisional.
        showItem();
        return;
    }
    case TLedProgram::mbtext:
        createPending(TLedProgram::mbtext);
        fillEffects(kind);
        // The options stay disabled while there is no text; onTextChanged enables them with the
        // first visible character.
        showControlsOf(kind, false);
        // Only highlights the third effect. No click is sent, so this line does not write an
        // effect into the item.
        if (effectList->count() > 2)
            effectList->setCurrentRow(2);
        textEdit->setFocus();
        return;
    case TLedProgram::mbtext2:
        createPending(TLedProgram::mbtext2);
        fillEffects(kind);
        if (effectList->count() > 0)
            effectList->setCurrentRow(0);
        showControlsOf(kind, false);
        firstLineEdit->setFocus();
        return;
    }
}

// Puts the controls back to their starting values. m_updating covers the whole of it, since the
// memo and the bars would otherwise write these values into the selected item.
void ItemEditor::prepareNewItem(TLedProgram kind)
{
    m_updating = true;
    m_style = {};
    for (QPushButton* b : {boldButton, italicButton, underlineButton})
        b->setChecked(false);
    switch (kind) {
    case TLedProgram::mbtext:
    case TLedProgram::mbtext2:
        clockText->setPlainText(QStringLiteral(" "));
        // A lone space trims to nothing, so the hasText test in onTextChanged counts it as no
        // text.
        textEdit->setPlainText(QStringLiteral(" "));
        speedBar->setValue(3);
        if (kind == TLedProgram::mbtext2) {
            firstLineEdit->clear();
            secondLineEdit->clear();
        } else {
            textSizeList->setCurrentIndex(0);
        }
        break;
    case TLedProgram::mbAnimation:
        if (const TheAnimationData* d = selected())
            clockText->setPlainText(d->datastring);
        speedBar->setValue(3);
        pauseBar->setValue(3);
        break;
    default:
        if (const TheAnimationData* d = selected())
            clockText->setPlainText(d->datastring);
        speedBar->setValue(3);
        pauseBar->setValue(3);
        break;
    }
    // After m_style was cleared, or the memo would keep the last item's bold or italic.
    applyMemoStyle();
    m_updating = false;
}

// Fills the controls from the selected item; the handlers also call it after a change that affects
// other controls. The order counts: layout first, then the kind's own values, the bars, and last
// the Static rules that override them.
void ItemEditor::showItem()
{
    lblCut->setVisible(false);
    TheAnimationData* d = selected();
    // Recorded even when nothing is selected, so the controls no longer count as showing the item
    // before.
    m_shown = identityOf(d);
    if (!d) {
        emit itemShown();
        return;
    }
    // The notice returns only for the very text that renderCurrent last found full.
    lblCut->setVisible(d->nameint == kTypeText && isFull(*d));
    // From here on the memo and the bars are being filled; without the flag each setValue would
    // write back and call showItem again.
    m_updating = true;
    m_preview.stopItemPreview();
    const TLedProgram kind = item::kindOf(d->nameint);
    fillEffects(kind);
    showControlsOf(kind, true);
    crossOptionBox->setEnabled(true);
    staticBox->setEnabled(true);
    staticPanel->setEnabled(true);
    setChecked(invertBox, invertChoice, editing::isInverted(*d));
    bool effectEnabled = true;
    switch (kind) {
    case TLedProgram::mbAnimation: {
        // The list shows which animation the item plays.
        const QSignalBlocker blocker(animationList);
        // Animations are numbered from 1 in nameint and rows from 0: item 3 selects row 2.
        animationList->setCurrentRow(d->nameint - 1);
        clockText->setPlainText(d->datastring);
        crossOptionBox->setEnabled(false);
        crossOptionPanel->setEnabled(false);
        effectEnabled = false;
        setSpeedEnabled(true);
        setPauseEnabled(true);
        break;
    }
    case TLedProgram::mbdate:
        clockText->setPlainText(d->datastring);
        markSizeButton(editing::clockSizeButton(*d));
        setChecked(crossOptionBox, crossOptionChoice, editing::hasCrossOption(*d));
        effectEnabled = false;
        // A date uses one bar at a time: Check_BB set means it stands and has a pause, otherwise
        // it moves and has a speed.
        setSpeedEnabled(!d->Check_BB);
        setPauseEnabled(d->Check_BB);
        break;
    case TLedProgram::mbtime:
    case TLedProgram::mbtemp:
        // A temperature shows a fixed sample instead of the item's own string.
        clockText->setPlainText(kind == TLedProgram::mbtemp ? QStringLiteral("25°C ") : d->datastring);
        markSizeButton(editing::clockSizeButton(*d));
        setChecked(crossOptionBox, crossOptionChoice, editing::hasCrossOption(*d));
        // A large time or temperature has only a speed; its effect list and pause are disabled.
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
        textEdit->setPlainText(d->datastring);
        // A string of nothing but blanks gives two empty fields, so their blanks do not use up the
        // field width.
        const editing::TwoLines lines =
            editing::splitTwoLines(d->datastring.trimmed().isEmpty() ? QString() : d->datastring);
        firstLineEdit->setText(lines.line1);
        secondLineEdit->setText(lines.line2);
        setChecked(crossOptionBox, crossOptionChoice, editing::hasCrossOption(*d));
        setSpeedEnabled(false);
        setPauseEnabled(true);
        break;
    }
    case TLedProgram::mbtext:
        // The order bold, italic, underline is the one styleButtonClick and renderCurrent use for
        // indexes 0, 1 and 2.
        m_style = {editing::isBold(*d), d->fontItalic == 1, d->fontunderline == 1};
        boldButton->setChecked(m_style[0]);
        italicButton->setChecked(m_style[1]);
        underlineButton->setChecked(m_style[2]);
        textSizeList->setCurrentIndex(item::textSizeEntry(d->showlab_1));
        // Reads m_style, so it must follow the lines that set it.
        applyMemoStyle();
        textEdit->setPlainText(d->datastring);
        setChecked(crossOptionBox, crossOptionChoice, editing::hasCrossOption(*d));
        setSpeedEnabled(true);
        setPauseEnabled(true);
        break;
    }
    // A stored code that matches no bar position leaves the bar where it was, rather than moving
    // it to a speed the item does not have.
    if (const int p = item::positionOfSpeed(d->inspeed); p > 0)
        speedBar->setValue(p);
    if (const int p = item::positionOfPause(d->stoptime); p > 0)
        pauseBar->setValue(p);

    // The Static box last: it overrides the bars.
    const bool bigClock = (kind == TLedProgram::mbtime || kind == TLedProgram::mbtemp) && editing::isLargeClock(*d);
    // Applies to a static effect as well as to Check_BB. Speed means nothing for something that
    // stands, so it is switched off, except for a large clock, whose speed was enabled above.
    if (d->Check_BB || isStatic(d->inmodeint)) {
        // YES needs both the flag and a visible Static panel, which only animations and dates
        // have.
        setChecked(staticBox, staticChoice, d->Check_BB && staticPanel->isVisibleTo(this));
        if (!bigClock) {
            setSpeedEnabled(false);
            pauseCaption->setEnabled(pauseBar->isEnabled());
        }
    } else {
        setChecked(staticBox, staticChoice, false);
        setSpeedEnabled(kind != TLedProgram::mbtext2);
    }
    // Neither text kind offers the choice: text is held at NO, two-line text at YES. The disabled
    // box ignores click(), so the group cannot change the item either.
    if (kind == TLedProgram::mbtext) {
        setChecked(staticBox, staticChoice, false);
        staticBox->setEnabled(false);
    } else if (kind == TLedProgram::mbtext2) {
        setChecked(staticBox, staticChoice, true);
        staticBox->setEnabled(false);
        setSpeedEnabled(false);
    }
    if (kind != TLedProgram::mbAnimation && kind != TLedProgram::mbdate) {
        const int idx = item::effectIndexOfCode(d->inmodeint);
        // The visible list may be shorter than the full one: index 5 has no row among a text's
        // four, and then the highlighted row stays as it is.
        if (idx >= 0 && idx < effectList->count())
            effectList->setCurrentRow(idx);
        entryEffectBox->setCurrentIndex(idx);
    }
    effectList->setEnabled(kind == TLedProgram::mbtext2 || effectEnabled);
    effectsCaption->setEnabled(effectList->isEnabled());
    // Lowered before itemShown goes out, so that edits made in answer to it reach the handlers.
    m_updating = false;
    m_preview.previewItem(*d);
    emit itemShown();
}

// Choosing a row does not alter the current item: the pending one is given up and a new one made
// for that row. A row below 0, or a program that may not hold animations, changes the layout only.
void ItemEditor::onAnimationClicked(int row)
{
    showControlsOf(TLedProgram::mbAnimation, false);
    const ProgramSelector selector = concrete(m_state.programs.selector);
    if (row < 0 || !program::animationAllowed(m_state, selector))
        return;
    emit discardPendingRequested(selector);
    okButton->setEnabled(true);
    createPending(TLedProgram::mbAnimation, row);
}

void ItemEditor::createPending(TLedProgram kind, int animationIndex)
{
    // A full program creates nothing; the editor still takes the kind's
    // layout, and the list shows the program as it is.
    (void)m_chooser.createItem(kind, animationIndex);
}

void ItemEditor::onEffectClicked(int row)
{
    TheAnimationData* d = current();
    if (!d || row < 0)
        return;
    // The same number fits both, since the visible list is the beginning of this one.
    entryEffectBox->setCurrentIndex(row);
    editing::setEffectIndex(*d, row);
    // Read back from the item, after the new effect has been set in it.
    setSpeedEnabled(!isStatic(d->inmodeint));
    // The effect can add or remove a text's pause, and its bitmaps are drawn anew. renderCurrent
    // also starts the preview, hence the return.
    if (d->nameint == kTypeText) {
        const bool still = standsStill(d->inmodeint);
        pauseCaption->setVisible(still);
        pauseBar->setVisible(still);
        setPauseEnabled(still);
        renderCurrent();
        return;
    }
    m_preview.previewItem(*d);
}

void ItemEditor::onStaticClicked(bool checked)
{
    // Keeps the visible group in step when the box was clicked directly; if it already agrees,
    // nothing further happens.
    staticChoice->setItemIndex(checked ? 0 : 1);
    TheAnimationData* d = current();
    if (!d || m_updating)
        return;
    // applyStatic changes the item and reports what the controls should now look like; a negative
    // effectIndex leaves the effect as it is.
    const editing::StaticOutcome o = editing::applyStatic(*d, checked);
    setSpeedEnabled(o.speedEnabled);
    setPauseEnabled(o.pauseEnabled);
    if (o.effectIndex >= 0) {
        entryEffectBox->setCurrentIndex(o.effectIndex);
        if (o.effectIndex < effectList->count())
            effectList->setCurrentRow(o.effectIndex);
    }
    // At font size 16 an item that is not static cannot choose an effect; sizeButtonClick keeps
    // the same rule.
    effectList->setEnabled(o.effectEnabled && !(d->fontsize == 16 && !d->Check_BB));
    if (o.pressMedium)
        markSizeButton(1);
    // Dates and the types below kStaticAnimationLimit have all their controls filled again; for
    // the others the states set above stand and only the preview restarts.
    if (d->nameint == kTypeDate || d->nameint < kStaticAnimationLimit)
        showItem();
    else
        m_preview.previewItem(*d);
}

void ItemEditor::onCrossOptionClicked(bool checked)
{
    crossOptionChoice->setItemIndex(checked ? 0 : 1);
    if (TheAnimationData* d = current(); d && !m_updating) {
        editing::setCrossOption(*d, checked);
        // Told to the preview before it plays the item again, so the new run already follows the
        // choice.
        m_preview.setCrossOption(checked);
        m_preview.previewItem(*d);
    }
}

void ItemEditor::onInvertClicked(bool checked)
{
    invertChoice->setItemIndex(checked ? 0 : 1);
    if (TheAnimationData* d = current(); d && !m_updating) {
        editing::setInverser(*d, checked);
        // Goes beyond the item: the inverted display is kept in the shared window state as well.
        m_state.windows.setInvertedDisplay(checked);
        showItem();
    }
}

// Only colours the button and leaves the item alone. A number outside 0 to 2 turns all three
// black.
void ItemEditor::markSizeButton(int button)
{
    m_markedSize = button;
    const QPushButton* buttons[] = {smallSizeButton, mediumSizeButton, largeSizeButton};
    for (int i = 0; i < 3; ++i)
        colourText(const_cast<QPushButton*>(buttons[i]), i == button ? kActive : QColor(Qt::black));
}

void ItemEditor::sizeButtonClick(int button)
{
    TheAnimationData* d = current();
    if (!d)
        return;
    // Writes the size into the item; the lines below read fontsize back from it, so this comes
    // first.
    editing::setClockSize(*d, button);
    QFont f = clockText->font();
    f.setPointSize(d->fontsize);
    clockText->setFont(f);
    if (item::isTextType(d->nameint))
        renderCurrent();
    markSizeButton(button);
    // A static time or temperature is not shown again here, so its controls keep their present
    // states.
    const bool staticClock = d->Check_BB && (d->nameint == kTypeTime || d->nameint == kTypeTemperature);
    if (!staticClock && !m_updating)
        showItem();
    // After showItem, which would have enabled the list again.
    if (d->fontsize == 16 && !d->Check_BB)
        effectList->setEnabled(false);
}

void ItemEditor::onTextSizeChosen(int entry)
{
    TheAnimationData* d = current();
    // Two-line texts have no choice of size and leave here.
    if (!d || d->nameint != kTypeText)
        return;
    editing::setTextSize(*d, entry);
    // The memo takes its font from the item, so the new size must already be in it.
    applyMemoStyle();
    renderCurrent();
}

void ItemEditor::applyMemoStyle()
{
    const TheAnimationData* d = selected();
    // The two-line font is fixed: the style buttons and the size have no say in it.
    if (d && d->Font5x7 == 1) {
        QFont f(QStringLiteral("Fixedsys"), 14);
        f.setStyleHint(QFont::TypeWriter);
        textEdit->setFont(f);
        return;
    }
    QFont f(QStringLiteral("Arial"));
    // Without an item, or with a size of 0, the memo falls back to 9 before shownFontSize is
    // applied.
    f.setPointSize(editing::shownFontSize(d && d->fontsize > 0 ? d->fontsize : 9));
    f.setItalic(m_style[1]);
    f.setBold(m_style[0]);
    f.setUnderline(m_style[2]);
    textEdit->setFont(f);
}

// m_style decides and the button follows it, although a checkable button has already toggled
// itself. renderCurrent can still turn bold off: m_style[0] goes to true here, and if the result
// comes back without bold, both are set to false again.
void ItemEditor::styleButtonClick(int which)
{
    m_style[size_t(which)] = !m_style[size_t(which)];
    QPushButton* b[] = {boldButton, italicButton, underlineButton};
    b[which]->setChecked(m_style[size_t(which)]);
    applyMemoStyle();
    renderCurrent();
}

void ItemEditor::onSpeedChanged(int position)
{
    TheAnimationData* d = current();
    if (!d || m_updating)
        return;
    // The item stores a code, not the position 1 to 5; showItem maps the code back with
    // positionOfSpeed.
    d->inspeed = std::uint8_t(item::speedOfPosition(position));
    showItem();
}

void ItemEditor::onPauseChanged(int position)
{
    TheAnimationData* d = current();
    if (!d || m_updating)
        return;
    // Like the speed, stored as a code that showItem turns into a position again.
    d->stoptime = std::uint8_t(item::pauseOfPosition(position));
    showItem();
}

void ItemEditor::onTextChanged()
{
    if (m_updating)
        return;
    TheAnimationData* d = current();
    if (!d || !item::isTextType(d->nameint))
        return;
    if (d->Font5x7 == 1) {
        // Typed into the memo itself: the two-line rule, then the fields follow.
        const QString fitted = editing::fitTwoLineMemo(textEdit->toPlainText());
        // For a two-line item renderCurrent reads the fields and not the memo, so they must hold
        // the fitted text before it runs.
        const editing::TwoLines l = editing::splitTwoLines(fitted);
        m_updating = true;
        firstLineEdit->setText(l.line1);
        secondLineEdit->setText(l.line2);
        m_updating = false;
    }
    // Text of blanks only counts as none and leaves the options disabled.
    const bool hasText = !textEdit->toPlainText().trimmed().isEmpty() || !firstLineEdit->text().isEmpty();
    showControlsOf(m_kind, hasText);
    // After showControlsOf, which gives the speed the same state as the rest.
    setSpeedEnabled(!isStatic(d->inmodeint) && d->Font5x7 != 1);
    // Marks the call as typing, the only case in which a full text is held to its known limit.
    renderCurrent(true);
}

void ItemEditor::twoLineChanged()
{
    if (m_updating)
        return;
    TheAnimationData* d = current();
    if (!d)
        return;
    // The caret follows the text: a first line that reaches the full width passes it to the start
    // of the second, and a second line erased to nothing sends it back to the end of the first.
    if (firstLineEdit->hasFocus() && firstLineEdit->text().size() >= editing::kTwoLineWidth) {
        secondLineEdit->setFocus();
        secondLineEdit->setCursorPosition(0);
    } else if (secondLineEdit->hasFocus() && secondLineEdit->text().isEmpty()) {
        firstLineEdit->setFocus();
        firstLineEdit->end(false);
    }
    // The memo is kept equal to the two fields. Without the flag its textChanged would run
    // onTextChanged, which splits the text and fills the fields again while the user types.
    m_updating = true;
    textEdit->setPlainText(editing::joinTwoLines(firstLineEdit->text(), secondLineEdit->text()));
    m_updating = false;
    showControlsOf(m_kind, !firstLineEdit->text().isEmpty() || !secondLineEdit->text().isEmpty());
    // Two-line texts have no speed, whatever showControlsOf has just enabled.
    setSpeedEnabled(false);
    renderCurrent();
}

// Makes two fields behave as one two-line text. True means the key was used up or refused; false
// leaves it to the field.
bool ItemEditor::twoLineKey(QLineEdit* field, QKeyEvent* e)
{
    const int key = e->key();
    const bool first = field == firstLineEdit;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (first) {
            secondLineEdit->setFocus();
            secondLineEdit->setCursorPosition(0);
        } else {
            pressOk(); // after the last line, Enter takes the item as OK does
        }
        return true;
    }
    // Right past the last character goes to the start of the second line; anywhere else the field
    // moves its own caret.
    if (first && (key == Qt::Key_Right && field->cursorPosition() == field->text().size())) {
        secondLineEdit->setFocus();
        secondLineEdit->setCursorPosition(0);
        return true;
    }
    if (first && key == Qt::Key_Down) {
        // Keeps the column as far as the other line reaches: from column 5 into a line of three
        // characters the caret lands at min(5, 3) = 3. Up does the same the other way.
        const int col = field->cursorPosition();
        secondLineEdit->setFocus();
        secondLineEdit->setCursorPosition(
            firstLineEdit->text().size() >= col ? std::min<int>(col, int(secondLineEdit->text().size())) : 0);
        return true;
    }
    if (!first && key == Qt::Key_Left && field->cursorPosition() == 0) {
        firstLineEdit->setFocus();
        firstLineEdit->end(false);
        return true;
    }
    if (!first && key == Qt::Key_Up) {
        const int col = field->cursorPosition();
        firstLineEdit->setFocus();
        firstLineEdit->setCursorPosition(
            secondLineEdit->text().size() >= col ? std::min<int>(col, int(firstLineEdit->text().size())) : 0);
        return true;
    }
    const QString t = e->text();
    // Keys that produce no character, and the two erasing keys, are the field's own business.
    if (t.isEmpty() || key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return false;
    if (!editing::twoLineKeyAllowed(t.at(0)))
        return true;
    // A full first line continues in the second.
    if (first && field->text().size() >= editing::kTwoLineWidth && !field->hasSelectedText()) {
        // With both lines full the character is dropped. Otherwise it goes in front of the second
        // line: X typed before AB gives XAB. A selection in the first field makes room by itself,
        // so that case is left to the field.
        if (secondLineEdit->text().size() >= editing::kTwoLineWidth)
            return true;
        secondLineEdit->setFocus();
        secondLineEdit->setCursorPosition(0);
        secondLineEdit->insert(t.left(1));
        // Brings the memo, the option controls and the bitmaps up to the new text.
        twoLineChanged();
        return true;
    }
    return false;
}

bool ItemEditor::eventFilter(QObject* watched, QEvent* e)
{
    // The animation button's left press opens the chooser and never reaches the
    // button, provided someone opens it.
    if (watched == kindButtons[size_t(TLedProgram::mbAnimation)]) {
        // Other events, and a press nobody listens for, go on to the button: the click then ends
        // in kindButtonClick, which takes the first animation. Pressing the button with a key goes
        // that way too.
        if (e->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton ||
            !kindButtons[size_t(TLedProgram::mbAnimation)]->isEnabled() ||
            !isSignalConnected(QMetaMethod::fromSignal(&ItemEditor::animationChooserWanted)))
            return false;
        emit animationChooserWanted();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // Tab and Shift+Tab move on from every field, whatever else it refuses.
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab)
            return false;
        // A typed letter would pick a size; the arrows choose one and Tab goes on.
        if (watched == textSizeList)
            return keys::typesCharacter(*ke);
        if (watched == firstLineEdit || watched == secondLineEdit)
            return twoLineKey(static_cast<QLineEdit*>(watched), ke);
        if (watched == textEdit) {
            // selected() is enough, since the item is only read to learn which key rules apply.
            const TheAnimationData* d = selected();
            const bool two = d && d->Font5x7 == 1;
            // The text is one line: Enter takes the item as OK does.
            if (!two && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
                pressOk();
                return true;
            }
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
    // One source or the other, never both: with 2 crosses chosen and 5 enrolled the result has 2
    // entries, with none chosen it has 5. A family appears once for each cross that has it.
    const bool chosen = m_state.send.database.Count > 0;
    const int count = chosen ? m_state.send.database.Count : m_state.crosses.enrolledCount;
    for (int i = 0; i < count; ++i)
        families << link::crossFamily(chosen ? m_state.send.database.Number[size_t(i)]
                                             : m_state.crosses.enrolledSerials[size_t(i)]);
    return families;
}

bool ItemEditor::isFull(const TheAnimationData& d) const
{
    // The text that was full, not only its slot: rows move and other items take their place.
    return m_maxLength > 0 && d.datastring == m_fullText;
}

// Sends the text from the controls through the renderer, then takes over what the renderer
// accepted: text, style and limit can all differ from what was asked. Other item types leave at
// once.
void ItemEditor::renderCurrent(bool typed)
{
    TheAnimationData* d = current();
    if (!d || !item::isTextType(d->nameint))
        return;
    const bool two = d->Font5x7 == 1;
    TextRenderRequest r;
    r.text = two ? editing::joinTwoLines(firstLineEdit->text(), secondLineEdit->text()) : textEdit->toPlainText();
    r.twoLine = two;
    r.style = {m_style[0], m_style[1], m_style[2]};
    r.sizeCode = d->fontsize > 0 ? d->fontsize : kSizeSmall;
    // The crosses that will receive the item decide how wide its text may be.
    r.widthLimit = widthLimitForFamilies(targetFamilies());
    r.basePath = d->dirstr;
    // Only typing in a full text is measured against the old text and limit. A change of style,
    // size or effect is sent without them, as it can change how much fits.
    if (typed && isFull(*d)) {
        r.before = d->datastring;
        r.maxLength = m_maxLength;
    }
    r.preview = {d->inmodeint, d->showlab_1, d->stoptime, d->inspeed};
    const RenderPassResult res = renderBitmapSet(r);
    ++m_renderPasses;
    // Said once, not at every key, until the pictures can be written again.
    if (res.error() == RenderStatus::WriteFailed && res->failedPath != m_unwritten) {
        // A second failure on the same path stays silent; another path, or the same one after a
        // success in between, is reported.
        m_unwritten = res->failedPath;
        emit bitmapNotWritten(res->failedPath);
    } else if (res.ok()) {
        m_unwritten.clear();
    }
    // Taken over even when the files could not be written, so the item keeps following what the
    // user types.
    d->datastring = res->text;
    // Two-line items have no style of their own and no cut notice; for them only the text is taken
    // over.
    if (!two) {
        editing::setBold(*d, res->style.bold);
        d->fontItalic = res->style.italic ? 1 : 0;
        d->fontunderline = res->style.underline ? 1 : 0;
        // The renderer turned bold down or on, so the button and the memo font are brought in line
        // with it.
        if (res->style.bold != m_style[0]) {
            m_style[0] = res->style.bold;
            boldButton->setChecked(m_style[0]);
            applyMemoStyle();
        }
        // Example: one character typed at column 10 of a full text of 28 gives 29 characters with
        // the caret at 11. The text comes back with 28, and 11 - (29 - 28) = 10 is where the
        // typing was. The bounds keep the caret inside a text that shrank further.
        if (res->textChanged) {
            // A refused edit leaves the caret where the typing was.
            const qsizetype caret = textEdit->textCursor().position() - (r.text.size() - res->text.size());
            // Without the flag, setPlainText would start another rendering from inside this one.
            m_updating = true;
            textEdit->setPlainText(res->text);
            QTextCursor cursor = textEdit->textCursor();
            cursor.setPosition(int(qBound<qsizetype>(0, caret, res->text.size())));
            textEdit->setTextCursor(cursor);
            m_updating = false;
        }
        // Kept together with the text they belong to; isFull compares both on the next key and
        // when the item is shown again.
        m_maxLength = res->maxLength;
        m_fullText = res->text;
        // The text typed past the limit is gone: say so, and show where it now ends.
        constexpr int kEndShown = 20;
        // A text of 25 characters is shown as an ellipsis and its last 20; one of 20 or fewer is
        // shown whole.
        const QString end = res->text.size() > kEndShown ? QChar(0x2026) + res->text.right(kEndShown) : res->text;
        // Kept so that languageChanged can build the notice again in the new language.
        m_cutEnd = end;
        lblCut->setText(m_state.messages.TextCut.arg(QStringLiteral("\u00AB%1\u00BB").arg(end)));
        lblCut->setVisible(m_maxLength > 0);
    }
    // Last, when the item holds the accepted text and style.
    m_preview.previewItem(*d);
    emit textChanged();
}

} // namespace velcrest
