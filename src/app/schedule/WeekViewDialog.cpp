/*
 * Shows a week of the show plan as a seven-column chart in a dialog, lets the user choose a moment
 * to play, and puts the same page on a printer or in a PDF. refresh() turns the plan's spans into
 * stretches with ready-made texts and hands them to the chart, which does no lookup of its own in
 * programs or settings. Mouse and keyboard both end in momentClicked; the dialog answers in
 * chooseMoment(), which marks the stretch through select() and sends the items out with
 * momentChosen. Drawing and hit-testing share one Grid, so a click lands on what was painted.
 * setWeek() drops the selection, so select() has to come after it.
 */
#include "app/schedule/WeekViewDialog.h"

#include "app/widgets/Caption.h"

#include "app/common/Prompts.h"

#include "core/config/IniFile.h"
#include "core/files/PdfFile.h"
#include "core/preview/PreviewClock.h"
#include "core/program/ItemModel.h"
#include "core/settings/DateWindow.h"
#include "core/settings/TimeText.h"
#include "core/state/AppState.h"

#include <QAccessible>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QDir>
#include <QStandardPaths>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace velcrest {

using showplan::Mode;
using showplan::Span;

namespace {

constexpr int kDays = 7;
// Spans count minutes from midnight with an exclusive end, so one that runs to the end of the day
// has this value as its `to`, one past the last minute, 1439.
constexpr int kDayMinutes = 1440;

// Minute 605 gives hour 10 and minute 5. Minute 1440 would give hour 24, which is why the callers
// that print the end of a span pass 1439 instead.
QString clock(int minute)
{
    return timetext::pad2(minute / 60) + u':' + timetext::pad2(minute % 60);
}

// The parent owns the button, so nobody deletes it by hand. The object name is set apart from the
// text, which lets the wording change without touching the name.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// ---- the chart

WeekChart::WeekChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chart"));
    setAccessibleName(QStringLiteral("The week, day by day"));
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // Takes the focus by Tab as well as by click; without it keyPressEvent() would not be reached
    // from the keyboard alone.
    setFocusPolicy(Qt::StrongFocus);
}

// The one source of the mode colours: the chart, the swatches of the dialog's legend and the
// printed legend all ask here, so they cannot drift apart.
QColor WeekChart::colour(Mode mode)
{
    switch (mode) {
    case Mode::Open:
        return QColor(0x9c, 0xd6, 0x9b);
    case Mode::Outside:
        return QColor(0xc9, 0xd6, 0xe8);
    case Mode::OnDuty:
        return QColor(0xff, 0xb8, 0x4d);
    case Mode::Dark:
        return QColor(0x3a, 0x3f, 0x47);
    }
    // Reached only by a value outside the four modes; the switch has no default, so a compiler can
    // warn when a new mode is left out.
    return Qt::white;
}

QColor WeekChart::textColour(Mode mode)
{
    return mode == Mode::Dark ? QColor(Qt::white) : QColor(Qt::black);
}

void WeekChart::setWeek(const QDate& monday, QVector<Stretch> stretches, QStringList dayTitles, QStringList daysSaid)
{
    m_monday = monday;
    m_stretches = std::move(stretches);
    m_dayTitles = std::move(dayTitles);
    m_daysSaid = std::move(daysSaid);
    // The selection is an index into the previous vector and means nothing in the new one. The
    // focus day is left alone, so the keyboard stays on the same weekday when the user goes from
    // week to week.
    m_selected = -1;
    m_onMoment = false;
    describe();
    update();
}

void WeekChart::setNow(const QDateTime& now)
{
    m_now = now;
    describe(); // the day under focus starts at today
    update();
}

// The end of a span is exclusive: with spans 0–480 and 480–1200, minute 480 marks the second one.
// When nothing holds the moment, as in another week, the mark is cleared and the focus day stays
// where it was.
void WeekChart::select(const QDate& day, int minute)
{
    m_selected = -1;
    for (int i = 0; i < m_stretches.size(); ++i) {
        const Span& s = m_stretches[i].span;
        if (s.day == day && minute >= s.from && minute < s.to)
            m_selected = i;
    }
    // The keyboard goes on from the moment chosen, however it was chosen.
    if (m_selected >= 0) {
        m_focusDay = int(m_monday.daysTo(day));
        m_onMoment = true;
    }
    describe();
    update();
}

int WeekChart::focusDay() const
{
    if (m_focusDay >= 0)
        return m_focusDay;
    // Before setNow() has been called there is no today, and -1 leads to Monday. With a Thursday
    // as now, its own week gives 3; the week after gives -4, which also falls back to 0.
    const qint64 today = m_now.isValid() ? m_monday.daysTo(m_now.date()) : -1;
    return today >= 0 && today < kDays ? int(today) : 0;
}

// Returns indices into m_stretches, not copies, so that keyPressEvent() can look up m_selected
// among them. The sort is needed because setWeek() takes the stretches in whatever order they
// come.
QVector<int> WeekChart::dayStretches(int day) const
{
    QVector<int> out;
    for (int i = 0; i < m_stretches.size(); ++i)
        if (m_monday.daysTo(m_stretches[i].span.day) == day)
            out << i;
    std::sort(out.begin(), out.end(),
              [this](int a, int b) { return m_stretches[a].span.from < m_stretches[b].span.from; });
    return out;
}

void WeekChart::describe()
{
    // value() yields an empty text when no week has been set yet, where plain indexing would fail.
    // The selected moment speaks only while m_onMoment holds; after Left or Right the day speaks
    // although the mark remains.
    const QString text = m_onMoment && m_selected >= 0 ? m_stretches[m_selected].tip : m_daysSaid.value(focusDay());
    // setNow() comes by every minute; without this check assistive technology would be told of a
    // change each time, though the words are the same.
    if (text == accessibleDescription())
        return;
    setAccessibleDescription(text);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

// Both edges are computed from the full width instead of adding up a rounded column width, so
// neighbours meet exactly and the last column ends at the edge. With 100 pixels the columns start
// at 0, 14, 28 … 85, and the seventh ends at 100.
QRect WeekChart::Grid::column(int day) const
{
    const int width = area.width() - gutter;
    const int left = area.left() + gutter + width * day / kDays;
    const int right = area.left() + gutter + width * (day + 1) / kDays;
    return QRect(left, area.top() + header, right - left, area.height() - header);
}

int WeekChart::Grid::y(int minute) const
{
    // Multiplies before dividing to keep the precision, and in 64 bits so that a tall page cannot
    // overflow int. With 480 pixels under the header, minute 720 lies 240 below it.
    return area.top() + header + int(qint64(area.height() - header) * minute / kDayMinutes);
}

// All measures come from the font of the target, so the same code fits a screen and a
// high-resolution printer. The header has room for the two lines of a day title, the gutter for an
// hour label and a little space.
WeekChart::Grid WeekChart::grid(const QRect& area, const QFontMetrics& fm) const
{
    Grid g;
    g.area = area;
    g.header = fm.height() * 5 / 2;
    g.gutter = fm.horizontalAdvance(QStringLiteral("00:00")) + fm.averageCharWidth();
    return g;
}

QRect WeekChart::stretchRect(int index, const QRect& area, const QFontMetrics& fm) const
{
    const Span& s = m_stretches[index].span;
    const Grid g = grid(area, fm);
    const QRect column = g.column(int(m_monday.daysTo(s.day)));
    // A QRect built from two points includes both, hence the -1: the next stretch starts on the
    // following row without overlap. A span too short for one pixel row gets an empty rectangle,
    // which the mouse cannot hit but the arrow keys still reach.
    return QRect(QPoint(column.left(), g.y(s.from)), QPoint(column.right(), g.y(s.to) - 1));
}

// The header and the hour gutter belong to no stretch and give -1.
int WeekChart::stretchAt(const QPoint& p) const
{
    for (int i = 0; i < m_stretches.size(); ++i)
        if (stretchRect(i).contains(p))
            return i;
    return -1;
}

// Takes its metrics from the painter, not from the widget, since the painter may belong to a
// printer. The layers matter: fills and item texts first, then the hour and day rules, then the
// selection and the line of the present moment, which would otherwise be covered.
void WeekChart::paintWeek(QPainter& painter, const QRect& area) const
{
    painter.save();
    const QFontMetrics fm = painter.fontMetrics();
    const Grid g = grid(area, fm);
    const QPen rule(QColor(0, 0, 0, 40));
    painter.fillRect(area, Qt::white);

    for (int d = 0; d < kDays; ++d) {
        const QRect column = g.column(d);
        const QRect head(column.left(), area.top(), column.width(), g.header);
        const bool today = m_now.isValid() && m_now.date() == m_monday.addDays(d);
        QFont f = painter.font();
        // Set for every day, not just for today: the painter keeps the font of the previous
        // column, so the day after today has to switch bold off again.
        f.setBold(today);
        painter.setFont(f);
        if (today)
            painter.fillRect(head, QColor(0xff, 0xf1, 0xa8));
        painter.setPen(Qt::black);
        painter.drawText(head, Qt::AlignCenter | Qt::TextWordWrap, m_dayTitles.value(d));
    }
    // When today is Sunday the loop ends with a bold font; the item texts and hour labels need the
    // plain one that `fm` was measured with.
    QFont plain = painter.font();
    plain.setBold(false);
    painter.setFont(plain);

    for (int i = 0; i < m_stretches.size(); ++i) {
        const Stretch& s = m_stretches[i];
        const QRect r = stretchRect(i, area, fm).adjusted(1, 0, -1, 0);
        painter.fillRect(r, colour(s.span.moment.mode));
        painter.setPen(QColor(0, 0, 0, 90));
        painter.drawLine(r.topLeft(), r.topRight());
        // As many items as the stretch has room for; the tooltip has them all.
        const int lines = (r.height() - 2) / fm.height();
        if (lines <= 0 || s.items.isEmpty())
            continue;
        QStringList shown;
        for (int n = 0; n < s.items.size() && n < lines; ++n)
            shown << s.items[n];
        // The last visible line is given up for the count, so its own item counts as hidden too.
        // Five items in three lines show two items and then "… +3", from 5 - 3 + 1.
        if (shown.size() < s.items.size())
            shown.last() = QStringLiteral("… +%1").arg(s.items.size() - shown.size() + 1);
        painter.setPen(textColour(s.span.moment.mode));
        const QRect text = r.adjusted(fm.averageCharWidth() / 2 + 1, 1, -fm.averageCharWidth() / 2 - 1, 0);
        for (int n = 0; n < shown.size(); ++n)
            painter.drawText(QRect(text.left(), text.top() + n * fm.height(), text.width(), fm.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(shown[n], Qt::ElideRight, text.width()));
    }

    // Hour rules and labels.
    painter.setPen(rule);
    for (int h = 0; h <= 24; ++h)
        painter.drawLine(area.left() + g.gutter, g.y(h * 60), area.right(), g.y(h * 60));
    for (int d = 0; d <= kDays; ++d) {
        // There is no column after Sunday, so the closing rule takes the right edge of the area.
        const int x = d < kDays ? g.column(d).left() : area.right();
        painter.drawLine(x, area.top(), x, area.bottom());
    }
    painter.setPen(Qt::black);
    for (int h = 0; h < 24; h += 2)
        painter.drawText(QRect(area.left(), g.y(h * 60), g.gutter - fm.averageCharWidth() / 2, fm.height()),
                         Qt::AlignRight | Qt::AlignTop, clock(h * 60));

    if (m_selected >= 0 && m_selected < m_stretches.size()) {
        painter.setPen(QPen(QColor(0x10, 0x3c, 0xa0), 3));
        // Without this, drawRect() could fill the stretch with a brush left in the painter and
        // hide its items.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(stretchRect(m_selected, area, fm).adjusted(1, 1, -2, -2));
    }
    if (m_now.isValid()) {
        const qint64 day = m_monday.daysTo(m_now.date());
        // A week other than the present one has no red line.
        if (day >= 0 && day < kDays) {
            const QRect column = g.column(int(day));
            const int y = g.y(showplan::ShowPlan::minuteOf(m_now.time()));
            painter.setPen(QPen(Qt::red, 2));
            painter.drawLine(column.left(), y, column.right(), y);
        }
    }
    painter.restore();
}

void WeekChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintWeek(p, rect());
    if (!hasFocus())
        return;
    // The day under the keyboard, framed on screen only (never on paper).
    const QRect column = grid(rect(), fontMetrics()).column(focusDay());
    p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(column.left() + 1, rect().top() + 1, column.width() - 2, rect().height() - 2));
}

// Up, Down, Enter and Space select nothing themselves: they emit momentClicked, and the receiver
// calls select(), which moves m_selected for the next key press. A chart whose signal is not
// connected would stay on the same moment.
void WeekChart::keyPressEvent(QKeyEvent* e)
{
    const int day = focusDay();
    const QVector<int> moments = dayStretches(day);
    // Also -1 when the selected stretch belongs to another day. Down then starts at the day's
    // first moment and Up at its last.
    const qsizetype at = m_selected >= 0 ? moments.indexOf(m_selected) : -1;
    auto choose = [this, &moments](qsizetype i) {
        if (moments.isEmpty())
            return;
        // Clamped, not wrapped: Down on the last moment chooses that moment again and emits the
        // signal once more.
        const Span& s = m_stretches[moments[std::clamp<qsizetype>(i, 0, moments.size() - 1)]].span;
        emit momentClicked(s.day, s.from);
    };
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Stops at Monday and Sunday; the keys do not turn the week. The selection stays marked,
        // only the description goes back to the day.
        m_focusDay = std::clamp(day + (e->key() == Qt::Key_Right ? 1 : -1), 0, kDays - 1);
        m_onMoment = false;
        describe();
        update();
        break;
    case Qt::Key_Down:
        choose(at < 0 ? 0 : at + 1);
        break;
    case Qt::Key_Up:
        choose(at < 0 ? moments.size() - 1 : at - 1);
        break;
    // Handling Enter here also keeps it from travelling up to the dialog, where it would press the
    // default button, Close.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choose(at < 0 ? 0 : at);
        break;
    default:
        // The base class ignores the key, which lets it go on to the dialog; Escape closes the
        // window that way.
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

void WeekChart::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // paintEvent() draws the dashed frame only with the focus, so gaining or losing it needs a
    // repaint.
    update();
}

void WeekChart::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

void WeekChart::mousePressEvent(QMouseEvent* e)
{
    const int i = stretchAt(e->position().toPoint());
    if (i < 0 || e->button() != Qt::LeftButton)
        return;
    // The moment under the pointer, inside the stretch that was clicked.
    const Span& s = m_stretches[i].span;
    const QRect r = stretchRect(i);
    // Scales the height of the click to the length of the span. For 480–1200 drawn 300 pixels
    // high, a click 100 pixels down gives 480 + 720 * 100 / 300 = 720, noon. The clamp below keeps
    // the result inside the span, so select() finds the same stretch again.
    const int minute =
        s.from + int(qint64(s.to - s.from) * (e->position().toPoint().y() - r.top()) / std::max(1, r.height()));
    emit momentClicked(s.day, std::clamp(minute, s.from, s.to - 1));
}

bool WeekChart::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const int i = stretchAt(help->pos());
        if (i >= 0)
            QToolTip::showText(help->globalPos(), m_stretches[i].tip, this);
        else
            QToolTip::hideText();
        // Each stretch has its own tip, so the event ends here and QWidget's single tooltip per
        // widget is not used.
        return true;
    }
    return QWidget::event(e);
}

// ---- the window

WeekViewDialog::WeekViewDialog(AppState& state, Prompts& prompts, const PreviewClock& time, QWidget* parent)
    : QDialog(parent), m_state(state), m_prompts(prompts), m_time(time)
{
    setObjectName(QStringLiteral("WeekView"));
    setWindowTitle(QStringLiteral("The week of your cross"));
    auto* layout = new QVBoxLayout(this);
    // Each builder appends to the layout, so the order of these calls is the order on screen.
    // connectControls() comes last because it uses the buttons and the chart they have created.
    buildWeekBar(layout);
    buildLegend(layout);
    chart = new WeekChart(this);
    layout->addWidget(chart, 1);
    buildTexts(layout);
    buildButtons(layout);
    connectControls();
    resize(980, 720);
}

// The week's buttons, then its title.
void WeekViewDialog::buildWeekBar(QVBoxLayout* layout)
{
    auto* top = new QHBoxLayout;
    btnPrevious = button(this, "btnPrevious", QStringLiteral("◀ Previous week"));
    btnThisWeek = button(this, "btnThisWeek", QStringLiteral("This week"));
    btnNext = button(this, "btnNext", QStringLiteral("Next week ▶"));
    lblWeek = new QLabel(this);
    lblWeek->setObjectName(QStringLiteral("lblWeek"));
    QFont big = lblWeek->font();
    big.setBold(true);
    lblWeek->setFont(big);
    top->addWidget(btnPrevious);
    top->addWidget(btnThisWeek);
    top->addWidget(btnNext);
    top->addSpacing(12);
    top->addWidget(lblWeek, 1);
    layout->addLayout(top);
}

// These labels are more than decoration: modeText() takes the words before the colon as the name
// of the mode, and colon() copies the spacing used in the first one. Changing a sentence here also
// changes tooltips, details and the printed page.
void WeekViewDialog::buildLegend(QVBoxLayout* layout)
{
    // Two keys a row: the legend's sentences are long in some languages.
    auto* legend = new QGridLayout;
    legend->setHorizontalSpacing(6);
    legend->setColumnStretch(1, 1);
    legend->setColumnStretch(3, 1);
    int keys = 0;
    auto key = [this, legend, &keys](const char* name, const QString& text, Mode mode) {
        auto* swatch = new QLabel(this);
        swatch->setFixedSize(18, 14);
        swatch->setStyleSheet(
            QStringLiteral("background:%1; border:1px solid #888;").arg(WeekChart::colour(mode).name()));
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        // Swatches go in columns 0 and 2, texts in 1 and 3. The fourth key, with keys at 3, lands
        // in row 1, columns 2 and 3.
        legend->addWidget(swatch, keys / 2, (keys % 2) * 2);
        legend->addWidget(l, keys / 2, (keys % 2) * 2 + 1);
        ++keys;
        return l;
    };
    lblOpen = key("lblOpen", QStringLiteral("Open: the ticked items of the normal program"), Mode::Open);
    lblOutside = key("lblOutside", QStringLiteral("Outside opening hours: the unticked items"), Mode::Outside);
    lblDuty = key("lblDuty", QStringLiteral("On duty: the standby program, then the unticked items"), Mode::OnDuty);
    lblDark = key("lblDark", QStringLiteral("Switched off"), Mode::Dark);
    layout->addLayout(legend);
}

// The hint, the moment chosen, and the words for a moment without items.
void WeekViewDialog::buildTexts(QVBoxLayout* layout)
{
    lblHint =
        new QLabel(QStringLiteral("Click a moment of the week to play it on the cross of the main window."), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    layout->addWidget(lblHint);
    lblMoment = new QLabel(this);
    lblMoment->setObjectName(QStringLiteral("lblMoment"));
    lblMoment->setWordWrap(true);
    lblMoment->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lblMoment);
    lblNothing = new QLabel(QStringLiteral("no item plays"), this);
    lblNothing->setObjectName(QStringLiteral("lblNothing"));
    // The label is a child of the dialog but in no layout; left visible it would appear in the top
    // left corner over the other controls.
    lblNothing->hide();
}

void WeekViewDialog::buildButtons(QVBoxLayout* layout)
{
    auto* bottom = new QHBoxLayout;
    btnPrint = button(this, "btnPrint", QStringLiteral("Print…"));
    btnPdf = button(this, "btnPdf", QStringLiteral("Save as PDF…"));
    btnClose = button(this, "btnClose", QStringLiteral("Close"));
    btnClose->setDefault(true);
    bottom->addWidget(btnPrint);
    bottom->addWidget(btnPdf);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);
}

void WeekViewDialog::connectControls()
{
    connect(btnPrevious, &QPushButton::clicked, this, [this] { showWeekOf(m_monday.addDays(-kDays)); });
    connect(btnNext, &QPushButton::clicked, this, [this] { showWeekOf(m_monday.addDays(kDays)); });
    connect(btnThisWeek, &QPushButton::clicked, this, [this] { showWeekOf(m_time.localNow().date()); });
    connect(btnPrint, &QPushButton::clicked, this, &WeekViewDialog::print);
    connect(btnPdf, &QPushButton::clicked, this, &WeekViewDialog::savePdf);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(chart, &WeekChart::momentClicked, this, &WeekViewDialog::chooseMoment);
    // The line of the present moment moves on while the window stays open.
    auto* minute = new QTimer(this);
    minute->setInterval(60 * 1000);
    connect(minute, &QTimer::timeout, this, [this] {
        // A hidden window needs no ticks, as refresh() sets the time anew when it is shown.
        if (isVisible())
            chart->setNow(m_time.localNow());
    });
    minute->start();
}

// Gives a label for every mode, never null once buildLegend() has run; the callers use the result
// unchecked.
const QLabel* WeekViewDialog::legend(Mode mode) const
{
    switch (mode) {
    case Mode::Open:
        return lblOpen;
    case Mode::Outside:
        return lblOutside;
    case Mode::OnDuty:
        return lblDuty;
    case Mode::Dark:
        break;
    }
    return lblDark;
}

// "On duty: the standby program, …" becomes "On duty". "Switched off" has no colon, so the whole
// text is kept.
QString WeekViewDialog::modeText(Mode mode) const
{
    // The legend's words, up to the colon that introduces what plays.
    return legend(mode)->text().section(u':', 0, 0).trimmed();
}

QString WeekViewDialog::colon() const
{
    // As the language writes it: "Open: …", "Ouvert : …".
    return lblOpen->text().contains(QStringLiteral(" :")) ? QStringLiteral(" : ") : QStringLiteral(": ");
}

QString WeekViewDialog::itemText(const showplan::Item& item) const
{
    // A text by its words, as the program lists show it; the others by their caption's name.
    const TheAnimationData& d = m_state.programs.all[programIndex(item.program)].items[size_t(item.slot)];
    if (const QString text = item::shownText(d); !text.isEmpty())
        return QStringLiteral("\u00AB%1\u00BB").arg(text);
    // Takes all that follows the first colon, so a name with colons of its own stays whole. A
    // caption without any gives an empty label, and the item is then called by its slot counted
    // from 1: slot 4 shows as "5".
    const QString label = captionItemPart(d.caption).section(u':', 1).trimmed();
    return label.isEmpty() ? QString::number(item.slot + 1) : label;
}

QString WeekViewDialog::weekTitle() const
{
    const QLocale locale;
    return QStringLiteral("%1 – %2").arg(locale.toString(m_monday, QLocale::ShortFormat),
                                         locale.toString(m_monday.addDays(kDays - 1), QLocale::ShortFormat));
}

QString WeekViewDialog::momentWhat(const Span& span) const
{
    // A dark moment is named without a list, so it never claims that "no item plays" after a
    // colon.
    if (span.moment.mode == Mode::Dark)
        return modeText(Mode::Dark);
    QStringList items;
    for (const showplan::Item& i : span.moment.items)
        items << itemText(i);
    return modeText(span.moment.mode) + colon() +
           (items.isEmpty() ? lblNothing->text() : items.join(QStringLiteral(", ")));
}

QString WeekViewDialog::momentText(const Span& span) const
{
    // A span that ends at midnight is written with its last minute: 1200 to 1440 reads
    // 20:00–23:59.
    const QString when = QStringLiteral("%1, %2–%3")
                             .arg(QLocale().toString(span.day, QStringLiteral("dddd d MMMM")), clock(span.from),
                                  clock(span.to == kDayMinutes ? kDayMinutes - 1 : span.to));
    return QStringLiteral("%1 — %2").arg(when, momentWhat(span));
}

void WeekViewDialog::showWeekOf(const QDate& day)
{
    // Qt numbers the days from Monday 1 to Sunday 7. A Thursday goes back 3 days and a Sunday 6,
    // while a Monday stays as it is.
    m_monday = day.addDays(1 - day.dayOfWeek());
    refresh();
}

// Safe to repeat at any time: the shown week is kept, and the chosen moment is marked again
// without emitting momentChosen, so a refresh does not restart what plays.
void WeekViewDialog::refresh()
{
    // No week has been asked for yet, as on the first showing; the present one is taken.
    if (!m_monday.isValid()) {
        const QDate today = m_time.localNow().date();
        m_monday = today.addDays(1 - today.dayOfWeek());
    }
    // Opened anew on each refresh, so hours stored since the last one are picked up.
    const IniFile settings(m_state.folder.tiaopingIni());
    const showplan::ShowPlan plan = showplan::ShowPlan::fromSettings(m_state, settings);
    const QLocale locale;
    QVector<WeekChart::Stretch> stretches;
    QVector<QStringList> dayMoments(kDays);
    for (const Span& span : plan.days(m_monday, kDays)) {
        WeekChart::Stretch s{span, {}, momentText(span)};
        for (const showplan::Item& i : span.moment.items)
            s.items << itemText(i);
        stretches.push_back(s);
        const qint64 d = m_monday.daysTo(span.day);
        // The index goes straight into a vector of seven, so a span outside the week must not get
        // through.
        if (d >= 0 && d < kDays)
            dayMoments[d] << QStringLiteral("%1–%2 — %3")
                                 .arg(clock(span.from), clock(span.to == kDayMinutes ? kDayMinutes - 1 : span.to),
                                      momentWhat(span));
    }
    QStringList titles;
    QStringList said; // a day as a screen reader reads it: its date, then its moments in order
    for (int d = 0; d < kDays; ++d) {
        const QDate day = m_monday.addDays(d);
        titles << locale.dayName(day.dayOfWeek()) + u'\n' + locale.toString(day, QLocale::ShortFormat);
        said << locale.toString(day, QStringLiteral("dddd d MMMM")) + colon() +
                    dayMoments[d].join(QStringLiteral("; "));
    }
    // setWeek() has to come first: it clears the selection that select() restores further down.
    chart->setWeek(m_monday, stretches, titles, said);
    chart->setNow(m_time.localNow());
    lblWeek->setText(weekTitle());
    // The moment is kept as a date and a minute because indices change with the plan. In a week
    // without it the text is emptied, but the moment is remembered and marked again when its week
    // comes back.
    if (m_chosenDay.isValid()) {
        chart->select(m_chosenDay, m_chosenMinute);
        const int i = chart->selected();
        lblMoment->setText(i < 0 ? QString() : momentText(chart->stretches()[i].span));
    }
}

// Reached from a click or a key in the chart. Only a moment that a stretch holds is remembered;
// otherwise nothing is emitted and m_chosenDay stays as it was.
void WeekViewDialog::chooseMoment(const QDate& day, int minute)
{
    chart->select(day, minute);
    const int i = chart->selected();
    if (i < 0)
        return;
    m_chosenDay = day;
    m_chosenMinute = minute;
    const Span& span = chart->stretches()[i].span;
    lblMoment->setText(momentText(span));
    // Filled with copies, so receivers do not depend on the programs staying unchanged. A moment
    // without items still emits an empty list, which tells the receiver that nothing plays.
    QVector<TheAnimationData> items;
    for (const showplan::Item& item : span.moment.items)
        items << m_state.programs.all[programIndex(item.program)].items[size_t(item.slot)];
    emit momentChosen(items);
}

void WeekViewDialog::paintPage(QPainter& painter, const QRect& page) const
{
    const QFontMetrics fm = painter.fontMetrics();
    const int line = fm.height();
    QFont title = painter.font();
    title.setBold(true);
    // Saved after `fm` was taken and restored after the title, so the legend and the chart are
    // drawn in the plain font they are measured with.
    painter.save();
    painter.setFont(title);
    painter.drawText(QRect(page.left(), page.top(), page.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                     windowTitle() + QStringLiteral(" — ") + weekTitle());
    painter.restore();
    // The legend in two columns, as on screen.
    const int top = page.top() + line * 3 / 2;
    const int half = page.width() / 2;
    const Mode modes[] = {Mode::Open, Mode::Outside, Mode::OnDuty, Mode::Dark};
    for (int i = 0; i < 4; ++i) {
        const int x = page.left() + (i % 2) * half;
        const int y = top + (i / 2) * line * 3 / 2;
        painter.fillRect(QRect(x, y, line, line), WeekChart::colour(modes[i]));
        painter.drawRect(QRect(x, y, line, line));
        const int textLeft = x + line + fm.averageCharWidth();
        const int width = half - line - 2 * fm.averageCharWidth();
        painter.drawText(QRect(textLeft, y, width, line), Qt::AlignVCenter,
                         fm.elidedText(legend(modes[i])->text(), Qt::ElideRight, width));
    }
    // Two legend rows of one and a half lines each, then one free line. With a line of 20 and the
    // page starting at 0, the rows lie at 30 and 60 and the chart starts at 110.
    const int chartTop = top + line * 4;
    chart->paintWeek(painter, QRect(page.left(), chartTop, page.width(), page.bottom() - chartTop));
}

void WeekViewDialog::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    // Cancelling leaves before a painter is opened on the printer, so no job is started.
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    paintPage(painter, painter.viewport());
}

void WeekViewDialog::savePdf()
{
    // A page for the wall belongs with the user's documents, not the program's files.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString title = mnemonics::plainCaption(btnPdf->text());
    // The ellipsis says that the button opens a dialog; in the title of that dialog it has no
    // place.
    title.remove(QChar(0x2026));
    QString path = m_prompts.saveFile(this, title, folder, QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // "week" becomes "week.pdf", while "Week.PDF" is left as typed.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // Only success is reported here; saveAsPdf() has already told the user about a failure.
    if (saveAsPdf(path))
        m_prompts.inform(this, m_state.messages.SystemMSG,
                         m_state.messages.PdfSaved.arg(QDir::toNativeSeparators(path)));
}

bool WeekViewDialog::saveAsPdf(const QString& path)
{
    const files::Step saved = files::savePdfPage(path, windowTitle() + QStringLiteral(" — ") + weekTitle(),
                                                 [this](QPainter& painter, const QRect& page) {
                                                     // Set before paintPage(), which takes all its
                                                     // measures from the painter's font; the page then
                                                     // uses the dialog's font.
                                                     painter.setFont(font());
                                                     paintPage(painter, page);
                                                 });
    if (!saved.ok()) {
        qWarning("week not saved as PDF: %s", qPrintable(saved.message()));
        const QString file = QDir::toNativeSeparators(path);
        // A full disk has a message of its own because the user can act on it; every other failure
        // shares the general write error.
        m_prompts.warn(this, m_state.messages.SystemMSG,
                       saved.error() == files::Failure::NoSpace ? m_state.messages.DiskFull.arg(file)
                                                                : m_state.messages.FileWriteError.arg(file));
    }
    return saved.ok();
}

void WeekViewDialog::showEvent(QShowEvent* e)
{
    // Done before the window appears, so that it does not show an old week first.
    refresh();
    QDialog::showEvent(e);
    // The week itself first: the arrow keys walk it at once.
    chart->setFocus(Qt::OtherFocusReason);
}

// Qt sends ActivationChange both when the window becomes active and when it stops being so;
// isActiveWindow() lets only the first one refresh.
void WeekViewDialog::changeEvent(QEvent* e)
{
    // Back from another window: the programs or the settings may have changed.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        refresh();
    QDialog::changeEvent(e);
}

// Accepting and rejecting, and so the Close button and Escape, all pass through here, which makes
// it the one place to announce the closing. The signal goes out after the base class has hidden
// the window.
void WeekViewDialog::done(int r)
{
    QDialog::done(r);
    emit closed();
}

} // namespace velcrest
