// Stored programs used as a pharmacy uses them: saved from the new-program and
// send questions, opened again, sent, and asked for when the program closes.
#include "AppRig.h"
#include "compose/ItemEditor.h"
#include "compose/ProgramLists.h"
#include "config/IniFile.h"
#include "program/ItemModel.h"
#include "settings/OpeningHours.h"
#include "settings/SpecialPeriods.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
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
    (void)ini.save();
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
    (void)ini.save();
    return p;
}

// One date item composed with the kind button and OK.
void composeDateItem(AppRig& r, ProgramSelector selector)
{
    (isStandby(selector) ? r.main().btn12 : r.main().btn11)->click(); // the open dialog is cancelled
    r.main().itemEditor->kindButtons[size_t(TLedProgram::mbdate)]->click();
    r.main().itemEditor->OK->click();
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
            r.main().btn13->click();
        }
        QVERIFY(QFile::exists(typed + ".db"));
        QCOMPARE(program::slotsOf(r.state(), selector).count, 0);

        storeHours(r, false);
        storePeriods(r, QDate::currentDate().addDays(30));
        r.prompts.files = {typed + ".db"};
        (standby ? r.main().btn12 : r.main().btn11)->click();
        QCOMPARE(program::slotsOf(r.state(), selector).count, 1);
        // The list, the editor and the cross show the same item.
        QListWidget* list = r.main().programLists->list(selector);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(r.state().currentItem, 0);
        QCOMPARE(r.state().programSelector, selector);

        r.prompts.answers = {false, true}; // not saved again; sent
        {
            ModalDriver driver;
            (standby ? r.main().programLists->cxButton5 : r.main().programLists->button6)->click();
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
        r.main().programLists->button6->click();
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
            r.main().btn13->click();
        }
        QCOMPARE(r.prompts.told.size(), 1);
        QVERIFY(r.prompts.told.first().startsWith(QDir::toNativeSeparators(unwritable)));
        QCOMPARE(r.state().programs[0].count, 1);
        QCOMPARE(r.main().programLists->listview2->count(), 1);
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
        QVERIFY(paradox::writeTableFile(tooBig, programtable::buildTable(big, TheDateAndTime{}, {})).ok);
        const QString garbage = r.dir.file("Data2/HD/garbage.db");
        QFile g(garbage);
        QVERIFY(g.open(QIODevice::WriteOnly) && g.write("not a table") > 0);
        g.close();

        r.prompts.files = {tooBig, garbage};
        r.main().btn12->click();
        r.main().btn12->click();
        const Messages& m = r.state().messages;
        QCOMPARE(r.prompts.told, QStringList({m.ProgramTooManyItems.arg(7).arg("standby program").arg(6),
                                              m.ProgramUnreadable.arg(QDir::toNativeSeparators(garbage))}));
        QCOMPARE(r.state().programs[1].count, 1);
        QCOMPARE(r.main().programLists->ListView3->count(), 1);
    }
};

QTEST_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
