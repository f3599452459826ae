/*
 * Lets the user tick library animations and set each one's speed, pause and static choice before
 * they go into the edited program. load() fills the list from m_chooser, and a list row is also
 * the index of its entry there. Changes in the widgets are written to m_chooser first, and
 * showEntry() then sets the panels and the preview from it. Only okClick() applies the choice to
 * the AppState, so closing the window any other way skips that step. Handlers that change widgets
 * themselves block signals, since the same signals carry the user's input.
 */
#include "app/animations/AnimationChooserDialog.h"

#include "core/preview/AnimationList.h"
#include "core/state/AppState.h"
#include "app/i18n/Mnemonics.h"
#include "app/widgets/Caption.h"
#include "app/widgets/GifView.h"
#include "app/widgets/RadioGroup.h"
#include "app/widgets/TypedKeys.h"
#include "app/common/Prompts.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace velcrest {

namespace {

// The visible text of a main-window control, whatever kind it is, without
// the main window's Alt letter: this window gives its own.
QString textOf(const QWidget* w)
{
    // A kind of widget not handled here gives an empty text, which takeCaptions() treats as no
    // caption at all.
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return mnemonics::plainCaption(l->text());
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return mnemonics::plainCaption(b->text());
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return mnemonics::plainCaption(g->title());
    return {};
}

// Letters typed into the list change nothing; the arrows move through it,
// Space ticks an entry, Tab goes on, Enter and Escape answer the window.
class SwallowKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // True stops the key before the list sees it. The type is tested first because the cast to
        // QKeyEvent holds only for key events.
        return e->type() == QEvent::KeyPress && keys::typesCharacter(*static_cast<QKeyEvent*>(e));
    }
};

QSlider* positionBar(QWidget* parent, const char* name)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    // QSlider clamps setValue() to this range, so a position outside 1 to 5 ends up at the nearer
    // end.
    s->setRange(1, 5);
    s->setPageStep(1);
    s->setTickPosition(QSlider::TicksBelow);
    return s;
}

QLabel* optionPanel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(QFont(QStringLiteral("Comic Sans MS"), 7));
    l->setFrameShape(QFrame::Panel);
    return l;
}

} // namespace

AnimationChooserDialog::AnimationChooserDialog(AppState& state, Prompts& prompts, QWidget* mainWindow)
    : QDialog(mainWindow), m_state(state), m_prompts(prompts), m_main(mainWindow)
{
    setObjectName(QStringLiteral("frmAnimationFlash"));
    setWindowTitle(QStringLiteral("Animation"));
    setModal(true);
    // Both texts are kept raw, because withLimit() is applied to them only at the moment of
    // showing. takeCaptions() may replace them.
    m_header = QStringLiteral("Choose up to 15 animations");
    m_limitMessage = QStringLiteral("15 animations at most");

    pnlHeader = new QLabel(m_header, this);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    pnlHeader->setAlignment(Qt::AlignCenter);
    pnlHeader->setFrameShape(QFrame::Panel);
    // OK takes the program's animations out and puts the ticked ones at its end in
    // this list's order: said here, so that the new order is no surprise.
    lblOrder =
        new QLabel(QStringLiteral("On OK, the program's animations go to its end, in the order of this list."), this);
    lblOrder->setObjectName(QStringLiteral("lblOrder"));
    lblOrder->setWordWrap(true);
    lblOrder->setMaximumWidth(200);
    lstAnimation = new QListWidget(this);
    lstAnimation->setObjectName(QStringLiteral("lstAnimation"));
    lstAnimation->setFixedWidth(200);
    // The list is the filter's parent and deletes it along with itself.
    lstAnimation->installEventFilter(new SwallowKeys(lstAnimation));
    // The selected entry on blue.
    QPalette pal = lstAnimation->palette();
    pal.setColor(QPalette::Highlight, QColor(0, 0, 0xFF));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    lstAnimation->setPalette(pal);
    imgPreview = new GifView(this);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    pnlSpeed = optionPanel(this, "pnlSpeed", QStringLiteral("Speed"));
    tbSpeed = positionBar(this, "tbSpeed");
    pnlStop = optionPanel(this, "pnlStop", QStringLiteral("Pause"));
    tbStop = positionBar(this, "tbStop");
    Pstatic = optionPanel(this, "Pstatic", QStringLiteral("     Static"));
    staticChoice = new RadioGroup(this);
    staticChoice->setObjectName(QStringLiteral("rg1"));
    staticChoice->setItems({QStringLiteral("YES"), QStringLiteral("NO")});
    // Index 0 is YES and 1 is NO; the handler below and showEntry() both rely on this order.
    staticChoice->setItemIndex(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // A buddy lets the Alt letter of a label move the focus to the control it names.
    pnlHeader->setBuddy(lstAnimation);
    pnlSpeed->setBuddy(tbSpeed);
    pnlStop->setBuddy(tbStop);
    btnOK->setDefault(true);

    auto* options = new QVBoxLayout;
    options->addWidget(imgPreview, 0, Qt::AlignHCenter);
    for (QWidget* w :
         {static_cast<QWidget*>(pnlSpeed), static_cast<QWidget*>(tbSpeed), static_cast<QWidget*>(pnlStop),
          static_cast<QWidget*>(tbStop), static_cast<QWidget*>(Pstatic), static_cast<QWidget*>(staticChoice)})
        options->addWidget(w);
    options->addStretch();
    // Next to OK, which it is about.
    options->addWidget(lblOrder);
    options->addWidget(btnOK);
    auto* body = new QHBoxLayout;
    body->addWidget(lstAnimation);
    body->addLayout(options);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlHeader);
    layout->addLayout(body);

    // Connected only now, after the ranges and the first choice are set: those calls would
    // otherwise reach the handlers while m_chooser is still unfilled.
    connect(lstAnimation, &QListWidget::currentRowChanged, this, &AnimationChooserDialog::showEntry);
    connect(lstAnimation, &QListWidget::itemChanged, this, &AnimationChooserDialog::itemChanged);
    // The value is stored before showEntry() runs, because that call reads it back from the entry
    // and restarts the preview at the new speed.
    connect(tbSpeed, &QSlider::valueChanged, this, [this](int position) {
        m_chooser.setSpeedPosition(currentEntry(), position);
        showEntry(currentEntry());
    });
    connect(tbStop, &QSlider::valueChanged, this, [this](int position) {
        m_chooser.setPausePosition(currentEntry(), position);
        showEntry(currentEntry());
    });
    // showEntry() has more to do here than for the sliders: the static choice also selects which
    // preview file is played and whether the speed slider is enabled.
    connect(staticChoice, &RadioGroup::itemIndexChanged, this, [this](int index) {
        m_chooser.setStatic(currentEntry(), index == 0);
        showEntry(currentEntry());
    });
    connect(btnOK, &QPushButton::clicked, this, &AnimationChooserDialog::okClick);
}

int AnimationChooserDialog::currentEntry() const
{
    // Qt gives -1 when no row is current, for example in an empty list.
    return lstAnimation->currentRow();
}

void AnimationChooserDialog::takeCaptions()
{
    if (!m_main)
        return;
    // A control that is missing or has no text leaves the present caption as it is, so the window
    // never loses its built-in wording.
    const auto take = [this](const char* name, auto apply) {
        if (const QWidget* w = m_main->findChild<QWidget*>(QLatin1String(name))) {
            const QString text = textOf(w);
            if (!text.isEmpty())
                apply(text);
        }
    };
    take("pnl8", [this](const QString& t) { pnlSpeed->setText(t); });
    take("pnl9", [this](const QString& t) { pnlStop->setText(t); });
    take("Pstatic", [this](const QString& t) { Pstatic->setText(t); });
    take("lbl5", [this](const QString& t) { btnOK->setText(t); });
    take("lbl8", [this](const QString& t) { m_header = t; });
    take("lbl9", [this](const QString& t) { m_limitMessage = t; });
    // The smaller count bounds the loop, so neither group is asked for an item it does not have.
    if (const auto* yesNo = m_main->findChild<RadioGroup*>(QStringLiteral("rg1")))
        for (int i = 0; i < std::min(yesNo->count(), staticChoice->count()); ++i)
            staticChoice->setItemText(i, yesNo->itemText(i));
}

void AnimationChooserDialog::load()
{
    // Makes itemChanged() ignore whatever the filling sets off, so that no tick is written back to
    // m_chooser as if the user had made it.
    m_loading = true;
    takeCaptions();
    // Captions come before this point because the header may just have been replaced, and the Alt
    // letters have to be given out over the final texts.
    m_chooser.open(m_state, m_state.programs.selector);
    pnlHeader->setText(m_chooser.withLimit(m_header));
    mnemonics::assign(this);
    {
        const QSignalBlocker block(lstAnimation);
        lstAnimation->clear();
        for (int i = 0; i < m_chooser.size(); ++i) {
            auto* item = new QListWidgetItem(m_chooser.entry(i).caption, lstAnimation);
            // Without the editable flag the captions cannot be renamed in place; the checkable
            // flag lets the user tick them.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(m_chooser.entry(i).checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    refreshColours();
    m_loading = false;
    if (m_chooser.size() > 0) {
        // Selecting the row emits nothing if it is already current, so the entry is also shown
        // explicitly.
        lstAnimation->setCurrentRow(0);
        showEntry(0);
    }
}

int AnimationChooserDialog::exec()
{
    load();
    adjustSize();
    // Needs the size settled by adjustSize(). A main window of 800 by 600 at (100, 100) has its
    // centre at (499, 399); a dialog of 400 by 300 has its own at (199, 149), so it moves to (300,
    // 250).
    if (m_main)
        move(m_main->geometry().center() - rect().center());
    return QDialog::exec();
}

// Brings the panels and the preview in line with one entry. Rows count from 0 but gifPath() is
// given row + 1, so row 4 plays number 5.
void AnimationChooserDialog::showEntry(int row)
{
    // Row -1 arrives here when the list loses its current entry; the panels then keep what they
    // show.
    if (row < 0 || row >= m_chooser.size())
        return;
    const TheAnimationData& d = m_chooser.entry(row).data;
    {
        // Without the blockers each setter would run its handler, which writes to the entry and
        // calls showEntry() again.
        const QSignalBlocker b1(tbSpeed), b2(tbStop), b3(staticChoice);
        tbSpeed->setValue(animation::trackBarPosition(0, d.inspeed));
        tbStop->setValue(animation::trackBarPosition(1, d.stoptime));
        staticChoice->setItemIndex(d.Check_BB ? 0 : 1);
    }
    tbSpeed->setEnabled(!d.Check_BB);
    // A missing preview keeps the previous picture, and its description: nothing to tell.
    if (imgPreview->playFile(animation::gifPath(m_state, d.Check_BB, row + 1), d.inspeed))
        imgPreview->setAccessibleDescription(m_chooser.entry(row).caption);
}

bool AnimationChooserDialog::isGreyed(int row) const
{
    // The range is tested before entry() is called. A ticked entry is never grey, since unticking
    // it is the way back under the limit.
    return row >= 0 && row < m_chooser.size() && !m_chooser.entry(row).checked && m_chooser.atLimit();
}

void AnimationChooserDialog::refreshColours()
{
    // Setting a colour counts as a change of the item, so unblocked it would call itemChanged(),
    // which calls this method again.
    const QSignalBlocker block(lstAnimation);
    for (int i = 0; i < lstAnimation->count(); ++i)
        lstAnimation->item(i)->setForeground(isGreyed(i) ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black));
}

void AnimationChooserDialog::itemChanged(QListWidgetItem* item)
{
    if (m_loading)
        return;
    const int row = lstAnimation->row(item);
    const bool on = item->checkState() == Qt::Checked;
    // m_chooser decides whether a tick is accepted; the box in the list has already changed by
    // now.
    if (!m_chooser.setChecked(row, on)) {
        {
            // Puts the box back in step with m_chooser. The signal is blocked so that this
            // correction is not taken for an untick by the user.
            const QSignalBlocker block(lstAnimation);
            item->setCheckState(Qt::Unchecked);
        }
        m_prompts.inform(this, windowTitle(), m_chooser.withLimit(m_limitMessage));
    } else {
        // Ticking does not by itself make a row current; this makes the sliders act on the entry
        // just ticked.
        lstAnimation->setCurrentRow(row);
    }
    // One tick can affect every other row: reaching the limit greys all unticked entries, and
    // unticking one clears them again.
    refreshColours();
}

void AnimationChooserDialog::okClick()
{
    // The state is changed before the signal goes out, so a directly connected listener already
    // finds the animations in the program. The signal is sent even when the count is 0.
    const int added = m_chooser.apply(m_state);
    emit applied(added);
    accept();
}

} // namespace velcrest
