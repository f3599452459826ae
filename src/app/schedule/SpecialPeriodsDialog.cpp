/*
 * Edits the special periods, each made of a start and an end point with a date and a time.
 * m_periods holds the values and the controls mirror it: a choice is written there first, then
 * refresh() redraws the window from it. loadPeriods() runs when the window shows and clears
 * m_confirmed; onValidateClicked() saves, publishes the time section and sets the flag; done()
 * reads the flag at the close to decide what the send records. Values also come in through
 * restoreTimeSection(), which saves at once, and importRota(), which leaves saving to the confirm
 * button.
 */
#include "app/schedule/SpecialPeriodsDialog.h"

#include "app/schedule/RotaImportDialog.h"

#include "core/preview/PreviewClock.h"
#include "app/common/Prompts.h"

#include "core/state/AppState.h"
#include "app/widgets/Caption.h"
#include "app/widgets/PickList.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velcrest {

SpecialPeriodsDialog::SpecialPeriodsDialog(AppState& state, Prompts& prompts, const PreviewClock& time,
                                           RotaImportDialog& rota, QWidget* parent)
    : QDialog(parent), m_state(state), m_prompts(prompts), m_time(time), m_rota(rota)
{
    setObjectName(QStringLiteral("newTime"));
    setWindowTitle(QStringLiteral("Périodes spéciales"));
    auto* layout = new QVBoxLayout(this);
    lblRule =
        new QLabel(QStringLiteral("NON STOP : HEURE DE DEBUT PREMIER JOUR : HH:MM HEURE DE FIN DERNIER JOUR "), this);
    lblRule->setObjectName(QStringLiteral("lblRule"));
    lblRule->setWordWrap(true);
    layout->addWidget(lblRule);
    layout->addLayout(buildPeriods());
    buildTexts(layout);
    buildButtons(layout);
    pickList = new PickList(this);
    // Connects the pop-up list and both buttons, so they must exist by now.
    connectControls();
    // Row by row, each period's box after its times; the buttons as they stand.
    QWidget* previous = nullptr;
    auto chain = [&previous](QWidget* w) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    };
    // Period r owns points 2r - 1 and 2r; point i owns time fields 2i - 1 and 2i, each stored one
    // index lower. Period 2 thus has points 3 and 4, and point 3 has Edit5 and Edit6 at indexes 4
    // and 5.
    for (int r = 1; r <= SpecialPeriods::kPeriods; ++r) {
        for (int i = 2 * r - 1; i <= 2 * r; ++i) {
            chain(datePickers[size_t(i - 1)]);
            chain(timeFields[size_t(2 * i - 2)]);
            chain(timeFields[size_t(2 * i - 1)]);
        }
        chain(periodOffBoxes[size_t(r - 1)]);
    }
    chain(btnRota);
    chain(validateButton);
}

// A row a period: its start and its end, each a date and a time, then its
// "no period" box.
QGridLayout* SpecialPeriodsDialog::buildPeriods()
{
    auto* grid = new QGridLayout;
    for (int i = 1; i <= SpecialPeriods::kPoints; ++i)
        buildPoint(grid, i);
    for (int r = 1; r <= SpecialPeriods::kPeriods; ++r) {
        auto* box = new QCheckBox(QStringLiteral("PAS DE PÉRIODE"), this);
        box->setObjectName(QStringLiteral("chk%1").arg(r));
        periodOffBoxes[size_t(r - 1)] = box;
        grid->addWidget(box, r - 1, 12);
        // toggled fires for setChecked() too, so refresh() blocks the box's signals; otherwise a
        // redraw would call this handler again.
        connect(box, &QCheckBox::toggled, this, [this, r](bool on) {
            m_periods.setPeriodOff(r, on);
            refresh();
        });
    }
    return grid;
}

void SpecialPeriodsDialog::buildPoint(QGridLayout* grid, int i)
{
    // Integer division pairs the points: 3 gives 4 / 2 = 2 and 4 gives 5 / 2 = 2, so both stand in
    // the second row.
    const int r = (i + 1) / 2;
    const bool start = SpecialPeriods::isStartPoint(i);
    // A point fills five columns from here: caption, date, hour, colon, minute. The start takes 0
    // to 4 and the end 6 to 10, which leaves 5 and 11 empty before the box in 12.
    const int col = start ? 0 : 6;
    auto* caption = new QLabel(start ? QStringLiteral("DATE DEBUT:") : QStringLiteral("DATE FIN:"), this);
    caption->setObjectName(QString::fromLatin1(start ? "lblStart%1" : "lblEnd%1").arg(r));
    auto* picker = new QDateEdit(this);
    picker->setObjectName(QStringLiteral("DateTimePicker%1").arg(i));
    picker->setDisplayFormat(SpecialPeriods::kDateFormat);
    // Has to be on before calendarWidget() is called below, which gives a calendar only when the
    // pop-up is enabled.
    picker->setCalendarPopup(true);
    picker->installEventFilter(this); // Tab leaves it rather than walking its sections
    caption->setBuddy(picker);
    lblPoint[size_t(i - 1)] = caption;
    datePickers[size_t(i - 1)] = picker;
    grid->addWidget(caption, r - 1, col);
    grid->addWidget(picker, r - 1, col + 1);
    for (int k = 0; k < 2; ++k) {
        // The odd number is the hour and the even one the minute. connectControls() and
        // eventFilter() choose the pop-up list by that parity.
        const int n = 2 * i - 1 + k;
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(n));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(30);
        e->installEventFilter(this);
        timeFields[size_t(n - 1)] = e;
        grid->addWidget(e, r - 1, col + 2 + 2 * k);
    }
    grid->addWidget(new QLabel(QStringLiteral(":"), this), r - 1, col + 3);
    // The ordering pass runs once a date is chosen (calendar closed, or
    // the typing finished), never on the half-typed dates in between.
    connect(picker, &QDateEdit::editingFinished, this, [this, i] { onDatePickerClosed(i); });
    // The queued connections run this after the calendar has dealt with the click, so the picker
    // already holds the chosen date when it is read.
    auto picked = [this, i] { onDatePickerClosed(i, true); };
    connect(picker->calendarWidget(), &QCalendarWidget::clicked, this, picked, Qt::QueuedConnection);
    connect(picker->calendarWidget(), &QCalendarWidget::activated, this, picked, Qt::QueuedConnection);
}

// The hint, and the texts the window says rather than shows.
void SpecialPeriodsDialog::buildTexts(QVBoxLayout* layout)
{
    lblHint = new QLabel(QStringLiteral("Pour chaque période, choisissez le jour et l'heure de début, puis le jour "
                                        "et l'heure de fin ; cochez PAS DE PÉRIODE pour une période inutile. VALIDER "
                                        "les enregistre : elles partent vers la croix avec le programme de garde."),
                         this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    layout->addWidget(lblHint);
    // This label and the hidden ones below are in no layout: without setVisible(false) they would
    // appear over the other controls when the window shows.
    lblNotSet = new QLabel(QStringLiteral("non définie"), this);
    lblNotSet->setObjectName(QStringLiteral("lblNotSet"));
    lblNotSet->setVisible(false);
    lblBadSection = new QLabel(
        QStringLiteral("Ces périodes spéciales ne peuvent pas être lues : le texte est incomplet ou une valeur "
                       "n'est pas valable. Rien n'a été modifié."),
        this);
    lblBadSection->setObjectName(QStringLiteral("lblBadSection"));
    lblBadSection->setVisible(false);
    // The words the controls' names say besides the captions (never shown).
    const char* const names[5][2] = {{"lblPeriod", "Période"},
                                     {"lblStartHour", "heure de début"},
                                     {"lblStartMinute", "minute de début"},
                                     {"lblEndHour", "heure de fin"},
                                     {"lblEndMinute", "minute de fin"}};
    // Entry 0 goes to lblPeriod and entries 1 to 4 to lblTimeName at 0 to 3. nameControls() relies
    // on this order: start hour, start minute, end hour, end minute.
    for (int k = 0; k < 5; ++k) {
        auto* l = new QLabel(QString::fromUtf8(names[k][1]), this);
        l->setObjectName(QLatin1String(names[k][0]));
        l->setVisible(false);
        (k == 0 ? lblPeriod : lblTimeName[size_t(k - 1)]) = l;
    }
}

void SpecialPeriodsDialog::buildButtons(QVBoxLayout* layout)
{
    auto* buttons = new QHBoxLayout;
    validateButton = new QPushButton(QStringLiteral("VALIDER"), this);
    validateButton->setObjectName(QStringLiteral("Button1"));
    validateButton->setDefault(true);
    btnRota = new QPushButton(QStringLiteral("Import rota…"), this);
    btnRota->setObjectName(QStringLiteral("btnRota"));
    buttons->addWidget(btnRota);
    buttons->addStretch();
    buttons->addWidget(validateButton);
    layout->addLayout(buttons);
}

void SpecialPeriodsDialog::connectControls()
{
    connect(pickList, &PickList::picked, this, [this](QLineEdit* field, int row) {
        // A field that is not in the array gives kFields + 1, which the range test turns away.
        const int n = int(std::find(timeFields.begin(), timeFields.end(), field) - timeFields.begin()) + 1;
        if (n < 1 || n > SpecialPeriods::kFields)
            return;
        // Must be the same list that eventFilter() opened for this field, because only the row
        // number comes back.
        const QStringList items = n % 2 == 1 ? PickList::hours(true) : PickList::minutes(true);
        (void)m_periods.setField(n, items.value(row)); // a refused value shows unchanged
        refresh();
    });
    connect(validateButton, &QPushButton::clicked, this, &SpecialPeriodsDialog::onValidateClicked);
    connect(btnRota, &QPushButton::clicked, this, &SpecialPeriodsDialog::importRota);
}

// Nothing is saved here. If the window is closed without confirming, the next show loads the INI
// values again and the imported ones are gone.
void SpecialPeriodsDialog::importRota()
{
    const auto spans = m_rota.choose(this);
    if (!spans)
        return;
    rota::fill(m_periods, *spans);
    // Comes before refresh(), which asks isSet() for each period to choose between values and
    // dashes.
    m_periods.deriveSet();
    refresh();
}

QString SpecialPeriodsDialog::unreadableSectionText() const
{
    return lblBadSection->text();
}

void SpecialPeriodsDialog::message(const QString& text)
{
    m_prompts.inform(this, QString(), text);
}

void SpecialPeriodsDialog::refresh()
{
    // A period not yet set shows as such: its dates say so (the picker's
    // special text at its lowest date) and its times are dashes, until one of
    // them is chosen.
    for (int i = 1; i <= SpecialPeriods::kPoints; ++i) {
        QDateEdit* picker = datePickers[size_t(i - 1)];
        const QSignalBlocker block(picker);
        const bool unset = !m_periods.isSet((i + 1) / 2);
        const QDate date = m_periods.point(i).date;
        if (unset) {
            // The special text shows only while the date equals the minimum, so the minimum is
            // raised to the very date displayed.
            picker->setMinimumDate(date);
            picker->setSpecialValueText(lblNotSet->text());
        } else {
            picker->setSpecialValueText(QString());
            // Has to precede setDate(): a minimum left from the unset state would keep out any
            // earlier date.
            picker->clearMinimumDate();
        }
        picker->setDate(date);
        picker->setEnabled(!m_periods.periodOff((i + 1) / 2));
    }
    for (int n = 1; n <= SpecialPeriods::kFields; ++n) {
        // Edit7, for example, belongs to point 4, and (4 + 1) / 2 gives period 2.
        const int r = (SpecialPeriods::pointOf(n) + 1) / 2;
        timeFields[size_t(n - 1)]->setText(m_periods.isSet(r) ? m_periods.field(n) : QStringLiteral("--"));
        timeFields[size_t(n - 1)]->setEnabled(!m_periods.periodOff(r));
    }
    for (int r = 1; r <= SpecialPeriods::kPeriods; ++r) {
        const QSignalBlocker block(periodOffBoxes[size_t(r - 1)]);
        periodOffBoxes[size_t(r - 1)]->setChecked(m_periods.periodOff(r));
    }
}

// Replaces edits that were not confirmed with the stored periods.
void SpecialPeriodsDialog::loadPeriods()
{
    const auto status = m_periods.load(IniFile(m_state.folder.tiaopingIni()), m_time.localNow().date());
    refresh();
    // done() passes this string on at each close. Later edits in the window reach it only through
    // onValidateClicked().
    m_state.programs.setTimeSection(m_periods.timeSection());
    m_confirmed = false;
    // A bad date does not stop the load: the controls are already filled, and the message gives
    // the expected format.
    if (status.error() == SpecialPeriods::Status::BadDate)
        message(SpecialPeriods::kDateFormat);
}

// Each control is named by its period ("Period 2, end date"), so that a
// screen reader tells the three rows apart; the captions are those in force
// when the window shows.
void SpecialPeriodsDialog::nameControls()
{
    const QLocale locale;
    // Makes a caption fit to be spoken: "DATE DEBUT:" becomes "date debut". The loop also removes
    // spaces before the colon, and repeated colons.
    auto plain = [&locale](const QLabel* l) {
        QString text = mnemonics::plainCaption(l->text()).trimmed();
        while (text.endsWith(u':'))
            text = text.chopped(1).trimmed();
        return locale.toLower(text);
    };
    for (int r = 1; r <= SpecialPeriods::kPeriods; ++r) {
        const QString period = lblPeriod->text() + u' ' + QString::number(r) + QStringLiteral(", ");
        for (int i = 2 * r - 1; i <= 2 * r; ++i) {
            datePickers[size_t(i - 1)]->setAccessibleName(period + plain(lblPoint[size_t(i - 1)]));
            // Index of the hour's name; the minute's follows it. Point 4 is an end, so it takes
            // entries 2 and 3.
            const int names = SpecialPeriods::isStartPoint(i) ? 0 : 2;
            timeFields[size_t(2 * i - 2)]->setAccessibleName(period + lblTimeName[size_t(names)]->text());
            timeFields[size_t(2 * i - 1)]->setAccessibleName(period + lblTimeName[size_t(names + 1)]->text());
        }
        QCheckBox* off = periodOffBoxes[size_t(r - 1)];
        off->setAccessibleName(period + locale.toLower(mnemonics::plainCaption(off->text())));
    }
}

void SpecialPeriodsDialog::showEvent(QShowEvent* e)
{
    // The values and names are in place before the base class handles the event.
    loadPeriods();
    nameControls();
    QDialog::showEvent(e);
}

// True means the periods were taken and saved. A string of another kind is refused without a
// message, while the other failures tell the user first. The program's time section and
// m_confirmed are left as they are.
bool SpecialPeriodsDialog::restoreTimeSection(const QString& section)
{
    switch (m_periods.applyTimeSection(section).error()) {
    case SpecialPeriods::Status::Ok:
        break;
    case SpecialPeriods::Status::NotSpecialPeriods:
        return false;
    case SpecialPeriods::Status::BadDate:
        message(QStringLiteral("time:") + section + u'\n' + SpecialPeriods::kDateFormat);
        return false;
    default:
        message(lblBadSection->text());
        return false;
    }
    refresh();
    IniFile ini(m_state.folder.tiaopingIni());
    m_periods.save(ini);
    saveSettings(ini, m_prompts, this, m_state.messages);
    return true;
}

bool SpecialPeriodsDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress &&
        std::find(datePickers.begin(), datePickers.end(), watched) != datePickers.end()) {
        // A date box walks its day, month and year with Tab, and one that says
        // "not set" never gets past its first: Tab moves on to the next control,
        // the arrow keys move within the date.
        const auto* key = static_cast<QKeyEvent*>(e);
        // Shift+Tab can arrive as Backtab or as Tab with Shift, so both count as going back.
        const bool back =
            key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if ((key->key() == Qt::Key_Tab || back) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Follows the tab chain set in the constructor. Returning true keeps the key from the
            // date box.
            focusNextPrevChild(!back);
            return true;
        }
    }
    auto* field = qobject_cast<QLineEdit*>(watched);
    // A widget that is no line edit gives 0 and a line edit outside the grid gives kFields + 1;
    // both go to the base class.
    const int n = field ? int(std::find(timeFields.begin(), timeFields.end(), field) - timeFields.begin()) + 1 : 0;
    if (n < 1 || n > SpecialPeriods::kFields)
        return QDialog::eventFilter(watched, e);
    const bool byMouse =
        e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    const bool byKey = e->type() == QEvent::KeyPress && PickList::opensList(static_cast<QKeyEvent*>(e));
    // The filter runs before the field's own handling, where a disabled widget drops its mouse
    // presses. The isEnabled() test is therefore what keeps the list shut for a period marked off.
    if ((byMouse || byKey) && field->isEnabled()) {
        pickList->popup(field, n % 2 == 1 ? PickList::hours(true) : PickList::minutes(true));
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        // Values come from the lists only; Tab, Enter and Escape still work.
        const int key = static_cast<QKeyEvent*>(e)->key();
        // True stops the key here; the keys listed go on to the field.
        return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape && key != Qt::Key_Return &&
               key != Qt::Key_Enter;
    }
    return QDialog::eventFilter(watched, e);
}

void SpecialPeriodsDialog::onDatePickerClosed(int point, bool picked)
{
    const QDate d = datePickers[size_t(point - 1)]->date();
    const bool set = m_periods.isSet((point + 1) / 2);
    // editingFinished also comes when the box is merely left, so an equal date is normally
    // ignored. If an unset period shows 10 May, leaving the box keeps it unset, but clicking 10
    // May in the calendar goes on to setDate().
    if (d == m_periods.point(point).date && (set || !picked))
        return;
    m_periods.setDate(point, d);
    refresh();
}

// loadPeriods() clears the flag as the window shows, so the answer concerns this showing and not
// an earlier one.
bool SpecialPeriodsDialog::ask()
{
    exec();
    return m_confirmed;
}

void SpecialPeriodsDialog::onValidateClicked()
{
    IniFile ini(m_state.folder.tiaopingIni());
    m_periods.save(ini);
    saveSettings(ini, m_prompts, this, m_state.messages);
    // This and the flag below must be set before accept(), which calls done(), where both are
    // read.
    m_state.programs.setTimeSection(m_periods.timeSection());
    m_confirmed = true;
    // done() skips its own call to end() when the flag is set, so a close makes that call once.
    m_state.send.end();
    accept(); // the send carries the periods from here on
}

// The confirm button, Escape and the window's close button all end here, through accept() or
// reject().
void SpecialPeriodsDialog::done(int r)
{
    pickList->hide();
    // Whatever the close, the history records the periods last shown; only
    // the confirm button changes what the send carries.
    const QString timeness = m_confirmed ? m_periods.timeness() : m_state.send.database.Timeness;
    // Without confirmation the Timeness already held by the send is written back unchanged.
    m_state.send.setSpecialPeriods(timeness, m_state.programs.timeSection);
    if (!m_confirmed)
        m_state.send.end();
    QDialog::done(r);
}

} // namespace velcrest
