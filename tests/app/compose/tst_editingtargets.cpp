// Editing starts for the crosses the program is meant for: their family
// decides the animations offered and how they are sent, and how wide a text
// may be; the animation names are one list wherever they are shown.
#include "AppRig.h"
#include "ComposerControls.h"
#include "LitPixels.h"
#include "app/animations/AnimationChooserDialog.h"
#include "app/compose/ItemEditor.h"
#include "app/compose/ItemKindChooser.h"
#include "app/compose/ProgramLists.h"
#include "core/link/FrameCodec.h"
#include "core/program/ItemModel.h"
#include "core/render/LedBitmap.h"
#include "core/render/PainBmp.h"
#include "core/render/TextRenderPass.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using velcrest::test::litOnly;
using namespace velcrest;
using velcrest::test::AppRig;
using velcrest::test::ModalDriver;

namespace {

// Four animations at start; FP crosses offer 6 and 20, the others 5 and 17.
AppRig::Setup setup(const QStringList& enrolled, const char* language = "ENGLISH")
{
    AppRig::Setup s;
    s.tiaoping = QByteArray("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=") + language +
                 "\n[AnimationList]\nSpecilList=5\nLDList=17\nGBList=6,20\n"
                 "[Animination]\ntotal=4\nAnimation5=1\nAnimation6=1\nAnimation17=1\nAnimation20=1\n";
    s.enrolled = enrolled;
    return s;
}

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

void clickRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// The normal program sent as its send button sends it: not saved, sent.
void sendNormal(AppRig& r)
{
    r.prompts.answers = {false, true};
    ModalDriver driver;
    test::listButton(test::listsOf(r.main()), ProgramSelector::Normal, test::ListButton::Send)->click();
}

// What the text became when each key was fitted on its own: a narrow letter
// typed after one that did not fit still got in.
QString fittedKeyByKey(const QString& typed, int limit)
{
    QString shown;
    for (QChar c : typed)
        shown = fitEditorText(shown + c, {}, kSizeSmall, limit).text;
    return shown;
}

} // namespace

class TestEditingTargets : public QObject {
    Q_OBJECT
private slots:
    // One enrolled cross: START takes its family. An FP cross gets the
    // animation's type code as it is; the others get the number of the
    // offered list, in the language's variant (17 in English is 88).
    void theOnlyCrossDecidesTheAnimations_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("fp");
        QTest::addColumn<int>("sent");
        QTest::newRow("FP cross") << "FP010-0006" << true << 2;
        QTest::newRow("LD cross") << "LD010-0006" << false << 88;
    }
    void theOnlyCrossDecidesTheAnimations()
    {
        QFETCH(QString, serial);
        QFETCH(bool, fp);
        QFETCH(int, sent);
        AppRig r(setup({serial}));
        r.start();
        r.prompts.answers.prepend(true); // no stored program yet: a new one
        test::control<QPushButton>(r.main(), "btn11")->click();
        QCOMPARE(r.state().crosses.fpCross, fp);
        QCOMPARE(r.state().crosses.narrowPanel[0], fp);

        ItemEditor* ed = &test::editorOf(r.main());
        test::kindButton(*ed, TLedProgram::mbAnimation)->click();
        QCOMPARE(test::control<QListWidget>(*ed, "lst1")->count(), 2);
        QCOMPARE(items(test::control<QComboBox>(test::kindChooserOf(r.main()), "ComboBox2")),
                 items(test::control<QListWidget>(*ed, "lst1")));
        clickRow(test::control<QListWidget>(*ed, "lst1"), 1);
        test::control<QPushButton>(*ed, "OK")->click();
        sendNormal(r);
        QVERIFY(r.cross().displayStarted);
        QCOMPARE(int(r.cross().items.value(1).kind), sent);
    }

    // Several enrolled crosses: START asks which ones, and the choice sets
    // the targets, the flags and the animations offered.
    void severalCrossesAreChosenWhenEditingStarts()
    {
        AppRig r(setup({"LD010-0006", "FP010-0006"}));
        r.start();
        {
            ModalDriver driver;
            r.prompts.answers.prepend(true); // no stored program yet: a new one
            test::control<QPushButton>(r.main(), "btn11")->click();
            QCOMPARE(driver.shown.first(), QStringLiteral("FRegeditShow"));
        }
        // The first cross in order is ticked, and with it its family alone.
        QCOMPARE(r.state().send.database.Count, 1);
        QCOMPARE(r.state().send.database.Number[0], QStringLiteral("FP010-0006"));
        QVERIFY(r.state().crosses.fpCross);
        QVERIFY(r.state().send.targetChosen);
        QCOMPARE(r.state().animations.enabled, (std::vector<std::uint8_t>{6, 20}));
        QCOMPARE(test::control<QComboBox>(test::kindChooserOf(r.main()), "ComboBox2")->count(), 2);
    }

    // No picture a cross would refuse: on LD crosses a text may run to 1080
    // pixels on the HD panels, yet the 48-pixel pictures stop at 15 panels;
    // an FP cross holds the text itself to 720 pixels.
    void textsFitTheCrossesTheyGoTo_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("cut");
        QTest::newRow("LD cross") << "LD010-0006" << false;
        QTest::newRow("FP cross") << "FP010-0006" << true;
    }
    void textsFitTheCrossesTheyGoTo()
    {
        QFETCH(QString, serial);
        QFETCH(bool, cut);
        AppRig r(setup({serial}));
        r.start();
        r.prompts.answers.prepend(true); // no stored program yet: a new one
        test::control<QPushButton>(r.main(), "btn11")->click();
        ItemEditor* ed = &test::editorOf(r.main());
        QCOMPARE(ed->currentKind(), TLedProgram::mbtext);
        const QString pasted = QStringLiteral("Pharmacie de garde ce dimanche, ");
        test::control<QPlainTextEdit>(*ed, "Memo2")->setPlainText(pasted.repeated(3));
        QCOMPARE(!ed->cutNotice().isEmpty(), cut);
        test::control<QPushButton>(*ed, "OK")->click();
        const TheAnimationData& item = r.state().programs.all[0].items[0];
        for (const char* panel : {"LD0", "HD1", "FP0"}) {
            QImage picture;
            QVERIFY(picture.load(item::bitmapSetFile(item.dirstr, QLatin1String(panel))));
            const int unit = QByteArray(panel).startsWith("HD") ? 72 : 48;
            QVERIFY2(picture.width() <= 15 * unit, panel);
        }
        sendNormal(r);
        QVERIFY(r.cross().displayStarted);
        QVERIFY(!r.cross().items.value(1).chunks.isEmpty());
    }

    // Typing on past what an FP cross shows: the first letter that does not fit
    // ends the text, the letters typed after it stay out even where they are
    // narrower, the red line says where the text ends, and the cross gets the
    // picture of exactly that beginning of what was typed.
    void typingPastTheLimitSendsAPrefix()
    {
        AppRig r(setup({"FP010-0006"}));
        r.start();
        r.prompts.answers = {true}; // no stored program yet: a new one
        test::control<QPushButton>(r.main(), "btn11")->click();
        ItemEditor* ed = &test::editorOf(r.main());
        QCOMPARE(ed->currentKind(), TLedProgram::mbtext);

        // Wide letters, then narrow ones, so that "bij s" just fits and a
        // later letter of "bij spoed bel" would fit on its own.
        const QString tail = QStringLiteral("bij spoed bel");
        QString pad;
        for (int wide = 0; pad.isEmpty() && wide < 100; ++wide) {
            for (int narrow = 0; narrow < 12; ++narrow) {
                const QString p = QString(wide, u'W') + QString(narrow, u'i');
                if (fitEditorText(p + tail.left(5), {}, kSizeSmall, kNarrowWidthLimit).shortened)
                    break;
                if (!fitEditorText(p + tail.left(6), {}, kSizeSmall, kNarrowWidthLimit).shortened)
                    continue;
                const QString garbled = fittedKeyByKey(p + tail, kNarrowWidthLimit);
                if (garbled.size() > p.size() + 5 && !garbled.mid(p.size() + 5).trimmed().isEmpty()) {
                    pad = p;
                    break;
                }
            }
        }
        QVERIFY(!pad.isEmpty());

        QTest::keyClicks(test::control<QPlainTextEdit>(*ed, "Memo2"), pad + tail);
        const QString kept = pad + tail.left(5);
        QCOMPARE(test::control<QPlainTextEdit>(*ed, "Memo2")->toPlainText(), kept);
        QVERIFY(ed->cutNotice().contains(QStringLiteral("bij s\u00BB")));
        test::control<QPushButton>(*ed, "OK")->click();
        QCOMPARE(r.state().programs.all[0].items[0].datastring, kept);
        sendNormal(r);
        QVERIFY(r.cross().displayStarted);
        TextRenderRequest shown;
        shown.text = kept;
        shown.widthLimit = kNarrowWidthLimit;
        QCOMPARE(r.port->cross.itemBitmap(r.cross(), 1), litOnly(renderTextBitmap(shown, PanelType::FP0)));
    }

    // French names by animation number, in the kind chooser, the editor and
    // the animation chooser alike; another language renames them all.
    void oneListOfAnimationNames()
    {
        AppRig::Setup s;
        s.tiaoping = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=FRANCAIS\n"
                     "[AnimationList]\nSpecilList=1,2\nLDList=3,14\nGBList=3,14\n"
                     "[Animination]\ntotal=4\nAnimation1=1\nAnimation2=1\nAnimation3=1\nAnimation14=1\n";
        AppRig r(s);
        r.start();
        const QStringList french{"Coeur battant", "Croix tournante", "Ligne de pouls", "Ouvert"};
        QCOMPARE(items(test::control<QComboBox>(test::kindChooserOf(r.main()), "ComboBox2")), french);
        r.prompts.answers.prepend(true); // no stored program yet: a new one
        test::control<QPushButton>(r.main(), "btn11")->click();
        ItemEditor* ed = &test::editorOf(r.main());
        test::kindButton(*ed, TLedProgram::mbAnimation)->click();
        QCOMPARE(items(test::control<QListWidget>(*ed, "lst1")), french);
        QCOMPARE(items(test::control<QComboBox>(*ed, "cbb2")), french);
        QStringList chooser;
        {
            ModalDriver driver([&chooser](QDialog& d) {
                chooser = items(d.findChild<QListWidget*>("lstAnimation"));
                d.reject();
            });
            QTest::mousePress(test::kindButton(*ed, TLedProgram::mbAnimation), Qt::LeftButton);
        }
        QCOMPARE(chooser, french);

        {
            ModalDriver driver([](QDialog& d) {
                auto* box = d.findChild<QComboBox*>("languagecombobox");
                box->setCurrentIndex(box->findData("ENGLISH"));
                test::confirmWindow(d);
            });
            test::control<QAction>(r.main(), "Language1")->trigger();
        }
        const QStringList english{"Beating heart", "Turning cross", "Pulse line", "Open"};
        QCOMPARE(items(test::control<QComboBox>(test::kindChooserOf(r.main()), "ComboBox2")), english);
        QCOMPARE(items(test::control<QListWidget>(*ed, "lst1")), english);
    }

    // Items made in French keep their stored captions, yet once the language is
    // Dutch the lists name every kind and animation in Dutch.
    void theListsFollowTheLanguage()
    {
        AppRig::Setup s;
        s.tiaoping = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=FRANCAIS\n"
                     "[AnimationList]\nSpecilList=1,2\nLDList=3,14\nGBList=3,14\n"
                     "[Animination]\ntotal=4\nAnimation1=1\nAnimation2=1\nAnimation3=1\nAnimation14=1\n";
        AppRig r(s);
        r.start();
        r.prompts.answers = {true}; // no stored program yet: a new one
        test::control<QPushButton>(r.main(), "btn11")->click();
        ItemEditor* ed = &test::editorOf(r.main());
        QTest::keyClicks(test::control<QPlainTextEdit>(*ed, "Memo2"), QStringLiteral("Garde"));
        test::control<QPushButton>(*ed, "OK")->click();
        for (TLedProgram kind : {TLedProgram::mbdate, TLedProgram::mbtime}) {
            test::kindButton(*ed, kind)->click();
            test::control<QPushButton>(*ed, "OK")->click();
        }
        test::kindButton(*ed, TLedProgram::mbAnimation)->click();
        clickRow(test::control<QListWidget>(*ed, "lst1"), 0);
        test::control<QPushButton>(*ed, "OK")->click();
        QListWidget* list = test::programList(test::listsOf(r.main()), ProgramSelector::Normal);
        QCOMPARE(items(list), (QStringList{QString::fromUtf8("1:Texte.0  \u00ABGarde\u00BB"), "2:Date", "3:Heure",
                                           "4:Coeur battant"}));
        QStringList stored;
        for (int i = 0; i < 4; ++i)
            stored << r.state().programs.all[0].items[size_t(i)].caption;

        {
            ModalDriver driver([](QDialog& d) {
                auto* box = d.findChild<QComboBox*>("languagecombobox");
                box->setCurrentIndex(box->findData("NEDERLANDS"));
                test::confirmWindow(d);
            });
            test::control<QAction>(r.main(), "Language1")->trigger();
        }
        QCOMPARE(items(list), (QStringList{QString::fromUtf8("1:Tekst.0  \u00ABGarde\u00BB"), "2:Datum", "3:Tijd",
                                           "4:Kloppend hart"}));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(r.state().programs.all[0].items[size_t(i)].caption, stored.at(i));
    }

    // The editor's texts for the layout on show follow a language change at once.
    void theEditorFollowsTheLanguage()
    {
        AppRig r(setup({"LD010-0006"}, "FRANCAIS"));
        r.start();
        r.prompts.answers.prepend(true); // no stored program yet: a new one
        test::control<QPushButton>(r.main(), "btn11")->click();
        ItemEditor* ed = &test::editorOf(r.main());
        test::kindButton(*ed, TLedProgram::mbtext)->click();
        test::control<QListWidget>(*ed, "lst2")->setCurrentRow(2);
        const QStringList french = items(test::control<QListWidget>(*ed, "lst2"));
        const auto choose = [&r](const char* language) {
            ModalDriver driver([language](QDialog& d) {
                auto* box = d.findChild<QComboBox*>("languagecombobox");
                box->setCurrentIndex(box->findData(QLatin1String(language)));
                test::confirmWindow(d);
            });
            test::control<QAction>(r.main(), "Language1")->trigger();
        };
        choose("NEDERLANDS");
        const QStringList dutch = items(test::control<QListWidget>(*ed, "lst2"));
        QCOMPARE(dutch.size(), french.size());
        QVERIFY(dutch != french);
        QCOMPARE(test::control<QListWidget>(*ed, "lst2")->currentRow(), 2);
        QCOMPARE(test::control<QLineEdit>(*ed, "edt4")->text(), r.state().messages.Typetext);
        QCOMPARE(test::control<QComboBox>(test::kindChooserOf(r.main()), "ComboBox1")->itemText(0),
                 QStringLiteral("Tekst"));
        choose("FRANCAIS");
        QCOMPARE(items(test::control<QListWidget>(*ed, "lst2")), french);
        QCOMPARE(test::control<QComboBox>(test::kindChooserOf(r.main()), "ComboBox1")->itemText(0),
                 QStringLiteral("Texte"));
    }
};

QTEST_MAIN(TestEditingTargets)
#include "tst_editingtargets.moc"
