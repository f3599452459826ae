// Composing in the main window: the program lists, the item editor and the
// item type chooser, used through the program as it is built for the user.
#include "AppRig.h"
#include "ComposerControls.h"
#include "core/render/LedBitmap.h"
#include "app/compose/ItemEditor.h"
#include "app/compose/ItemKindChooser.h"
#include "app/compose/ProgramLists.h"
#include "app/crosses/RemoveEnrolmentDialog.h"
#include "app/notices/CheckMarkNotice.h"
#include "app/preview/PreviewController.h"
#include "core/program/ItemModel.h"
#include "app/schedule/ItemDatesDialog.h"
#include "app/widgets/Caption.h"
#include "app/widgets/RadioGroup.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace velcrest;
using velcrest::test::AppRig;
using velcrest::test::control;
using velcrest::test::ModalDriver;

namespace {

// English captions and a small set of enabled animations, 1 to 3, so that a test can step from the
// first to the second. The totals of 15 and 2 stand beside them in the settings.
AppRig::Setup composerSetup()
{
    AppRig::Setup s;
    s.tiaoping = "[system]\ncheck=1\nPortPath=vcross\nAniTotal=15\nSpeAniTotal=2\n[Language]\nLanguage=ENGLISH\n"
                 "[Animination]\ntotal=50\nAnimation1=1\nAnimation2=1\nAnimation3=1\n";
    return s;
}

// The program with one enrolled HD cross on a fresh program folder, the
// questions answered by the test (no, unless told otherwise).
struct Composer {
    // r is declared first because members are initialised in this order: prompts, questions and
    // dir are references into it and would otherwise refer to an object not yet built.
    AppRig r{composerSetup()};
    AppState* state = nullptr;
    MainWindow* tp = nullptr;
    ItemKindChooser* chooser = nullptr;
    ItemEditor* ed = nullptr;
    ProgramLists* lists = nullptr;
    test::FakePrompts& prompts = r.prompts;
    QStringList& questions = r.prompts.asked;
    test::TempProgramFolder& dir = r.dir;

    Composer()
    {
        // The clock is set before the start, so the program sees noon on 15 March 2026 from its
        // first reading and no test depends on the day it runs.
        r.time.setLocalStart(QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
        r.start();
        state = &r.state();
        state->crosses.family = 2;
        tp = &r.main();
        chooser = &test::kindChooserOf(*tp);
        ed = &test::editorOf(*tp);
        lists = &test::listsOf(*tp);
        // Fixed wording for the two questions, so the tests can compare what was asked without
        // relying on a translation.
        state->messages.DeleteALL = QStringLiteral("Delete all?");
        state->messages.AskSavetext = QStringLiteral("Save?");
        // Tests press the kind buttons, two-line text among them, without opening a program first,
        // so the buttons are enabled here.
        ed->enableKindButtons(true, true);
    }

    ProgramSlots& program(ProgramSelector selector) { return state->programs.all[size_t(programIndex(selector))]; }

    // Items committed through the kind buttons and OK.
    void add(ProgramSelector selector, TLedProgram kind, int n)
    {
        // The selector decides which program a kind button creates its item in, so it is set
        // before the first click. Texts are numbered from t0, which lets a test tell the items
        // apart after they move. The helper does not check that OK took the item; callers that go
        // to a limit compare the count themselves.
        state->programs.selector = selector;
        for (int i = 0; i < n; ++i) {
            test::kindButton(*ed, kind)->click();
            // A text item needs its text before OK takes it.
            if (kind == TLedProgram::mbtext)
                QTest::keyClicks(test::control<QPlainTextEdit>(*ed, "Memo2"), QStringLiteral("t%1").arg(i));
            else if (kind == TLedProgram::mbtext2)
                QTest::keyClicks(test::control<QLineEdit>(*ed, "edt5"), QStringLiteral("t%1").arg(i));
            test::control<QPushButton>(*ed, "OK")->click();
        }
    }
    QStringList captions(ProgramSelector selector)
    {
        QStringList out;
        // The text shown beside the caption is cut off at the two spaces and the opening quote:
        // "1:Text.0  «t0»" becomes "1:Text.0". A row without such text is returned whole.
        for (int i = 0; i < test::programList(*lists, selector)->count(); ++i)
            out << test::programList(*lists, selector)->item(i)->text().section(QStringLiteral("  \u00AB"), 0, 0);
        return out;
    }
    // The editor shows the highlighted row's item, and a pending item has no row.
    bool editorAgreesWithTheLists()
    {
        const ProgramSelector shown = concrete(state->programs.selector);
        const ProgramSlots& p = program(shown);
        for (ProgramSelector sel : kPrograms) {
            const int highlighted = test::programList(*lists, sel)->currentRow();
            const bool selected = !test::programList(*lists, sel)->selectedItems().isEmpty();
            // A pending item sits in the slot after the last one taken: with count 2 it is item 2,
            // which has no row in the list.
            const bool pendingShown = sel == shown && state->programs.currentItem >= p.count;
            // A list that is not being edited, or whose program has a pending item, may keep a
            // current row but must not show it as selected. Either condition alone is enough to
            // skip the comparison of row and item below.
            if (sel != shown || pendingShown) {
                if (highlighted >= 0 && selected)
                    return false;
                continue;
            }
            if (highlighted != state->programs.currentItem)
                return false;
        }
        // For the shown program the slot is read by currentItem, pending or not. Just text items
        // are compared with the memo, since the other kinds do not keep their content there.
        const TheAnimationData& d = p.items[size_t(state->programs.currentItem)];
        return d.nameint != kTypeText || test::control<QPlainTextEdit>(*ed, "Memo2")->toPlainText() == d.datastring;
    }
    void clickRow(ProgramSelector selector, int row)
    {
        QListWidget* l = test::programList(*lists, selector);
        // A list receives its mouse events through its viewport, and the position is the middle of
        // the row. The row must exist, because its item is asked for its rectangle.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
};

// The first radio button of a group is YES. It is clicked and not set, so that the group's
// handlers run as they do for the user.
void clickYes(RadioGroup* g)
{
    g->findChildren<QRadioButton*>().at(0)->click();
}

} // namespace

// Each test starts from its own Composer with a fresh folder and empty programs, so slot numbers
// and picture numbers begin at 0 every time.
class TestCompose : public QObject {
    Q_OBJECT
private slots:
    void deleteRenumbersAndMovesSlots()
    {
        Composer c;
        c.add(ProgramSelector::Normal, TLedProgram::mbtext, 5);
        for (int s = 0; s < 5; ++s) {
            // Slot s is marked with flag s + 1 and date s, so it can be seen where each window
            // went: after row 2 is deleted, slot 2 must hold flag 4 and slot 3 flag 5, with date
            // "4".
            c.state->programs.dateWindows.flag[size_t(s)] = std::uint8_t(s + 1);
            c.state->programs.dateWindows.dates[size_t(s)] = QString::number(s);
        }
        // A copy taken before the delete; a reference would follow the slot and compare it with
        // itself.
        const TheAnimationData slot4 = c.program(ProgramSelector::Normal).items[4];
        test::programList(*c.lists, ProgramSelector::Normal)->setCurrentRow(2);
        test::listButton(*c.lists, ProgramSelector::Normal, test::ListButton::Delete)->click();
        // The number before the colon is the position and changes; the one after the point belongs
        // to the item and stays. "4:Text.3" therefore becomes "3:Text.3".
        QCOMPARE(c.captions(ProgramSelector::Normal), (QStringList{"1:Text.0", "2:Text.1", "3:Text.3", "4:Text.4"}));
        // The stored caption says "Texte" while the list shows "Text": the list puts the kind in
        // the user's language and the slot keeps its own word.
        QCOMPARE(c.program(ProgramSelector::Normal).items[2].caption, QString("3:Texte.3"));
        QCOMPARE(int(c.state->programs.dateWindows.flag[2]), 4);
        QCOMPARE(int(c.state->programs.dateWindows.flag[3]), 5);
        QCOMPARE(c.state->programs.dateWindows.dates[3], QString("4"));
        // Slot 4 is now past the end of the program, and its path is still what it was before: the
        // delete moves the later items down without emptying the last slot.
        QCOMPARE(c.program(ProgramSelector::Normal).items[4].dirstr, slot4.dirstr);
        // The highlight stays on row 2, which now holds the item that followed the deleted one.
        QCOMPARE(test::programList(*c.lists, ProgramSelector::Normal)->currentRow(), 2);
    }

    void moveUpExchangesLabels()
    {
        Composer c;
        // Thirteen items bring the positions to two digits, so the exchange of labels is tried
        // where the number before the colon is longer than one character.
        c.add(ProgramSelector::Normal, TLedProgram::mbtext, 13);
        test::programList(*c.lists, ProgramSelector::Normal)->setCurrentRow(11);
        test::listButton(*c.lists, ProgramSelector::Normal, test::ListButton::Up)->click();
        // Row 11 moves to row 10. The positions stay with the rows and the names move:
        // "12:Text.11" becomes "11:Text.11". The highlight goes along with the moved item, which
        // is why Down then puts the old order back.
        QCOMPARE(c.captions(ProgramSelector::Normal).mid(10, 2), (QStringList{"11:Text.11", "12:Text.10"}));
        QCOMPARE(test::programList(*c.lists, ProgramSelector::Normal)->currentRow(), 10);
        test::listButton(*c.lists, ProgramSelector::Normal, test::ListButton::Down)->click();
        QCOMPARE(c.captions(ProgramSelector::Normal).mid(10, 2), (QStringList{"11:Text.10", "12:Text.11"}));
    }

    void ctrlClickCopiesTheTimeWindow()
    {
        Composer c;
        c.add(ProgramSelector::Normal, TLedProgram::mbtext, 13);
        // The last item gets its time window by hand, in both places that hold one: the flag and
        // date of its slot, and the dates written before the position in its caption.
        c.state->programs.dateWindows.flag[12] = 1;
        c.state->programs.dateWindows.dates[12] = QStringLiteral("2026-03-15");
        c.program(ProgramSelector::Normal).items[12].caption = QStringLiteral("15/3 To 2/4  13:Texte.12");
        // The slots were changed behind the list's back, so the row is drawn again. It also makes
        // row 12 the current one, the source of the copy.
        c.lists->refresh(ProgramSelector::Normal, 12);
        // The Control key is sent as a key press of its own, besides the modifier on the click, as
        // a keyboard would do it. It counts as held until the release further down.
        QTest::keyPress(test::programList(*c.lists, ProgramSelector::Normal), Qt::Key_Control, Qt::ControlModifier);
        QListWidget* l = test::programList(*c.lists, ProgramSelector::Normal);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier, l->visualItemRect(l->item(6)).center());
        // The copy adds the dates in front and leaves the rest alone: row 6 keeps its position 7,
        // its name and its text. The stored caption, the flag and the date change with it.
        QCOMPARE(l->item(6)->text(), QString::fromUtf8("15/3 To 2/4  7:Text.6  «t6»"));
        QCOMPARE(c.program(ProgramSelector::Normal).items[6].caption, QString("15/3 To 2/4  7:Texte.6"));
        QCOMPARE(int(c.state->programs.dateWindows.flag[6]), 1);
        QCOMPARE(c.state->programs.dateWindows.dates[6], QString("2026-03-15"));
        QCOMPARE(l->currentRow(), 6);
        // Let go, a click only selects.
        QTest::keyRelease(l, Qt::Key_Control);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(8)).center());
        QCOMPARE(l->currentRow(), 8);
        // With the key let go, the click on row 8 moves the highlight but copies nothing, so that
        // slot's flag is still 0.
        QCOMPARE(int(c.state->programs.dateWindows.flag[8]), 0);
    }

    void cancelInTheListMenuRemovesTheWindow()
    {
        Composer c;
        c.add(ProgramSelector::Normal, TLedProgram::mbtext, 2);
        c.state->programs.dateWindows.flag[1] = 1;
        c.program(ProgramSelector::Normal).items[1].caption = QStringLiteral("15/3 To 2/4  2:Texte.1");
        c.lists->refresh(ProgramSelector::Normal, 1);
        // The menu's action is called directly with the row, so no popup has to be opened. Both
        // traces of the window must go: the dates before "2:" and the flag of slot 1.
        c.tp->findChild<DateWindowMenu*>()->cancel(1);
        QCOMPARE(test::programList(*c.lists, ProgramSelector::Normal)->item(1)->text(),
                 QString::fromUtf8("2:Text.1  «t1»"));
        QCOMPARE(int(c.state->programs.dateWindows.flag[1]), 0);
    }

    // Typing past what the crosses show: the text stops there and the editor says where it ends.
    void aCutTextIsShownAsCut()
    {
        Composer c;
        c.state->programs.selector = ProgramSelector::Normal;
        test::kindButton(*c.ed, TLedProgram::mbtext)->click();
        auto* memo = test::control<QPlainTextEdit>(*c.ed, "Memo2");
        // Nine characters fit, so nothing is reported yet. With the 300 that follow, 309 were
        // typed, and a shorter text in the memo shows that some were refused.
        QTest::keyClicks(memo, QStringLiteral("Pharmacie"));
        QVERIFY(c.ed->cutNotice().isEmpty());
        QTest::keyClicks(memo, QString(300, u'W'));
        const QString kept = memo->toPlainText();
        QVERIFY(kept.size() < 309);
        // The notice quotes the end of the text that was kept; its last 20 characters are looked
        // for, so the wording around them may differ by language.
        QVERIFY(c.ed->cutNotice().contains(kept.right(20)));
        // One character less brings the text back below the limit, and the notice has to
        // disappear.
        QTest::keyClick(memo, Qt::Key_Backspace);
        QVERIFY(c.ed->cutNotice().isEmpty());
    }

    // A text's pictures that cannot be written are said, once, in the user's
    // language; once they can be written again, a new failure is said again.
    void unwritablePicturesAreSaid()
    {
        Composer c;
        c.state->programs.selector = ProgramSelector::Normal;
        test::kindButton(*c.ed, TLedProgram::mbtext)->click();
        // Typing writes the pictures at each keystroke. This first text puts the file there that
        // is replaced below, and it must raise no message.
        QTest::keyClicks(test::control<QPlainTextEdit>(*c.ed, "Memo2"), QStringLiteral("Ou"));
        QVERIFY(c.prompts.told.isEmpty());
        const QString base = c.program(ProgramSelector::Normal).items[size_t(c.state->programs.currentItem)].dirstr;
        // A folder where the first picture goes: it cannot be written.
        const QString blocked = bitmapSetPath(base, kRenderOrder[0]);
        QVERIFY(QFile::remove(blocked));
        // A folder under the picture's own name makes the write fail without changing any
        // permission.
        QVERIFY(QDir().mkpath(blocked));
        // Four keystrokes mean four attempts that fail, yet one message is expected.
        QTest::keyClicks(test::control<QPlainTextEdit>(*c.ed, "Memo2"), QStringLiteral("vert"));
        QCOMPARE(c.prompts.told.size(), 1);
        QCOMPARE(c.prompts.told[0], c.state->messages.FileWriteError.arg(QDir::toNativeSeparators(blocked)));
        QVERIFY(QDir(blocked).removeRecursively());
        // With the folder gone, this keystroke writes the picture again and says nothing. That
        // success is what allows the next failure to be told, bringing the count to 2.
        QTest::keyClicks(test::control<QPlainTextEdit>(*c.ed, "Memo2"), QStringLiteral(" "));
        QCOMPARE(c.prompts.told.size(), 1);
        QVERIFY(QFile::remove(blocked));
        QVERIFY(QDir().mkpath(blocked));
        QTest::keyClicks(test::control<QPlainTextEdit>(*c.ed, "Memo2"), QStringLiteral("!"));
        QCOMPARE(c.prompts.told.size(), 2);
    }

    // OK takes no text item without text; the list shows each text beside its caption.
    void textItemsNeedTheirText()
    {
        Composer c;
        c.state->programs.selector = ProgramSelector::Normal;
        test::kindButton(*c.ed, TLedProgram::mbtext)->click();
        // Three spaces count as no text: OK tells the user so and the program stays empty, while
        // the item remains open for the typing that follows.
        QTest::keyClicks(test::control<QPlainTextEdit>(*c.ed, "Memo2"), QStringLiteral("   "));
        test::control<QPushButton>(*c.ed, "OK")->click();
        QCOMPARE(c.prompts.told, QStringList{c.state->messages.EmptyText});
        QCOMPARE(c.program(ProgramSelector::Normal).count, 0);
        QTest::keyClicks(test::control<QPlainTextEdit>(*c.ed, "Memo2"), QStringLiteral("Garde ce soir"));
        test::control<QPushButton>(*c.ed, "OK")->click();
        QCOMPARE(c.program(ProgramSelector::Normal).count, 1);
        // The text is shown by the list alone; the stored caption stays "1:Texte.0" without it.
        QCOMPARE(c.program(ProgramSelector::Normal).items[0].caption, QStringLiteral("1:Texte.0"));
        QCOMPARE(test::programList(*c.lists, ProgramSelector::Normal)->item(0)->text(),
                 QString::fromUtf8("1:Text.0  «Garde ce soir»"));
    }

    void clickingTheListDropsThePendingItem()
    {
        Composer c;
        // Two items are taken and a third is begun, so the pending text has no row. The click on
        // row 0 must drop it, grey OK and show the time item's kind.
        c.add(ProgramSelector::Normal, TLedProgram::mbtime, 2);
        test::kindButton(*c.ed, TLedProgram::mbtext)->click();
        QVERIFY(test::control<QPushButton>(*c.ed, "OK")->isEnabled());
        QVERIFY(c.program(ProgramSelector::Normal).pending);
        c.clickRow(ProgramSelector::Normal, 0);
        QVERIFY(!test::control<QPushButton>(*c.ed, "OK")->isEnabled());
        QVERIFY(!c.program(ProgramSelector::Normal).pending);
        QCOMPARE(c.state->programs.currentItem, 0);
        QCOMPARE(c.ed->currentKind(), TLedProgram::mbtime);
    }

    // A right click moves the highlight: the editor follows it, so the item
    // edited next is the one highlighted.
    void rightClickShowsTheHighlightedItem()
    {
        Composer c;
        c.add(ProgramSelector::Normal, TLedProgram::mbtext, 3);
        // The editor starts on t0, so that a right click which moved just the highlight would
        // leave the wrong text in the memo.
        c.clickRow(ProgramSelector::Normal, 0);
        QCOMPARE(test::control<QPlainTextEdit>(*c.ed, "Memo2")->toPlainText(), QString("t0"));
        QListWidget* l = test::programList(*c.lists, ProgramSelector::Normal);
        const QPoint row2 = l->visualItemRect(l->item(2)).center();
        QTest::mousePress(l->viewport(), Qt::RightButton, {}, row2);
        QTest::mouseRelease(l->viewport(), Qt::RightButton, {}, row2);
        QCOMPARE(l->currentRow(), 2);
        QCOMPARE(c.state->programs.currentItem, 2);
        QCOMPARE(test::control<QPlainTextEdit>(*c.ed, "Memo2")->toPlainText(), QString("t2"));
        QVERIFY(c.editorAgreesWithTheLists());
    }

    // A new item has no row yet, so none stays highlighted; cancelling the open
    // file window keeps the program and shows its highlighted item.
    void editorAndHighlightAgreeAroundACancelledOpen()
    {
        Composer c;
        c.dir.write("Data1/HD/other.db", "stored"); // so the file window opens
        c.add(ProgramSelector::Normal, TLedProgram::mbtext, 2);
        c.clickRow(ProgramSelector::Normal, 1);
        QVERIFY(c.editorAgreesWithTheLists());
        test::kindButton(*c.ed, TLedProgram::mbtext)->click();
        QVERIFY(c.program(ProgramSelector::Normal).pending);
        QVERIFY(c.editorAgreesWithTheLists());
        // The list may still have a current row, but without a selection nothing looks
        // highlighted, which is what the user sees.
        QVERIFY(test::programList(*c.lists, ProgramSelector::Normal)->selectedItems().isEmpty());

        test::control<QPushButton>(*c.tp, "btn11")->click(); // the open file window is cancelled
        // One folder was asked for, so the file window really opened and the program was kept
        // because of the cancel, not because nothing happened.
        QCOMPARE(c.prompts.fileFolders.size(), 1);
        QCOMPARE(c.program(ProgramSelector::Normal).count, 2);
        QVERIFY(!c.program(ProgramSelector::Normal).pending);
        QVERIFY(test::programList(*c.lists, ProgramSelector::Normal)->currentRow() >= 0);
        QVERIFY(c.editorAgreesWithTheLists());

        // From the standby program's start button, cancelled too: the normal
        // list keeps no highlight while a standby item is edited.
        test::control<QPushButton>(*c.tp, "btn12")->click();
        QVERIFY(c.editorAgreesWithTheLists());
    }

    // The two-line button is grey for a new program and says why.
    void twoLineButtonSaysWhyItIsGrey()
    {
        Composer c;
        c.prompts.answers = {true}; // no stored program yet: a new one
        test::control<QPushButton>(*c.tp, "btn11")->click();
        QPushButton* twoLines = test::kindButton(*c.ed, TLedProgram::mbtext2);
        QVERIFY(!twoLines->isEnabled());
        // A part of the tooltip is compared, enough to show that the reason is given and not just
        // a disabled button.
        QVERIFY(twoLines->toolTip().contains(QStringLiteral("stored programs")));
    }

    void checkNotice_data()
    {
        QTest::addColumn<bool>("ok");
        // The count covers two changes of the same check mark. OK turns the notice off after the
        // first, NO leaves it on for the second.
        QTest::addColumn<int>("shownAfterTwo");
        QTest::newRow("OK: not again") << true << 1;
        QTest::newRow("NO: again") << false << 2;
    }
    void checkNotice()
    {
        QFETCH(bool, ok);
        Composer c;
        c.add(ProgramSelector::Normal, TLedProgram::mbtime, 1);
        int shown = 0;
        // The notice is modal, and the change of the check mark does not return until it is
        // closed. The answer therefore has to be queued before each change; it runs inside the
        // notice's event loop. If another window or none is open, the cast gives null and nothing
        // is clicked.
        auto answerNotice = [&] {
            QTimer::singleShot(0, [&] {
                if (auto* m = qobject_cast<CheckMarkNotice*>(QApplication::activeModalWidget())) {
                    ++shown;
                    // It names the item's kind, and only a delete button the window has.
                    const QString kindName = control<QLabel>(*m, "lblKindName")->text();
                    const QString unticked = mnemonics::plainCaption(control<QCheckBox>(*m, "CheckBox2")->text());
                    QCOMPARE(kindName, mnemonics::plainCaption(test::kindButton(*c.ed, TLedProgram::mbtime)->text()));
                    QVERIFY(!kindName.isEmpty());
                    // The notice mentions the list's delete button by its caption. Reading that
                    // caption from the button keeps the two in step when either is reworded.
                    QVERIFY(unticked.contains(mnemonics::plainCaption(
                        test::listButton(*c.lists, ProgramSelector::Normal, test::ListButton::Delete)->text())));
                    QVERIFY(!unticked.contains(" -"));
                    control<QPushButton>(*m, ok ? "btnOK" : "btnNO")->click();
                }
            });
        };
        answerNotice();
        test::programList(*c.lists, ProgramSelector::Normal)->item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(!c.program(ProgramSelector::Normal).items[0].enabled);
        answerNotice();
        test::programList(*c.lists, ProgramSelector::Normal)->item(0)->setCheckState(Qt::Checked);
        // After OK the second change opens no notice, so its queued answer is still waiting. It is
        // run here, while the local variables it refers to still exist.
        QCoreApplication::processEvents();
        QTEST(shown, "shownAfterTwo");
        QVERIFY(c.program(ProgramSelector::Normal).items[0].enabled);
        // The choice is kept in the state: the notice stays switched on after NO and is off after
        // OK.
        QCOMPARE(c.state->windows.itemCheckNotice, !ok);
    }

    void standbyItemsStayChecked()
    {
        Composer c;
        c.add(ProgramSelector::Standby, TLedProgram::mbtime, 1);
        // For the standby program the tick is put back at once, so the row reads checked again
        // right after the call and the item stays enabled.
        test::programList(*c.lists, ProgramSelector::Standby)->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(test::programList(*c.lists, ProgramSelector::Standby)->item(0)->checkState(), Qt::Checked);
        QVERIFY(c.program(ProgramSelector::Standby).items[0].enabled);
    }

    void newProgram_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("left");
        // With this serial the second question is not asked, and the two items go although the
        // answers are No. The other row asks it, and No keeps both items.
        QTest::newRow("FP cross: cleared without asking") << "FP010-0001" << false << QStringList{"Save?"} << 0;
        QTest::newRow("same family, No: kept") << "LD010-0006" << false << QStringList{"Save?", "Delete all?"} << 2;
    }
    void newProgram()
    {
        QFETCH(QString, serial);
        QFETCH(bool, yes);
        Composer c;
        c.add(ProgramSelector::Normal, TLedProgram::mbtime, 2);
        // The serial is replaced after the items are made, so the two rows differ in nothing but
        // the cross.
        c.state->crosses.enrolledSerials[0] = serial;
        // The answer given to every question without one of its own; "Save?" gets it as well as
        // "Delete all?".
        c.prompts.otherwise = yes;
        ModalDriver driver; // "Guide": a new normal program
        test::control<QPushButton>(*c.tp, "btn13")->click();
        QTEST(c.questions, "asked");
        QTEST(c.program(ProgramSelector::Normal).count, "left");
        QTEST(test::programList(*c.lists, ProgramSelector::Normal)->count(), "left");
        QVERIFY(test::kindButton(*c.ed, TLedProgram::mbAnimation)->isEnabled());
        // A new program offers the animation kind but not two-line text, whether or not the old
        // items were kept.
        QVERIFY(!test::kindButton(*c.ed, TLedProgram::mbtext2)->isEnabled());
    }

    // A new program after a save that failed keeps the program in memory and says why.
    void failedSaveKeepsTheProgram()
    {
        Composer c;
        c.add(ProgramSelector::Normal, TLedProgram::mbtime, 2);
        c.prompts.otherwise = true;
        // A plain file takes the name of the folder in the path chosen below, so the save cannot
        // create shop.db there.
        c.dir.write("taken", "a file where the folder would be");
        const QString path = c.dir.file("taken/shop.db");
        c.prompts.files = {path};
        ModalDriver driver; // "Guide": a new normal program
        test::control<QPushButton>(*c.tp, "btn13")->click();
        QCOMPARE(c.program(ProgramSelector::Normal).count, 2);
        QCOMPARE(test::programList(*c.lists, ProgramSelector::Normal)->count(), 2);
        QCOMPARE(c.prompts.told.size(), 1);
        // The message starts with the path in the platform's own notation, so the user sees which
        // file failed.
        QVERIFY2(c.prompts.told.first().startsWith(QDir::toNativeSeparators(path)), qPrintable(c.prompts.told.first()));
        // "Delete all?" was not asked: the failed save ends the action before that step, even
        // though the test would have answered yes.
        QCOMPARE(c.questions, QStringList{"Save?"});
    }

    void commitLimits_data()
    {
        QTest::addColumn<ProgramSelector>("selector");
        QTest::addColumn<int>("limit");
        // The row names count the item that is refused, the limit column those that fit: the 45th
        // is one more than 44, the 7th one more than 6.
        QTest::newRow("45th normal") << ProgramSelector::Normal << 44;
        QTest::newRow("7th standby") << ProgramSelector::Standby << 6;
    }
    void commitLimits()
    {
        QFETCH(ProgramSelector, selector);
        QFETCH(int, limit);
        Composer c;
        c.add(selector, TLedProgram::mbtime, limit);
        QCOMPARE(c.program(selector).count, limit);
        test::kindButton(*c.ed, TLedProgram::mbtime)->click();
        test::control<QPushButton>(*c.ed, "OK")->click();
        QCOMPARE(c.program(selector).count, limit);
        QCOMPARE(test::programList(*c.lists, selector)->count(), limit);
        // The standby item was created and stays pending; the normal one never was.
        QCOMPARE(c.program(selector).pending, isStandby(selector));
        // OK stays enabled after the refusal in both programs, although just the standby one has
        // an item waiting.
        QVERIFY(test::control<QPushButton>(*c.ed, "OK")->isEnabled());
    }

    void effectEntry16OfATimeStores18()
    {
        Composer c;
        c.state->programs.selector = ProgramSelector::Normal;
        test::kindButton(*c.ed, TLedProgram::mbtime)->click();
        auto* effects = test::control<QListWidget>(*c.ed, "lst2");
        QCOMPARE(effects->count(), 18);
        // Entry 16 stores 18, while entry 1 stores 2, as the keyboard test further down shows.
        // Early entries store their row plus one, so at least one number is left out between them
        // and the mapping cannot be a plain offset.
        QTest::mouseClick(effects->viewport(), Qt::LeftButton, {}, effects->visualItemRect(effects->item(16)).center());
        QCOMPARE(int(c.program(ProgramSelector::Normal).items[0].inmodeint), 18);
        // One choice sets both fields, the way in and the way out.
        QCOMPARE(int(c.program(ProgramSelector::Normal).items[0].outmodeint), 18);
        QVERIFY(test::control<QSlider>(*c.ed, "inTb")->isEnabled());
    }

    // A change of language draws the captions anew; the chosen kind and
    // size stay green.
    void chosenKindAndSizeStayMarkedAcrossALanguageChange()
    {
        Composer c;
        c.state->programs.selector = ProgramSelector::Normal;
        test::kindButton(*c.ed, TLedProgram::mbtime)->click();
        test::control<QPushButton>(*c.ed, "Button9")->click();
        // The mark is the colour of the button's text in the active palette, so the check does not
        // need the window on screen.
        const auto green = [](const QPushButton* b) {
            return b->palette().color(QPalette::Active, QPalette::ButtonText) == QColor(0, 128, 0);
        };
        QVERIFY(green(test::kindButton(*c.ed, TLedProgram::mbtime)) &&
                green(test::control<QPushButton>(*c.ed, "Button9")));

        c.r.app->changeLanguage(QStringLiteral("FRANCAIS"));
        QCOMPARE(mnemonics::plainCaption(test::kindButton(*c.ed, TLedProgram::mbtime)->text()), QString("Heure"));
        QVERIFY(green(test::kindButton(*c.ed, TLedProgram::mbtime)));
        QVERIFY(green(test::control<QPushButton>(*c.ed, "Button9")));
        // Neighbours are checked too: a redraw that painted each button green would pass the two
        // checks before this one.
        QVERIFY(!green(test::kindButton(*c.ed, TLedProgram::mbdate)) &&
                !green(test::control<QPushButton>(*c.ed, "Button8")));
    }

    void effectsAndSpeedAreNamedByTheirCaptions_data()
    {
        QTest::addColumn<QString>("language");
        // Four languages, since the captions and the letters marked in them differ from one to the
        // next.
        for (const char* language : {"ENGLISH", "FRANCAIS", "ITALIANO", "NEDERLANDS"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }

    // The effect list and the speed bar are read out by the caption above
    // them, in the language chosen; Alt with the caption's letter, where the
    // window has one left for it, goes there.
    void effectsAndSpeedAreNamedByTheirCaptions()
    {
        QFETCH(QString, language);
        Composer c;
        c.r.app->changeLanguage(language);
        c.state->programs.selector = ProgramSelector::Normal;
        test::kindButton(*c.ed, TLedProgram::mbtext)->click();
        // A text has to be there before the controls are compared, as the item starts out without
        // one.
        QTest::keyClicks(control<QPlainTextEdit>(*c.ed, "Memo2"), QStringLiteral("Ouvert"));
        QApplication::setActiveWindow(c.tp);
        // Each caption is looked up by its label and compared with what a screen reader would get
        // for the control beside it.
        for (const auto& [label, named] : {std::pair{"pnl10", "lst2"}, std::pair{"pnl8", "inTb"}}) {
            const QString caption = control<QLabel>(*c.ed, label)->text();
            QWidget* w = control(*c.ed, named);
            QCOMPARE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name),
                     mnemonics::plainCaption(caption));
            // Some languages leave no free letter for a caption. Then just the name is checked;
            // otherwise the key is sent to the main window and must bring the focus to the
            // control.
            if (const QChar letter = mnemonics::mnemonicOf(caption); !letter.isNull()) {
                QTest::keyClick(c.tp, letter.toLatin1(), Qt::AltModifier);
                QCOMPARE(QApplication::focusWidget(), w);
            }
        }
    }

    void staticOnALargeDate()
    {
        Composer c;
        c.state->programs.selector = ProgramSelector::Normal;
        test::kindButton(*c.ed, TLedProgram::mbdate)->click();
        // The large size comes first, so there is something to change: showlab_1 is 64 here, and
        // choosing static brings it to 48 with font size 12.
        test::control<QPushButton>(*c.ed, "Button9")->click();
        QCOMPARE(int(c.program(ProgramSelector::Normal).items[0].showlab_1), 64);
        clickYes(test::control<RadioGroup>(*c.ed, "rg1"));
        const TheAnimationData& d = c.program(ProgramSelector::Normal).items[0];
        QVERIFY(test::control<QCheckBox>(*c.ed, "chk1")->isChecked());
        QVERIFY(d.Check_BB);
        QCOMPARE(int(d.inmodeint), 1);
        QCOMPARE(int(d.showlab_1), 48);
        QCOMPARE(d.fontsize, 12);
        // A static item has no movement, so its speed bar is disabled, but how long it stands
        // still matters and the pause bar stays on.
        QVERIFY(!test::control<QSlider>(*c.ed, "inTb")->isEnabled());
        QVERIFY(test::control<QSlider>(*c.ed, "stoptb")->isEnabled());
    }

    void ninthCharacterContinuesInLineTwo()
    {
        Composer c;
        c.state->programs.selector = ProgramSelector::Normal;
        test::kindButton(*c.ed, TLedProgram::mbtext2)->click();
        auto* line1 = test::control<QLineEdit>(*c.ed, "edt5");
        auto* line2 = test::control<QLineEdit>(*c.ed, "edt6");
        // Line one holds eight characters. The ninth goes to line two, and the stored text joins
        // the lines with a carriage return and line feed: "ABCDEFGH\r\nI".
        QTest::keyClicks(line1, "ABCDEFGHI");
        QCOMPARE(line1->text(), QString("ABCDEFGH"));
        QCOMPARE(line2->text(), QString("I"));
        QCOMPARE(c.program(ProgramSelector::Normal).items[0].datastring, QString("ABCDEFGH\r\nI"));
        // Of these three characters just the x is taken; the hyphen and the point are refused, so
        // "I" becomes "Ix".
        QTest::keyClicks(line2, "-x.");
        QCOMPARE(line2->text(), QString("Ix"));
        QVERIFY(QFile::exists(item::bitmapSetFile(c.program(ProgramSelector::Normal).items[0].dirstr, "LD0")));
    }

    void boldTwiceRendersTwiceAndEndsPlain()
    {
        Composer c;
        c.state->programs.selector = ProgramSelector::Normal;
        test::kindButton(*c.ed, TLedProgram::mbtext)->click();
        // Whatever the memo holds is selected first, so the typing replaces it and the stored text
        // is exactly "Hello".
        test::control<QPlainTextEdit>(*c.ed, "Memo2")->selectAll();
        QTest::keyClicks(test::control<QPlainTextEdit>(*c.ed, "Memo2"), "Hello");
        QCOMPARE(c.program(ProgramSelector::Normal).items[0].datastring, QString("Hello"));
        // The count is taken after the typing, because each keystroke draws too. From here on the
        // two clicks must account for exactly two passes.
        const int before = c.ed->renderPasses();
        test::control<QPushButton>(*c.ed, "Button4")->click();
        // The low four bits hold the bold flag. They are masked so that the check does not depend
        // on the high bits, which the inversion uses.
        QCOMPARE(c.program(ProgramSelector::Normal).items[0].fontbold & 0x0F, 1);
        test::control<QPushButton>(*c.ed, "Button4")->click();
        QCOMPARE(c.ed->renderPasses(), before + 2);
        QCOMPARE(c.program(ProgramSelector::Normal).items[0].fontbold & 0x0F, 0);
        QVERIFY(!test::control<QPlainTextEdit>(*c.ed, "Memo2")->font().bold());
        QVERIFY(!c.ed->styleFlag(0));
    }

    void inverserOnStandbyTouchesOnlyItsHighBits()
    {
        Composer c;
        c.add(ProgramSelector::Normal, TLedProgram::mbtime, 1);
        // Both programs have an item in slot 0, with different values: a change made to the wrong
        // program would show in the normal one, which must still be 0 at the end.
        c.program(ProgramSelector::Normal).items[0].fontbold = 0;
        c.state->programs.selector = ProgramSelector::Standby;
        test::kindButton(*c.ed, TLedProgram::mbtext)->click();
        c.program(ProgramSelector::Standby).items[0].fontbold = 1;
        // The slot was changed directly, so the editor has to read it again before the click;
        // otherwise it would still work with the old style.
        c.ed->showItem();
        clickYes(test::control<RadioGroup>(*c.ed, "cxrdgrp1"));
        // Inversion sets the high half and leaves the low half as it was: 0x01 becomes 0x11, still
        // bold.
        QCOMPARE(c.program(ProgramSelector::Standby).items[0].fontbold, 0x11);
        QCOMPARE(c.program(ProgramSelector::Normal).items[0].fontbold, 0);
        QVERIFY(c.state->windows.invertedDisplay);
    }

    void animationLimit()
    {
        Composer c;
        c.add(ProgramSelector::Normal, TLedProgram::mbAnimation, 15);
        QCOMPARE(c.program(ProgramSelector::Normal).count, 15);
        // With 15 animations taken, neither the kind button nor a choice in the list may begin a
        // sixteenth. The editor still shows the animation kind, but nothing is pending.
        test::kindButton(*c.ed, TLedProgram::mbAnimation)->click();
        auto* animations = test::control<QListWidget>(*c.ed, "lst1");
        QTest::mouseClick(animations->viewport(), Qt::LeftButton, {},
                          animations->visualItemRect(animations->item(1)).center());
        QVERIFY(!c.program(ProgramSelector::Normal).pending);
        QCOMPARE(c.program(ProgramSelector::Normal).count, 15);
        QCOMPARE(c.ed->currentKind(), TLedProgram::mbAnimation);
    }

    void textItemsTakeConsecutiveBitmapNumbers()
    {
        Composer c;
        c.add(ProgramSelector::Normal, TLedProgram::mbtext, 2);
        // The first number in the file name is the item's own and the second counts the picture
        // sets; for the first two texts both run 0, 1, so two items do not share a file.
        QCOMPARE(QFileInfo(c.program(ProgramSelector::Normal).items[0].dirstr).fileName(), QString("Texte.0_0.bmp"));
        QCOMPARE(QFileInfo(c.program(ProgramSelector::Normal).items[1].dirstr).fileName(), QString("Texte.1_1.bmp"));
        QVERIFY(QFile::exists(c.program(ProgramSelector::Normal).items[1].dirstr));
    }

    void saveClearOpenGivesTheSameProgram()
    {
        Composer c;
        c.state->programs.selector = ProgramSelector::Normal;
        test::kindButton(*c.ed, TLedProgram::mbtext)->click();
        QTest::keyClicks(test::control<QPlainTextEdit>(*c.ed, "Memo2"), "Open 8-20");
        test::control<QPushButton>(*c.ed, "OK")->click();
        c.add(ProgramSelector::Normal, TLedProgram::mbAnimation, 1);
        c.add(ProgramSelector::Normal, TLedProgram::mbdate, 1);
        c.add(ProgramSelector::Normal, TLedProgram::mbtime, 1);
        // The captions and a copy of the slots are kept from before the save. The copy matters,
        // because the program's own slots are cleared and filled again below.
        const QStringList before = c.captions(ProgramSelector::Normal);
        const ProgramSlots saved = c.program(ProgramSelector::Normal);
        const QString path = c.dir.file("Data1/HD/shop.db");
        // One file name is queued for each window that asks for one: here for the save, and again
        // before the open further down.
        c.prompts.files = {path};
        c.prompts.otherwise = true; // save, then delete all
        {
            // The driver lives in its own block so that it answers just the windows of the new
            // program. Its list shows that a single window came up.
            ModalDriver driver; // "Guide": a new normal program
            test::control<QPushButton>(*c.tp, "btn13")->click();
            QCOMPARE(driver.shown, QStringList{"frmAskOpen"});
        }
        QVERIFY(QFile::exists(path));
        // The save window opens with the user's documents, the open window with the stored programs.
        QCOMPARE(c.prompts.saveTitles.size(), 1);
        QVERIFY(!c.prompts.fileFolders.first().contains("Data1"));
        QCOMPARE(test::programList(*c.lists, ProgramSelector::Normal)->count(), 0);
        c.prompts.files = {path};
        test::control<QPushButton>(*c.tp, "btn11")->click(); // "START": open a stored normal program
        // Opening leaves a new item begun in the editor. It is dropped here so that it cannot
        // affect the comparison with the saved program.
        c.lists->discardPending(ProgramSelector::Normal);
        QCOMPARE(c.captions(ProgramSelector::Normal), before);
        // Four items went in: a text, an animation, a date and a time. Type and text of each are
        // compared slot by slot.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(c.program(ProgramSelector::Normal).items[size_t(i)].nameint, saved.items[size_t(i)].nameint);
            QCOMPARE(c.program(ProgramSelector::Normal).items[size_t(i)].datastring, saved.items[size_t(i)].datastring);
        }
    }

    void deleteAll_data()
    {
        QTest::addColumn<ProgramSelector>("selector");
        QTest::addColumn<int>("lastReset");
        // Normal clears the windows up to slot 44, standby just slots 0 to 6, so for standby slot
        // 7 must keep its flag.
        QTest::newRow("normal resets every window") << ProgramSelector::Normal << 44;
        QTest::newRow("standby resets slots 0..6") << ProgramSelector::Standby << 6;
    }
    void deleteAll()
    {
        QFETCH(ProgramSelector, selector);
        QFETCH(int, lastReset);
        Composer c;
        c.add(selector, TLedProgram::mbtime, 3);
        // Each window is marked first, also those of slots without an item, so that the extent of
        // the reset can be seen.
        c.state->programs.dateWindows.flag.fill(1);
        c.prompts.otherwise = false;
        test::listButton(*c.lists, selector, test::ListButton::DeleteAll)->click();
        // The first click is answered No and must change nothing; the second is answered yes. Both
        // questions are recorded, so asking again is part of what is checked.
        QCOMPARE(c.program(selector).count, 3);
        c.prompts.otherwise = true;
        test::listButton(*c.lists, selector, test::ListButton::DeleteAll)->click();
        QCOMPARE(c.questions, (QStringList{"Delete all?", "Delete all?"}));
        QCOMPARE(test::programList(*c.lists, selector)->count(), 0);
        QCOMPARE(c.program(selector).count, 0);
        QCOMPARE(int(c.state->programs.dateWindows.flag[size_t(lastReset)]), 0);
        if (lastReset < 44)
            QCOMPARE(int(c.state->programs.dateWindows.flag[size_t(lastReset + 1)]), 1);
        QVERIFY(!test::control<QGroupBox>(*c.tp, "Area_C")->isEnabled());
        // The animation kind is pressed: a pending animation waits for OK.
        QCOMPARE(c.ed->currentKind(), TLedProgram::mbAnimation);
        QVERIFY(c.program(selector).pending);
    }

    void previewStartsAndStops()
    {
        Composer c;
        c.state->messages.StartPreview = QStringLiteral("Preview");
        c.state->messages.StopPreview = QStringLiteral("Stop preview");
        c.add(ProgramSelector::Normal, TLedProgram::mbtime, 2);
        c.add(ProgramSelector::Normal, TLedProgram::mbdate, 1);
        // The window has to be shown, since isVisible() is false for a child of a hidden window
        // and the checks below would pass or fail for the wrong reason.
        c.tp->show();
        test::listButton(*c.lists, ProgramSelector::Normal, test::ListButton::Preview)->click();
        QCOMPARE(test::listButton(*c.lists, ProgramSelector::Normal, test::ListButton::Preview)->text(),
                 QString("Stop preview"));
        QVERIFY(c.state->windows.previewRunning);
        QVERIFY(!test::control<QGroupBox>(*c.tp, "Area_B")->isVisible());
        QVERIFY(!test::listButton(*c.lists, ProgramSelector::Normal, test::ListButton::Delete)->isVisible());
        QVERIFY(!test::control<QPushButton>(*c.tp, "btn11")->isVisible());
        QCOMPARE(test::programList(*c.lists, ProgramSelector::Normal)->currentRow(), 0);
        // The show moves on by itself from row to row.
        c.tp->findChild<PreviewController*>()->previewNextItem();
        QCOMPARE(test::programList(*c.lists, ProgramSelector::Normal)->currentRow(), 1);
        test::listButton(*c.lists, ProgramSelector::Normal, test::ListButton::Preview)->click();
        QCOMPARE(test::listButton(*c.lists, ProgramSelector::Normal, test::ListButton::Preview)->text(),
                 QString("Preview"));
        QVERIFY(!c.state->windows.previewRunning);
        QVERIFY(test::control<QGroupBox>(*c.tp, "Area_B")->isVisible());
        QVERIFY(test::listButton(*c.lists, ProgramSelector::Normal, test::ListButton::Delete)->isVisible());
        // Stopping puts the highlight back on row 0, from where the show began, and the hidden
        // groups and buttons are visible again.
        QCOMPARE(test::programList(*c.lists, ProgramSelector::Normal)->currentRow(), 0);
    }

    void sendButtonsNameTheirProgram()
    {
        Composer c;
        c.add(ProgramSelector::Standby, TLedProgram::mbtime, 1);
        QSignalSpy normal(c.lists, &ProgramLists::sendNormalRequested);
        QSignalSpy standby(c.lists, &ProgramLists::sendStandbyRequested);
        QVERIFY(test::listButton(*c.lists, ProgramSelector::Standby, test::ListButton::Send)->isEnabled());
        // Send depends on its own list: the normal program is empty, so its button is disabled
        // while the standby one is enabled.
        QVERIFY(!test::listButton(*c.lists, ProgramSelector::Normal, test::ListButton::Send)->isEnabled());
        // Answers are used in the order the questions come, so the No belongs to the offer to save
        // and the yes to the sending.
        c.prompts.answers = {false, true}; // no save, send
        ModalDriver driver;
        test::listButton(*c.lists, ProgramSelector::Standby, test::ListButton::Send)->click();
        QCOMPARE(standby.count(), 1);
        QCOMPARE(normal.count(), 0);
        QCOMPARE(c.state->programs.selector, ProgramSelector::Standby);
        // The standby program went out with its special periods.
        QCOMPARE(driver.shown, QStringList({"frmNewBright", "newTime"}));
        QCOMPARE(c.r.cross().items.keys(), QList<int>{100});
    }

    void arrowKeysShowTheItem()
    {
        Composer c;
        c.add(ProgramSelector::Normal, TLedProgram::mbtime, 1);
        c.add(ProgramSelector::Normal, TLedProgram::mbdate, 1);
        c.clickRow(ProgramSelector::Normal, 0);
        // Sent to the list, not to the editor: the new row has to become the current item and
        // bring its kind into the editor without a mouse click.
        QTest::keyClick(test::programList(*c.lists, ProgramSelector::Normal), Qt::Key_Down);
        QCOMPARE(c.state->programs.currentItem, 1);
        QCOMPARE(c.ed->currentKind(), TLedProgram::mbdate);
    }

    // The keys choose in the editor's lists as a click does: the arrows take
    // the next size, effect or animation; a typed letter picks nothing.
    void keysChooseAsAClickDoes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        // Each row names the list, the key and the stored field to look at. A new text has size 9;
        // Down takes the next size, 12, whereas the letter must leave 9 in place.
        QTest::newRow("size: Down") << int(TLedProgram::mbtext) << "cbb1" << int(Qt::Key_Down) << "fontsize" << 12;
        QTest::newRow("size: a letter") << int(TLedProgram::mbtext) << "cbb1" << int(Qt::Key_L) << "fontsize" << 9;
        QTest::newRow("effect: Down") << int(TLedProgram::mbtime) << "lst2" << int(Qt::Key_Down) << "inmodeint" << 2;
        QTest::newRow("animation: Down") << int(TLedProgram::mbAnimation) << "lst1" << int(Qt::Key_Down) << "nameint"
                                         << 2;
    }
    void keysChooseAsAClickDoes()
    {
        QFETCH(int, kind);
        QFETCH(QString, list);
        QFETCH(int, key);
        QFETCH(QString, field);
        QFETCH(int, value);
        Composer c;
        c.state->programs.selector = ProgramSelector::Normal;
        test::kindButton(*c.ed, TLedProgram(kind))->click();
        if (kind == int(TLedProgram::mbtext))
            QTest::keyClicks(test::control<QPlainTextEdit>(*c.ed, "Memo2"), "Garde");
        QWidget* chooser = test::control(*c.ed, list);
        chooser->setFocus();
        QTest::keyClick(chooser, Qt::Key(key));
        const TheAnimationData& d = c.program(ProgramSelector::Normal).items[0];
        // The fields are gathered under their names so that one comparison serves all the rows. A
        // misspelt name would give 0, which none of the rows expects.
        const QMap<QString, int> stored{{"fontsize", d.fontsize}, {"inmodeint", d.inmodeint}, {"nameint", d.nameint}};
        QCOMPARE(stored[field], value);
        // For effects the choice by key has to set both directions, as the choice by mouse does.
        if (field == "inmodeint")
            QCOMPARE(int(d.outmodeint), value);
    }

    // The text is one line: Enter after it takes the item as OK does, and the
    // keyboard goes on from the item's row in the program list.
    void enterTakesTheItem_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("typed"); // field, text, field, text …: Enter after each
        QTest::newRow("text") << int(TLedProgram::mbtext) << QStringList{"Memo2", "Garde"};
        QTest::newRow("two-line text") << int(TLedProgram::mbtext2) << QStringList{"edt5", "OPEN", "edt6", "24H"};
    }
    void enterTakesTheItem()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, typed);
        Composer c;
        QApplication::setActiveWindow(c.tp);
        c.state->programs.selector = ProgramSelector::Normal;
        test::kindButton(*c.ed, TLedProgram(kind))->click();
        for (int i = 0; i < typed.size(); i += 2) {
            QWidget* field = test::control(*c.ed, typed[i]);
            // The focus is checked before typing and not set by the test: the kind button has to
            // put it in the first field, and Enter in line one has to move it to line two.
            QCOMPARE(QApplication::focusWidget(), field);
            QTest::keyClicks(field, typed[i + 1]);
            QTest::keyClick(field, Qt::Key_Return);
        }
        const ProgramSlots& p = c.program(ProgramSelector::Normal);
        QCOMPARE(p.count, 1);
        QVERIFY(!p.pending);
        // The odd entries are the texts. Each is looked for inside the stored string, since two
        // lines are stored as one with a line break between them.
        for (int i = 1; i < typed.size(); i += 2)
            QVERIFY2(p.items[0].datastring.contains(typed[i]), qPrintable(p.items[0].datastring));
        QVERIFY(!test::control<QPushButton>(*c.ed, "OK")->isEnabled());
        // After the item is taken the focus is on the program list, so the arrows work on the rows
        // straight away.
        QCOMPARE(QApplication::focusWidget(), test::programList(*c.lists, ProgramSelector::Normal));
    }

    // The item type chooser, shown as a window: the arrows choose a kind, a
    // letter does not, Enter creates the item and Escape closes it.
    void kindChooserByKeys()
    {
        Composer c;
        c.state->programs.selector = ProgramSelector::Normal;
        c.chooser->show();
        QApplication::setActiveWindow(c.chooser);
        auto* kinds = test::control<QComboBox>(*c.chooser, "ComboBox1");
        kinds->setFocus();
        // A combo box normally jumps to an entry that starts with the typed letter; here the first
        // entry has to stay chosen.
        QTest::keyClick(kinds, Qt::Key_T);
        QCOMPARE(kinds->currentIndex(), 0);
        // The number of steps comes from entryOf(), so the test still reaches the date if the
        // kinds change places in the list.
        for (int i = 0; i < ItemKindChooser::entryOf(TLedProgram::mbdate); ++i)
            QTest::keyClick(kinds, Qt::Key_Down);
        QTest::keyClick(kinds, Qt::Key_Return);
        QVERIFY(!c.chooser->isVisible());
        QCOMPARE(int(c.program(ProgramSelector::Normal).items[0].nameint), kTypeDate);
        c.chooser->show();
        QTest::keyClick(kinds, Qt::Key_Escape);
        QVERIFY(!c.chooser->isVisible());
        // Enter began the date item but did not take it into the program, so the count is 0 both
        // before and after Escape.
        QCOMPARE(c.program(ProgramSelector::Normal).count, 0);
    }

    void outlineSizeIsStoredAndDrawnBold()
    {
        Composer c;
        c.state->programs.selector = ProgramSelector::Normal;
        test::kindButton(*c.ed, TLedProgram::mbtext)->click();
        QCOMPARE(test::control<QComboBox>(*c.ed, "cbb1")->count(), 4);
        QTest::keyClicks(test::control<QPlainTextEdit>(*c.ed, "Memo2"), "Garde");
        // The last of the four sizes. It is stored as 17, which is not the size drawn: the memo
        // shows the text at 16 points, and the bold bit is set with it.
        c.ed->onTextSizeChosen(3);
        const TheAnimationData& d = c.program(ProgramSelector::Normal).items[0];
        QCOMPARE(d.fontsize, 17);
        QCOMPARE(int(d.showlab_1), 160);
        QCOMPARE(d.fontbold & 0x0F, 1);
        QCOMPARE(test::control<QPlainTextEdit>(*c.ed, "Memo2")->font().pointSize(), 16);
    }

    void chooserWaitsForTheAnimation()
    {
        Composer c;
        test::control<QComboBox>(*c.chooser, "ComboBox1")
            ->setCurrentIndex(ItemKindChooser::entryOf(TLedProgram::mbAnimation));
        // setCurrentIndex() does not emit activated, the signal for a choice by the user. The
        // handler is therefore called directly, and below the signal is emitted by hand.
        c.chooser->onKindChosen();
        // An animation also needs the second list, so the button waits for a choice there. A date
        // needs nothing more and enables it at once.
        QVERIFY(!test::control<QPushButton>(*c.chooser, "Button1")->isEnabled());
        emit test::control<QComboBox>(*c.chooser, "ComboBox2")->activated(1);
        QVERIFY(test::control<QPushButton>(*c.chooser, "Button1")->isEnabled());
        test::control<QComboBox>(*c.chooser, "ComboBox1")
            ->setCurrentIndex(ItemKindChooser::entryOf(TLedProgram::mbdate));
        c.chooser->onKindChosen();
        QVERIFY(test::control<QPushButton>(*c.chooser, "Button1")->isEnabled());
    }

    void unreadableFileKeepsTheProgram()
    {
        Composer c;
        c.add(ProgramSelector::Normal, TLedProgram::mbtime, 2);
        c.state->programs.dateWindows.flag[1] = 1;
        // The file exists under a table's name but its content is no table, so the failure comes
        // on reading and not on choosing it.
        c.dir.write("Data1/HD/broken.db", "not a table");
        c.prompts.files = {c.dir.file("Data1/HD/broken.db")};
        test::control<QPushButton>(*c.tp, "btn11")->click();
        c.lists->discardPending(ProgramSelector::Normal);
        QCOMPARE(c.program(ProgramSelector::Normal).count, 2);
        QCOMPARE(test::programList(*c.lists, ProgramSelector::Normal)->count(), 2);
        // The time windows are kept apart from the items, so they are checked as well: a failed
        // open must not have cleared them either.
        QCOMPARE(int(c.state->programs.dateWindows.flag[1]), 1);
    }

    void enrolledCrossList()
    {
        Composer c;
        // A second enrolled cross besides the one of the rig, so the list has two rows to remove.
        c.dir.write("Regedit/FP010-0001.ini", "[system]\ncheck=1\n");
        // Opened from the menu, the window is modal and the call waits for it. The driver closes
        // it, and the window is then shown without waiting so that the test can work in it.
        ModalDriver driver([](QDialog& d) { d.reject(); });
        test::control<QAction>(*c.tp, "RegDel")->trigger();
        QCOMPARE(driver.shown, QStringList{"frmdel"});
        RemoveEnrolmentDialog* del = &c.r.app->removeEnrolment();
        del->show();
        auto* crosses = control<QListWidget>(*del, "lv1");
        QCOMPARE(crosses->count(), 2);
        // The settings say style=1 while crosses are enrolled. It is checked here so that the 0 at
        // the end is known to be a change.
        QCOMPARE(c.dir.read("tiaoping.ini").contains("style=1"), true);
        crosses->selectAll();
        control<QPushButton>(*del, "Button1")->click();
        QCOMPARE(crosses->count(), 0);
        // The hidden double-click: every cross forgets its program.
        QTest::mouseDClick(control(*del, "img1"), Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(4, 4));
        QCOMPARE(c.r.cross().deleteAll, 1);
        del->reject();
        // With the last cross gone, the program's state and both settings must agree that none is
        // enrolled.
        QCOMPARE(c.state->crosses.enrolledFlag, 0);
        const QByteArray ini = c.dir.read("tiaoping.ini");
        QVERIFY(ini.contains("check=0"));
        QVERIFY(ini.contains("style=0"));
    }
};

QTEST_MAIN(TestCompose)
#include "tst_compose.moc"
