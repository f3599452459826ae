#pragma once

#include "core/settings/ShowPlan.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QPainter;
class QPushButton;
class QVBoxLayout;

namespace velcrest {

class AppState;
class PreviewClock;
class Prompts;

// Seven day columns of 24 hours, each cut into the stretches of the show
// plan, coloured by what the cross does and listing the items that play.
// With the keyboard, Left and Right move from day to day, Up and Down choose
// the day's moments one after the other (as a click does), Enter or Space
// chooses the moment under focus again; the accessible description says the
// day, or the moment, under focus.
class WeekChart : public QWidget {
    Q_OBJECT
public:
    struct Stretch {
        showplan::Span span;
        QStringList items; // what plays, as the chart lists it
        QString tip;       // the whole story, for the tooltip
    };

    explicit WeekChart(QWidget* parent = nullptr);

    // The week from `monday`: its stretches, the titles of its seven days
    // and what a screen reader says of each day.
    void setWeek(const QDate& monday, QVector<Stretch> stretches, QStringList dayTitles, QStringList daysSaid);
    void setNow(const QDateTime& now);
    // Marks the stretch holding this moment.
    void select(const QDate& day, int minute);
    const QVector<Stretch>& stretches() const { return m_stretches; }
    int selected() const { return m_selected; }
    // The day the keyboard is on, 0 (Monday) … 6: today in the present week, else Monday until moved.
    int focusDay() const;
    // The stretch under a point of the widget, or -1; and where one is drawn.
    int stretchAt(const QPoint& p) const;
    QRect stretchRect(int index) const { return stretchRect(index, rect(), fontMetrics()); }

    // The whole chart into any painter: the screen, a printer, a PDF.
    void paintWeek(QPainter& painter, const QRect& area) const;

    static QColor colour(showplan::Mode mode);
    static QColor textColour(showplan::Mode mode);

    QSize sizeHint() const override { return {900, 600}; }
    QSize minimumSizeHint() const override { return {560, 400}; }

signals:
    void momentClicked(const QDate& day, int minute);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;

private:
    struct Grid {
        QRect area;
        int header = 0;
        int gutter = 0;
        QRect column(int day) const;
        int y(int minute) const;
    };
    Grid grid(const QRect& area, const QFontMetrics& fm) const;
    QRect stretchRect(int index, const QRect& area, const QFontMetrics& fm) const;
    // The stretches of a day (0 … 6), in the order of the day.
    QVector<int> dayStretches(int day) const;
    // Says again what is under focus, and tells assistive technology when that changed.
    void describe();

    QDate m_monday;
    QVector<Stretch> m_stretches;
    QStringList m_dayTitles;
    QStringList m_daysSaid;
    QDateTime m_now;
    int m_selected = -1;
    int m_focusDay = -1;     // none yet: see focusDay()
    bool m_onMoment = false; // the description says the selected moment rather than its day
};

// The week of the cross: what it shows, day by day and hour by hour, from the
// programs as composed and the hours, special periods and show dates as
// stored. A click on a stretch plays its items on the main window's cross.
// Object name `WeekView`.
class WeekViewDialog : public QDialog {
    Q_OBJECT
public:
    WeekViewDialog(AppState& state, Prompts& prompts, const PreviewClock& time, QWidget* parent = nullptr);

    // Rebuilds the week from the programs and the settings as they stand now.
    void refresh();
    void showWeekOf(const QDate& day);
    QDate monday() const { return m_monday; }
    // Plays the moment on the cross and says what plays.
    void chooseMoment(const QDate& day, int minute);
    // The week as a PDF file; false (and the user told) when it cannot be written.
    [[nodiscard]] bool saveAsPdf(const QString& path);
    // What a stretch's items are called in the chart and the details.
    QString itemText(const showplan::Item& item) const;

signals:
    // The items of a moment, in the order the cross plays them (none: dark or nothing).
    void momentChosen(const QVector<TheAnimationData>& items);
    // The window closed: whatever it started playing stops.
    void closed();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void done(int r) override;

private:
    void buildWeekBar(QVBoxLayout* layout);
    void buildLegend(QVBoxLayout* layout);
    void buildTexts(QVBoxLayout* layout);
    void buildButtons(QVBoxLayout* layout);
    void connectControls();
    const QLabel* legend(showplan::Mode mode) const;
    QString modeText(showplan::Mode mode) const;
    QString colon() const;
    QString weekTitle() const;
    QString momentText(const showplan::Span& span) const;
    // What plays in a moment: its kind and its items ("Open: «PHARMACIE», Time").
    QString momentWhat(const showplan::Span& span) const;
    // The title, the legend and the chart: one landscape page.
    void paintPage(QPainter& painter, const QRect& page) const;
    void print();
    void savePdf();

    AppState& m_state;
    Prompts& m_prompts;
    const PreviewClock& m_time;
    QDate m_monday;
    QDate m_chosenDay; // the moment last clicked, kept across refreshes
    int m_chosenMinute = 0;

    WeekChart* chart;
    QLabel* lblWeek;
    QLabel* lblOpen;
    QLabel* lblOutside;
    QLabel* lblDuty;
    QLabel* lblDark;
    QLabel* lblHint;
    QLabel* lblNothing; // what a stretch without items says (translated, never shown)
    QLabel* lblMoment;
    QPushButton* btnPrevious;
    QPushButton* btnThisWeek;
    QPushButton* btnNext;
    QPushButton* btnPrint;
    QPushButton* btnPdf;
    QPushButton* btnClose;
};

} // namespace velcrest
