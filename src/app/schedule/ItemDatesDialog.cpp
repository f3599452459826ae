#include "schedule/ItemDatesDialog.h"

#include "preview/PreviewClock.h"

#include "settings/TimeText.h"
#include "state/AppState.h"
#include "widgets/OkCancel.h"
#include "widgets/PickList.h"
#include "widgets/RadioGroup.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace velcrest {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The item's caption in both programs takes the prefix (where the slot is a row).
template <class Change>
void setCaptions(AppState& state, int slot, Change change)
{
    for (ProgramSlots& program : state.programs)
        if (slot >= 0 && slot < program.count)
            program.items[size_t(slot)].caption = change(program.items[size_t(slot)].caption);
}

} // namespace

ItemDatesDialog::ItemDatesDialog(AppState& state, const PreviewClock& time, QWidget* parent)
    : QDialog(parent), m_state(state), m_time(time)
{
    setObjectName(QStringLiteral("FDTsel"));
    setWindowTitle(QStringLiteral("Date"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    cal1 = new QCalendarWidget(this);
    cal1->setObjectName(QStringLiteral("cal1"));
    cal2 = new QCalendarWidget(this);
    cal2->setObjectName(QStringLiteral("cal2"));
    edt1 = new QLineEdit(this);
    edt1->setObjectName(QStringLiteral("edt1"));
    edt2 = new QLineEdit(this);
    edt2->setObjectName(QStringLiteral("edt2"));
    for (QCalendarWidget* c : {cal1, cal2}) {
        c->setMinimumDate(DateWindowEditor::minimumDate());
        c->setMaximumDate(DateWindowEditor::maximumDate());
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    }
    for (QLineEdit* e : {edt1, edt2})
        e->setReadOnly(true);
    grid->addWidget(label(this, "lblFrom", QStringLiteral("From:")), 0, 0);
    grid->addWidget(edt1, 0, 1);
    grid->addWidget(label(this, "lblTo", QStringLiteral("To:")), 0, 2);
    grid->addWidget(edt2, 0, 3);
    grid->addWidget(cal1, 1, 0, 1, 2);
    grid->addWidget(cal2, 1, 2, 1, 2);
    layout->addLayout(grid);

    auto* times = new QHBoxLayout;
    times->addWidget(label(this, "lblTime", QStringLiteral("Time:")));
    const auto* validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), this);
    for (int f = 1; f <= 4; ++f) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(f));
        e->setFixedWidth(30);
        e->setMaxLength(2);
        e->setAlignment(Qt::AlignCenter);
        e->setValidator(validator);
        e->installEventFilter(this);
        Edit[size_t(f - 1)] = e;
        times->addWidget(e);
        if (f == 1 || f == 3)
            times->addWidget(new QLabel(QStringLiteral(":"), this));
        else if (f == 2)
            times->addWidget(new QLabel(QStringLiteral("---"), this));
        connect(e, &QLineEdit::editingFinished, this, [this, f] { typed(f); });
    }
    times->addStretch();
    layout->addLayout(times);

    rg1 = new RadioGroup(this);
    rg1->setObjectName(QStringLiteral("rg1"));
    rg1->setItems(
        {QStringLiteral("Chaque jour aux mêmes heures"), QStringLiteral("NON-STOP du premier au dernier jour")});
    CheckBox1 = new QCheckBox(QStringLiteral("NON-STOP"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setVisible(false);
    layout->addWidget(rg1);

    addOkCancel(this, layout, Button1, Button2);
    pickList = new PickList(this);
    connect(pickList, &PickList::picked, this, [this](QLineEdit* field, int row) {
        const auto it = std::find(Edit.begin(), Edit.end(), field);
        if (it == Edit.end())
            return;
        m_focusField = int(it - Edit.begin()) + 1;
        SetTime(timetext::pad2(m_focusField % 2 == 1 ? row : row * 5));
    });

    connect(cal1, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        m_editor.clickFirstDay(d);
        refresh();
    });
    connect(cal2, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        m_editor.clickLastDay(d);
        refresh();
    });
    // Keyboard moves in the calendars count as clicks.
    connect(cal1, &QCalendarWidget::selectionChanged, this, [this] {
        m_editor.clickFirstDay(cal1->selectedDate());
        refresh();
    });
    connect(cal2, &QCalendarWidget::selectionChanged, this, [this] {
        m_editor.clickLastDay(cal2->selectedDate());
        refresh();
    });
    connect(rg1, &RadioGroup::itemIndexChanged, this, [this](int i) {
        m_editor.setNonStop(i == 1, m_state.dateWindows);
        refresh();
    });
    connect(Button1, &QPushButton::clicked, this, &ItemDatesDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void ItemDatesDialog::refresh()
{
    for (auto [cal, day] : {std::pair{cal1, m_editor.firstDay()}, std::pair{cal2, m_editor.lastDay()}}) {
        const QSignalBlocker block(cal);
        cal->setSelectedDate(day);
    }
    edt1->setText(dateWindowDayText(m_editor.firstDay()));
    edt2->setText(dateWindowDayText(m_editor.lastDay()));
    for (int f = 1; f <= 4; ++f)
        Edit[size_t(f - 1)]->setText(m_editor.time(f));
    CheckBox1->setChecked(m_editor.nonStop());
    const QSignalBlocker block(rg1);
    rg1->setItemIndex(m_editor.nonStop() ? 1 : 0);
}

void ItemDatesDialog::FormShow()
{
    m_editor.begin(m_state.dateWindows, m_slot, m_time.localNow().date());
    refresh();
}

void ItemDatesDialog::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
}

void ItemDatesDialog::SetTime(const QString& value)
{
    // A refused value leaves the field as it was; the refresh shows it.
    (void)m_editor.setTime(m_focusField, value);
    refresh();
}

void ItemDatesDialog::typed(int field)
{
    // A typed value goes through the same rules; an emptied field keeps its value.
    const QString text = Edit[size_t(field - 1)]->text();
    m_focusField = field;
    if (text != m_editor.time(field))
        (void)m_editor.setTime(field, text); // a refused value shows unchanged at the refresh
    refresh();
}

bool ItemDatesDialog::eventFilter(QObject* watched, QEvent* e)
{
    const auto it = std::find(Edit.begin(), Edit.end(), watched);
    if (it == Edit.end() || e->type() != QEvent::MouseButtonPress ||
        static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
        return QDialog::eventFilter(watched, e);
    const int field = int(it - Edit.begin()) + 1;
    m_focusField = field;
    (*it)->setFocus();
    pickList->popup(*it, field % 2 == 1 ? PickList::hours(false) : PickList::minutes(false));
    return true;
}

void ItemDatesDialog::Button1Click()
{
    m_editor.apply(m_state.dateWindows, m_slot);
    const QDate first = m_editor.firstDay(), last = m_editor.lastDay();
    setCaptions(m_state, m_slot, [&](const QString& c) { return captionWithDateWindow(c, first, last); });
    emit captionsChanged(m_slot);
    accept();
}

DateWindowMenu::DateWindowMenu(AppState& state, QWidget* owner) : QObject(owner), m_state(state)
{
    PopupMenu1 = new QMenu(owner);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Date1 = PopupMenu1->addAction(QStringLiteral("Date"));
    Date1->setObjectName(QStringLiteral("Date1"));
    Cancle1 = PopupMenu1->addAction(QStringLiteral("Cancle"));
    Cancle1->setObjectName(QStringLiteral("Cancle1"));
    connect(Date1, &QAction::triggered, this, [this] { emit dialogRequested(m_slot); });
    connect(Cancle1, &QAction::triggered, this, [this] { cancel(m_slot); });
}

void DateWindowMenu::popup(const QPoint& globalPos, int rows, int slot)
{
    m_slot = std::clamp(slot, 0, kSlots - 1);
    Date1->setEnabled(rows > 0);
    Cancle1->setEnabled(rows > 0);
    PopupMenu1->popup(globalPos);
}

void DateWindowMenu::cancel(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    clearDateWindow(m_state.dateWindows, slot);
    setCaptions(m_state, slot, [](const QString& c) { return captionItemPart(c); });
    emit captionsChanged(slot);
}

} // namespace velcrest
