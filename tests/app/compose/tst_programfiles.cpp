// Stored programs used as a pharmacy uses them: saved from the new-program and
// send questions, opened again, sent, and asked for when the program closes.
#include "AppRig.h"
#include "ComposerControls.h"
#include "app/compose/ItemEditor.h"
#include "app/compose/ProgramLists.h"
#include "core/config/IniFile.h"
#include "core/files/FileOps.h"
#include "core/program/paradox/ParadoxTable.h"
#include "core/program/ItemModel.h"
#include "core/settings/OpeningHours.h"
#include "core/settings/SpecialPeriods.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFile>
#include <QMenu>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace velcrest;
using velcrest::test::AppRig;
using velcrest::test::ModalDriver;

namespace {

// Monday 08:30-12:30 / 14:00-19:00, switched off 20:00 to 08:00 (or the defaults).
OpeningHours storeHours(AppRig& r, bool pharmacyHours)
{
    IniFile ini(r.dir.file("tiaoping.ini"));
    OpeningHours h;
    h.load(ini);
    if (pharmacyHours) {
        const char* monday[] = {"08", "30", "12", "30", "14", "00", "19", "00"};
        for (int i = 0; i < 8; ++i)
            (void)h.setField(OpeningHours::fieldNumber(1, 1 + i / 4, i % 4), QString::fromLatin1(monday[i]));
        h.switchOff = true;
        h.offHour = QStringLiteral("20");
        h.onHour = QStringLiteral("08");
    }
    h.save(ini);
    (void)ini.save().ok();
    return h;
}

SpecialPeriods storePeriods(AppRig& r, const QDate& first)
{
    IniFile ini(r.dir.file("tiaoping.ini"));
    SpecialPeriods p;
    (void)p.load(ini, QDate::currentDate());
    p.setDate(1, first);
    p.setDate(2, first.addDays(2));
    p.save(ini);
    (void)ini.save().ok();
    return p;
}

// One date item composed with the kind button and OK, in a new program when
// none is stored yet (that offer is answered here and not kept among the questions).
void composeDateItem(AppRig& r, ProgramSelector selector)
{
    const qsizetype asked = r.prompts.asked.size();
    r.prompts.answers.prepend(true);
    test::control<QPushButton>(r.main(), isStandby(selector) ? "btn12" : "btn11")->click();
    r.prompts.asked.resize(asked);
    test::kindButton(test::editorOf(r.main()), TLedProgram::mbdate)->click();
    test::control<QPushButton>(test::editorOf(r.main()), "OK")->click();
}

} // namespace

class TestProgramFiles : public QObject {
    Q_OBJECT
private slots:
    // Saved before a new program, the hours changed, opened again and sent:
    // the cross gets the program's own hours.
    void aStoredProgramCarriesItsSchedule_data()
    {
        QTest::addColumn<ProgramSelector>("selector");
        QTest::newRow("normal, opening hours") << ProgramSelector::Normal;
        QTest::newRow("standby, special periods") << ProgramSelector::Standby;
    }
    void aStoredProgramCarriesItsSchedule()
    {
        QFETCH(ProgramSelector, selector);
        AppRig r;
        r.start();
        const bool standby = isStandby(selector);
        const OpeningHours hours = storeHours(r, true);
        const SpecialPeriods periods = storePeriods(r, QDate::currentDate().addDays(10));
        composeDateItem(r, selector);

        // The new-program question: yes, and a name typed without ".db"; then the old items go.
        const QString typed = r.dir.file(standby ? "Data2/HD/guard" : "Data1/HD/week");
        r.prompts.answers = {true, true};
        r.prompts.files = {typed};
        {
            ModalDriver driver(
                [standby](QDialog& d) { d.findChild<QPushButton*>(standby ? "Button2" : "Button1")->click(); });
            test::control<QPushButton>(r.main(), "btn13")->click();
        }
        QVERIFY(QFile::exists(typed + ".db"));
        QCOMPARE(program::slotsOf(r.state(), selector).count, 0);

        storeHours(r, false);
        storePeriods(r, QDate::currentDate().addDays(30));
        r.prompts.files = {typed + ".db"};
        test::control<QPushButton>(r.main(), standby ? "btn12" : "btn11")->click();
        QCOMPARE(program::slotsOf(r.state(), selector).count, 1);
        // The list, the editor and the cross show the same item.
        QListWidget* list = test::programList(test::listsOf(r.main()), selector);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(r.state().programs.currentItem, 0);
        QCOMPARE(r.state().programs.selector, selector);

        r.prompts.answers = {false, true}; // not saved again; sent
        {
            ModalDriver driver;
            test::listButton(test::listsOf(r.main()), selector, test::ListButton::Send)->click();
        }
        QVERIFY(r.cross().displayStarted);
        if (standby) {
            QCOMPARE(r.cross().specialPeriods, periods.timeness().toLatin1());
        } else {
            QCOMPARE(r.cross().openingHours, hours.timeness().toLatin1());
            QCOMPARE(r.cross().stopTime, hours.timeStop().toLatin1());
            QCOMPARE(r.cross().startTime, hours.timeStart().toLatin1());
        }
    }

    // A program saved from the send's question is listed by the open dialog.
    void theSendsSaveAddsTheExtension()
    {
        AppRig r;
        r.start();
        composeDateItem(r, ProgramSelector::Normal);
        const QString typed = r.dir.file("Data1/HD/sent");
        r.prompts.answers = {true, false}; // saved, not sent
        r.prompts.files = {typed};
        ModalDriver driver;
        test::listButton(test::listsOf(r.main()), ProgramSelector::Normal, test::ListButton::Send)->click();
        QVERIFY(QFile::exists(typed + ".db"));
        QVERIFY(!QFile::exists(typed));
    }

    void aFailedSaveKeepsTheProgram()
    {
        AppRig r;
        r.start();
        composeDateItem(r, ProgramSelector::Normal);
        // A folder that cannot be made: its parent is a file.
        const QString unwritable = r.dir.file("tiaoping.ini/week.db");
        r.prompts.answers = {true};
        r.prompts.files = {unwritable};
        {
            ModalDriver driver;
            test::control<QPushButton>(r.main(), "btn13")->click();
        }
        QCOMPARE(r.prompts.told.size(), 1);
        QVERIFY(r.prompts.told.first().startsWith(QDir::toNativeSeparators(unwritable)));
        QCOMPARE(r.state().programs.all[0].count, 1);
        QCOMPARE(test::programList(test::listsOf(r.main()), ProgramSelector::Normal)->count(), 1);
    }

    // The close question names the program as a sentence of the language has it.
    void closingQuestionReadsAsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("start");
        QTest::newRow("dutch") << "NEDERLANDS"
                               << "Het normale programma heeft";
        QTest::newRow("french") << "FRANCAIS"
                                << "Le programme normal a";
        QTest::newRow("italian") << "ITALIANO"
                                 << "Il programma normale ha";
    }
    void closingQuestionReadsAsTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, start);
        AppRig::Setup s;
        s.tiaoping = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=" + language.toLatin1() + "\n";
        AppRig r(s);
        r.start();
        composeDateItem(r, ProgramSelector::Normal);
        r.prompts.answers = {false};
        QVERIFY(r.main().close());
        QCOMPARE(r.prompts.asked.size(), 1);
        QVERIFY2(r.prompts.asked.first().startsWith(start), qPrintable(r.prompts.asked.first()));
    }

    // Closing with a program composed and never kept asks once; a kept one closes quietly.
    void closingAsksToSaveWhatWouldBeLost()
    {
        AppRig r;
        r.start();
        composeDateItem(r, ProgramSelector::Normal);
        const QString name = r.dir.file("Data1/HD/closing");
        r.prompts.answers = {true};
        r.prompts.files = {name};
        QVERIFY(r.main().close());
        QCOMPARE(r.prompts.asked, QStringList{r.state().messages.AskSaveOnClose.arg("normal program")});
        QVERIFY(QFile::exists(name + ".db"));

        r.main().show();
        r.prompts.asked.clear();
        QVERIFY(r.main().close());
        QVERIFY(r.prompts.asked.isEmpty());

        // Cancelling the file dialog keeps the program open.
        r.main().show();
        composeDateItem(r, ProgramSelector::Standby);
        r.prompts.answers = {true};
        QVERIFY(!r.main().close());
        QVERIFY(r.main().isVisible());

        // So does cancelling the question itself, nothing saved; no closes without saving.
        r.prompts.asked.clear();
        r.prompts.cancels = 1;
        const qsizetype dialogs = r.prompts.fileFolders.size();
        QVERIFY(!r.main().close());
        QVERIFY(r.main().isVisible());
        QCOMPARE(r.prompts.asked, QStringList{r.state().messages.AskSaveOnClose.arg("standby program")});
        QCOMPARE(r.prompts.fileFolders.size(), dialogs);
        r.prompts.answers = {false};
        QVERIFY(r.main().close());
    }

    // Saved, then sent to the cross when the send offers to save again: the
    // crosses have what the table has, and closing asks nothing. A text added
    // since and sent alone leaves nothing to lose either; a send that fails does.
    void closingAfterASendAsksNothing()
    {
        AppRig r;
        r.start();
        composeDateItem(r, ProgramSelector::Normal);
        r.prompts.files = {r.dir.file("Data1/HD/sent")};
        QCOMPARE(test::listsOf(r.main()).saveClick(true), SaveOutcome::Saved);
        const auto send = [&r] {
            r.prompts.answers = {false, true}; // not saved again, sent
            ModalDriver driver;
            test::listButton(test::listsOf(r.main()), ProgramSelector::Normal, test::ListButton::Send)->click();
        };
        send();
        QVERIFY(r.cross().displayStarted);
        QVERIFY(r.main().close());
        QVERIFY(r.prompts.asked.filter(QStringLiteral("neither saved nor sent")).isEmpty());

        r.main().show();
        test::kindButton(test::editorOf(r.main()), TLedProgram::mbtime)->click();
        test::control<QPushButton>(test::editorOf(r.main()), "OK")->click();
        send();
        r.prompts.asked.clear();
        QVERIFY(r.main().close());
        QVERIFY(r.prompts.asked.isEmpty());

        r.main().show();
        test::kindButton(test::editorOf(r.main()), TLedProgram::mbdate)->click();
        test::control<QPushButton>(test::editorOf(r.main()), "OK")->click();
        r.port->openResult = link::TransportStatus::NotFound; // the transmitter unplugged
        send();
        r.prompts.asked.clear();
        r.prompts.answers = {false};
        QVERIFY(r.main().close());
        QCOMPARE(r.prompts.asked, QStringList{r.state().messages.AskSaveOnClose.arg("normal program")});
    }

    // File → Save asks for a name the first time (".db" added), then saves into
    // the same table; Save as… asks again; File → Open brings a table back. The
    // program saved from the menu closes without a question.
    void theFileMenuSavesAndOpens()
    {
        AppRig r;
        r.start();
        MainWindow& main = r.main();
        QCOMPARE(test::control<QAction>(main, "FileOpen")->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(test::control<QAction>(main, "FileSave")->shortcut(), QKeySequence(QKeySequence::Save));
        QVERIFY(test::control<QAction>(main, "FileMenu")
                    ->menu()
                    ->actions()
                    .contains(test::control<QAction>(main, "FileSaveAs")));
        composeDateItem(r, ProgramSelector::Normal);

        const QString first = r.dir.file("Data1/HD/menu");
        r.prompts.files = {first};
        test::control<QAction>(main, "FileSave")->trigger();
        QVERIFY(QFile::exists(first + ".db"));
        // In the user's documents, titled, with the files named in the user's language.
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QFileInfo(documents).isDir()) // a machine without one: the home folder
            documents = QDir::homePath();
        QCOMPARE(r.prompts.fileFolders.last(), documents);
        QCOMPARE(r.prompts.saveTitles.last(), QString("Save the program as"));
        QCOMPARE(r.prompts.saveFilters.last(), QString("Velcrest programs (*.db)"));
        const qsizetype dialogs = r.prompts.fileFolders.size();

        test::kindButton(test::editorOf(r.main()), TLedProgram::mbtime)->click();
        test::control<QPushButton>(test::editorOf(r.main()), "OK")->click();
        QVERIFY(QFile::remove(first + ".db"));
        test::control<QAction>(main, "FileSave")->trigger(); // the same table, no window
        QCOMPARE(r.prompts.fileFolders.size(), dialogs);
        QVERIFY(QFile::exists(first + ".db"));

        const QString second = r.dir.file("Data1/HD/copy.db");
        r.prompts.files = {second};
        test::control<QAction>(main, "FileSaveAs")->trigger();
        QVERIFY(QFile::exists(second));
        QCOMPARE(r.prompts.fileFolders.size(), dialogs + 1);
        QVERIFY(r.prompts.told.isEmpty());

        // A change since the save is offered for saving before another table is
        // opened (no); the table comes back, kept as it was saved.
        test::listsOf(r.main()).deleteClick(ProgramSelector::Normal);
        QCOMPARE(r.state().programs.all[0].count, 1);
        r.prompts.asked.clear();
        r.prompts.answers = {false}; // not saved before opening
        r.prompts.files = {second};
        test::control<QAction>(main, "FileOpen")->trigger();
        QCOMPARE(r.state().programs.all[0].count, 2);
        QCOMPARE(r.prompts.asked.size(), 1);
        r.prompts.asked.clear();
        QVERIFY(r.main().close());
        QVERIFY(r.prompts.asked.isEmpty());
    }

    // Nothing is lost through the menu: a save that fails is said and leaves the
    // program unsaved; an empty program has nothing to save; cancelling the
    // question before an open keeps the program and opens nothing.
    void theFileMenuLosesNothing()
    {
        AppRig r;
        r.start();
        MainWindow& main = r.main();
        const Messages& m = r.state().messages;
        test::control<QAction>(main, "FileSave")->trigger();
        QCOMPARE(r.prompts.told, QStringList{m.NothingToSave.arg("normal program")});
        QVERIFY(r.prompts.fileFolders.isEmpty());

        composeDateItem(r, ProgramSelector::Normal);
        r.prompts.told.clear();
        const QString unwritable = r.dir.file("tiaoping.ini/week");
        r.prompts.files = {unwritable};
        test::control<QAction>(main, "FileSaveAs")->trigger();
        QCOMPARE(r.prompts.told, QStringList{m.FileWriteError.arg(QDir::toNativeSeparators(unwritable + ".db"))});
        QCOMPARE(r.state().programs.all[0].count, 1);

        r.prompts.cancels = 1;
        r.prompts.asked.clear();
        const qsizetype dialogs = r.prompts.fileFolders.size();
        test::control<QAction>(main, "FileOpen")->trigger();
        QCOMPARE(r.prompts.asked, QStringList{m.AskSaveBeforeOpen.arg("normal program")});
        QCOMPARE(r.prompts.fileFolders.size(), dialogs);
        QCOMPARE(r.state().programs.all[0].count, 1);
    }

    // A save stopped at any of its disk steps (a full disk, a failing disk) says
    // once what was not saved and keeps the old table, or it is saved; the next
    // open finds one of the two, whole, and nothing else beside it.
    void aSaveThatFailsKeepsTheOldTable_data()
    {
        QTest::addColumn<files::Failure>("failure");
        QTest::newRow("disk full") << files::Failure::NoSpace;
        QTest::newRow("disk error") << files::Failure::IoError;
    }
    void aSaveThatFailsKeepsTheOldTable()
    {
        QFETCH(files::Failure, failure);
        AppRig r;
        r.start();
        MainWindow& main = r.main();
        const Messages& m = r.state().messages;
        composeDateItem(r, ProgramSelector::Normal);
        const QString table = r.dir.file("Data1/HD/week.db");
        r.prompts.files = {table};
        test::control<QAction>(main, "FileSave")->trigger();
        QDir folder(QFileInfo(table).path());
        const QStringList pair = folder.entryList(QDir::Files, QDir::Name);
        QCOMPARE(pair, QStringList({"week.db", "week.mb"}));
        QTemporaryDir old;
        for (const QString& f : pair)
            QVERIFY(QFile::copy(folder.filePath(f), old.filePath(f)));
        test::kindButton(test::editorOf(r.main()), TLedProgram::mbtime)->click();
        test::control<QPushButton>(test::editorOf(r.main()), "OK")->click();

        const auto records = [&] {
            paradox::Table t;
            const paradox::ReadResult read = paradox::readTableFile(table, t);
            return read.ok() && read->blobErrors == 0 ? int(t.records.size()) : -1;
        };
        const QString said =
            (failure == files::Failure::NoSpace ? m.DiskFull : m.FileWriteError).arg(QDir::toNativeSeparators(table));
        int refused = 0;
        for (int step = 1;; ++step) {
            for (const QString& f : pair) {
                QFile::remove(folder.filePath(f));
                QVERIFY(QFile::copy(old.filePath(f), folder.filePath(f)));
            }
            r.prompts.told.clear();
            files::FailingFileOps failing(files::systemFileOps(), step, failure);
            {
                const files::ScopedFileOps scoped(failing);
                test::control<QAction>(main, "FileSave")->trigger();
            }
            if (failing.steps() < step)
                break; // the whole save ran without reaching the failing step
            const int found = records();
            QVERIFY2(found == 1 || found == 2, qPrintable(QStringLiteral("step %1: %2 records").arg(step).arg(found)));
            QCOMPARE(folder.entryList(QDir::Files, QDir::Name), pair);
            if (r.prompts.told.isEmpty()) {
                QCOMPARE(found, 2);
            } else {
                QCOMPARE(r.prompts.told, QStringList{said});
                QCOMPARE(found, 1);
                ++refused;
            }
        }
        // The three files written before the renames, and the first rename.
        QCOMPARE(refused, 5);
        QCOMPARE(records(), 2);
    }

    // In a folder without stored programs the start buttons say so and offer a
    // new program, instead of an empty file window; no leaves everything as it was.
    void startButtonsOfferANewProgramWhenNoneIsStored_data()
    {
        QTest::addColumn<ProgramSelector>("selector");
        QTest::newRow("normal") << ProgramSelector::Normal;
        QTest::newRow("standby") << ProgramSelector::Standby;
    }
    void startButtonsOfferANewProgramWhenNoneIsStored()
    {
        QFETCH(ProgramSelector, selector);
        AppRig r;
        r.start();
        const Messages& m = r.state().messages;
        const QString name = isStandby(selector) ? QStringLiteral("standby program") : QStringLiteral("normal program");
        QPushButton* start = test::control<QPushButton>(r.main(), isStandby(selector) ? "btn12" : "btn11");
        ItemEditor* ed = &test::editorOf(r.main());

        r.prompts.answers = {false};
        start->click();
        QCOMPARE(r.prompts.asked, QStringList{m.NoStoredProgram.arg(name)});
        QVERIFY(r.prompts.fileFolders.isEmpty());
        QVERIFY(!test::kindButton(*ed, TLedProgram::mbtext)->isEnabled());
        QCOMPARE(r.state().programs.selector, ProgramSelector::None);

        r.prompts.answers = {true};
        start->click();
        QVERIFY(r.prompts.fileFolders.isEmpty());
        QCOMPARE(r.state().programs.selector, selector);
        QVERIFY(test::kindButton(*ed, TLedProgram::mbtext)->isEnabled());
        QCOMPARE(ed->currentKind(), TLedProgram::mbtext);
        QVERIFY(program::slotsOf(r.state(), selector).pending);
    }

    // Tables that do not fit or cannot be read are refused with a message; the program stays.
    void refusedTablesSayWhy()
    {
        AppRig r;
        r.start();
        composeDateItem(r, ProgramSelector::Standby);
        ProgramSlots big;
        for (int i = 0; i < 7; ++i)
            big.items[size_t(i)].nameint = kTypeDate;
        big.count = 7;
        const QString tooBig = r.dir.file("Data2/HD/big.db");
        QVERIFY(QDir().mkpath(r.dir.file("Data2/HD")));
        QVERIFY(paradox::writeTableFile(tooBig, programtable::buildTable(big, TheDateAndTime{}, {})).ok());
        const QString garbage = r.dir.file("Data2/HD/garbage.db");
        QFile g(garbage);
        QVERIFY(g.open(QIODevice::WriteOnly) && g.write("not a table") > 0);
        g.close();

        r.prompts.files = {tooBig, garbage};
        test::control<QPushButton>(r.main(), "btn12")->click();
        test::control<QPushButton>(r.main(), "btn12")->click();
        const Messages& m = r.state().messages;
        QCOMPARE(r.prompts.told, QStringList({m.ProgramTooManyItems.arg(7).arg("standby program").arg(6),
                                              m.ProgramUnreadable.arg(QDir::toNativeSeparators(garbage))}));
        QCOMPARE(r.state().programs.all[1].count, 1);
        QCOMPARE(test::programList(test::listsOf(r.main()), ProgramSelector::Standby)->count(), 1);
    }
};

QTEST_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
