// The week view, reached through the program: a pharmacy's week as the cross
// will show it, each moment playable on the main window's cross.
#include "AppRig.h"
#include "ComposerControls.h"
#include "core/files/FileOps.h"
#include "SendFixtures.h"
#include "app/compose/ProgramLists.h"
#include "app/preview/PreviewController.h"
#include "core/program/ItemModel.h"
#include "core/program/ProgramTable.h"
#include "core/program/paradox/ParadoxTable.h"
#include "app/schedule/OpeningHoursDialog.h"
#include "app/schedule/WeekViewDialog.h"
#include "core/settings/DateWindow.h"
#include "app/mainwindow/MainWindow.h"
#include "app/widgets/CrossView.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace velcrest;
using namespace velcrest::test;

namespace {

using velcrest::showplan::Span;

const QDate kMonday(2026, 12, 14);
const QDate kWednesday = kMonday.addDays(2);

// Open 09:00–12:30 and 14:00–19:00 from Monday to Saturday, closed on Sunday;
// on duty from Saturday 19 December 19:00 to Monday 21 December 09:00.
QByteArray testWeekSettings()
{
    QByteArray ini = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n[time]\n";
    for (int day = 1; day <= 7; ++day) {
        const bool open = day < 7;
        const QList<QByteArray> values =
            open ? QList<QByteArray>{"09", "00", "12", "30", "14", "00", "19", "00"} : QList<QByteArray>(8, "00");
        const char* const keys[] = {"starth", "startm", "endh", "endm"};
        for (int period = 1; period <= 2; ++period)
            for (int v = 0; v < 4; ++v)
                ini += QByteArray(keys[v]) + QByteArray::number(day) + '.' + QByteArray::number(period) + '=' +
                       values[(period - 1) * 4 + v] + '\n';
    }
    ini += "SpecialTimeYear1=19-12-2026\nSpecialTimeYear2=21-12-2026\nSpecialTime1=19\nSpecialTime3=09\n"
           "SpecialTimeCheck1=0\nSpecialTimeCheck2=1\nSpecialTimeCheck3=1\n";
    return ini;
}

TheAnimationData text(AppRig& r, const QString& words, const QString& base)
{
    TheAnimationData t = textItem(kTypeText, writeItemBitmap(r.dir.path(), base, "LD0", patternBitmap(48, 16)));
    t.datastring = words;
    t.caption = "1:" + base.left(base.indexOf('_', 6));
    t.GBHDarray = 2;
    return t;
}

TheAnimationData plain(int type, const QString& caption)
{
    TheAnimationData d = plainItem(type);
    d.caption = caption;
    d.GBHDarray = 2;
    return d;
}

// Writes a program table and opens it with the START (or standby) button.
void openProgram(AppRig& r, ProgramSelector selector, QVector<TheAnimationData> items, const TheDateAndTime& windows)
{
    ProgramSlots p;
    for (const TheAnimationData& d : items)
        p.items[size_t(p.count++)] = d;
    const QString folder = r.dir.file(isStandby(selector) ? "Data2/HD" : "Data1/HD");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + (isStandby(selector) ? "/standby.db" : "/normal.db");
    programtable::WriteContext context;
    context.selector = selector;
    context.currentFamily = 2;
    QVERIFY(paradox::writeTableFile(path, programtable::buildTable(p, windows, context)).ok());
    r.prompts.files = {path};
    test::control<QPushButton>(r.main(), isStandby(selector) ? "btn12" : "btn11")->click();
    QCOMPARE(r.state().programs.all[programIndex(selector)].count, int(items.size()));
}

// The test pharmacy: the normal program says "PHARMACIE" (ticked), the time
// (ticked, on Wednesday only) and the temperature (unticked); the standby
// program says "DE GARDE".
void openTestWeek(AppRig& r)
{
    r.time.setLocalStart(QDateTime(kWednesday, QTime(10, 30)));
    r.start();
    TheDateAndTime windows;
    windows.flag[1] = 1;
    windows.date_time[1] = {0x26, 0x12, 0x16, 0x26, 0x12, 0x16, 0x00, 0x00, 0x23, 0x59};
    windows.dates[1] = windows.datee[1] = dateWindowDayText(kWednesday);
    TheAnimationData temperature = plain(kTypeTemperature, "3:Temperature");
    temperature.enabled = false;
    openProgram(r, ProgramSelector::Standby, {text(r, "DE GARDE", "Texte_0_1")}, windows);
    openProgram(r, ProgramSelector::Normal,
                {text(r, "PHARMACIE", "Texte.0_0"), plain(kTypeTime, "2:Time"), temperature}, windows);
}

WeekChart& chart(const WeekViewDialog& w)
{
    return *control<WeekChart>(w, "chart");
}

// What the window says of the moment last clicked.
QString momentText(const WeekViewDialog& w)
{
    return control<QLabel>(w, "lblMoment")->text();
}

QString dayText(const WeekViewDialog& w, const QDate& day)
{
    static const char* const modes[] = {"open", "outside", "duty", "dark"};
    QStringList out;
    for (const WeekChart::Stretch& s : chart(w).stretches()) {
        if (s.span.day != day)
            continue;
        auto hm = [](int m) {
            return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QChar('0')).arg(m % 60, 2, 10, QChar('0'));
        };
        out << QStringLiteral("%1-%2 %3 [%4]")
                   .arg(hm(s.span.from), hm(s.span.to), modes[int(s.span.moment.mode)], s.items.join(", "));
    }
    return out.join(" | ");
}

// The user guide's pictures, when asked for (scripts/guide-pictures).
void keepPicture(QWidget& w, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELCREST_SHOTS");
    if (folder.isEmpty())
        return;
    // As on a pharmacy's screen: the test screen is too small for the window's own size.
    w.resize(980, 720);
    QCoreApplication::processEvents(); // the layout follows the texts just translated
    QVERIFY(w.grab().save(folder + u'/' + name + ".png"));
}

void clickAt(WeekViewDialog& w, const QDate& day, int minute)
{
    WeekChart& c = chart(w);
    for (int i = 0; i < c.stretches().size(); ++i) {
        const Span& s = c.stretches()[i].span;
        if (s.day == day && minute >= s.from && minute < s.to) {
            const QRect r = c.stretchRect(i);
            const int y = r.top() + int(qint64(r.height()) * (minute - s.from) / (s.to - s.from)) + 1;
            QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(r.center().x(), y));
            return;
        }
    }
    QFAIL("no stretch there");
}

} // namespace

class TestWeekView : public QObject {
    Q_OBJECT
private slots:
    void theTestWeekAsTheCrossShowsIt()
    {
        AppRig::Setup s;
        s.tiaoping = testWeekSettings();
        AppRig r(s);
        openTestWeek(r);
        test::control<QAction>(r.main(), "WeekMenu")->trigger();
        WeekViewDialog& w = r.app->weekView();
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), QString("The week of your cross"));
        QCOMPARE(w.monday(), kMonday);

        const QString outside = "outside [Temperature]";
        QCOMPARE(dayText(w, kMonday), "00:00-09:00 " + outside + " | 09:00-12:30 open [«PHARMACIE»] | 12:30-14:00 " +
                                          outside + " | 14:00-19:00 open [«PHARMACIE»] | 19:00-24:00 " + outside);
        QCOMPARE(dayText(w, kWednesday), "00:00-09:00 " + outside +
                                             " | 09:00-12:30 open [«PHARMACIE», Time] | 12:30-14:00 " + outside +
                                             " | 14:00-19:00 open [«PHARMACIE», Time] | 19:00-24:00 " + outside);
        QCOMPARE(dayText(w, kMonday.addDays(5)),
                 "00:00-09:00 " + outside + " | 09:00-12:30 open [«PHARMACIE»] | 12:30-14:00 " + outside +
                     " | 14:00-19:00 open [«PHARMACIE»] | 19:00-24:00 duty [«DE GARDE», Temperature]");
        QCOMPARE(dayText(w, kMonday.addDays(6)), QString("00:00-24:00 duty [«DE GARDE», Temperature]"));
        control<QPushButton>(w, "btnNext")->click();
        QCOMPARE(w.monday(), kMonday.addDays(7));
        QVERIFY(
            dayText(w, kMonday.addDays(7)).startsWith("00:00-09:00 duty [«DE GARDE», Temperature] | 09:00-12:30 open"));
        control<QPushButton>(w, "btnThisWeek")->click();
        QCOMPARE(w.monday(), kMonday);

        // A click plays that moment's items on the main window's cross, after
        // leaving the main window's own preview.
        PreviewController& preview = *r.main().findChild<PreviewController*>();
        ProgramLists& lists = test::listsOf(r.main());
        test::listButton(lists, ProgramSelector::Normal, test::ListButton::Preview)->click();
        QVERIFY(!test::control<QGroupBox>(r.main(), "Area_B")->isVisible());
        clickAt(w, kMonday.addDays(6), 22 * 60);
        QVERIFY(momentText(w).contains("On duty: «DE GARDE», Temperature"));
        QVERIFY(preview.playingItems());
        QVERIFY(test::control<QGroupBox>(r.main(), "Area_B")->isVisible());
        QCOMPARE(test::listButton(lists, ProgramSelector::Normal, test::ListButton::Preview)->text(),
                 r.state().messages.StartPreview);
        QVERIFY(r.state().windows.previewRunning);
        clickAt(w, kWednesday, 10 * 60);
        QVERIFY(momentText(w).contains("Open: «PHARMACIE», Time"));
        QVERIFY(preview.playingItems());
        keepPicture(w, "week-view.en");

        // Pinned on the wall: the week as a PDF.
        const QString shots = qEnvironmentVariable("VELCREST_SHOTS");
        const QString pdf = shots.isEmpty() ? r.dir.file("week") : shots + "/week";
        r.prompts.files = {pdf};
        control<QPushButton>(w, "btnPdf")->click();
        QFile f(pdf + ".pdf");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        // It says where the file went, and asked in the user's documents, not the program's folder.
        QCOMPARE(r.prompts.told, QStringList{"The week was saved as " + QDir::toNativeSeparators(pdf + ".pdf") + "."});
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(r.prompts.fileFolders.last(), QFileInfo(documents).isDir() ? documents : QDir::homePath());
        QVERIFY(!r.prompts.fileFolders.last().startsWith(r.dir.path()));

        // Saved again on a full disk, failing at each step: said once, and the week saved before is kept.
        f.seek(0);
        const QByteArray before = f.readAll();
        f.close();
        for (int step = 1; step <= 2; ++step) {
            r.prompts.told.clear();
            r.prompts.files = {pdf};
            files::FailingFileOps failing(files::systemFileOps(), step, files::Failure::NoSpace);
            const files::ScopedFileOps scoped(failing);
            control<QPushButton>(w, "btnPdf")->click();
            QCOMPARE(r.prompts.told,
                     QStringList{r.state().messages.DiskFull.arg(QDir::toNativeSeparators(pdf + ".pdf"))});
            QFile kept(pdf + ".pdf");
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), before);
            QCOMPARE(QFileInfo(pdf).dir().entryList({"week.pdf*"}, QDir::Files), QStringList{"week.pdf"});
        }

        // Closing the window stops what it played.
        control<QPushButton>(w, "btnClose")->click();
        QVERIFY(!preview.playingItems());
        QVERIFY(!r.state().windows.previewRunning);
    }

    // With the keyboard alone: the week opens on today, Left and Right move
    // the day, Up and Down choose its moments (which play, as a click does);
    // a screen reader hears the day, or the moment, under focus.
    void theKeyboardWalksTheWeek_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("described");
        QTest::addColumn<QString>("moment"); // what the window says was chosen; empty: nothing
        const QString outside = QStringLiteral("Outside opening hours: Temperature");
        auto day = [&outside](const QString& date, const QString& open) -> QString {
            return date + ": 00:00–09:00 — " + outside + "; 09:00–12:30 — " + open + "; 12:30–14:00 — " + outside +
                   "; 14:00–19:00 — " + open + "; 19:00–23:59 — " + outside;
        };
        const QString wednesday = day("Wednesday 16 December", "Open: «PHARMACIE», Time");
        const QString morning = "Wednesday 16 December, 09:00–12:30 — Open: «PHARMACIE», Time";
        const QString night = "Thursday 17 December, 19:00–23:59 — " + outside;
        const QString early = "Wednesday 16 December, 00:00–09:00 — " + outside;
        QTest::newRow("today") << QList<int>{} << wednesday << QString();
        QTest::newRow("the next day") << QList<int>{Qt::Key_Right} << day("Thursday 17 December", "Open: «PHARMACIE»")
                                      << QString();
        QTest::newRow("Monday is the first")
            << QList<int>(3, Qt::Key_Left) << day("Monday 14 December", "Open: «PHARMACIE»") << QString();
        QTest::newRow("Sunday is the last") << QList<int>(5, Qt::Key_Right)
                                            << QString("Sunday 20 December: 00:00–23:59 — On duty: «DE GARDE», "
                                                       "Temperature")
                                            << QString();
        QTest::newRow("the day's moments") << QList<int>{Qt::Key_Down, Qt::Key_Down} << morning << morning;
        QTest::newRow("up from a day: its last moment") << QList<int>{Qt::Key_Right, Qt::Key_Up} << night << night;
        QTest::newRow("back to the days")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right} << wednesday << morning;
        QTest::newRow("Enter, the day's first moment") << QList<int>{Qt::Key_Return} << early << early;
    }
    void theKeyboardWalksTheWeek()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, described);
        QFETCH(QString, moment);
        AppRig::Setup s;
        s.tiaoping = testWeekSettings();
        AppRig r(s);
        openTestWeek(r);
        test::control<QAction>(r.main(), "WeekMenu")->trigger();
        WeekViewDialog& w = r.app->weekView();
        QApplication::setActiveWindow(&w);
        QCOMPARE(QApplication::focusWidget(), &chart(w));
        for (int key : keys)
            QTest::keyClick(&chart(w), Qt::Key(key));
        QVERIFY(w.isVisible()); // Enter on the week plays a moment; it does not close the window
        QCOMPARE(chart(w).accessibleDescription(), described);
        QCOMPARE(momentText(w), moment);
        QCOMPARE(r.main().findChild<PreviewController*>()->playingItems(), !moment.isEmpty());
    }

    // A moment when the cross is switched off puts out the band only: the
    // cross around it looks as it does at rest, whatever played before.
    void aSwitchedOffMomentDarkensTheBandOnly()
    {
        AppRig::Setup s;
        s.tiaoping = testWeekSettings() + "NormalCheck=1\nNormalCloseth=22\nNormalClosetm=00\n"
                                          "NormalStartth=07\nNormalStarttm=00\n";
        AppRig r(s);
        openTestWeek(r);
        test::control<QAction>(r.main(), "WeekMenu")->trigger();
        WeekViewDialog& w = r.app->weekView();
        QVERIFY(dayText(w, kWednesday).endsWith("22:00-24:00 dark []"));
        clickAt(w, kWednesday, 10 * 60); // «PHARMACIE», without the cross pattern
        CrossView* cross = test::control<CrossView>(r.main(), "Image11");
        CrossPicture atRest;
        atRest.paintCleared(true);
        QVERIFY(cross->picture() != atRest.image());
        clickAt(w, kWednesday, 23 * 60);
        QVERIFY(momentText(w).contains(control<QLabel>(w, "lblDark")->text()));
        QCOMPARE(cross->picture(), atRest.image());
    }

    // The hours change while the week is open: back in the week, it follows.
    void followsTheSettingsAndTheLanguage()
    {
        AppRig::Setup s;
        s.tiaoping = testWeekSettings();
        AppRig r(s);
        openTestWeek(r);
        WeekViewDialog& w = r.app->weekView();
        w.show();
        r.app->changeLanguage("FRANCAIS");
        QCOMPARE(w.windowTitle(), QString("La semaine de votre croix"));
        clickAt(w, kWednesday, 13 * 60);
        QVERIFY2(momentText(w).contains("Hors des heures d'ouverture"), qPrintable(momentText(w)));
        QVERIFY(momentText(w).contains("mercredi"));
        keepPicture(w, "week-view.fr");
        IniFile ini(r.dir.file("tiaoping.ini"));
        ini.writeString("time", "non-stop7", "1");
        ini.writeString("time", "SpecialTimeCheck1", "1");
        QVERIFY(ini.save().ok());
        w.refresh();
        // Open all Sunday, and no duty any more.
        QCOMPARE(dayText(w, kMonday.addDays(6)), QString("00:00-24:00 open [«PHARMACIE»]"));
        QVERIFY(dayText(w, kMonday.addDays(5)).endsWith("19:00-24:00 outside [Temperature]"));
    }

    // A day closed in the opening-hours window is outside opening hours all day.
    void aClosedDayIsOutsideAllDay()
    {
        AppRig::Setup s;
        s.tiaoping = testWeekSettings();
        AppRig r(s);
        openTestWeek(r);
        OpeningHoursDialog& hours = r.app->openingHours();
        hours.show();
        QTest::mouseClick(control<QCheckBox>(hours, "chkClosed3"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(hours, "Button9"), Qt::LeftButton);
        test::control<QAction>(r.main(), "WeekMenu")->trigger();
        WeekViewDialog& w = r.app->weekView();
        QCOMPARE(dayText(w, kWednesday), QString("00:00-24:00 outside [Temperature]"));
        QVERIFY(dayText(w, kMonday.addDays(3)).startsWith("00:00-09:00 outside [Temperature] | 09:00-12:30 open"));
    }

    // Before sending, the confirmation offers the week; then it asks again.
    void theSendOffersTheWeek()
    {
        AppRig::Setup s;
        s.tiaoping = testWeekSettings();
        AppRig r(s);
        openTestWeek(r);
        r.prompts.other = 1;
        r.prompts.answers = {false, true}; // not saved; sent
        ModalDriver driver;
        test::listButton(test::listsOf(r.main()), ProgramSelector::Normal, test::ListButton::Send)->click();
        QCOMPARE(driver.shown, QStringList({"frmNewBright", "timeForm", "WeekView"}));
        const Messages& m = r.state().messages;
        QCOMPARE(r.prompts.asked, QStringList({m.Savehint, m.Sendhint, m.Sendhint}));
        QCOMPARE(r.cross().items.size(), 3);
        QVERIFY(r.cross().displayStarted);
    }
};

QTEST_MAIN(TestWeekView)
#include "tst_weekview.moc"
