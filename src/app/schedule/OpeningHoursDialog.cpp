#include "app/schedule/OpeningHoursDialog.h"

#include "app/common/Prompts.h"

#include "core/settings/TimeText.h"
#include "core/state/AppState.h"
#include "app/widgets/Caption.h"
#include "app/widgets/PickList.h"
#include "app/notices/NonStopNotice.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace velcrest {

namespace {

// Builds a two-digit box for an hour or a minute. It is read-only so that Qt's own editing cannot
// change it; the dialog sets the text itself, from refresh or, while a value is incomplete, from
// typeDigit.
QLineEdit* timeField(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setMaxLength(2);
    e->setAlignment(Qt::AlignCenter);
    e->setFixedWidth(30);
    return e;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Keys that eventFilter passes on to Qt, so that Tab, Escape and Enter keep their usual effect in
// the dialog. Return is the main key, Enter the one on the keypad.
bool isNavigationKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape || key == Qt::Key_Return ||
           key == Qt::Key_Enter;
}

const char* const kDays[7] = {"Lundi", "Mardi", "Wercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};

} // namespace

OpeningHoursDialog::OpeningHoursDialog(AppState& state, Prompts& prompts, NonStopNotice& nonStopNotice, QWidget* parent)
    : QDialog(parent), m_state(state), m_prompts(prompts), m_nonStopNotice(nonStopNotice)
{
    setObjectName(QStringLiteral("timeForm"));
    setWindowTitle(QStringLiteral("Heures d'ouverture"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildWeek());
    buildNonStop(layout);
    buildSwitchOff(layout);
    buildTexts(layout);
    buildButtons(layout);
    pickList = new PickList(this);
    connectControls();
    refresh();
}

// The two periods of each day, its closed box and the copy to the following days.
QGridLayout* OpeningHoursDialog::buildWeek()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    lblPeriod[0] = label(this, QStringLiteral("lblPeriod1"), QStringLiteral("MATIN"));
    lblPeriod[1] = label(this, QStringLiteral("lblPeriod2"), QStringLiteral("APRÈS-MIDI"));
    grid->addWidget(lblPeriod[0], 0, 1, 1, 7, Qt::AlignCenter);
    grid->addWidget(lblPeriod[1], 0, 9, 1, 7, Qt::AlignCenter);
    for (int p = 0; p < 2; ++p) {
        const int col = 1 + p * 8;
        grid->addWidget(label(this, QStringLiteral("lblOpen%1").arg(p + 1), QStringLiteral("OUVERTURE")), 1, col, 1, 3,
                        Qt::AlignCenter);
        grid->addWidget(label(this, QStringLiteral("lblClose%1").arg(p + 1), QStringLiteral("FERMETURE")), 1, col + 4,
                        1, 3, Qt::AlignCenter);
    }
    for (int day = 1; day <= OpeningHours::kDays; ++day)
        buildDay(grid, day);
    grid->setColumnMinimumWidth(8, 16);
    grid->setColumnMinimumWidth(15, 8);
    return grid;
}

void OpeningHoursDialog::buildDay(QGridLayout* grid, int day)
{
    const int row = day + 1;
    lblDay[size_t(day - 1)] = label(this, QStringLiteral("lblDay%1").arg(day), QString::fromLatin1(kDays[day - 1]));
    grid->addWidget(lblDay[size_t(day - 1)], row, 0);
    for (int p = 1; p <= 2; ++p) {
        for (int v = 0; v < 4; ++v) {
            const int n = OpeningHours::fieldNumber(day, p, v);
            QLineEdit* e = timeField(this, QStringLiteral("Edit%1").arg(n));
            e->installEventFilter(this);
            timeFields[size_t(n - 1)] = e;
            const int col = 1 + (p - 1) * 8 + v * 2;
            grid->addWidget(e, row, col);
            if (v < 3) {
                auto* sep = new QLabel(v == 1 ? QStringLiteral("-") : QStringLiteral(":"), this);
                grid->addWidget(sep, row, col + 1, Qt::AlignCenter);
            }
        }
    }
    auto* closedBox = new QCheckBox(QStringLiteral("Fermé"), this);
    closedBox->setObjectName(QStringLiteral("chkClosed%1").arg(day));
    chkClosed[size_t(day - 1)] = closedBox;
    grid->addWidget(closedBox, row, 16);
    connect(closedBox, &QCheckBox::toggled, this, [this, day](bool on) {
        m_hours.setClosed(day, on);
        lblError->setVisible(false);
        refresh();
    });
    if (day < OpeningHours::kDays) {
        auto* copy = new QPushButton(QStringLiteral("Copier ↓"), this);
        copy->setObjectName(QStringLiteral("btnCopy%1").arg(day));
        copy->setToolTip(QStringLiteral("Copier ces heures aux jours suivants (sauf les jours fermés)"));
        btnCopy[size_t(day - 1)] = copy;
        grid->addWidget(copy, row, 17);
        connect(copy, &QPushButton::clicked, this, [this, day] {
            m_hours.copyToFollowingDays(day);
            lblError->setVisible(false);
            refresh();
        });
    }
    auto* box = new QCheckBox(this);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(day));
    box->setVisible(false);
    nonStopBoxes[size_t(day - 1)] = box;
}

void OpeningHoursDialog::buildNonStop(QVBoxLayout* layout)
{
    grpNonStop = new QGroupBox(QStringLiteral("Non-Stop"), this);
    grpNonStop->setObjectName(QStringLiteral("grpNonStop"));
    auto* nsLayout = new QHBoxLayout(grpNonStop);
    chk_Main_Non_Stop = new QCheckBox(QStringLiteral("Non-Stop"), grpNonStop);
    chk_Main_Non_Stop->setObjectName(QStringLiteral("chk_Main_Non_Stop"));
    nsLayout->addWidget(chk_Main_Non_Stop);
    layout->addWidget(grpNonStop);
}

// "Switch the cross off at … and on again at …".
void OpeningHoursDialog::buildSwitchOff(QVBoxLayout* layout)
{
    auto* off = new QHBoxLayout;
    switchOffBox = new QCheckBox(QStringLiteral("JE SOUHAITE QUE MA CROIX S'ETEIGNE A"), this);
    switchOffBox->setObjectName(QStringLiteral("chk1"));
    offHourEdit = timeField(this, QStringLiteral("edt1"));
    offMinuteEdit = timeField(this, QStringLiteral("edt2"));
    onHourEdit = timeField(this, QStringLiteral("rzdt1"));
    onMinuteEdit = timeField(this, QStringLiteral("rzdt2"));
    offHourEdit->setAccessibleName(QStringLiteral("Heure d'extinction"));
    offMinuteEdit->setAccessibleName(QStringLiteral("Minute d'extinction"));
    onHourEdit->setAccessibleName(QStringLiteral("Heure de rallumage"));
    onMinuteEdit->setAccessibleName(QStringLiteral("Minute de rallumage"));
    for (QLineEdit* e : {offHourEdit, offMinuteEdit, onHourEdit, onMinuteEdit})
        e->installEventFilter(this);
    btnAsk = new QPushButton(QStringLiteral("?"), this);
    btnAsk->setObjectName(QStringLiteral("btnAsk"));
    btnAsk->setToolTip(QStringLiteral("JOUR DE FERMETURE ?"));
    btnAsk->setAccessibleName(QStringLiteral("Aide"));
    btnAsk->setFixedWidth(28);
    off->addWidget(switchOffBox);
    off->addWidget(offHourEdit);
    off->addWidget(new QLabel(QStringLiteral(":"), this));
    off->addWidget(offMinuteEdit);
    off->addWidget(label(this, QStringLiteral("lblSwitchOn"), QStringLiteral("ET SE RALLUME A")));
    off->addWidget(onHourEdit);
    off->addWidget(new QLabel(QStringLiteral(":"), this));
    off->addWidget(onMinuteEdit);
    off->addWidget(btnAsk);
    off->addStretch();
    layout->addLayout(off);
}

// The hint, and the error texts the error label shows one at a time.
void OpeningHoursDialog::buildTexts(QVBoxLayout* layout)
{
    lblErrLength = label(this, QStringLiteral("lblErrLength"),
                         QStringLiteral("Ces heures d'ouverture ne peuvent pas être lues : le texte n'a pas la bonne "
                                        "longueur. Rien n'a été modifié."));
    lblErrField = label(this, QStringLiteral("lblErrField"),
                        QStringLiteral("Ces heures d'ouverture ne peuvent pas être lues : une heure ou une minute "
                                       "n'est pas valable. Rien n'a été modifié."));
    lblErrLength->setVisible(false);
    lblErrField->setVisible(false);

    lblHint = label(this, QStringLiteral("lblHint"),
                    QStringLiteral("Tapez chaque heure avec 4 chiffres (0900 pour 09:00) : la case suivante vient "
                                   "d'elle-même. Ou cliquez sur une case pour choisir dans une liste."));
    lblHint->setWordWrap(true);
    layout->addWidget(lblHint);
    lblError = new QLabel(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    lblError->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    lblError->setVisible(false);
    layout->addWidget(lblError);
    lblErrOrder = label(this, QStringLiteral("lblErrOrder"),
                        QStringLiteral("Une heure ne peut pas venir avant celle qui la précède dans la journée. "
                                       "Rien n'a été changé."));
    lblErrTyped = label(this, QStringLiteral("lblErrTyped"),
                        QStringLiteral("Cette heure n'existe pas : les heures vont de 00 à 23, les minutes de 00 à 55 "
                                       "de 5 en 5. Rien n'a été changé."));
    lblErrOrder->setVisible(false);
    lblErrTyped->setVisible(false);
    // What a grid box holds, in the words a screen reader gives it after its
    // day and period (never shown).
    const char* const names[4][2] = {{"lblOpenHour", "heure d'ouverture"},
                                     {"lblOpenMinute", "minute d'ouverture"},
                                     {"lblCloseHour", "heure de fermeture"},
                                     {"lblCloseMinute", "minute de fermeture"}};
    for (int v = 0; v < 4; ++v) {
        lblValue[size_t(v)] = label(this, QLatin1String(names[v][0]), QString::fromUtf8(names[v][1]));
        lblValue[size_t(v)]->setVisible(false);
    }
}

void OpeningHoursDialog::buildButtons(QVBoxLayout* layout)
{
    auto* buttons = new QHBoxLayout;
    btnQuit = new QPushButton(QStringLiteral("Quit"), this);
    btnQuit->setObjectName(QStringLiteral("btnQuit"));
    btnQuit->setVisible(false);
    validateButton = new QPushButton(QStringLiteral("Valider"), this);
    validateButton->setObjectName(QStringLiteral("Button9"));
    validateButton->setDefault(true);
    validateButton->installEventFilter(this); // the last typed value can move the focus here
    buttons->addStretch();
    buttons->addWidget(btnQuit);
    buttons->addWidget(validateButton);
    layout->addLayout(buttons);
}

void OpeningHoursDialog::connectControls()
{
    connect(pickList, &PickList::picked, this, &OpeningHoursDialog::picked);
    connect(chk_Main_Non_Stop, &QCheckBox::toggled, this, &OpeningHoursDialog::nonStopChanged);
    connect(switchOffBox, &QCheckBox::toggled, this, [this](bool on) {
        m_hours.switchOff = on;
        refresh();
    });
    connect(btnAsk, &QPushButton::clicked, this, [this] { message(m_state.messages.AskTimeClose); });
    connect(validateButton, &QPushButton::clicked, this, &OpeningHoursDialog::onValidateClicked);
    connect(btnQuit, &QPushButton::clicked, this, &QDialog::close);
}

OpeningHoursDialog::~OpeningHoursDialog() = default;

QString OpeningHoursDialog::unreadableSectionText() const
{
    return lblErrField->text();
}

void OpeningHoursDialog::message(const QString& text)
{
    m_prompts.inform(this, QString(), text);
}

// Brings the widgets in line with m_hours and drops half-typed digits, so a box showing a single
// digit returns to its stored value. It leaves lblError and chk_Main_Non_Stop alone: the callers
// show or hide the error themselves, and FormShow sets the main box.
void OpeningHoursDialog::refresh()
{
    m_typed.clear();
    for (int n = 1; n <= OpeningHours::kFields; ++n) {
        const int day = OpeningHours::dayOf(n);
        timeFields[size_t(n - 1)]->setText(m_hours.field(n));
        timeFields[size_t(n - 1)]->setEnabled(!m_hours.nonStop(day) && !m_hours.closed(day));
    }
    for (int day = 1; day <= OpeningHours::kDays; ++day) {
        const QSignalBlocker block(nonStopBoxes[size_t(day - 1)]);
        nonStopBoxes[size_t(day - 1)]->setChecked(m_hours.nonStop(day));
        // Non-Stop sends every day whole, closed or not.
        QCheckBox* closedBox = chkClosed[size_t(day - 1)];
        // Without the blocker, a changed state would fire the toggled handler, which calls
        // setClosed and enters refresh again in the middle of this one.
        const QSignalBlocker blockClosed(closedBox);
        closedBox->setChecked(m_hours.closed(day));
        closedBox->setEnabled(!m_hours.nonStop(day));
        if (day < OpeningHours::kDays)
            btnCopy[size_t(day - 1)]->setEnabled(!m_hours.nonStop(day) && !m_hours.closed(day));
    }
    {
        const QSignalBlocker block(switchOffBox);
        switchOffBox->setChecked(m_hours.switchOff);
    }
    offHourEdit->setText(m_hours.offHour);
    offMinuteEdit->setText(m_hours.offMinute);
    onHourEdit->setText(m_hours.onHour);
    onMinuteEdit->setText(m_hours.onMinute);
    for (QLineEdit* e : {offHourEdit, offMinuteEdit, onHourEdit, onMinuteEdit})
        e->setEnabled(m_hours.switchOff);
}

// Each grid box, closed box and copy button is named by its day, so that a
// screen reader tells one Monday box from another; the captions are those
// in force when the window shows.
void OpeningHoursDialog::nameControls()
{
    const QLocale locale;
    for (int day = 1; day <= OpeningHours::kDays; ++day) {
        const QString dayName = mnemonics::plainCaption(lblDay[size_t(day - 1)]->text());
        for (int p = 1; p <= 2; ++p) {
            const QString period = locale.toLower(mnemonics::plainCaption(lblPeriod[size_t(p - 1)]->text()));
            for (int v = 0; v < 4; ++v)
                timeFields[size_t(OpeningHours::fieldNumber(day, p, v) - 1)]->setAccessibleName(
                    QStringLiteral("%1, %2, %3").arg(dayName, period, lblValue[size_t(v)]->text()));
        }
        QCheckBox* closedBox = chkClosed[size_t(day - 1)];
        closedBox->setAccessibleName(dayName + QStringLiteral(", ") + mnemonics::plainCaption(closedBox->text()));
        if (day < OpeningHours::kDays) {
            QPushButton* copy = btnCopy[size_t(day - 1)];
            copy->setAccessibleName(dayName + QStringLiteral(", ") + mnemonics::plainCaption(copy->text()));
        }
    }
}

void OpeningHoursDialog::loadHours()
{
    m_hours.load(IniFile(m_state.folder.tiaopingIni()));
    {
        const QSignalBlocker block(chk_Main_Non_Stop);
        chk_Main_Non_Stop->setChecked(m_hours.applyMainNonStop(chk_Main_Non_Stop->isChecked()));
    }
    refresh();
    lblError->setVisible(false);
    m_state.programs.setTimeSection(m_hours.timeSection());
    m_confirmed = false;
    m_loaded = true;
}

void OpeningHoursDialog::showEvent(QShowEvent* e)
{
    loadHours();
    nameControls();
    QDialog::showEvent(e);
    // Typing can start at once with Monday's opening time.
    for (QLineEdit* field : timeFields)
        if (field->isEnabled()) {
            field->setFocus();
            break;
        }
}

bool OpeningHoursDialog::restoreTimeSection(const QString& section)
{
    switch (m_hours.applyTimeSection(section).error()) {
    case OpeningHours::SectionStatus::Ok:
        break;
    case OpeningHours::SectionStatus::WrongLength:
        message(lblErrLength->text());
        return false;
    default:
        message(lblErrField->text());
        return false;
    }
    refresh();
    IniFile ini(m_state.folder.tiaopingIni());
    m_hours.save(ini);
    saveSettings(ini, m_prompts, this, m_state.messages);
    return true;
}

void OpeningHoursDialog::nonStopChanged(bool checked)
{
    m_hours.setAllNonStop(checked);
    refresh();
    if (!m_state.windows.nonStopNotice || !m_loaded || !isVisible())
        return;
    m_nonStopNotice.setNonStop(checked);
    if (m_nonStopNotice.exec() == QDialog::Accepted)
        m_state.windows.dismissNonStopNotice();
}

// Finds the box by its pointer. Callers take an empty result as the sign to use their branch for
// the switch-off boxes.
std::optional<int> OpeningHoursDialog::timeFieldNumber(const QObject* o) const
{
    for (int i = 0; i < OpeningHours::kFields; ++i)
        if (timeFields[size_t(i)] == o)
            return i + 1;
    return std::nullopt;
}

void OpeningHoursDialog::openPickList(QLineEdit* field)
{
    if (const auto n = timeFieldNumber(field)) {
        // Gives a later SetTime its target. Opening the list for a switch-off box leaves
        // m_focusField as it was.
        m_focusField = *n;
        field->setFocus();
        const bool hour = OpeningHours::isHourField(*n);
        pickList->popup(field, hour ? PickList::hours(false) : PickList::minutes(false));
        return;
    }
    const bool hour = field == offHourEdit || field == onHourEdit;
    pickList->popup(field, hour ? PickList::hours(false) : PickList::minutes(false));
}

bool OpeningHoursDialog::isHourBox(const QLineEdit* field) const
{
    if (const auto n = timeFieldNumber(field))
        return OpeningHours::isHourField(*n);
    return field == offHourEdit || field == onHourEdit;
}

void OpeningHoursDialog::picked(QLineEdit* field, int row, PickList::Taken how)
{
    apply(field, isHourBox(field) ? row : row * 5, how != PickList::Taken::Leaving);
    if (how == PickList::Taken::Typed)
        m_afterTyping = focusWidget();
}

// Pending digits are dropped first, because moving the focus at the end raises FocusOut in
// eventFilter, where leftovers would be committed a second time. A grid value goes to setTime as
// two digits, 9 as "09", and may be refused; the focus then stays in place and the error is shown.
void OpeningHoursDialog::apply(QLineEdit* field, int value, bool moveOn)
{
    m_typed.clear();
    if (const auto number = timeFieldNumber(field)) {
        const int n = *number;
        m_focusField = n;
        if (!m_hours.setTime(n, timetext::pad2(value))) {
            // A refused value leaves the field as it was; the refresh shows it.
            refresh();
            showError(lblErrOrder);
            return;
        }
    } else if (field == offHourEdit) {
        m_hours.chooseOffHour(value);
    } else if (field == offMinuteEdit) {
        m_hours.chooseOffMinute(value);
    } else if (field == onHourEdit) {
        m_hours.chooseOnHour(value);
    } else {
        m_hours.chooseOnMinute(value);
    }
    // An earlier error goes away only once a value has been taken; the refusal above returns
    // before this.
    lblError->setVisible(false);
    refresh();
    if (moveOn)
        focusAfter(field);
}

void OpeningHoursDialog::setFocusedTime(const QString& value)
{
    const std::optional<int> v = timetext::number(value);
    if (!v) {
        showError(lblErrTyped);
        return;
    }
    apply(timeFields[size_t(m_focusField - 1)], *v, false);
}

void OpeningHoursDialog::showError(const QLabel* text)
{
    lblError->setText(text->text());
    lblError->setVisible(true);
}

// Digits gather in m_typed until timetext judges them. When 0900 is typed into an hour box, "09"
// is applied once it counts as complete, and the focus moves to the minute box, which collects
// "00" from an empty m_typed. Digits left over from another box are discarded, so two boxes never
// share one number.
void OpeningHoursDialog::typeDigit(QLineEdit* field, const QString& digit)
{
    if (field != m_typedField)
        m_typed.clear();
    m_typedField = field;
    m_typed += digit;
    const timetext::Typed t =
        timetext::typed(m_typed, isHourBox(field) ? timetext::hourValues() : timetext::minuteValues());
    switch (t.state) {
    case timetext::Typed::Incomplete:
        field->setText(m_typed); // what was typed so far, until the value is complete
        break;
    case timetext::Typed::Complete:
        apply(field, t.value, true);
        break;
    case timetext::Typed::Invalid:
        // refresh empties m_typed and restores the stored value, so the next digit starts a new
        // entry in the same box.
        refresh();
        showError(lblErrTyped);
        break;
    }
}

// Settles an entry the user left unfinished. apply is told not to move on, because the focus stays
// or is already going where the user sent it. With nothing typed this returns at once, so callers
// need not check first.
void OpeningHoursDialog::commitTyped()
{
    if (m_typed.isEmpty() || !m_typedField)
        return;
    QLineEdit* field = m_typedField;
    const timetext::Typed t =
        timetext::typedSoFar(m_typed, isHourBox(field) ? timetext::hourValues() : timetext::minuteValues());
    if (t.state == timetext::Typed::Complete) {
        apply(field, t.value, false);
        return;
    }
    refresh();
    showError(lblErrTyped);
}

void OpeningHoursDialog::focusAfter(QLineEdit* field)
{
    // The validate button is the fallback: it gets the focus after the last open day and after the
    // switch-on minute.
    QWidget* next = validateButton;
    if (const auto number = timeFieldNumber(field)) {
        const int n = *number;
        // Along the day: first period, then second; then the next open day.
        const int v = OpeningHours::valueOf(n), p = OpeningHours::periodOf(n), day = OpeningHours::dayOf(n);
        // n counts from 1, so slot n already holds the following box: from field 1, timeFields[1]
        // is field 2.
        if (v < 3)
            next = timeFields[size_t(n)];
        else if (p == 1)
            next = timeFields[size_t(OpeningHours::fieldNumber(day, 2, 0) - 1)];
        else
            for (int d = day + 1; d <= OpeningHours::kDays; ++d)
                if (QLineEdit* first = timeFields[size_t(OpeningHours::fieldNumber(d, 1, 0) - 1)]; first->isEnabled()) {
                    // Boxes of closed and Non-Stop days are disabled, so with day 3 closed, the
                    // last box of day 2 leads to the first box of day 4.
                    next = first;
                    break;
                }
    } else if (field == offHourEdit) {
        next = offMinuteEdit;
    } else if (field == offMinuteEdit) {
        next = onHourEdit;
    } else if (field == onHourEdit) {
        next = onMinuteEdit;
    }
    // The tab reason makes QLineEdit select its text, as if the user had pressed Tab.
    next->setFocus(Qt::TabFocusReason);
}

bool OpeningHoursDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const bool afterTyping = watched == m_afterTyping;
        m_afterTyping = nullptr;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (afterTyping || !m_typed.isEmpty())) {
            // Enter ends the typing of a time; only the next one confirms.
            commitTyped();
            return true;
        }
    } else if (e->type() == QEvent::MouseButtonPress) {
        m_afterTyping = nullptr;
    } else if (e->type() == QEvent::FocusOut && watched == m_afterTyping &&
               static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
        m_afterTyping = nullptr;
    }
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field)
        return QDialog::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && field->isEnabled()) {
            commitTyped();
            openPickList(field);
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(e);
        if (PickList::opensList(key) && field->isEnabled()) {
            commitTyped();
            openPickList(field);
            return true;
        }
        const QString text = key->text();
        if (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9' && field->isEnabled()) {
            typeDigit(field, text);
            m_afterTyping = focusWidget();
            return true;
        }
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Escape) {
            // Drops the digits typed so far; a field is never emptied.
            if (!m_typed.isEmpty()) {
                refresh();
                return true;
            }
        }
        // Anything else typed would bypass the rules.
        return !isNavigationKey(key->key());
    }
    case QEvent::FocusOut:
        // Moving on after a single digit takes it as it stands ("9" is 09).
        if (field == m_typedField)
            commitTyped();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, e);
}

bool OpeningHoursDialog::ask()
{
    exec();
    return m_confirmed;
}

void OpeningHoursDialog::onValidateClicked()
{
    commitTyped();
    m_state.send.setWeeklyHours(m_hours.timeness(), m_hours.timeStop(), m_hours.timeStart());
    IniFile ini(m_state.folder.tiaopingIni());
    m_hours.save(ini);
    saveSettings(ini, m_prompts, this, m_state.messages);
    m_state.programs.setTimeSection(m_hours.timeSection());
    m_confirmed = true;
    const bool hoursOnly = m_state.send.kind == SendKind::OpeningHours;
    accept();
    if (hoursOnly)
        emit sendRequested();
    m_state.send.end();
}

void OpeningHoursDialog::done(int r)
{
    pickList->hide();
    m_typed.clear();
    m_state.send.setOpeningHours(m_state.programs.timeSection);
    if (!m_confirmed)
        m_state.send.end();
    QDialog::done(r);
}

} // namespace velcrest
