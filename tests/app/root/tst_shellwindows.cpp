// The shell: start, language, menu, FAQ, exit and the single instance, on the
// program as it is built for the user.
#include "AppRig.h"
#include "core/config/Tiaoping.h"
#include "app/widgets/Caption.h"
#include "app/crosses/EnrolCrossDialog.h"
#include "app/history/HistoryWindow.h"
#include "app/i18n/FormTranslator.h"
#include "app/mainwindow/AboutDialog.h"
#include "app/mainwindow/AppearanceDialog.h"
#include "app/mainwindow/LanguageDialog.h"
#include "app/root/SingleInstance.h"
#include "app/mainwindow/SplashScreen.h"
#include "app/upgrade/UpgradeDialog.h"
#include "app/widgets/DeferredIconStyle.h"

#include <QAccessible>
#include <QDir>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace velcrest;
using velcrest::test::AppRig;
using velcrest::test::control;
using velcrest::test::ModalDriver;

namespace {
// The program started on a folder with the shipped languages.
struct Shell {
    AppRig r;
    test::TempProgramFolder& dir = r.dir;
    test::RecordingLauncher& launcher = r.launcher;
    explicit Shell(const QByteArray& tiaoping, const QStringList& enrolled = {}) : r(tiaoping, enrolled) { r.start(); }
    VelcrestApplication& app() { return *r.app; }
    MainWindow& main() { return r.main(); }
    AppState& state() { return r.state(); }
};
} // namespace

class TestShellWindows : public QObject {
    Q_OBJECT
private slots:
    void startsInStoredLanguageAndSwitches()
    {
        Shell shell("[system]\ncheck=1\nCaption=Pharmacie du Centre\n[Language]\nLanguage=ENGLISH\n", {"LD010-0006"});
        auto& dir = shell.dir;
        auto& state = shell.state();
        MainWindow& main = shell.main();

        QCOMPARE(test::control<QLabel>(main, "lbl4")->text(), QString("Pharmacie du Centre"));
        QCOMPARE(main.windowTitle(), QString("Pharmacie du Centre Pharmacy cross"));
        // The system adds the display name to every title: the product would show twice.
        QVERIFY(!QGuiApplication::applicationDisplayName().contains("Pharmacie du Centre"));
        QCOMPARE(state.messages.SendingOk, QString("Sent successfully."));
        QCOMPARE(state.crosses.enrolledSerials[0], QString("LD010-0006"));
        // A window made before the change follows it too.
        HistoryWindow& history = shell.app().historyWindow();

        // The language window: choose French, OK.
        ModalDriver driver([](QDialog& d) {
            auto* box = d.findChild<QComboBox*>("languagecombobox");
            box->setCurrentIndex(box->findData("FRANCAIS"));
            test::confirmWindow(d);
        });
        test::control<QAction>(main, "Language1")->trigger();
        QCOMPARE(driver.shown, QStringList{"languageForm"});
        QCOMPARE(main.windowTitle(), QString("Pharmacie du Centre Croix de pharmacie"));
        QCOMPARE(state.messages.SendingOk, QString::fromUtf8("Envoi réussi."));
        QCOMPARE(tiaoping::read(IniFile(dir.file("tiaoping.ini")), tiaoping::kLanguage), QString("FRANCAIS"));
        QVERIFY(!test::control<QToolButton>(main, "btnLanguage")->icon().isNull());
        const IniFile french(dir.file("language/FRANCAIS.ini"));
        QCOMPARE(history.windowTitle(), french.readString("Translations", "frmHistory.Caption"));
        // A window made after it speaks it from the start.
        QCOMPARE(shell.app().upgrade().windowTitle(), french.readString("Translations", "frmUpgrade.Caption"));

        // A language without a file keeps every text of the previous one.
        shell.app().changeLanguage("Chinese");
        QCOMPARE(state.messages.SendingOk, QString::fromUtf8("Envoi réussi."));
        QCOMPARE(main.windowTitle(), QString("Pharmacie du Centre Croix de pharmacie"));
    }

    void menuEntriesInOrderAndHiddenOnesHidden()
    {
        Shell shell("[Language]\nLanguage=FRANCAIS\n");
        MainWindow& main = shell.main();
        QStringList visible;
        for (QAction* a : test::control<QAction>(main, "N1")->menu()->actions())
            if (a->isVisible() && !a->isSeparator())
                visible << a->objectName();
        QCOMPARE(visible,
                 QStringList({"regisers", "BrightMenu", "HourMenu", "SpecialMenu", "WeekMenu", "TimeMenu",
                              "ReglerHeure1", "History1", "menu_FAQ", "UserGuide1", "UPGRADE1", "MARLOW1", "N9"}));
        for (const char* name :
             {"Ouvrir1", "Enregistrer1", "ReglerHeure2", "SetAnimation1", "SetMain1", "Style1", "Apparence1",
              "Register1", "register1", "Tool1", "View1", "Help1", "Help2", "Lumora1", "Test1"})
            QVERIFY2(!test::control<QAction>(main, name)->isVisible(), name);
        QVERIFY(test::control<QAction>(main, "menu_FAQ")->isEnabled());
    }

    // A translation whose window or component does not exist would leave its text in English.
    void everyTranslationReachesAComponent()
    {
        Shell shell("[Language]\nLanguage=FRANCAIS\n");
        QMultiHash<QString, QWidget*> windows;
        for (QWidget* w : shell.app().allWindows())
            windows.insert(w->objectName(), w);
        const IniFile lang(qEnvironmentVariable("VELCREST_DATA") + "/language/ENGLISH.ini");
        QStringList unreached;
        for (const QString& key : lang.keys("Translations")) {
            const QStringList parts = key.split('.');
            if (parts[0] == "Form1") // the port query reads its one text when it asks
                continue;
            const QList<QWidget*> forms = windows.values(parts[0]);
            QString component = parts.size() > 2 ? parts[1] : QString();
            if (parts.size() > 2 && parts[1].endsWith("Items"))
                component.chop(5);
            const bool found = std::any_of(forms.begin(), forms.end(), [&](QWidget* form) {
                if (component.isEmpty())
                    return true;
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
        auto& state = shell.state();
        MainWindow& main = shell.main();
        QSignalSpy spy(&main, &MainWindow::editProgramRequested);
        main.onStartClicked();
        main.onOpenClicked();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(state.programs.selector, ProgramSelector::None);
    }

    // Support staff may ask for the test signal: the About box sends it twelve
    // times and says so in the user's language; without a port it says nothing.
    void aboutBoxSendsTheTestSignal()
    {
        AppRig r("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=FRANCAIS\n", {"LD010-0006"});
        r.start();
        bool shownAfter = false;
        QString button;
        {
            ModalDriver driver([&](QDialog& d) {
                auto* send = d.findChild<QPushButton*>("btnService");
                button = mnemonics::plainCaption(send->text());
                send->click();
                shownAfter = d.findChild<QLabel*>("lblService")->isVisible();
                d.accept();
            });
            test::control<QAction>(r.main(), "MARLOW1")->trigger();
        }
        QCOMPARE(button, QStringLiteral("Envoyer le signal de test"));
        QVERIFY(shownAfter);
        QCOMPARE(r.cross().serviceStrings, 12);
        QVERIFY(!r.cross().displayStarted);

        r.port->openResult = link::TransportStatus::NotFound;
        QStringList shown;
        {
            ModalDriver driver([&](QDialog& d) {
                if (d.objectName() == u"marlow") {
                    d.findChild<QPushButton*>("btnService")->click();
                    shownAfter = d.findChild<QLabel*>("lblService")->isVisible();
                }
                d.accept();
            });
            test::control<QAction>(r.main(), "MARLOW1")->trigger();
            shown = driver.shown;
        }
        QVERIFY(!shownAfter);
        QVERIFY(shown.contains(QStringLiteral("frmPortErr")));
    }

    // The appearance window changes the style and stores it; the style's icons,
    // read when first drawn, are those of the chosen style.
    void appearanceChangesTheStyleAndItsIcons()
    {
        Shell shell("[system]\ncheck=1\nskin=Fusion\n", {"LD010-0006"});
        const auto sameIcon = [](QStyle::StandardPixmap which) {
            const auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
            return style && style->standardIcon(which).pixmap(32).toImage() ==
                                style->baseStyle()->standardIcon(which).pixmap(32).toImage();
        };
        QCOMPARE(QApplication::style()->metaObject()->className(), "velcrest::DeferredIconStyle");
        QVERIFY(sameIcon(QStyle::SP_MessageBoxWarning));

        // The menu bar's overflow arrow, made before any change, still draws.
        const QIcon arrow = shell.main().menuBar()->findChild<QToolButton*>()->icon();
        ModalDriver driver([](QDialog& d) {
            auto* box = d.findChild<QComboBox*>("ComboBox1");
            box->setCurrentIndex(box->findText("Windows"));
            d.findChild<QPushButton*>("Button1")->click();
        });
        shell.main().findChild<QAction*>("Apparence1")->trigger();
        QCOMPARE(driver.shown, QStringList{"sknForm"});
        QCOMPARE(tiaoping::read(IniFile(shell.dir.file("tiaoping.ini")), tiaoping::kSkin), QString("Windows"));
        const auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(style);
        QCOMPARE(style->baseStyle()->name().toLower(), QString("windows"));
        QVERIFY(sameIcon(QStyle::SP_DialogOkButton));
        QVERIFY(!arrow.pixmap(16).isNull());

        DeferredIconStyle::use("Fusion");
    }

    // The start picture stands in the middle of the screen; the enrolment
    // window shows the whole of its language's text.
    void startWindowsAreWholeAndCentred()
    {
        Shell shell("[system]\ncheck=0\n[Language]\nLanguage=NEDERLANDS\n");
        SplashScreen& splash = shell.app().splash();
        QCOMPARE(splash.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());

        EnrolCrossDialog& enrol = shell.app().enrolCross();
        QVERIFY(enrol.isVisible());
        const QLabel* prompt = control<QLabel>(enrol, "Label1");
        QCOMPARE(prompt->text(), shell.state().messages.Registerinfo);
        QVERIFY(prompt->height() >= prompt->heightForWidth(prompt->width()));
    }

    // The program folder's font serves every start, not only the first one.
    void programFontOnEveryStart()
    {
        QFile font(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf"));
        QVERIFY(font.open(QIODevice::ReadOnly));
        AppRig r("[system]\ncheck=1\nfont=1\n", {"LD010-0006"});
        r.dir.write(QStringLiteral("aa.ttf"), font.readAll());
        r.start();
        QCOMPARE(r.app->programFonts(), QStringList{QStringLiteral("Liberation Mono")});
    }

    void faqOpensTheLanguagesDocumentOnly()
    {
        Shell shell("[Language]\nLanguage=Chinese\n");
        auto& dir = shell.dir;
        auto& launcher = shell.launcher;
        dir.write("FAQ/FAQ_fr.pdf", "%PDF");
        test::control<QAction>(shell.main(), "menu_FAQ")->trigger();
        QVERIFY(launcher.opened.isEmpty());
        IniFile ini(dir.file("tiaoping.ini"));
        tiaoping::write(ini, tiaoping::kLanguage, "FRANCAIS");
        QVERIFY(ini.save().ok());
        const qsizetype toldBefore = shell.r.prompts.told.size();
        test::control<QPushButton>(shell.main(), "btn14")->click();
        QCOMPARE(launcher.opened, QStringList({dir.file("FAQ/FAQ_fr.pdf")}));
        QCOMPARE(shell.r.prompts.told.size(), toldBefore);
    }

    // The FAQ button never does nothing in silence: a missing document or a
    // desktop that cannot open it is said, with the file's name.
    void faqThatCannotOpenIsExplained()
    {
        Shell shell("[Language]\nLanguage=ENGLISH\n", {"LD010-0006"});
        auto& told = shell.r.prompts.told;
        const qsizetype before = told.size();
        const QString doc = QDir::toNativeSeparators(shell.dir.file("FAQ/FAQ_en.pdf"));
        test::control<QPushButton>(shell.main(), "btn14")->click();
        QCOMPARE(told.mid(before), QStringList{shell.state().messages.nofile + u'\n' + doc});
        QVERIFY(shell.launcher.opened.isEmpty());

        shell.dir.write("FAQ/FAQ_en.pdf", "%PDF");
        shell.launcher.opens = false;
        test::control<QAction>(shell.main(), "menu_FAQ")->trigger();
        QCOMPARE(told.mid(before + 1),
                 QStringList{doc + " could not be opened. Open it with a PDF reader, or ask for one to be installed."});
    }

    // Tools → User guide opens the guide of the language in use (the English one
    // where there is none of its own); a guide missing, or a link of a help text
    // that the desktop cannot open, is said with where the file is.
    void userGuideAndHelpLinksSayWhenTheyCannotOpen()
    {
        Shell shell("[Language]\nLanguage=FRANCAIS\n", {"LD010-0006"});
        auto& told = shell.r.prompts.told;
        auto& launcher = shell.launcher;
        const QString fr = shell.dir.file("Guide/user-guide.fr.html");
        const qsizetype before = told.size();
        shell.main().findChild<QAction*>(QStringLiteral("UserGuide1"))->trigger();
        QCOMPARE(told.mid(before), QStringList{shell.state().messages.nofile + u'\n' + QDir::toNativeSeparators(fr)});

        shell.dir.write("Guide/user-guide.fr.html", "<html></html>");
        shell.dir.write("Guide/user-guide.en.html", "<html></html>");
        shell.main().findChild<QAction*>(QStringLiteral("UserGuide1"))->trigger();
        QCOMPARE(launcher.opened, QStringList{fr});

        // The about box's link, as a user clicks it, with a desktop that opens nothing.
        launcher.opens = false;
        AboutDialog& about = shell.r.app->about();
        QLabel* link = nullptr;
        for (QLabel* l : about.findChildren<QLabel*>())
            if (l->text().contains(QStringLiteral("href")))
                link = l;
        QVERIFY(link);
        QVERIFY(!link->openExternalLinks());
        emit link->linkActivated(QUrl::fromLocalFile(fr).toString());
        QVERIFY2(told.last().startsWith(QDir::toNativeSeparators(fr) + QString::fromUtf8(" n'a pas pu être ouvert")),
                 qPrintable(told.last()));
    }

    // The template's button says what it wrote and where, in the language in use.
    void templateExportSaysWhereItWrote()
    {
        AppRig r("[system]\ncheck=1\n[Language]\nLanguage=FRANCAIS\n", {"LD010-0006"});
        r.start();
        const qsizetype before = r.prompts.told.size();
        test::control<QToolButton>(r.app->languageDialog(), "ExportButton")->click();
        QCOMPARE(r.prompts.told.mid(before),
                 QStringList{QString::fromUtf8("Le modèle de traduction a été enregistré dans ") +
                             QDir::toNativeSeparators(r.dir.file("example.ini")) +
                             QString::fromUtf8(". Traduisez ses textes, puis enregistrez-le dans le dossier language "
                                               "sous le nom de la langue (par exemple SPANISH.ini).")});
        QVERIFY(IniFile(r.dir.file("example.ini")).hasKey("Translations", "languageForm.Caption"));
    }

    void templateExportThatCannotBeWrittenIsTold()
    {
        AppRig r;
        r.start();
        r.dir.write("example.ini", "[Translations]\n");
        QFile::setPermissions(r.dir.file("example.ini"), QFile::ReadOwner);
        const qsizetype before = r.prompts.told.size();
        test::control<QToolButton>(r.app->languageDialog(), "ExportButton")->click();
        QCOMPARE(r.prompts.told.mid(before),
                 QStringList{QDir::toNativeSeparators(r.dir.file("example.ini")) +
                             " could not be written. Check that the file and its folder can be written to, then try "
                             "again."});
    }

    // At start the language is loaded before a failure is told: the text is in it.
    void emptyPictureThatCannotBeWrittenIsTold()
    {
        AppRig r("[Language]\nLanguage=ENGLISH\n", {"LD010-0006"});
        QVERIFY(QDir(r.dir.path()).mkdir("1.bmp"));
        r.start();
        QVERIFY(r.prompts.told.contains(QDir::toNativeSeparators(r.dir.file("1.bmp")) +
                                        " could not be written. Check that the file and its folder can be written "
                                        "to, then try again."));
    }

    void languageWindowListsLanguagesAndOkNeedsAChoice()
    {
        AppRig r("[Language]\nLanguage=FRANCAIS\n", {"LD010-0006"});
        r.dir.write("language/ZEVoruviv.ini", "");
        r.start();
        LanguageDialog& form = r.app->languageDialog();
        QSignalSpy chosenSpy(&form, &LanguageDialog::languageChosen);
        form.fillLanguages();
        auto* languages = test::control<QComboBox>(form, "languagecombobox");
        auto* ok = test::control<QPushButton>(form, "Button1");
        QCOMPARE(languages->count(), 4);
        QCOMPARE(languages->currentText(), QString::fromUtf8("Français"));
        QVERIFY(!languages->isEditable());
        languages->setCurrentIndex(-1);
        QVERIFY(!ok->isEnabled());
        languages->setCurrentIndex(languages->findText("Italiano"));
        QVERIFY(ok->isEnabled());
        ok->click();
        QCOMPARE(chosenSpy.size(), 1);
        QCOMPARE(chosenSpy.first().first().toString(), QString("ITALIANO"));
        QCOMPARE(r.state().language, QString("ITALIANO"));
    }

    // Opened in the language in use, OK alone keeps it; every language is named in its own words.
    void languageWindowStartsOnTheLanguageInUse_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("italian") << "ITALIANO"
                                 << "Italiano";
        QTest::newRow("dutch") << "NEDERLANDS"
                               << "Nederlands";
        QTest::newRow("english") << "ENGLISH"
                                 << "English";
    }
    void languageWindowStartsOnTheLanguageInUse()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        Shell shell("[system]\ncheck=1\n[Language]\nLanguage=" + language.toLatin1() + "\n", {"LD010-0006"});
        QString preselected;
        QStringList names;
        ModalDriver driver([&](QDialog& d) {
            auto* box = d.findChild<QComboBox*>("languagecombobox");
            preselected = box->currentText();
            for (int i = 0; i < box->count(); ++i)
                names << box->itemText(i);
            test::confirmWindow(d);
        });
        test::control<QAction>(shell.main(), "Language1")->trigger();
        QCOMPARE(preselected, shown);
        QCOMPARE(names, QStringList({"English", QString::fromUtf8("Français"), "Italiano", "Nederlands"}));
        QCOMPARE(shell.state().language, language);
        QCOMPARE(tiaoping::read(IniFile(shell.dir.file("tiaoping.ini")), tiaoping::kLanguage), language);
    }

    // The About box says "Version" in the language in use, the number beside it.
    // Windows names a drop-down list by its own name, not by its entry, and the
    // export button shows only "…": each has words of the language; the start
    // picture says what it shows.
    void shellControlsAndStartPictureHaveSpokenNames()
    {
        Shell shell("[system]\ncheck=1\nCaption=Pharmacie du Centre\n[Language]\nLanguage=ITALIANO\n");
        LanguageDialog& language = shell.app().languageDialog();
        QCOMPARE(control<QComboBox>(language, "languagecombobox")->accessibleName(), QString("Lingua"));
        QCOMPARE(control<QToolButton>(language, "ExportButton")->accessibleName(),
                 QString("Esporta un modello di traduzione"));
        QCOMPARE(control<QComboBox>(shell.app().appearance(), "ComboBox1")->accessibleName(), QString("Aspetto"));
        QAccessibleInterface* splash = QAccessible::queryAccessibleInterface(&shell.app().splash());
        QCOMPARE(splash->text(QAccessible::Name), QString("Pharmacie du Centre"));
        QCOMPARE(splash->text(QAccessible::Description), QString("Version " VELCREST_VERSION));
    }

    void aboutBoxFollowsTheLanguage()
    {
        Shell shell("[system]\ncheck=1\n[Language]\nLanguage=ITALIANO\n", {"LD010-0006"});
        shell.dir.write("Guide/user-guide.en.html", "<html></html>");
        AboutDialog& about = shell.app().about();
        auto* versionWord = test::control<QLabel>(about, "lblVersion");
        auto* supportLink = test::control<QLabel>(about, "Label3");
        QCOMPARE(versionWord->text(), QString("Versione"));
        QVERIFY(supportLink->text().contains(QString::fromUtf8("guida per l'utente (in inglese)")));
        QCOMPARE(test::control<QLabel>(about, "Label2")->text(), QString(VELCREST_VERSION));
        ModalDriver driver([](QDialog& d) {
            auto* box = d.findChild<QComboBox*>("languagecombobox");
            box->setCurrentIndex(box->findData("NEDERLANDS"));
            test::confirmWindow(d);
        });
        test::control<QAction>(shell.main(), "Language1")->trigger();
        QCOMPARE(versionWord->text(), QString("Versie"));
        QVERIFY(supportLink->text().contains("handleiding (in het Engels)"));
    }

    void exitDeletesBitmapsAndRunsRequests()
    {
        Shell shell("[system]\ncheck=0\n");
        auto& dir = shell.dir;
        auto& launcher = shell.launcher;
        QVERIFY(QFile::exists(dir.file("1.bmp")));
        dir.write("Texte.0_0.bmp", "x");
        // Enrolling the placeholder cross asks for a restart.
        EnrolCrossDialog& enrol = shell.app().enrolCross();
        QTest::keyClicks(control<QLineEdit>(enrol, "edit1"), "88");
        QTest::keyClicks(control<QLineEdit>(enrol, "Edit2"), "888");
        QTest::keyClicks(control<QLineEdit>(enrol, "Edit3"), "8888");
        control<QPushButton>(enrol, "Button13")->click();
        QTRY_VERIFY(!shell.main().isVisible());
        shell.app().finish("/usr/bin/velcrest");
        QVERIFY(QDir(dir.path()).entryList({"*.bmp"}, QDir::Files).isEmpty());
        QCOMPARE(launcher.started.size(), 1);
        QCOMPARE(launcher.started[0].arguments.first(), QString("Restar"));
    }

    void copyDataReachesTheHistory()
    {
        Shell shell("");
        shell.app().dispatch("nonsense");
        QVERIFY(!shell.app().historyWindow().isVisible());
        shell.app().dispatch("HistoryShow");
        QVERIFY(shell.app().historyWindow().isVisible());
        shell.app().historyWindow().close();
        // The current-periods action restores what it finds and closes the window again.
        shell.app().dispatch("CurrenShow1");
        QVERIFY(!shell.app().historyWindow().isVisible());
    }

    void secondInstanceRaisesTheFirst()
    {
        test::TempProgramFolder dir;
        SingleInstance first(dir.path());
        QVERIFY(first.becomePrimary());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QSignalSpy messages(&first, &SingleInstance::messageReceived);

        SingleInstance second(dir.path());
        // A sender serves events while its message goes out: the first instance may have
        // heard it before the sender returns.
        QVERIFY(!second.becomePrimary());
        QTRY_COMPARE_WITH_TIMEOUT(raised.size(), 1, 2000);
        QVERIFY(second.send("CurrenShow0"));
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 2000);
        QCOMPARE(messages.first().first().toString(), QString("CurrenShow0"));

        // A line longer than any command is dropped; the channel stays open to others.
        messages.clear();
        QVERIFY(second.send(QString(5000, u'x')));
        QVERIFY(second.send("HistoryShow"));
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 2000);
        QCOMPARE(messages.first().first().toString(), QString("HistoryShow"));

        // Another folder is another instance.
        test::TempProgramFolder other;
        SingleInstance third(other.path());
        QVERIFY(third.becomePrimary());
    }

    // A restarted program takes the channel once the program it replaces lets
    // it go, and is then the one a later start raises; while that program
    // keeps it, the wait ends at its bound.
    void restartedInstanceTakesTheChannelOver()
    {
        test::TempProgramFolder dir;
        auto closing = std::make_unique<SingleInstance>(dir.path());
        QVERIFY(closing->becomePrimary());
        SingleInstance restarted(dir.path());
        QVERIFY(!restarted.takeOver(100));

        QTimer::singleShot(0, this, [&] { closing.reset(); });
        QVERIFY(restarted.takeOver(10000));
        QSignalSpy raised(&restarted, &SingleInstance::raiseRequested);
        SingleInstance later(dir.path());
        QVERIFY(!later.becomePrimary());
        QTRY_COMPARE_WITH_TIMEOUT(raised.size(), 1, 2000);
    }

    void aStartAfterTheFirstEndedIsTheFirst()
    {
        test::TempProgramFolder dir;
        {
            SingleInstance first(dir.path());
            QVERIFY(first.becomePrimary());
        }
        SingleInstance next(dir.path());
        QVERIFY(!next.send("HistoryShow", 200));
        QVERIFY(next.becomePrimary());
    }
};

QTEST_MAIN(TestShellWindows)
#include "tst_shellwindows.moc"
