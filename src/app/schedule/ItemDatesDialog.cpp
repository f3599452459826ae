#include "app/schedule/ItemDatesDialog.h"

#include "core/preview/PreviewClock.h"

#include "core/settings/TimeText.h"
#include "core/state/AppState.h"
#include "app/widgets/OkCancel.h"
#include "app/widgets/PickList.h"
#include "app/widgets/RadioGroup.h"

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
    // Each program is checked on its own because their counts can differ: slot 4 with counts of 6
    // and 3 changes only the first program's caption.
    for (ProgramSlots& program : state.programs.all)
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
    layout->addLayout(buildDays());
    layout->addLayout(buildTimes());
    buildMode(layout);
    addOkCancel(this, layout, okButton, cancelButton);
    pickList = new PickList(this);
    connectControls();
    // Each day's box, then its calendar; the times, the choice, the buttons.
    const QList<QWidget*> order{fromEdit,      fromCalendar,  toEdit,     toCalendar, timeFields[0], timeFields[1],
                                timeFields[2], timeFields[3], modeChoice, okButton,   cancelButton};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The first and the last day, each shown and chosen in its calendar.
QGridLayout* ItemDatesDialog::buildDays()
{
    auto* grid = new QGridLayout;
    fromCalendar = new QCalendarWidget(this);
    fromCalendar->setObjectName(QStringLiteral("cal1"));
    fromCalendar->setAccessibleName(QStringLiteral("First day"));
    toCalendar = new QCalendarWidget(this);
    toCalendar->setObjectName(QStringLiteral("cal2"));
    toCalendar->setAccessibleName(QStringLiteral("Last day"));
    fromEdit = new QLineEdit(this);
    fromEdit->setObjectName(QStringLiteral("edt1"));
    toEdit = new QLineEdit(this);
    toEdit->setObjectName(QStringLiteral("edt2"));
    for (QCalendarWidget* c : {fromCalendar, toCalendar}) {
        c->setMinimumDate(DateWindowEditor::minimumDate());
        c->setMaximumDate(DateWindowEditor::maximumDate());
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    }
    for (QLineEdit* e : {fromEdit, toEdit})
        e->setReadOnly(true);
    QLabel* from = label(this, "lblFrom", QStringLiteral("From:"));
    QLabel* to = label(this, "lblTo", QStringLiteral("To:"));
    from->setBuddy(fromEdit);
    to->setBuddy(toEdit);
    grid->addWidget(from, 0, 0);
    grid->addWidget(fromEdit, 0, 1);
    grid->addWidget(to, 0, 2);
    grid->addWidget(toEdit, 0, 3);
    grid->addWidget(fromCalendar, 1, 0, 1, 2);
    grid->addWidget(toCalendar, 1, 2, 1, 2);
    return grid;
}

// The daily time range: from hour and minute, to hour and minute.
QHBoxLayout* ItemDatesDialog::buildTimes()
{
    auto* times = new QHBoxLayout;
    QLabel* caption = label(this, "lblTime", QStringLiteral("Time:"));
    times->addWidget(caption);
    const auto* validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), this);
    const char* const names[4] = {"Start hour", "Start minute", "End hour", "End minute"};
    for (int f = 1; f <= 4; ++f) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(f));
        e->setAccessibleName(QLatin1String(names[f - 1]));
        e->setFixedWidth(30);
        e->setMaxLength(2);
        e->setAlignment(Qt::AlignCenter);
        e->setValidator(validator);
        e->installEventFilter(this);
        timeFields[size_t(f - 1)] = e;
        if (f == 1)
            caption->setBuddy(e);
        times->addWidget(e);
        if (f == 1 || f == 3)
            times->addWidget(new QLabel(QStringLiteral(":"), this));
        else if (f == 2)
            times->addWidget(new QLabel(QStringLiteral("---"), this));
        connect(e, &QLineEdit::editingFinished, this, [this, f] { typed(f); });
    }
    times->addStretch();
    return times;
}

// Every day at the same hours, or NON-STOP from the first day to the last.
void ItemDatesDialog::buildMode(QVBoxLayout* layout)
{
    modeChoice = new RadioGroup(this);
    modeChoice->setObjectName(QStringLiteral("rg1"));
    modeChoice->setItems(
        {QStringLiteral("Chaque jour aux mêmes heures"), QStringLiteral("NON-STOP du premier au dernier jour")});
    nonStopBox = new QCheckBox(QStringLiteral("NON-STOP"), this);
    nonStopBox->setObjectName(QStringLiteral("CheckBox1"));
    nonStopBox->setVisible(false);
    layout->addWidget(modeChoice);
}

void ItemDatesDialog::connectControls()
{
    connect(pickList, &PickList::picked, this, [this](QLineEdit* field, int row) {
        const auto it = std::find(timeFields.begin(), timeFields.end(), field);
        if (it == timeFields.end())
            return;
        m_focusField = int(it - timeFields.begin()) + 1;
        setFocusedTime(timetext::pad2(m_focusField % 2 == 1 ? row : row * 5));
    });

    connect(fromCalendar, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        m_editor.clickFirstDay(d);
        refresh();
    });
    connect(toCalendar, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        m_editor.clickLastDay(d);
        refresh();
    });
    // Keyboard moves in the calendars count as clicks.
    connect(fromCalendar, &QCalendarWidget::selectionChanged, this, [this] {
        m_editor.clickFirstDay(fromCalendar->selectedDate());
        refresh();
    });
    connect(toCalendar, &QCalendarWidget::selectionChanged, this, [this] {
        m_editor.clickLastDay(toCalendar->selectedDate());
        refresh();
    });
    connect(modeChoice, &RadioGroup::itemIndexChanged, this, [this](int i) {
        m_editor.setNonStop(i == 1, m_state.programs.dateWindows);
        refresh();
    });
    connect(okButton, &QPushButton::clicked, this, &ItemDatesDialog::onOkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Overwrites every widget with the editor's values, which is also how refused input disappears
// from the screen.
void ItemDatesDialog::refresh()
{
    for (auto [cal, day] : {std::pair{fromCalendar, m_editor.firstDay()}, std::pair{toCalendar, m_editor.lastDay()}}) {
        // Without the blocker, setting the date would raise selectionChanged, whose handler would
        // report it to the editor as a user's click and call refresh again.
        const QSignalBlocker block(cal);
        cal->setSelectedDate(day);
    }
    fromEdit->setText(dateWindowDayText(m_editor.firstDay()));
    toEdit->setText(dateWindowDayText(m_editor.lastDay()));
    for (int f = 1; f <= 4; ++f)
        timeFields[size_t(f - 1)]->setText(m_editor.time(f));
    nonStopBox->setChecked(m_editor.nonStop());
    // Holds until the function ends, so setting the index does not run the mode handler and change
    // the editor.
    const QSignalBlocker block(modeChoice);
    modeChoice->setItemIndex(m_editor.nonStop() ? 1 : 0);
}

void ItemDatesDialog::loadDateWindow()
{
    m_editor.begin(m_state.programs.dateWindows, m_slot, m_time.localNow().date());
    refresh();
}

void ItemDatesDialog::showEvent(QShowEvent* e)
{
    loadDateWindow();
    QDialog::showEvent(e);
}

void ItemDatesDialog::setFocusedTime(const QString& value)
{
    // A refused value leaves the field as it was; the refresh shows it.
    (void)m_editor.setTime(m_focusField, value);
    refresh();
}

void ItemDatesDialog::typed(int field)
{
    // A typed value goes through the same rules; an emptied field keeps its value.
    const QString text = timeFields[size_t(field - 1)]->text();
    m_focusField = field;
    // editingFinished also comes when a field merely loses focus, so unchanged text is not sent to
    // the editor.
    if (text != m_editor.time(field))
        (void)m_editor.setTime(field, text); // a refused value shows unchanged at the refresh
    refresh();
}

bool ItemDatesDialog::eventFilter(QObject* watched, QEvent* e)
{
    // Only a left press on one of the four time fields is handled here; everything else goes to
    // the base class.
    const auto it = std::find(timeFields.begin(), timeFields.end(), watched);
    if (it == timeFields.end() || e->type() != QEvent::MouseButtonPress ||
        static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
        return QDialog::eventFilter(watched, e);
    const int field = int(it - timeFields.begin()) + 1;
    m_focusField = field;
    (*it)->setFocus();
    // Odd fields offer the hour list and even ones the minute list, matching how the picked row is
    // converted.
    pickList->popup(*it, field % 2 == 1 ? PickList::hours(false) : PickList::minutes(false));
    // The press is consumed, so the line edit never sees it; that is why focus had to be set by
    // hand above.
    return true;
}

// The window is stored and the captions are rewritten before the signal, so listeners that redraw
// the list read finished data.
void ItemDatesDialog::onOkClicked()
{
    m_editor.apply(m_state.programs.dateWindows, m_slot);
    const QDate first = m_editor.firstDay(), last = m_editor.lastDay();
    setCaptions(m_state, m_slot, [&](const QString& c) { return captionWithDateWindow(c, first, last); });
    emit captionsChanged(m_slot);
    accept();
}

DateWindowMenu::DateWindowMenu(AppState& state, QWidget* owner) : QObject(owner), m_state(state)
{
    menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    dateAction = menu->addAction(QStringLiteral("Date"));
    dateAction->setObjectName(QStringLiteral("Date1"));
    cancelAction = menu->addAction(QStringLiteral("Cancle"));
    cancelAction->setObjectName(QStringLiteral("Cancle1"));
    // Both actions use the slot remembered by the latest popup call.
    connect(dateAction, &QAction::triggered, this, [this] { emit dialogRequested(m_slot); });
    connect(cancelAction, &QAction::triggered, this, [this] { cancel(m_slot); });
}

// The slot is forced into range instead of being refused, so -1 becomes 0. With no rows the menu
// still opens, but both entries are disabled.
void DateWindowMenu::popup(const QPoint& globalPos, int rows, int slot)
{
    m_slot = std::clamp(slot, 0, kSlots - 1);
    dateAction->setEnabled(rows > 0);
    cancelAction->setEnabled(rows > 0);
    menu->popup(globalPos);
}

void DateWindowMenu::cancel(int slot)
{
    // Called directly, an invalid slot is ignored rather than clamped, so no other slot's window
    // is cleared by mistake.
    if (slot < 0 || slot >= kSlots)
        return;
    clearDateWindow(m_state.programs.dateWindows, slot);
    // Keeps only the item part of the caption, dropping the date text that OK in the dialog puts
    // there. Programs in which the slot is not a row keep their captions, though the window itself
    // is cleared.
    setCaptions(m_state, slot, [](const QString& c) { return captionItemPart(c); });
    emit captionsChanged(slot);
}

} // namespace velcrest
