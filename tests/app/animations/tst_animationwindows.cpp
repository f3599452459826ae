// The animation chooser, its preview and the "Set animation" window, reached
// through the program as it is built for the user.
#include "AppRig.h"
#include "app/compose/ItemEditor.h"
#include "app/compose/ItemKindChooser.h"
#include "app/compose/ProgramLists.h"
#include "core/config/IniFile.h"
#include "core/program/ItemModel.h"
#include "app/widgets/GifView.h"
#include "app/widgets/RadioGroup.h"
#include "app/animations/AnimationChooserDialog.h"
#include "app/animations/AnimationNamesDialog.h"
#include "app/widgets/Caption.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QTimer>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

using namespace velcrest;
using velcrest::test::AppRig;

namespace {

// Copies the demo previews of the data folder into the program folder.
void copyPreviews(const test::TempProgramFolder& dir)
{
    // The folder comes from the environment, so the test run has to set VELCREST_DATA for the
    // previews to be found.
    const QString data = qEnvironmentVariable("VELCREST_DATA");
    QDirIterator it(data + "/video", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        // On failure QVERIFY records the error and returns from this helper alone; the calling
        // constructor goes on with the previews copied so far.
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The path is cut after the data folder and its slash, which keeps the subfolders: with
        // data "/d", "/d/video/Ani_Static/14.gif" is written as "video/Ani_Static/14.gif".
        dir.write(file.mid(data.size() + 1), f.readAll());
    }
}

// The program in French with `count` animations in its library, the demo
// previews among them.
struct Library {
    // The captions compared in the tests are French because of this setting; the rig has to exist
    // before dir can refer to its folder, so r stays the first member.
    AppRig r{"[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=FRANCAIS\n", {"LD010-0006"}};
    AppState* state = nullptr;
    test::TempProgramFolder& dir = r.dir;
    explicit Library(int count)
    {
        // The previews are in place before the program starts. The state is changed after the
        // start, so that the lists set below replace what the start put there.
        copyPreviews(dir);
        r.start();
        state = &r.state();
        state->crosses.family = 2;
        state->animations.enabled.clear();
        state->animations.names.clear();
        // The first four rows stand for animations 1, 2, 3 and 14, which have demo previews; later
        // rows take 20 + i, so row 4 is animation 24 and row 19 is 39. Names count rows from 1:
        // row 3 is "Animation 4" but plays 14. The number is stored in eight bits, which holds up
        // to 236 rows.
        const int demo[] = {1, 2, 3, 14};
        for (int i = 0; i < count; ++i) {
            state->animations.enabled.push_back(std::uint8_t(i < 4 ? demo[i] : 20 + i));
            state->animations.names << QString("Animation %1").arg(i + 1);
        }
    }
    AnimationChooserDialog& chooser() { return r.app->animationChooser(); }
};

QListWidget* entries(const AnimationChooserDialog& w)
{
    return test::control<QListWidget>(w, "lstAnimation");
}

QSlider* speedBar(const AnimationChooserDialog& w)
{
    return test::control<QSlider>(w, "tbSpeed");
}

QSlider* pauseBar(const AnimationChooserDialog& w)
{
    return test::control<QSlider>(w, "tbStop");
}

GifView* preview(const AnimationChooserDialog& w)
{
    return test::control<GifView>(w, "imgPreview");
}

// Changing the check state makes the list emit itemChanged, so the chooser reacts to it as to a
// tick by the user, including the refusal at the limit.
void check(AnimationChooserDialog& w, int row, bool on)
{
    entries(w)->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// Each test builds its own program on its own folder, so ticks, names and saved settings do not
// carry over from one test to the next.
class TestAnimationWindows : public QObject {
    Q_OBJECT
private slots:
    void limitRefusedWithMessage_data();
    void limitRefusedWithMessage();
    void settingsOkAndReopen();
    void okSaysWhereTheAnimationsGo();
    void chosenByKeys();
    void previewPlaysAndKeepsPicture();
    void chooserSpeaksItsCaptions();
    void nameFormRoundTrip();
    void formsWiring();
    void screenshotUnderX();
};

// Each row holds a limit and the two texts that must quote the same number, so a changed limit has
// to be changed in three places.
void TestAnimationWindows::limitRefusedWithMessage_data()
{
    QTest::addColumn<ProgramSelector>("selector");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("message");
    QTest::newRow("normal") << ProgramSelector::Normal << 15 << "Choisissez jusqu'à 15 animations"
                            << "Vous pouvez choisir 15 animations au plus.";
    QTest::newRow("standby") << ProgramSelector::Standby << 2 << "Choisissez jusqu'à 2 animations"
                             << "Vous pouvez choisir 2 animations au plus.";
}

void TestAnimationWindows::limitRefusedWithMessage()
{
    QFETCH(ProgramSelector, selector);
    QFETCH(int, limit);
    QFETCH(QString, header);
    QFETCH(QString, message);
    // Twenty entries are more than either limit, so a further row at index limit exists to be
    // refused.
    Library lib(20);
    // The selector is set before load(), since the header and the limit that load() shows depend
    // on the program chosen.
    lib.state->programs.selector = selector;
    AnimationChooserDialog& w = lib.chooser();
    // A reference, not a copy: it has to see the message that is added after the ticks below.
    const QStringList& shown = lib.r.prompts.told;
    w.load();
    QCOMPARE(mnemonics::plainCaption(test::control<QLabel>(w, "pnlHeader")->text()), header);
    QCOMPARE(mnemonics::plainCaption(test::control<QLabel>(w, "pnlSpeed")->text()), QString("Vitesse"));
    QCOMPARE(test::control<RadioGroup>(w, "rg1")->itemText(0), QString("OUI"));
    QCOMPARE(entries(w)->count(), 20);
    for (int i = 0; i < limit; ++i)
        check(w, i, true);
    QVERIFY(shown.isEmpty());
    // Ticking a row also makes it the current entry, so after 15 ticks the current one is row 14,
    // and after 2 ticks row 1.
    QCOMPARE(w.currentEntry(), limit - 1);
    // Once the limit is reached, an unticked row is grey while the ticked ones keep their colour.
    QVERIFY(w.isGreyed(limit) && !w.isGreyed(0));
    QCOMPARE(entries(w)->item(limit)->foreground().color(), QColor(0x80, 0x80, 0x80));
    // One tick too many: the message is told once, the tick is taken back and the count stays at
    // the limit.
    check(w, limit, true);
    QCOMPARE(shown, QStringList{message});
    QCOMPARE(entries(w)->item(limit)->checkState(), Qt::Unchecked);
    QCOMPARE(w.chooser().checkedCount(), limit);
}

// Follows two entries from the chooser into the program's slots and back: row 1 with its own speed
// and pause, row 3 as a static picture. The bars belong to the current entry, so the order of
// ticks and bar changes decides which entry gets which setting.
void TestAnimationWindows::settingsOkAndReopen()
{
    Library lib(4);
    lib.state->programs.selector = ProgramSelector::Normal;
    AnimationChooserDialog& w = lib.chooser();
    QSignalSpy applied(&w, &AnimationChooserDialog::applied);
    w.load();
    QCOMPARE(w.currentEntry(), 0);
    QCOMPARE(speedBar(w)->value(), 3);
    QCOMPARE(pauseBar(w)->value(), 3);
    check(w, 1, true);
    QCOMPARE(w.currentEntry(), 1);
    // Row 1 is current here because it was ticked last. After the tick on row 3 the same calls
    // would change row 3 instead.
    speedBar(w)->setValue(5);
    pauseBar(w)->setValue(1);
    check(w, 3, true);
    test::control<RadioGroup>(w, "rg1")->findChildren<QRadioButton*>().at(0)->click(); // static YES
    QVERIFY(!speedBar(w)->isEnabled());
    // Row 3 is animation 14, so choosing static swaps its preview for the picture of that number
    // in Ani_Static.
    QCOMPARE(preview(w)->file(), lib.dir.file("video/Ani_Static/14.gif"));
    test::control<QPushButton>(w, "btnOK")->click();
    QCOMPARE(applied.size(), 1);
    // One signal for the whole OK, with 2 as its argument for the two ticked entries.
    QCOMPARE(applied.first().first().toInt(), 2);
    const ProgramSlots& p = lib.state->programs.all[0];
    QCOMPARE(p.count, 2);
    // The caption is the slot's position from 1 and the name from the list: row 1 is the first
    // ticked row, hence slot 0 with "Animation 2".
    QCOMPARE(p.items[0].caption, QString("1:Animation 2"));
    // The bar's 5 is stored as inspeed 1, while the pause bar's 1 is stored as 1. The two bars
    // have different scales, and the reopened chooser has to turn the stored speed back into 5.
    QCOMPARE(int(p.items[0].inspeed), 1);
    QCOMPARE(int(p.items[0].stoptime), 1);
    QVERIFY(p.items[1].Check_BB);

    // Opened again, the chooser shows the program's animations.
    AnimationChooserDialog& again = lib.chooser();
    again.load();
    QCOMPARE(entries(again)->item(1)->checkState(), Qt::Checked);
    QCOMPARE(entries(again)->item(0)->checkState(), Qt::Unchecked);
    // The bars and the preview follow the current row, so each entry is selected before its
    // settings are compared.
    entries(again)->setCurrentRow(1);
    QCOMPARE(speedBar(again)->value(), 5);
    QCOMPARE(pauseBar(again)->value(), 1);
    QVERIFY(speedBar(again)->isEnabled());
    // QMovie takes its speed as a percentage of the file's own, so bar position 5 plays at about
    // three times the normal rate.
    QCOMPARE(preview(again)->gif()->speed(), 305);
    entries(again)->setCurrentRow(3);
    QCOMPARE(test::control<RadioGroup>(again, "rg1")->itemIndex(), 0);
    QVERIFY(!speedBar(again)->isEnabled());
}

// OK puts the program's animations at its end, in the list's order, and the
// chooser says so in the user's language.
void TestAnimationWindows::okSaysWhereTheAnimationsGo()
{
    Library lib(4);
    lib.state->programs.selector = ProgramSelector::Normal;
    ProgramSlots& p = lib.state->programs.all[0];
    // The program is written straight into its slots: animation 2 first, then a date. The
    // animation must change places and the date must not be lost, so both effects of OK can be
    // seen.
    p.items[0].nameint = 2;
    p.items[0].caption = QStringLiteral("1:Animation 2");
    p.items[1].nameint = kTypeDate;
    p.items[1].caption = QStringLiteral("2:Date");
    p.count = 2;
    AnimationChooserDialog& w = lib.chooser();
    w.load();
    auto* order = test::control<QLabel>(w, "lblOrder");
    QCOMPARE(order->text(),
             QString::fromUtf8("Avec OK, les animations du programme passent à sa fin, dans l'ordre de cette liste."));
    QVERIFY(!order->isHidden());
    // load() has already ticked row 1 for the animation in the program. With row 0 ticked too, OK
    // gives the date, then animation 1, then animation 2: three items, the animations in list
    // order and not in the order they were added.
    check(w, 0, true);
    test::control<QPushButton>(w, "btnOK")->click();
    QCOMPARE(p.count, 3);
    QCOMPARE(int(p.items[0].nameint), kTypeDate);
    QCOMPARE(int(p.items[1].nameint), 1);
    QCOMPARE(int(p.items[2].nameint), 2);

    // None checked takes the animations out; the item being made in the editor
    // went with them, so its OK has nothing left to confirm.
    AnimationChooserDialog& again = lib.chooser();
    again.load();
    check(again, 0, false);
    check(again, 1, false);
    // The button is enabled by hand to stand for an item being made; the chooser's OK has to grey
    // it again, and the date stays as the one item left.
    auto* editorOk = test::control<QPushButton>(*lib.r.main().findChild<ItemEditor*>(), "OK");
    editorOk->setEnabled(true);
    test::control<QPushButton>(again, "btnOK")->click();
    QCOMPARE(p.count, 1);
    QVERIFY(!editorOk->isEnabled());
}

// By keyboard: the arrows move through the list and show the entry, a letter
// changes nothing, Space ticks the entry and Enter takes the ticked ones.
void TestAnimationWindows::chosenByKeys()
{
    Library lib(4);
    lib.state->programs.selector = ProgramSelector::Normal;
    AnimationChooserDialog& w = lib.chooser();
    QSignalSpy applied(&w, &AnimationChooserDialog::applied);
    w.load();
    w.show();
    // Without an active window the list would not get the keyboard focus that the next line asks
    // for.
    QApplication::setActiveWindow(&w);
    entries(w)->setFocus();
    QTest::keyClick(entries(w), Qt::Key_Down);
    QCOMPARE(w.currentEntry(), 1);
    QCOMPARE(preview(w)->file(), lib.dir.file("video/2.gif"));
    // The names in this list start with A, so a list's usual search by typed letter would move on
    // from row 1. The current entry must stay where it is.
    QTest::keyClick(entries(w), Qt::Key_A);
    QCOMPARE(w.currentEntry(), 1);
    QTest::keyClick(entries(w), Qt::Key_Space);
    QCOMPARE(entries(w)->item(1)->checkState(), Qt::Checked);
    // Enter on the list does the work of the OK button: the window closes, applied is emitted once
    // and the ticked row becomes the first item.
    QTest::keyClick(entries(w), Qt::Key_Return);
    QVERIFY(!w.isVisible());
    QCOMPARE(applied.size(), 1);
    QCOMPARE(lib.state->programs.all[0].items[0].caption, QString("1:Animation 2"));
}

// Uses a GifView on its own, outside the chooser. A call that fails returns false and leaves the
// movie, its file and the label's picture as they were.
void TestAnimationWindows::previewPlaysAndKeepsPicture()
{
    Library lib(4);
    GifView view;
    QCOMPARE(view.size(), QSize(192, 192));
    QVERIFY(view.hasScaledContents());
    const QString heart = lib.dir.file("video/1.gif");
    // The second argument is a speed code, not a percentage: 7 gives 70 here, and 4 further down
    // leaves the movie at 100.
    QVERIFY(view.playFile(heart, 7));
    QCOMPARE(view.gif()->speed(), 70);
    QCOMPARE(view.gif()->state(), QMovie::Running);
    QVERIFY(view.gif()->frameCount() > 1);
    QVERIFY(!view.playFile(lib.dir.file("video/99.gif"), 1));
    // Two kinds of failure are tried on the playing view, a file that is not there and one that
    // has a GIF signature but no usable picture. After both, the heart is still the file shown.
    lib.dir.write("video/broken.gif", "GIF89a garbage");
    QVERIFY(!view.playFile(lib.dir.file("video/broken.gif"), 1));
    QCOMPARE(view.file(), heart);
    QCOMPARE(view.movie(), view.gif());
    QVERIFY(view.playFile(lib.dir.file("video/SAnimination/English/14.gif"), 4));
    QCOMPARE(view.gif()->speed(), 100); // code without a speed of its own
}

// The list and the bars are named by the captions beside them, taken from the
// main window, and reached by their Alt letters, which are this window's own;
// the preview says which animation it plays.
void TestAnimationWindows::chooserSpeaksItsCaptions()
{
    Library lib(4);
    lib.state->programs.selector = ProgramSelector::Normal;
    AnimationChooserDialog& w = lib.chooser();
    w.load();
    w.show();
    QApplication::setActiveWindow(&w);
    // Each caption is paired with the control it must name. The caption is read from the window
    // and not written out here, so the check holds whatever its wording.
    const std::pair<const char*, QWidget*> byCaption[] = {
        {"pnlHeader", entries(w)}, {"pnlSpeed", speedBar(w)}, {"pnlStop", pauseBar(w)}};
    for (const auto& [label, named] : byCaption) {
        const QString caption = test::control<QLabel>(w, label)->text();
        QCOMPARE(QAccessible::queryAccessibleInterface(named)->text(QAccessible::Name),
                 mnemonics::plainCaption(caption));
        const QChar letter = mnemonics::mnemonicOf(caption);
        QVERIFY2(!letter.isNull(), label);
        // The key goes to the window and not to the control, so the focus can reach the control
        // only through the caption's shortcut. The letter has to be a Latin-1 character to survive
        // the conversion.
        QTest::keyClick(&w, letter.toLatin1(), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), named);
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(speedBar(w))->text(QAccessible::Name), QString("Vitesse"));
    // Row 0 is current after load(), so row 2 comes first: this way both steps are real changes of
    // row and the description must be renewed each time.
    for (int row : {2, 0}) {
        entries(w)->setCurrentRow(row);
        QCOMPARE(preview(w)->accessibleDescription(), entries(w)->item(row)->text());
    }
    w.hide();
}

void TestAnimationWindows::nameFormRoundTrip()
{
    // Thirty animations: the names name the first 29.
    QByteArray table = "[Animination]\r\ntotal=30\r\n";
    // Thirty entries are switched on, one more than the form has names for, so the list of names
    // and the form differ in length.
    for (int n = 1; n <= 30; ++n)
        table += "Animation" + QByteArray::number(n) + "=1\r\n";
    // The settings name just animations 27 to 29. Animation 1 has no entry, and its field shows
    // the default "Animation 1".
    AppRig r("[system]\r\ncheck=1\r\nPortPath=vcross\r\n[Language]\r\nLanguage=ENGLISH\r\n"
             "[name]\r\nn27=Vingt-sept\r\nn28=Vingt-huit\r\nn29=Vingt-neuf\r\n" +
                 table,
             {"LD010-0006"});
    r.start();
    AppState& state = r.state();
    test::TempProgramFolder& dir = r.dir;
    // The entry stays hidden; it works when triggered (e.g. by a shortcut).
    QAction* entry = test::control<QAction>(r.main(), "SetAnimation1");
    QVERIFY(!entry->isVisible());
    entry->trigger();
    AnimationNamesDialog& w = r.app->animationNames();
    QVERIFY(w.isVisible());
    QVERIFY(!w.isModal());
    QSignalSpy saved(&w, &AnimationNamesDialog::namesSaved);
    const auto name = [&w](int n) { return test::control<QLineEdit>(w, QStringLiteral("Edit%1").arg(n)); };
    QCOMPARE(name(27)->text(), QString("Vingt-sept"));
    QCOMPARE(name(29)->text(), QString("Vingt-neuf"));
    QCOMPARE(name(1)->text(), QString("Animation 1"));
    // Read out by their number in words, not as a bare number.
    QCOMPARE(name(28)->accessibleName(), QString("Name of animation 28"));
    name(28)->setText("Croix verte");
    test::control<QPushButton>(w, "Button1")->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(saved.size(), 1);
    // The file is read again from disk, which shows that the changed name was saved and that its
    // neighbour n29 was kept.
    const IniFile ini(dir.file("tiaoping.ini"));
    QCOMPARE(ini.readString("name", "n28"), QString("Croix verte"));
    QCOMPARE(ini.readString("name", "n29"), QString("Vingt-neuf"));
    // One name per animation offered; the kind chooser shows them.
    QCOMPARE(state.animations.names.size(), 30);
    // The names count from 0 in the list and from 1 in the file, so index 27 is n28; the kind
    // chooser's entry 27 is the same animation.
    QCOMPARE(state.animations.names[27], QString("Croix verte"));
    auto* kindChooser = r.main().findChild<ItemKindChooser*>();
    QCOMPARE(test::control<QComboBox>(*kindChooser, "ComboBox2")->itemText(27), QString("Croix verte"));
}

void TestAnimationWindows::formsWiring()
{
    Library lib(0);
    MainWindow& main = lib.r.main();
    AppState& state = *lib.state;

    // A left press on the editor's animation button opens the chooser modally
    // and never reaches the button.
    auto* editor = main.findChild<ItemEditor*>();
    auto* btn1 = test::control<QPushButton>(*editor, "btn1");
    editor->enableKindButtons(true);
    QSignalSpy clicked(btn1, &QPushButton::clicked);
    bool wasModal = false;
    // The click below does not return while the modal chooser is open, so the check and the
    // closing are queued first and run inside the chooser's own event loop. Without the reject()
    // the test would hang there.
    QTimer::singleShot(0, &main, [&] {
        wasModal = QApplication::activeModalWidget() == &lib.chooser();
        lib.chooser().reject();
    });
    QTest::mouseClick(btn1, Qt::LeftButton);
    QVERIFY(wasModal);
    QCOMPARE(lib.chooser().parentWidget(), &main);
    QCOMPARE(clicked.size(), 0);

    // The chooser's OK shows the new animations in the program list, the last one opened.
    state.programs.selector = ProgramSelector::Normal;
    // The library was created empty, so the chooser had nothing to offer the first time. These two
    // entries have to be set before the second press.
    state.animations.enabled = {1, 2};
    state.animations.names = QStringList{"Coeur", "Croix"};
    QTimer::singleShot(0, &main, [&] {
        check(lib.chooser(), 0, true);
        check(lib.chooser(), 1, true);
        test::control<QPushButton>(lib.chooser(), "btnOK")->click();
    });
    QTest::mouseClick(btn1, Qt::LeftButton);
    auto* list = test::control<QListWidget>(main, "listview2");
    QCOMPARE(list->count(), 2);
    // Row 1 is the second animation, numbered by its place in the program, and it is the
    // highlighted row.
    QCOMPARE(list->item(1)->text(), QString("2:Croix"));
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(list->isEnabled());
}

// Run under Xvfb with VELCREST_SHOT=file.png: the chooser in a real window,
// its preview playing, photographed from the screen.
void TestAnimationWindows::screenshotUnderX()
{
    const QString shot = qEnvironmentVariable("VELCREST_SHOT");
    if (shot.isEmpty() || QGuiApplication::platformName() != u"xcb")
        QSKIP("only for a screenshot on X");
    Library lib(4);
    lib.state->animations.names = QStringList{"Coeur", "Croix", "Pouls", "Ouvert"};
    lib.state->programs.selector = ProgramSelector::Normal;
    AnimationChooserDialog& w = lib.chooser();
    w.load();
    check(w, 0, true);
    check(w, 2, true);
    // Row 1 is ticked last on purpose of order: the last tick makes the current entry, so the
    // speed set next and the preview in the picture belong to "Croix".
    check(w, 1, true);
    speedBar(w)->setValue(5);
    w.adjustSize();
    w.move(0, 0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A frame number that changes shows the preview is really playing before the screen is taken.
    const int first = preview(w)->gif()->currentFrameNumber();
    QVERIFY(QTest::qWaitFor([&] { return preview(w)->gif()->currentFrameNumber() != first; }));
    // Window 0 stands for the whole screen, and the chooser was moved to its corner, so the area
    // from 0, 0 with 20 pixels to spare covers it.
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, w.width() + 20, w.height() + 20).save(shot));
}

// QTEST_MAIN creates the application object that widgets need and runs the private slots in the
// order they are declared.
QTEST_MAIN(TestAnimationWindows)
#include "tst_animationwindows.moc"
