// The whole composing round in the real main window: a normal program of a
// text, an animation, a date and a time is composed, saved, cleared and opened
// again. Run by hand under Xvfb with VELCREST_SHOT_DIR set (and QT_QPA_PLATFORM
// unset) to take screenshots of each stage.
#include "AppRig.h"
#include "ComposerControls.h"
#include "app/compose/ItemEditor.h"
#include "app/compose/ProgramLists.h"
#include "app/compose/ItemKindChooser.h"
#include "core/program/ItemModel.h"
#include "core/state/AppState.h"
#include "app/mainwindow/MainWindow.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace velcrest;

namespace {

void shot(const QString& name)
{
    const QString dir = qEnvironmentVariable("VELCREST_SHOT_DIR");
    if (dir.isEmpty())
        return;
    // Let the window settle and the preview play a little before the picture.
    QTest::qWait(1200);
    QProcess::execute(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("xwd -root -silent | convert xwd:- png:%1/%2.png").arg(dir, name)});
}

void clickRow(QListWidget* l, int row)
{
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
}

} // namespace

class TestComposeWindow : public QObject {
    Q_OBJECT
private slots:
    void composeSaveClearOpen()
    {
        test::AppRig r("[system]\ncheck=1\nPortPath=vcross\nCaption=Pharmacie du Centre\n[Language]\nLanguage=ENGLISH\n"
                       "[Animination]\ntotal=50\nAnimation1=1\nAnimation2=1\nAnimation3=1\n",
                       {"LD010-0006"});
        r.start();
        AppState& state = r.state();
        MainWindow& tp = r.main();
        QVERIFY(QTest::qWaitForWindowExposed(&tp));
        ItemEditor* ed = &test::editorOf(tp);
        ProgramLists* lists = &test::listsOf(tp);
        QVERIFY(test::control<QPushButton>(tp, "btn11")->isEnabled());

        // A new normal program ("Guide", then the normal one): nothing to save or clear yet.
        r.prompts.otherwise = true;
        const QString path = r.dir.file("Data1/HD/garde.db");
        test::ModalDriver driver;
        test::control<QPushButton>(tp, "btn13")->click();
        QVERIFY(test::kindButton(*ed, TLedProgram::mbtext)->isEnabled());

        test::kindButton(*ed, TLedProgram::mbtext)->click();
        QTest::keyClicks(test::control<QPlainTextEdit>(*ed, "Memo2"), "Pharmacie ouverte 9h-19h");
        test::control<QPushButton>(*ed, "OK")->click();
        test::kindButton(*ed, TLedProgram::mbAnimation)->click();
        clickRow(test::control<QListWidget>(*ed, "lst1"), 1);
        test::control<QPushButton>(*ed, "OK")->click();
        test::kindButton(*ed, TLedProgram::mbdate)->click();
        test::control<QPushButton>(*ed, "OK")->click();
        test::kindButton(*ed, TLedProgram::mbtime)->click();
        test::control<QPushButton>(*ed, "OK")->click();
        QCOMPARE(test::programList(*lists, ProgramSelector::Normal)->count(), 4);
        clickRow(test::programList(*lists, ProgramSelector::Normal), 0);
        shot("1-composed");
        const ProgramSlots composed = state.programs.all[0];

        // Starting anew saves and clears.
        r.prompts.files = {path};
        test::control<QPushButton>(tp, "btn13")->click();
        QVERIFY(QFile::exists(path));
        QCOMPARE(test::programList(*lists, ProgramSelector::Normal)->count(), 0);
        shot("2-cleared");

        // Opening brings the same program back.
        r.prompts.files = {path};
        test::control<QPushButton>(tp, "btn11")->click();
        QCOMPARE(test::programList(*lists, ProgramSelector::Normal)->count(), 4);
        clickRow(test::programList(*lists, ProgramSelector::Normal), 0);
        for (int i = 0; i < 4; ++i) {
            const TheAnimationData& a = composed.items[size_t(i)];
            const TheAnimationData& b = state.programs.all[0].items[size_t(i)];
            QCOMPARE(b.caption, a.caption);
            QCOMPARE(b.nameint, a.nameint);
            QCOMPARE(b.datastring, a.datastring);
            QCOMPARE(b.inmodeint, a.inmodeint);
            QCOMPARE(b.showlab, a.showlab);
            QCOMPARE(b.fontsize, a.fontsize);
            QCOMPARE(b.enabled, a.enabled);
        }
        QCOMPARE(test::control<QPlainTextEdit>(*ed, "Memo2")->toPlainText(), QString("Pharmacie ouverte 9h-19h"));
        shot("3-opened");
        clickRow(test::programList(*lists, ProgramSelector::Normal), 2);
        shot("4-date");
    }
};

QTEST_MAIN(TestComposeWindow)
#include "tst_compose_window.moc"
