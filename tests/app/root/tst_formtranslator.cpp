/*
 * Builds small windows in code, runs FormTranslator over them and compares the texts the widgets
 * end up with. Language data comes from IniFile, mostly parsed from bytes in place, with keys of
 * the form window name, control name, property in the section Translations. A control is matched
 * to its key by its object name, so the names set while building a window matter as much as its
 * captions. The template tests go the other way: exportTemplate writes the window's texts to a
 * temporary folder, and the file is read back. The last test uses no window and checks the texts
 * Qt itself supplies, which belong to the whole application.
 */
#include "TempProgramFolder.h"
#include "app/i18n/FormTranslator.h"
#include "core/i18n/Languages.h"
#include "core/i18n/Messages.h"
#include "app/i18n/QtTranslations.h"
#include "app/widgets/Caption.h"
#include "app/widgets/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSet>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace velcrest;
using velcrest::mnemonics::mnemonicOf;
using velcrest::mnemonics::plainCaption;

namespace {

// A small window with one control of each kind the walk knows.
struct TestForm {
    // The form is held by value and owns everything below it; the pointers that follow are
    // borrowed and end with the TestForm.
    QWidget form;
    QLabel* label;
    QPushButton* button;
    QCheckBox* check;
    QGroupBox* group;
    QToolButton* tool;
    QComboBox* combo;
    QListWidget* list;
    QTableWidget* table;
    RadioGroup* radios;
    QAction* action;
    // Has no object name, so no key can address it and its text must survive a translation.
    QLabel* unnamed;

    TestForm()
    {
        form.setObjectName("timeForm");
        form.setWindowTitle("Horaires");
        // The layout sits on the form, so addWidget makes each control a child of the form. That
        // puts it in the object tree and has it deleted with the form.
        auto* l = new QVBoxLayout(&form);
        // Returns the pointer with its own type, so each member can be assigned without a cast.
        auto add = [&](auto* w, const char* name) {
            w->setObjectName(name);
            l->addWidget(w);
            return w;
        };
        label = add(new QLabel("Lundi"), "Label1");
        button = add(new QPushButton("Valider"), "Button9");
        button->setToolTip("astuce");
        check = add(new QCheckBox("Non-Stop"), "CheckBox1");
        group = add(new QGroupBox("Matin"), "GroupBox1");
        tool = add(new QToolButton(), "ToolButton1");
        tool->setToolTip("outil");
        combo = add(new QComboBox(), "cbb1");
        combo->addItems({"petit", "moyen", "grand"});
        list = add(new QListWidget(), "ListBox1");
        list->addItems({"un", "deux"});
        // No rows, two columns: the header captions are the only texts this table has.
        table = add(new QTableWidget(0, 2), "lv1");
        table->setHorizontalHeaderLabels({"CROIX", "VERSION"});
        radios = add(new RadioGroup(), "rg1");
        radios->setTitle("Inverser");
        radios->setItems({"OUI", "NON"});
        // Belongs to the form as a child object only; it is in no menu or toolbar, so it has to be
        // found through the object tree.
        action = new QAction("Fichier", &form);
        action->setObjectName("N1");
        unnamed = new QLabel("keep", &form);
    }
};

} // namespace

// Each slot builds what it needs, so the window tests do not depend on each other's order. The
// last slot changes the application's translators and default locale.
class TestFormTranslator : public QObject {
    Q_OBJECT
private slots:
    // An empty language file has no key at all, so each text must stay as the constructor set it,
    // not turn blank.
    void missingKeysKeepTexts()
    {
        TestForm t;
        FormTranslator(IniFile()).translateForm(&t.form);
        QCOMPARE(t.form.windowTitle(), QString("Horaires"));
        QCOMPARE(t.label->text(), QString("Lundi"));
        QCOMPARE(t.combo->itemText(2), QString("grand"));
        // TestForm sets no colour, yet the window must read white after the call, even when no
        // text was found.
        QCOMPARE(t.form.palette().color(QPalette::Window), QColor(Qt::white));
    }

    void translatesEveryKind()
    {
        TestForm t;
        // The keys cover the edges of the lookup: button9 is written in lower case and must still
        // match Button9, cbb1 lacks item 1 and has an item 3 beyond its last entry, and one key
        // names another window.
        const IniFile lang = IniFile::fromBytes("[Translations]\n"
                                                "timeForm.Caption=Opening hours\n"
                                                "timeForm.Label1.Caption=Monday\n"
                                                "timeform.button9.caption=Confirm\n"
                                                "timeForm.Button9.Hint=tip\n"
                                                "timeForm.CheckBox1.Caption=Non stop\n"
                                                "timeForm.GroupBox1.Caption=Morning\n"
                                                "timeForm.ToolButton1.hint=tool\n"
                                                "timeForm.cbb1Items.0=small\n"
                                                "timeForm.cbb1Items.2=large\n"
                                                "timeForm.cbb1Items.3=never read\n"
                                                "timeForm.ListBox1Items.1=two\n"
                                                "timeForm.lv1Items.0=CROSS\n"
                                                "timeForm.rg1.Caption=Invert\n"
                                                "timeForm.rg1Items.0=YES\n"
                                                "timeForm.N1.Caption=File\n"
                                                "otherForm.Label1.Caption=wrong form\n");
        FormTranslator(lang).translateForm(&t.form);
        QCOMPARE(t.form.windowTitle(), QString("Opening hours"));
        QCOMPARE(t.label->text(), QString("Monday"));
        // Translated button captions may carry an ampersand for their Alt letter, so they are
        // compared without it. The label has no buddy and is compared as it is.
        QCOMPARE(plainCaption(t.button->text()), QString("Confirm"));
        QCOMPARE(t.button->toolTip(), QString("tip"));
        QCOMPARE(plainCaption(t.check->text()), QString("Non stop"));
        QCOMPARE(t.group->title(), QString("Morning"));
        QCOMPARE(t.tool->toolTip(), QString("tool"));
        // Items 0 to 2 exist, so the key for item 3 must not add a fourth entry; item 1 has no key
        // and stays "moyen".
        QCOMPARE(t.combo->count(), 3);
        QCOMPARE(t.combo->itemText(0), QString("small"));
        QCOMPARE(t.combo->itemText(1), QString("moyen"));
        QCOMPARE(t.combo->itemText(2), QString("large"));
        QCOMPARE(t.list->item(1)->text(), QString("two"));
        QCOMPARE(t.table->horizontalHeaderItem(0)->text(), QString("CROSS"));
        QCOMPARE(t.table->horizontalHeaderItem(1)->text(), QString("VERSION"));
        QCOMPARE(t.radios->title(), QString("Invert"));
        QCOMPARE(t.radios->itemText(0), QString("YES"));
        QCOMPARE(t.radios->itemText(1), QString("NON"));
        QCOMPARE(t.action->text(), QString("File"));
        QCOMPARE(t.unnamed->text(), QString("keep"));
        QCOMPARE(t.label->palette().color(QPalette::WindowText), QColor(Qt::black));
    }

    // The second file has no key for Button9, so the button keeps "Confirm" from the first one. It
    // does not fall back to "Valider", the text it was built with.
    void switchingBackKeepsPreviousLanguageWhereKeyIsMissing()
    {
        TestForm t;
        FormTranslator(IniFile::fromBytes("[Translations]\ntimeForm.Button9.Caption=Confirm\n"
                                          "timeForm.Label1.Caption=Monday\n"))
            .translateForm(&t.form);
        FormTranslator(IniFile::fromBytes("[Translations]\ntimeForm.Label1.Caption=Maandag\n")).translateForm(&t.form);
        QCOMPARE(t.label->text(), QString("Maandag"));
        QCOMPARE(plainCaption(t.button->text()), QString("Confirm"));
    }

    void templateExportRoundTrips()
    {
        TestForm t;
        test::TempProgramFolder dir;
        const QString path = dir.file("example.ini");
        // The file exists before the export: a key of no exported window must survive, while the
        // old Label1 text must give way to the window's "Lundi".
        dir.write("example.ini", "[Translations]\nkept.Key.Caption=x\ntimeForm.Label1.Caption=old\n");
        Messages m;
        m.SendingOk = "Sent";
        // Set to a text of its own so that its absence from the file shows the export leaves this
        // message out, rather than skipping an empty one.
        m.Savehint = "not exported";
        QVERIFY(FormTranslator::exportTemplate({&t.form}, m, path));

        // Read from disk again, so the checks cover what was really written.
        const IniFile out(path);
        QCOMPARE(out.readString("Translations", "kept.Key.Caption"), QString("x"));
        QCOMPARE(out.readString("Translations", "timeForm.Caption"), QString("Horaires"));
        QCOMPARE(out.readString("Translations", "timeForm.Label1.Caption"), QString("Lundi"));
        QCOMPARE(out.readString("Translations", "timeForm.Button9.Hint"), QString("astuce"));
        QCOMPARE(out.readString("Translations", "timeForm.ToolButton1.hint"), QString("outil"));
        QCOMPARE(out.readString("Translations", "timeForm.cbb1Items.2"), QString("grand"));
        QCOMPARE(out.readString("Translations", "timeForm.rg1Items.1"), QString("NON"));
        QCOMPARE(out.readString("Translations", "timeForm.N1.Caption"), QString("Fichier"));
        QCOMPARE(out.readString("Message", "SendingOk"), QString("Sent"));
        QVERIFY(!out.hasKey("Message", "Savehint"));

        // The template translates a fresh window back to the same texts.
        TestForm again;
        // A fresh form already says "Lundi"; without this change the check below would pass even
        // if nothing was translated.
        again.label->setText("changed");
        FormTranslator(out).translateForm(&again.form);
        QCOMPARE(again.label->text(), QString("Lundi"));
    }

    // A dialog owned by the window keeps its own texts: same control names, other keys.
    void ownedDialogsAreLeftToTheirOwnKeys()
    {
        QWidget main;
        main.setObjectName("tpform");
        // A QMenu is a window of its own in Qt, just as the dialog is, but its entries belong to
        // the main window's keys. Leaving out every child window would lose them.
        auto* menu = new QMenu(&main);
        auto* entry = menu->addAction("Tools");
        entry->setObjectName("N1");
        auto* own = new QCheckBox("mine", &main);
        own->setObjectName("CheckBox1");
        // The parent puts the dialog in the main window's object tree, so a plain search through
        // all children would reach its CheckBox1 too.
        auto* dialog = new QDialog(&main);
        dialog->setObjectName("setform");
        // Starts empty, so any caption or letter mark wrongly written to it shows up.
        auto* theirs = new QCheckBox("", dialog);
        theirs->setObjectName("CheckBox1");
        FormTranslator(IniFile::fromBytes("[Translations]\ntpform.CheckBox1.Caption=Option croix\n"
                                          "tpform.N1.Caption=Outils\n"))
            .translateForm(&main);
        QCOMPARE(plainCaption(own->text()), QString("Option croix"));
        QCOMPARE(entry->text(), QString("Outils"));
        QCOMPARE(theirs->text(), QString());
    }

    // Alt+letter in any language: every caption of the window gets its own
    // letter, a menu's entries theirs, literal ampersands stay, and a caption
    // read as data or exported carries no mark.
    void mnemonicsAreUniquePerWindowAndNeverData()
    {
        QMainWindow main;
        main.setObjectName("tpform");
        auto* hidden = main.menuBar()->addMenu("Aide"); // never shown: its letter stays free
        hidden->menuAction()->setVisible(false);
        auto* file = main.menuBar()->addMenu("Outils");
        file->setObjectName("N1");
        // The first two entries begin with the same letter, so one of them has to take another.
        QAction* entries[] = {file->addAction("Ouvrir"), file->addAction("Ouvrir aussi"), file->addAction("Quitter")};
        for (int i = 0; i < 3; ++i)
            entries[i]->setObjectName(QStringLiteral("E%1").arg(i));
        auto* central = new QWidget;
        main.setCentralWidget(central);
        auto* l = new QVBoxLayout(central);
        QList<QAbstractButton*> buttons;
        // Several captions compete for the o that the menu "Outils" takes: "OK" is then left with
        // k alone. "Tom && Jerry" holds a literal ampersand, and the triangle has no letter to
        // mark.
        for (const char* caption : {"Ouvrir", "Options", "Tom && Jerry", "OK", "Annuler", "▲"}) {
            buttons << new QPushButton(QString::fromUtf8(caption));
            // The size is read after the append, so names start at B1 while the list starts at 0:
            // buttons[4] is B5.
            buttons.last()->setObjectName(QStringLiteral("B%1").arg(buttons.size()));
            l->addWidget(buttons.last());
        }
        auto* radios = new RadioGroup;
        radios->setObjectName("rg1");
        radios->setItems({"OUI", "NON"});
        l->addWidget(radios);
        // Hidden on purpose, first in the window: its letter goes to "Options" below.
        auto* spare = new QCheckBox("Paramètres");
        spare->setObjectName("spare");
        l->insertWidget(0, spare);
        // The window is never shown, so isVisible() is false for all its controls; the explicit
        // hide() is what sets this box apart.
        spare->hide();
        auto* label = new QLabel("Nom");
        auto* edit = new QLineEdit;
        // Alt with a label's letter moves the focus to its buddy, so this label needs a letter.
        // "Nom" is a tight case: o is the menu's and "NON" can then only have n, which leaves m.
        label->setBuddy(edit);
        auto* plainLabel = new QLabel("Texte");
        auto* listLabel = new QLabel("Effets");
        auto* list = new QListWidget;
        listLabel->setBuddy(list);
        l->addWidget(listLabel);
        l->addWidget(list);
        for (QWidget* w :
             {static_cast<QWidget*>(label), static_cast<QWidget*>(edit), static_cast<QWidget*>(plainLabel)})
            l->addWidget(w);
        // Only one radio item has a key; the other captions keep their words but still have to be
        // given letters.
        const IniFile lang = IniFile::fromBytes("[Translations]\ntpform.rg1Items.0=JA\n");
        for (int pass = 0; pass < 2; ++pass) { // a second language change marks afresh
            FormTranslator(lang).translateForm(&main);
            QSet<QChar> window;
            // A failed check in here returns from the lambda only: the failure is recorded and the
            // loop goes on to the next caption.
            auto take = [](QSet<QChar>& used, const QString& caption) {
                const QChar c = mnemonicOf(caption);
                QVERIFY2(!c.isNull(), qPrintable(caption));
                QVERIFY2(!used.contains(c), qPrintable(caption));
                used.insert(c);
            };
            // A menu title answers to Alt in the same window as the buttons, so it shares their
            // set.
            take(window, file->title());
            // Stops before the sixth button, the triangle, which has no letter and would fail in
            // take.
            for (QAbstractButton* b : buttons.mid(0, 5))
                take(window, b->text());
            for (QRadioButton* b : radios->findChildren<QRadioButton*>())
                take(window, b->text());
            take(window, label->text());
            // Entries get a set of their own, since their letters count only while the menu is
            // open; they may repeat a letter of the window.
            QSet<QChar> menu;
            for (QAction* a : entries)
                take(menu, a->text());
            QCOMPARE(mnemonicOf(file->title()), QChar('o')); // the menu has the first word's letter
            QVERIFY(mnemonicOf(hidden->title()).isNull());
            QCOMPARE(mnemonicOf(buttons[4]->text()), QChar('a')); // "Annuler" keeps its first letter
            QCOMPARE(mnemonicOf(buttons[1]->text()), QChar('p')); // "Options" before the hidden "Paramètres"
            // The hidden box is not left without a letter; it just may not hold the p that the
            // visible "Options" needs.
            QVERIFY(!mnemonicOf(spare->text()).isNull() && mnemonicOf(spare->text()) != QChar('p'));
            QCOMPARE(plainCaption(buttons[2]->text()), QString("Tom & Jerry"));
            QCOMPARE(buttons[5]->text(), QString::fromUtf8("▲"));
            QCOMPARE(plainLabel->text(), QString("Texte")); // names nothing: no letter
            // The radio button showing this item carries a mark, as checked above, but itemText
            // must give the bare words.
            QCOMPARE(radios->itemText(0), QString("JA"));
            QCOMPARE(list->accessibleName(), QString("Effets")); // a list is named by its label's words
        }
        test::TempProgramFolder dir;
        QVERIFY(FormTranslator::exportTemplate({&main}, Messages(), dir.file("example.ini")));
        const QByteArray exported = dir.read("example.ini");
        // A mark left in would show as "&Outils" or "&JA". The ampersand of "Tom & Jerry" is
        // followed by a space, so neither search hits it.
        QVERIFY2(!exported.contains("&O") && !exported.contains("&J"), exported.constData());
        QVERIFY(exported.contains("Tom & Jerry"));
    }

    // A control no caption names is named for screen readers from its own key.
    void accessibleNamesComeFromTheLanguageFile()
    {
        TestForm t;
        FormTranslator(IniFile::fromBytes("[Translations]\ntimeForm.cbb1.AccessibleName=Text size\n"))
            .translateForm(&t.form);
        QCOMPARE(t.combo->accessibleName(), QString("Text size"));
        // The list has neither a key nor a label as buddy, so its name stays empty rather than
        // being made up.
        QCOMPARE(t.list->accessibleName(), QString());
        test::TempProgramFolder dir;
        QVERIFY(FormTranslator::exportTemplate({&t.form}, Messages(), dir.file("example.ini")));
        QCOMPARE(IniFile(dir.file("example.ini")).readString("Translations", "timeForm.cbb1.AccessibleName"),
                 QString("Text size"));
    }

    // Message boxes and file dialogs speak the chosen language too.
    void qtOwnTextsFollowTheLanguage()
    {
        // Looks the text up at each call, so it follows the translators installed at that moment.
        // Without a translation Qt returns the source text, "&Yes".
        const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
        for (const char* language : {"FRANCAIS", "ITALIANO", "NEDERLANDS"}) {
            QVERIFY2(installQtTranslations(languageExtras(language).locale), language);
            QVERIFY2(yes() != "&Yes", language);
        }
        // Dutch was the last language of the loop, so this also checks that installing the same
        // one again still succeeds.
        QVERIFY(installQtTranslations(languageExtras("NEDERLANDS").locale));
        QCOMPARE(yes(), QString("&Ja"));
        QCOMPARE(QLocale().language(), QLocale::Dutch); // calendars name months and days in it
        // False means that no Qt translation is in place for this language. The Dutch one must be
        // gone as well, or the next line would still read "&Ja".
        QVERIFY(!installQtTranslations(languageExtras("ENGLISH").locale));
        QCOMPARE(yes(), QString("&Yes"));
        // A US English locale would begin the week on Sunday, so the default locale must not be
        // that one.
        QCOMPARE(QLocale().firstDayOfWeek(), Qt::Monday);
        // A language name that is not known must end in the plain English texts too.
        QVERIFY(!installQtTranslations(languageExtras("Klingon").locale));
        QCOMPARE(yes(), QString("&Yes"));
    }
};

// Creates the QApplication that widgets need before any slot runs. The moc file is included below
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestFormTranslator)
#include "tst_formtranslator.moc"
