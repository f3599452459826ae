// The history window, opened from the menu of the program as it is built for the user.
#include "AppRig.h"
#include "app/crosses/CrossSettingsDialog.h"
#include "core/history/HistoryStore.h"
#include "app/history/HistoryWindow.h"
#include "app/schedule/BrightnessDialog.h"
#include "app/schedule/OpeningHoursDialog.h"
#include "app/mainwindow/LanguageDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QImage>
#include <QtTest>

using namespace velcrest;
using velcrest::test::AppRig;
using velcrest::test::control;
using velcrest::test::ModalDriver;

namespace {
// Declaration order matters here: dir, asked and told are references bound to parts of r, so r has
// to come first. The store and the window are pointers because they are fetched after r.start()
// has run in the constructor.
struct Fixture {
    AppRig r;
    test::TempProgramFolder& dir = r.dir;
    HistoryStore* storeP = nullptr;
    HistoryWindow* window = nullptr;
    QStringList& asked = r.prompts.asked;
    QStringList& told = r.prompts.told;

    Fixture()
    {
        r.start();
        storeP = &r.app->history();
        // The window is opened before a test has recorded anything. Entries that a test writes
        // straight into the store therefore need reloadEntries() before the grid is read; sends
        // made through the menu show up without it.
        test::control<QAction>(r.main(), "History1")->trigger();
        window = &r.app->historyWindow();
    }
    HistoryStore& store() { return *storeP; }
    // Writes one entry with a single target cross and hands back its id, which recordResult()
    // needs to attach an outcome to that same entry.
    int record(HistoryStore::Kind kind, const QString& name, const QString& serial = "LD010-0006")
    {
        HistoryStore::Entry e;
        e.kind = kind;
        e.name = name;
        // Entries get times one minute apart, counted from those already stored: the first is at
        // 08:00, the second at 08:01. Two entries of one test thus never share a time, and the
        // later one is the newer.
        e.time = QDateTime(QDate(2026, 12, 13), QTime(8, 0)).addSecs(store().list().size() * 60);
        e.brightLevel = 2;
        e.brightMode = 1;
        e.targets = {{serial, true, false}};
        return store().record(e, dir.path()).value();
    }
};
} // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT
private slots:
    void listsNewestFirstWithTheOutcome()
    {
        Fixture f;
        const int a = f.record(HistoryStore::Clock, "SET TIME");
        // Accents, quotes and SQL words have to come back letter for letter as plain text. The
        // serial is the key for recordResult() below and is shown again in the outcome column.
        const int b = f.record(HistoryStore::Brightness, "Pharmacie de l'Église", "'); DROP TABLE List;--");
        QVERIFY(f.store().recordResult(a, "LD010-0006", true).ok());
        QVERIFY(f.store().recordResult(b, "'); DROP TABLE List;--", false).ok());
        f.window->reloadEntries();
        QTableWidget* grid = control<QTableWidget>(*f.window, "DBGrid1");
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Date and time"));
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), QString("Result"));
        // The store keeps the name as given; the list names the kind in the language of now.
        QCOMPARE(f.store().list().first().name, QString::fromUtf8("Pharmacie de l'Église"));
        // Row 0 is b, the later entry. Its second column holds the title of the brightness window,
        // not the stored "Pharmacie de l'Église".
        QCOMPARE(grid->item(0, 1)->text(), f.r.app->brightness().windowTitle());
        QCOMPARE(grid->item(0, 2)->text(), QString("'); DROP TABLE List;--: failed"));
        // A success is a bare "OK", while a failure, as in row 0, is preceded by the serial of the
        // cross it belongs to.
        QCOMPARE(grid->item(1, 2)->text(), QString("OK"));
        // Messages shown to the user are collected since the program started, so an empty list
        // covers the start, the opening of the window and the reload.
        QVERIFY(f.told.isEmpty());
        QVERIFY(f.window->isVisible());
    }

    // Tab goes from the list to the buttons and back; the arrows move through the entries.
    void tabLeavesTheList()
    {
        Fixture f;
        f.record(HistoryStore::Clock, "SET TIME");
        f.record(HistoryStore::Clock, "SET TIME");
        f.window->reloadEntries();
        // QApplication::focusWidget() answers for the active window. Without this call it could be
        // null, and the key presses and comparisons below would have no widget to work on.
        QApplication::setActiveWindow(f.window);
        auto* grid = control<QTableWidget>(*f.window, "DBGrid1");
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QToolButton>(*f.window, "btnRestore"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Down);
        // Two entries were recorded so that Down has somewhere to go: from row 0 to row 1. With a
        // single entry the current row could not change.
        QCOMPARE(grid->currentRow(), 1);
    }

    // Left open while the user picks another language, the list follows it
    // and keeps the chosen row.
    void followsAChangeOfLanguage()
    {
        Fixture f;
        const int a = f.record(HistoryStore::Clock, "SET TIME");
        f.record(HistoryStore::Brightness, "Brightness");
        QVERIFY(f.store().recordResult(a, "LD010-0006", true).ok());
        f.window->reloadEntries();
        QTableWidget* grid = control<QTableWidget>(*f.window, "DBGrid1");
        // Row 1 is the older entry, a, the one with a recorded outcome. Its text is checked after
        // the change, and so is the fact that it is still the current row.
        grid->selectRow(1);

        LanguageDialog& language = f.r.app->languageDialog();
        language.fillLanguages();
        auto* languages = test::control<QComboBox>(language, "languagecombobox");
        // The language is looked up by the key stored as item data, not by the visible text. The
        // list must have been filled first, or findData() gives -1 and nothing is chosen.
        languages->setCurrentIndex(languages->findData("FRANCAIS"));
        test::control<QPushButton>(language, "Button1")->click();
        const Messages& m = f.r.state().messages;
        // One literal French text proves that the change took hold. The checks after it compare
        // the grid with the messages in force, and would also pass if both had stayed English.
        QCOMPARE(m.HISTORYTIME, QString("Date et heure"));
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), m.HISTORYTIME);
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), m.HISTORYRESULT);
        QCOMPARE(grid->item(1, 2)->text(), m.HistoryOk);
        QCOMPARE(grid->currentRow(), 1);
    }

    // A cross that did not answer is said in words, and the list follows a
    // change of language: the outcome and the name of the send.
    void saysWhatFailedInTheLanguageOfNow()
    {
        AppRig::Setup s;
        // The replacement works on the settings the rig has by default and must happen before the
        // rig is built from them.
        s.tiaoping.replace("Language=ENGLISH", "Language=FRANCAIS");
        s.cross.silent = true;
        AppRig r(s);
        r.start();
        {
            // A modal dialog holds up trigger() until it is closed, so the driver has to exist
            // before the action fires. The block ends its life before the history window is
            // opened.
            ModalDriver driver;
            test::control<QAction>(r.main(), "HourMenu")->trigger();
        }
        test::control<QAction>(r.main(), "History1")->trigger();
        QTableWidget* grid = control<QTableWidget>(r.app->historyWindow(), "DBGrid1");
        QCOMPARE(grid->item(0, 2)->text(), QString::fromUtf8("LD010-0006: pas de réponse"));
        // The outcome of a failed send is drawn in pure red;
        // followsNewSendsAndKeepsFailuresReadable looks for that colour in the painted cell.
        QCOMPARE(grid->item(0, 2)->foreground().color(), QColor(255, 0, 0));
        QCOMPARE(grid->item(0, 1)->text(), QString("Heures d'ouverture"));

        r.app->changeLanguage("ITALIANO"); // the language window's OK
        const Messages& m = r.state().messages;
        // Makes sure the Italian wording differs from the French. Otherwise the next comparison
        // would pass on a list that had never been refreshed.
        QVERIFY(m.StepNoAnswer != QString::fromUtf8("pas de réponse"));
        QCOMPARE(grid->item(0, 2)->text(), "LD010-0006: " + m.StepNoAnswer);
        // The grid is the one fetched before the change and is not reloaded here, so the new texts
        // prove that the open window refreshes by itself.
        QCOMPARE(grid->item(0, 1)->text(), r.app->openingHours().windowTitle());
        QVERIFY(grid->item(0, 1)->text() != QString("Heures d'ouverture"));
    }

    // A send the user stopped: each cross says how the Stop met it, after the
    // failure of a step that went out before; grey unless something failed.
    void stoppedSendsKeepTheStop()
    {
        Fixture f;
        f.r.app->changeLanguage("FRANCAIS");
        using O = link::CrossOutcome;
        const int a = f.record(HistoryStore::Clock, "SET TIME");
        // The first outcome is that of the steps sent before, the second tells how the Stop met
        // the cross. {NoAnswer, Stopped} reads "pas de réponse (puis arrêté)", whereas {Ok,
        // Stopped} is just "arrêté", because an Ok is not mentioned.
        QVERIFY(f.store().recordResult(a, "LD010-0006", link::CrossResult{O::NoAnswer, O::Stopped}).ok());
        // This cross is not among the targets of the entry, which record() filled with LD010-0006
        // alone. Its result is accepted all the same and listed after the first, separated by a
        // comma.
        QVERIFY(f.store().recordResult(a, "LD010-0007", link::CrossResult{O::Ok, O::NotSent}).ok());
        const int b = f.record(HistoryStore::Clock, "SET TIME");
        QVERIFY(f.store().recordResult(b, "LD010-0006", link::CrossResult{O::Ok, O::Stopped}).ok());
        f.window->reloadEntries();
        QTableWidget* grid = control<QTableWidget>(*f.window, "DBGrid1");
        QCOMPARE(grid->item(0, 2)->text(), QString::fromUtf8("LD010-0006: arrêté"));
        QCOMPARE(grid->item(0, 2)->foreground().color(), QColor(0x30, 0x30, 0x30));
        QCOMPARE(grid->item(1, 2)->text(),
                 QString::fromUtf8("LD010-0006: pas de réponse (puis arrêté), LD010-0007: non envoyé"));
        // One failed cross turns the whole outcome red, even though the other one was merely not
        // sent. Row 0 holds a Stop without a failure and keeps the dark grey.
        QCOMPARE(grid->item(1, 2)->foreground().color(), QColor(255, 0, 0));
    }

    // The four sends of the port and cross settings window and the About
    // box's test signal are in the history with their cross and outcome;
    // they are a record only: restoring one sends nothing.
    void settingsAndTestSignalAreRecorded_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("answered") << false;
        QTest::newRow("silent cross") << true;
    }
    void settingsAndTestSignalAreRecorded()
    {
        QFETCH(bool, silent);
        AppRig::Setup s;
        // The settings are written out in full for this test. The serial given here is the one
        // expected below in the targets of the recorded entries.
        s.tiaoping = "[system]\ncheck=1\nPortPath=vcross\nCustomAngleEnable=1\nHardSN=LD010-0006\n"
                     "[Language]\nLanguage=ENGLISH\n";
        s.cross.silent = silent;
        AppRig r(s);
        r.start();
        r.prompts.otherwise = true; // "rotate?" yes
        CrossSettingsDialog& form = r.app->crossSettings();
        form.show();
        // The order of these four sends and of the test signal after them fixes the rows expected
        // below. Adding or moving one means changing kinds and names too.
        control<QPushButton>(form, "Button2")->click(); // temperature correction
        form.onHardwareStyleClicked();                  // hardware style
        form.onRotationClicked();                       // rotation
        control<QPushButton>(form, "Button1")->click(); // OK: the outline
        {
            // The callback is handed the dialog that opens, presses its test signal button if
            // there is one, then accepts it so that trigger() can return.
            ModalDriver driver([](QDialog& d) {
                if (auto* send = d.findChild<QPushButton*>("btnService"))
                    send->click();
                d.accept();
            });
            test::control<QAction>(r.main(), "MARLOW1")->trigger();
        }
        // The count is the same in both data rows: the test signal goes out whether or not the
        // cross answers.
        QCOMPARE(r.cross().serviceStrings, 12);

        const Messages& m = r.state().messages;
        const QList<HistoryStore::Row> rows = r.app->history().list();
        QCOMPARE(rows.size(), 5);
        // Newest first, so this is the sending order reversed: the test signal was sent last and
        // stands in row 0, the temperature correction was first and stands in row 4.
        const QList<HistoryStore::Kind> kinds{HistoryStore::TestSignal, HistoryStore::Outline, HistoryStore::Rotation,
                                              HistoryStore::HardwareStyle, HistoryStore::TemperatureCorrection};
        test::control<QAction>(r.main(), "History1")->trigger();
        HistoryWindow& w = r.app->historyWindow();
        QTableWidget* grid = control<QTableWidget>(w, "DBGrid1");
        const QStringList names{m.HistoryTestSignal, m.HistoryOutline, m.HistoryRotation, m.HistoryHardwareStyle,
                                m.HistoryTemperature};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(rows[i].kind, kinds[i]);
            QCOMPARE(grid->item(i, 1)->text(), names[i]);
            // The test signal addresses no cross and waits for no answer.
            const bool answered = i == 0 || !silent;
            QCOMPARE(grid->item(i, 2)->text(), answered ? m.HistoryOk : "LD010-0006: " + m.StepNoAnswer);
            // Row 0 is left out because the test signal has no target. For the others the full
            // entry is read back by its id, as the serial is checked in the stored targets and not
            // in the grid's text.
            if (i > 0)
                QCOMPARE(r.app->history().read(rows[i].entryId)->targets.value(0).serial, QString("LD010-0006"));
        }

        // The number of times the port was opened is noted first. If it is unchanged after
        // restoring the outline in row 1, nothing can have gone out through a newly opened port.
        const int opened = r.port->openCount;
        grid->selectRow(1);
        w.restoreAndSend();
        QVERIFY(w.isVisible());
        QCOMPARE(r.port->openCount, opened);
    }

    void restoreAndSendStartsTheKindsSend()
    {
        Fixture f;
        f.record(HistoryStore::Brightness, "Brightness");
        f.window->reloadEntries();
        // The brightness window opens, then the re-send offers the entry's cross.
        ModalDriver driver;
        // No row is selected by the test: with a single entry in the list, that entry is the one
        // restored.
        f.window->restoreAndSend();
        QCOMPARE(driver.shown, QStringList({"frmNewBright", "FRegeditShow"}));
        QCOMPARE(f.r.cross().brightnessCommand, 0xDC);
        QCOMPARE(f.window->openHistory().targets.first().serial, QString("LD010-0006"));
        // The entry's crosses were for that send: the next one goes to the enrolled cross unasked.
        driver.shown.clear();
        // The list of shown windows was cleared just before, so an empty list now means that this
        // second send asked nothing. The filled clock proves that it still reached the cross.
        test::control<QAction>(f.r.main(), "TimeMenu")->trigger();
        QCOMPARE(driver.shown, QStringList());
        QVERIFY(!f.r.cross().clock.isEmpty());
    }

    // The open window lists each send as it ends; a failure, selected, stays red
    // on a pale band.
    void followsNewSendsAndKeepsFailuresReadable()
    {
        Fixture f;
        QTableWidget* grid = control<QTableWidget>(*f.window, "DBGrid1");
        QCOMPARE(grid->rowCount(), 0);
        {
            ModalDriver driver;
            test::control<QAction>(f.r.main(), "TimeMenu")->trigger();
        }
        QCOMPARE(grid->rowCount(), 1);
        // The port now refuses to open, so the second send fails before a cross is reached. It
        // must still get a row of its own.
        f.r.port->openResult = link::TransportStatus::NotFound;
        {
            ModalDriver driver;
            test::control<QAction>(f.r.main(), "TimeMenu")->trigger();
        }
        QCOMPARE(grid->rowCount(), 2);
        // The new failure has taken row 0 and pushed the earlier success down to row 1, again
        // without a reload by the test.
        QCOMPARE(grid->item(1, 2)->text(), f.r.state().messages.HistoryOk);

        grid->selectRow(0);
        const QTableWidgetItem* failed = grid->item(0, 2);
        QVERIFY(failed->text() != f.r.state().messages.HistoryOk);
        // visualItemRect() gives viewport coordinates, which is why the viewport is grabbed and
        // not the grid with its headers.
        const QImage shot = grid->viewport()->grab(grid->visualItemRect(failed)).toImage();
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The comparison adds 1 or 0 for each pixel. Pure red (255, 0, 0) counts; a
                // blended letter edge such as (220, 150, 150) does not, nor does the normal dark
                // grey (48, 48, 48).
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        QVERIFY2(red > 5, "the failed outcome is not drawn in red when selected");
        // The corner pixel lies beside the letters and shows the band itself. A dark blue band of
        // (0, 0, 128) would have a lightness of 64 and fail.
        QVERIFY(shot.pixelColor(1, 1).lightness() > 180);
    }

    // Hours that cannot be read are said before the send starts; the hours in force stay.
    void unreadableHoursAreSaidBeforeSending()
    {
        Fixture f;
        // The entry is built by hand because record() of the fixture sets no hours, and the
        // unreadable "09xx" is the point here.
        HistoryStore::Entry e;
        e.kind = HistoryStore::OpeningHours;
        e.name = "Opening hours";
        e.time = QDateTime(QDate(2026, 12, 13), QTime(8, 0));
        e.timePeriod = "09xx";
        e.targets = {{"LD010-0006", true, false}};
        QVERIFY(f.store().record(e, f.dir.path()).ok());
        f.window->reloadEntries();
        ModalDriver driver;
        f.window->restoreAndSend();
        QCOMPARE(f.told.value(0), test::control<QLabel>(f.r.app->openingHours(), "lblErrField")->text());
        QCOMPARE(driver.shown.value(0), QString("timeForm"));
        // A send did follow: the cross received opening hours although those of the entry could
        // not be read.
        QVERIFY(!f.r.cross().openingHours.isEmpty());
    }

    void deletingEverythingAsksFirst()
    {
        Fixture f;
        f.record(HistoryStore::Clock, "SET TIME");
        // A file planted in the temp folder has to disappear together with the entries. Its
        // content plays no part, as only its existence is checked.
        f.dir.write("temp/1.db", "x");
        f.window->reloadEntries();
        // The rig answers no unless told otherwise, so this first call asks its one question and
        // leaves the row in place. The same call after a yes empties the list.
        f.window->deleteAll();
        QCOMPARE(f.asked.size(), 1);
        QCOMPARE(control<QTableWidget>(*f.window, "DBGrid1")->rowCount(), 1);
        f.r.prompts.otherwise = true;
        f.window->deleteAll();
        QCOMPARE(control<QTableWidget>(*f.window, "DBGrid1")->rowCount(), 0);
        QVERIFY(!QFile::exists(f.dir.file("temp/1.db")));
    }

    void brokenDatabaseIsSaidPlainly()
    {
        // The fixture starts the program in its constructor, which would be too late here: the
        // broken file has to be in the folder before start() opens the history.
        AppRig r("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=FRANCAIS\n", {"LD010-0006"});
        r.dir.write("history.db", QByteArray(2048, 'x'));
        r.start();
        QVERIFY(!r.app->history().isOpen());
        test::control<QAction>(r.main(), "History1")->trigger();
        HistoryWindow& window = r.app->historyWindow();
        const QStringList& told = r.prompts.told;
        // Starting and opening the window have together produced exactly one message; the failure
        // is not repeated to the user.
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().startsWith(QString::fromUtf8("L'historique ne peut pas être ouvert")));
        window.restoreAndSend(); // nothing to restore, nothing happens
    }
};

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
