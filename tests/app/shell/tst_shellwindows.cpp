/*
 * Runs the application's windows against a throwaway program folder, so that start-up language,
 * menus, translations, FAQ, exit and single-instance handling are checked through real files. Most
 * tests build a Shell, which fills the folder first, then loads the state from it and creates the
 * windows, and afterwards compare widgets, state, files or recorded launches. The language window
 * and single-instance tests need no full set of windows and build their objects directly. The
 * environment variable VELCREST_DATA must point to the data directory that holds the shipped
 * language files.
 */
#include "RecordingLauncher.h"
#include "TempProgramFolder.h"
#include "config/Tiaoping.h"
#include "i18n/FormTranslator.h"
#include "shell/Forms.h"
#include "shell/SingleInstance.h"
#include "state/AppState.h"
#include "shell/LanguageDialog.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace velcrest;

namespace {
// QVERIFY returns only from the function it stands in. A language file that cannot be opened
// therefore marks the test as failed, but the caller carries on with a folder that lacks the
// remaining files and tiaoping.ini.
void seedFolder(const test::TempProgramFolder& dir, const QByteArray& tiaoping)
{
    const QString shipped = qEnvironmentVariable("VELCREST_DATA") + "/language/";
    for (const char* name : {"ENGLISH", "FRANCAIS", "ITALIANO", "NEDERLANDS"}) {
        QFile f(shipped + name + ".ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        dir.write(QString("language/") + name + ".ini", f.readAll());
    }
    dir.write("tiaoping.ini", tiaoping);
}
// A program folder with the shipped languages and every window created.
struct Shell {
    // Members are destroyed in reverse order, so the windows go first, then the launcher and state
    // they were given, and the folder last. Keep forms below the objects it refers to.
    test::TempProgramFolder dir;
    std::unique_ptr<AppState> state;
    test::RecordingLauncher launcher;
    std::unique_ptr<Forms> forms;

    explicit Shell(const QByteArray& tiaoping, const QStringList& enrolled = {})
    {
        seedFolder(dir, tiaoping);
        // Each enrolled serial becomes its own file, such as Regedit/LD010-0006.ini. These must
        // exist before AppState is constructed from the folder.
        for (const QString& serial : enrolled)
            dir.write("Regedit/" + serial + ".ini", "[system]\ncheck=1\n");
        state = std::make_unique<AppState>(dir.folder());
        forms = std::make_unique<Forms>(*state, launcher);
        forms->create();
    }
};
} // namespace

class TestShellWindows : public QObject {
    Q_OBJECT
private slots:
    void startsInStoredLanguageAndSwitches()
    {
        Shell shell("[system]\ncheck=1\nCaption=Pharmacie du Centre\n[Language]\nLanguage=ENGLISH\n", {"LD010-0006"});
        auto& dir = shell.dir;
        auto& state = *shell.state;
        auto& forms = *shell.forms;
        forms.FormShow();

        QCOMPARE(forms.tpform->lbl4->text(), QString("Pharmacie du Centre"));
        QCOMPARE(forms.tpform->windowTitle(), QString("Pharmacie du Centre Pharmacy cross"));
        QCOMPARE(state.messages.SendingOk, QString("Sent successfully."));
        QCOMPARE(state.enrolledSerials[0], QString("LD010-0006"));

        forms.changeLanguage("FRANCAIS");
        QCOMPARE(forms.tpform->windowTitle(), QString("Pharmacie du Centre Croix de pharmacie"));
        QCOMPARE(state.messages.SendingOk, QString::fromUtf8("Envoi réussi."));
        // Reads through a new IniFile, which shows that the switch reached the disk and not just
        // the state in memory.
        QCOMPARE(tiaoping::read(IniFile(dir.file("tiaoping.ini")), tiaoping::kLanguage), QString("FRANCAIS"));
        QVERIFY(!forms.tpform->btnLanguage->icon().isNull());

        // A language without a file keeps every text of the previous one.
        forms.changeLanguage("Chinese");
        QCOMPARE(state.messages.SendingOk, QString::fromUtf8("Envoi réussi."));
        QCOMPARE(forms.tpform->windowTitle(), QString("Pharmacie du Centre Croix de pharmacie"));
    }

    void menuEntriesInOrderAndHiddenOnesHidden()
    {
        Shell shell("[Language]\nLanguage=FRANCAIS\n");
        auto& forms = *shell.forms;
        QStringList visible;
        // QAction visibility is a property of the action, so the menu need not be on screen. The
        // list comparison below fails on a missing entry, an extra one or a changed order.
        for (QAction* a : forms.tpform->N1->actions())
            if (a->isVisible() && !a->isSeparator())
                visible << a->objectName();
        QCOMPARE(visible, QStringList({"regisers", "BrightMenu", "HourMenu", "TimeMenu", "ReglerHeure1", "History1",
                                       "menu_FAQ", "UPGRADE1", "MARLOW1", "N9"}));
        for (QAction* a : forms.tpform->hiddenEntries)
            QVERIFY2(!a->isVisible(), qPrintable(a->objectName()));
        QVERIFY(forms.tpform->menu_FAQ->isEnabled());
    }

    // A translation whose window or component does not exist would leave its text in English.
    void everyTranslationReachesAComponent()
    {
        Shell shell("[Language]\nLanguage=FRANCAIS\n");
        // A multi-hash, because several windows may carry the same object name; a key passes if
        // one of them has the component.
        QMultiHash<QString, QWidget*> windows;
        for (QWidget* w : shell.forms->translatedForms())
            windows.insert(w->objectName(), w);
        const IniFile lang(qEnvironmentVariable("VELCREST_DATA") + "/language/ENGLISH.ini");
        QStringList unreached;
        for (const QString& key : lang.keys("Translations")) {
            const QStringList parts = key.split('.');
            if (parts[0] == "Form1") // the port query reads its one text when it asks
                continue;
            const QList<QWidget*> forms = windows.values(parts[0]);
            // A key with two parts addresses the window itself and leaves component empty. With
            // three parts the middle one names the component, and a trailing "Items" is cut off:
            // "X.listItems.0" looks for "list".
            QString component = parts.size() > 2 ? parts[1] : QString();
            if (parts.size() > 2 && parts[1].endsWith("Items"))
                component.chop(5);
            // For an unknown window the list is empty and any_of yields false, so the key is
            // reported.
            const bool found = std::any_of(forms.begin(), forms.end(), [&](QWidget* form) {
                if (component.isEmpty())
                    return true;
                // findChildren searches the whole object tree and may return several objects of
                // that name, so belongsTo decides which of them count for this form.
                const QList<QObject*> named = form->findChildren<QObject*>(component);
                return std::any_of(named.begin(), named.end(),
                                   [form](QObject* o) { return FormTranslator::belongsTo(o, form); });
            });
            if (!found)
                unreached << key;
        }
        QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(", ")));
    }

    void startButtonsDoNothingWithoutEnrolment()
    {
        Shell shell("[system]\ncheck=0\n");
        auto& state = *shell.state;
        auto& forms = *shell.forms;
        forms.FormShow();
        QSignalSpy spy(forms.tpform.get(), &MainWindow::editProgramRequested);
        // Calls the handlers directly, so the result does not depend on whether the buttons are
        // enabled.
        forms.tpform->btn11Click();
        forms.tpform->btn12Click();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(state.programSelector, -1);
    }

    void faqOpensTheLanguagesDocumentOnly()
    {
        Shell shell("[Language]\nLanguage=Chinese\n");
        auto& dir = shell.dir;
        auto& launcher = shell.launcher;
        auto& forms = *shell.forms;
        dir.write("FAQ/FAQ_fr.pdf", "%PDF");
        QVERIFY(!forms.openFaq());
        QVERIFY(launcher.opened.isEmpty());
        IniFile ini(dir.file("tiaoping.ini"));
        // The language changes only through the file here, without changeLanguage, so openFaq has
        // to pick up the stored value on the existing windows.
        tiaoping::write(ini, tiaoping::kLanguage, "FRANCAIS");
        QVERIFY(ini.save());
        QVERIFY(forms.openFaq());
        QCOMPARE(launcher.opened, QStringList({dir.file("FAQ/FAQ_fr.pdf")}));
    }

    void languageWindowListsLanguagesAndOkNeedsAChoice()
    {
        test::TempProgramFolder dir;
        seedFolder(dir, "");
        // The folder now holds five ini files, but the empty one must not be offered, which leaves
        // four entries. With no stored language the preselected one is FRANCAIS.
        dir.write("language/ZEVoruviv.ini", "");
        AppState state(dir.folder());
        LanguageDialog form(state);
        QString chosen;
        form.onLanguageChosen = [&](const QString& n) { chosen = n; };
        form.FormShow();
        QCOMPARE(form.languagecombobox->count(), 4);
        QCOMPARE(form.languagecombobox->currentText(), QString("FRANCAIS"));
        QVERIFY(!form.languagecombobox->isEditable());
        form.languagecombobox->setCurrentIndex(-1);
        QVERIFY(!form.Button1->isEnabled());
        form.languagecombobox->setCurrentIndex(form.languagecombobox->findText("ITALIANO"));
        QVERIFY(form.Button1->isEnabled());
        // click() has no effect on a disabled button, hence the check just before it.
        form.Button1->click();
        QCOMPARE(chosen, QString("ITALIANO"));
    }

    void exitDeletesBitmapsAndRunsRequests()
    {
        Shell shell("");
        auto& dir = shell.dir;
        auto& launcher = shell.launcher;
        auto& forms = *shell.forms;
        forms.FormShow();
        QVERIFY(QFile::exists(dir.file("1.bmp")));
        // A bitmap the windows did not create themselves; finish must remove it along with 1.bmp.
        dir.write("Texte.0_0.bmp", "x");
        forms.exitRequests.restart = true;
        forms.finish("/usr/bin/velcrest");
        QVERIFY(QDir(dir.path()).entryList({"*.bmp"}, QDir::Files).isEmpty());
        // Comes before the indexed access: on a mismatch QCOMPARE leaves the test, so started[0]
        // is never read from an empty list.
        QCOMPARE(launcher.started.size(), 1);
        QCOMPARE(launcher.started[0].arguments.first(), QString("Restar"));
    }

    void copyDataReachesTheHistory()
    {
        Shell shell("");
        auto& forms = *shell.forms;
        QSignalSpy spy(&forms, &Forms::historyRequested);
        forms.dispatch("CurrenShow1");
        forms.dispatch("nonsense");
        forms.dispatch("HistoryShow");
        // Three dispatches, two signals: the unknown text is ignored.
        QCOMPARE(spy.count(), 2);
    }

    void secondInstanceRaisesTheFirst()
    {
        test::TempProgramFolder dir;
        SingleInstance first(dir.path());
        QVERIFY(first.becomePrimary());
        // Both spies are connected before the second instance exists, so no signal can be missed.
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QSignalSpy messages(&first, &SingleInstance::messageReceived);

        SingleInstance second(dir.path());
        QVERIFY(!second.becomePrimary());
        // wait runs the event loop for up to two seconds and counts only signals emitted
        // meanwhile, so the raise must arrive through the event loop and not inside becomePrimary.
        QVERIFY(raised.wait(2000));
        QVERIFY(second.send("CurrenShow0"));
        QVERIFY(messages.wait(2000));
        QCOMPARE(messages.first().first().toString(), QString("CurrenShow0"));

        // Another folder is another instance.
        test::TempProgramFolder other;
        SingleInstance third(other.path());
        QVERIFY(third.becomePrimary());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(TestShellWindows)
#include "tst_shellwindows.moc"
