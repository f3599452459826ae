/*
 * Checks what the preview paints on the simulated cross, which timers drive it and how a screen
 * reader hears it. Some tests build a bare PreviewController around an AppState, a CrossView and a
 * ManualPreviewClock; these three are declared before the controller so that they outlive it. The
 * others start the whole application through AppRig and work it with clicks and keys. Either way
 * an item goes to the controller, which paints into the view's picture, and the pixels are read
 * back from there. Timers are judged by their active flag and interval, and ticks are called by
 * hand, so results don't depend on real time passing.
 */
#include "AppRig.h"
#include "ComposerControls.h"
#include "app/compose/ItemEditor.h"
#include "app/compose/ProgramLists.h"
#include "core/preview/AnimationList.h"
#include "app/widgets/GifView.h"
#include "core/preview/CrossPicture.h"
#include "app/preview/PreviewController.h"
#include "core/state/AppState.h"
#include "app/widgets/CrossView.h"
#include "app/mainwindow/MainWindow.h"

#include <QAccessible>
#include <QListWidget>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace velcrest;

namespace {

// Looks a timer up by its object name, so the names used in these tests have to match those set on
// the controller's timers.
QTimer* timer(const PreviewController& controller, const char* name)
{
    return test::control<QTimer>(controller, name);
}

// Samples one pixel inside the dot's top left corner, clear of the gap around it. QImage::pixel
// returns an alpha byte too, and the mask drops it so that the result compares equal to the plain
// colour constants.
QRgb dotColour(const QImage& picture, int column, int row, int xOffset = 0)
{
    const QRect r = CrossPicture::dotRect(column, row);
    return picture.pixel(r.x() + 1 + xOffset, r.y() + 1) & 0xFFFFFF;
}

// The band is the middle third of the 48 by 48 dot grid, rows 16 to 31, so band row 5 is grid row
// 21.
QRgb bandColour(const QImage& picture, int column, int row, int xOffset = 0)
{
    return dotColour(picture, column, row + 16, xOffset);
}

// Builds an item for the date (238), the time (239) or the temperature (240). Speed 3 and pause
// code 5 are the defaults that the expected intervals rest on; a test that needs others overwrites
// the field afterwards.
TheAnimationData clockItem(int type, int effect, int size)
{
    TheAnimationData item;
    item.nameint = std::uint8_t(type);
    item.inmodeint = std::uint8_t(effect);
    item.inspeed = 3;
    item.stoptime = 5;
    item.showlab = 0x31;
    item.showlab_1 = std::uint8_t(size);
    return item;
}

} // namespace

// Qt Test runs a slot once for each row of the slot that has the same name plus _data, so the two
// names of a pair must stay in step.
class TestCrossView : public QObject {
    Q_OBJECT
private slots:
    void hostedInMainWindow();
    void clearedCross_data();
    void clearedCross();
    void timeItemStandsOnePixelLeft();
    void invertedStaticText();
    void timersFollowTheEngine();
    void nextItemAndProgramPreview();
    void animationsPlayOverTheCross();
    void crossSaysWhatItShows_data();
    void crossSaysWhatItShows();
    void descriptionFollowsTheLanguage();
};

void TestCrossView::hostedInMainWindow()
{
    test::AppRig r;
    r.start();
    MainWindow& form = r.main();
    auto* cross = test::control<CrossView>(*test::control(form, "Pnll2"), "Image11");
    QCOMPARE(cross->size(), QSize(195, 204));
    auto* preview = form.findChild<PreviewController*>();
    QVERIFY(preview);
    // The name is also the failure message, which tells which of the four timers is missing.
    for (const char* name : {"tmrShowText", "tmrtimeDraw", "tmrtemperatureDraw", "tmrPreView"})
        QVERIFY2(preview->findChild<QTimer*>(QLatin1String(name)), name);

    // Both the program's preview and a drawing timer are set going first; otherwise the checks
    // after close() would pass on timers that had never run.
    preview->startProgramPreview();
    preview->startTime(3, 48, 5, 1);
    QVERIFY(r.state().windows.previewRunning);
    QVERIFY(timer(*preview, "tmrtimeDraw")->isActive());
    form.close();
    QVERIFY(!r.state().windows.previewRunning);
    // Goes through every timer below the controller, not just the four named above, so a timer
    // added later is covered as well.
    for (QTimer* t : preview->findChildren<QTimer*>())
        QVERIFY(!t->isActive());
}

void TestCrossView::clearedCross_data()
{
    QTest::addColumn<bool>("crossOption");
    QTest::newRow("with the cross pattern") << true;
    QTest::newRow("plain arms") << false;
}

// Reads the picture right after construction, with no item previewed. The corners and the margin
// are white, while the arms and the band are black apart from the optional green pattern.
void TestCrossView::clearedCross()
{
    QFETCH(bool, crossOption);
    AppState state;
    CrossView view;
    ManualPreviewClock clock;
    PreviewController controller(state, &view, clock);
    controller.setCrossOption(crossOption);
    const QImage& p = view.picture();
    QCOMPARE(p.size(), QSize(195, 204));
    QCOMPARE(dotColour(p, 0, 0), CrossPicture::kWhite);
    QCOMPARE(dotColour(p, 47, 47), CrossPicture::kWhite);
    QCOMPARE(p.pixel(10, 10) & 0xFFFFFF, CrossPicture::kWhite);             // between corner dots
    QCOMPARE(p.pixel(100, 203) & 0xFFFFFF, CrossPicture::kWhite);           // below the grid
    QCOMPARE(p.pixel(194, 100) & 0xFFFFFF, CrossPicture::kWhite);           // right of the grid
    QCOMPARE(p.pixel(192, 100) & 0xFFFFFF, CrossPicture::kBlack);           // the band's last gap
    QCOMPARE(p.pixel(4 * 20, 4 * 20 + 1) & 0xFFFFFF, CrossPicture::kBlack); // between band dots
    // All 768 band dots must be dark with either option: the pattern belongs to the arms only.
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 16; ++r)
            QCOMPARE(bandColour(p, c, r), CrossPicture::kBlack);
    // Covers columns 16 to 31, the vertical arm, over the whole top part and three sample rows of
    // the bottom part. The band's rows 16 to 31 are left out because they were checked above.
    int patternDots = 0;
    for (int i = 16; i < 32; ++i)
        for (int j : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 32, 40, 47}) {
            // The bottom arm repeats the pattern of the top one, hence the remainder: grid rows
            // 32, 40 and 47 are looked up as pattern rows 0, 8 and 15. Columns are counted from
            // the arm's left edge.
            const bool lit = crossOption && CrossPicture::crossPatternLit(i - 16, j % 32);
            QCOMPARE(dotColour(p, i, j), lit ? CrossPicture::kGreen : CrossPicture::kBlack);
            patternDots += lit;
        }
    // Keeps the loop from passing emptily: with the option on, at least one dot must have been
    // expected green, and with it off none.
    QCOMPARE(patternDots > 0, crossOption);
}

// Compares each band dot with the engine's own cell, reading the pixel just left of the dot's
// rectangle. That pixel has the cell's colour only when the time is drawn shifted by one pixel.
// The clock is fixed at 9:05, so the digits are the same in each run.
void TestCrossView::timeItemStandsOnePixelLeft()
{
    AppState state;
    CrossView view;
    ManualPreviewClock clock(QDateTime(QDate(2026, 12, 13), QTime(9, 5)));
    PreviewController controller(state, &view, clock);
    controller.previewItem(clockItem(239, 1, 48));
    const PreviewEngine& e = controller.engine();
    int lit = 0;
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 16; ++r) {
            const QRect d = CrossPicture::dotRect(c, r + 16);
            const QRgb leftEdge = view.picture().pixel(d.x() - 1, d.y()) & 0xFFFFFF;
            QCOMPARE(leftEdge, e.bandCell(c, r));
            lit += e.bandLit(c, r);
        }
    // An all dark band would satisfy the comparison above without proving anything, so a fair
    // number of lit cells is required.
    QVERIFY(lit > 100);
    QVERIFY(timer(controller, "tmrtimeDraw")->isActive());
    QCOMPARE(timer(controller, "tmrtimeDraw")->interval(), 57);
}

// One lit pixel in an otherwise black bitmap makes the inversion easy to see: the dot at column
// 10, row 5 must go dark while its neighbour and the band's corner turn green.
void TestCrossView::invertedStaticText()
{
    QTemporaryDir dir;
    QImage ld0(48, 16, QImage::Format_RGB32);
    ld0.fill(Qt::black);
    ld0.setPixel(10, 5, qRgb(255, 0, 0));
    // The item below names Texte.0_0.bmp, but only the variant ending in _LD0 is written, so the
    // preview has to derive that name from the item's path.
    QVERIFY(ld0.save(dir.filePath(QStringLiteral("Texte.0_0_LD0.bmp"))));

    AppState state;
    CrossView view;
    ManualPreviewClock clock;
    PreviewController controller(state, &view, clock);
    TheAnimationData item;
    item.nameint = 241;
    item.inmodeint = 1;
    item.inspeed = 3;
    item.stoptime = 5;
    item.fontbold = 0x11; // bold and inverted
    item.showlab = 1;
    item.dirstr = dir.filePath(QStringLiteral("Texte.0_0.bmp"));
    controller.previewItem(item);
    QVERIFY(state.windows.invertedDisplay);
    QCOMPARE(bandColour(view.picture(), 10, 5), CrossPicture::kBlack);
    QCOMPARE(bandColour(view.picture(), 11, 5), CrossPicture::kGreen);
    QCOMPARE(bandColour(view.picture(), 0, 0), CrossPicture::kGreen);
}

void TestCrossView::timersFollowTheEngine()
{
    AppState state;
    CrossView view;
    ManualPreviewClock clock;
    PreviewController controller(state, &view, clock);
    controller.previewItem(clockItem(240, 5, 48));
    QVERIFY(timer(controller, "tmrtemperatureDraw")->isActive());
    QCOMPARE(timer(controller, "tmrtemperatureDraw")->interval(), 30);
    // This must be a copy, not a reference: a reference would follow the view's picture and the
    // later comparison would set it against itself.
    const QImage before = view.picture();
    for (int i = 0; i < 8; ++i) // the digits slide down from the top
        controller.tmrtemperatureDrawTimer();
    QVERIFY(view.picture() != before);

    // Switching items has to stop the previous item's timer. Here the scrolling date moves from
    // the temperature's timer to the scrolling one, whose interval at speed 3 is 57 ms.
    controller.previewItem(clockItem(238, 3, 48)); // a moving date scrolls
    QVERIFY(!timer(controller, "tmrtemperatureDraw")->isActive());
    QVERIFY(timer(controller, "tmrShowText")->isActive());
    QCOMPARE(timer(controller, "tmrShowText")->interval(), 57);

    TheAnimationData item = clockItem(239, 3, 48);
    item.inspeed = 0; // a zero interval never fires
    controller.previewItem(item);
    QVERIFY(!timer(controller, "tmrtimeDraw")->isActive());
    QVERIFY(!timer(controller, "tmrShowText")->isActive());
}

// Steps through a program of two items, first by hand and then by the pause timer, and checks that
// the step after the last item returns to the first.
void TestCrossView::nextItemAndProgramPreview()
{
    AppState state;
    CrossView view;
    ManualPreviewClock clock;
    PreviewController controller(state, &view, clock);
    state.programs.selector = ProgramSelector::Normal;
    ProgramSlots& program = state.programs.all[0];
    program.items[0] = clockItem(239, 1, 48);
    program.items[1] = clockItem(240, 1, 48);
    // The shortest pause used here, so that two ticks are enough to reach the next item.
    program.items[1].stoptime = 1;
    program.count = 2;
    state.programs.currentItem = 0;

    controller.previewNextItem();
    QCOMPARE(state.programs.currentItem, 1);
    QVERIFY(timer(controller, "tmrtemperatureDraw")->isActive());
    controller.previewNextItem();
    QCOMPARE(state.programs.currentItem, 0);
    QVERIFY(timer(controller, "tmrtimeDraw")->isActive());

    // previewItem is given an item and not its index, so currentItem is set separately to make the
    // program's preview start from the second item.
    controller.previewItem(program.items[1]);
    state.programs.currentItem = 1;
    controller.startProgramPreview();
    QVERIFY(timer(controller, "tmrPreView")->isActive());
    QCOMPARE(timer(controller, "tmrPreView")->interval(), 1000);
    // Ticks come once a second. With pause code 1 the first tick leaves item 1 in place; the
    // second ends its pause and wraps round to item 0.
    controller.tmrPreViewTimer();
    QCOMPARE(state.programs.currentItem, 1);
    controller.tmrPreViewTimer(); // two seconds for pause code 1
    QCOMPARE(state.programs.currentItem, 0);

    // Once someone listens, the listener takes the step.
    QSignalSpy wanted(&controller, &PreviewController::nextItemWanted);
    // The spy's connection counts as a listener: the controller now emits the signal once and
    // leaves currentItem at 0 instead of moving to 1 itself.
    controller.previewNextItem();
    QCOMPARE(wanted.count(), 1);
    QCOMPARE(state.programs.currentItem, 0);
    controller.stopProgramPreview();
    QVERIFY(!state.windows.previewRunning);
    QVERIFY(!timer(controller, "tmrPreView")->isActive());
}

// An animation item, selected or reached by the program's preview, plays its
// picture over the cross at the item's speed; other items hide it again.
void TestCrossView::animationsPlayOverTheCross()
{
    test::AppRig r("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n"
                   "[Animination]\ntotal=2\nAnimation1=1\nAnimation2=1\n",
                   {"LD010-0006"});
    // The test needs a real animation, copied from the directory in VELCREST_DATA into the rig's
    // own before the application starts. Without that variable or the file the test fails here.
    QFile gif(qEnvironmentVariable("VELCREST_DATA") + QStringLiteral("/video/2.gif"));
    QVERIFY(gif.open(QIODevice::ReadOnly));
    r.dir.write(QStringLiteral("video/2.gif"), gif.readAll());
    r.start();
    MainWindow& form = r.main();
    ItemEditor* ed = &test::editorOf(form);
    r.prompts.answers.prepend(true); // no stored program yet: a new one
    test::control<QPushButton>(form, "btn11")->click();
    test::kindButton(*ed, TLedProgram::mbAnimation)->click();
    auto* animations = test::control<QListWidget>(*ed, "lst1");
    // List rows count from 0 and animation files from 1, so row 1 is the animation played from
    // video/2.gif.
    QTest::mouseClick(animations->viewport(), Qt::LeftButton, {},
                      animations->visualItemRect(animations->item(1)).center());
    test::control<QPushButton>(*ed, "OK")->click();
    test::kindButton(*ed, TLedProgram::mbdate)->click();
    test::control<QPushButton>(*ed, "OK")->click();

    // The animation plays over the cross, on a picture of its own.
    auto* picture = test::control<CrossView>(form, "Image11")->findChild<GifView*>();
    QListWidget* list = test::programList(test::listsOf(form), ProgramSelector::Normal);
    const auto clickRow = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    clickRow(0);
    QVERIFY(picture->isVisible());
    QCOMPARE(test::control<QListWidget>(*ed, "lst1")->currentRow(), 1); // the editor's list shows which animation
    QVERIFY(picture->file().endsWith(QStringLiteral("video/2.gif")));
    QCOMPARE(picture->gif()->state(), QMovie::Running);
    QCOMPARE(picture->gif()->speed(), animation::gifSpeedPercent(r.state().programs.all[0].items[0].inspeed));
    clickRow(1);
    QVERIFY(!picture->isVisible());

    // The whole program, item after item.
    test::listButton(test::listsOf(form), ProgramSelector::Normal, test::ListButton::Preview)->click();
    QVERIFY(r.state().windows.previewRunning);
    QSet<int> seen;
    // Three looks at a program of two items see both of them and one again after the wrap,
    // whichever comes first. The picture must be visible exactly while item 0, the animation, is
    // current.
    for (int step = 0; step < 3; ++step) {
        seen << r.state().programs.currentItem;
        QCOMPARE(picture->isVisible(), r.state().programs.currentItem == 0);
        // Called directly so that the test needn't wait for each item's pause to run out.
        form.findChild<PreviewController*>()->previewNextItem();
    }
    QCOMPARE(seen.size(), 2);
}

// An empty typed text means nothing is typed, and effect row -1 means no effect is clicked; the
// expected sentence then has no part for it. The parts come in a fixed order: kind, words or
// animation name, effect, inversion.
void TestCrossView::crossSaysWhatItShows_data()
{
    QTest::addColumn<TLedProgram>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("effectRow");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QString>("said");
    QTest::newRow("text scrolling left") << TLedProgram::mbtext << "Pharmacie ouverte" << 2 << false
                                         << "Text, Pharmacie ouverte, Scroll to the left";
    QTest::newRow("inverted text") << TLedProgram::mbtext << "Garde" << 0 << true << "Text, Garde, Static, Inverted";
    QTest::newRow("flashing time") << TLedProgram::mbtime << "" << 1 << false << "Time, Flashing";
    QTest::newRow("temperature") << TLedProgram::mbtemp << "" << 3 << false << "Temperature, Scroll to the right";
    QTest::newRow("date") << TLedProgram::mbdate << "" << -1 << false << "Date";
    QTest::newRow("animation") << TLedProgram::mbAnimation << "" << -1 << false << "Animation, Turning cross";
}

// The simulated cross is a picture to a screen reader, whose description says
// what the preview plays, in the words of the editor's buttons and lists.
void TestCrossView::crossSaysWhatItShows()
{
    QFETCH(TLedProgram, kind);
    QFETCH(QString, typed);
    QFETCH(int, effectRow);
    QFETCH(bool, inverted);
    QFETCH(QString, said);
    test::AppRig r("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n"
                   "[Animination]\ntotal=2\nAnimation1=1\nAnimation2=1\n",
                   {"LD010-0006"});
    r.start();
    MainWindow& form = r.main();
    ItemEditor& ed = test::editorOf(form);
    auto* cross = test::control<CrossView>(form, "Image11");
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(cross);
    QCOMPARE(picture->role(), QAccessible::Graphic);
    // Before an item is chosen there is nothing to describe, so the description starts out empty.
    QCOMPARE(picture->text(QAccessible::Description), QString());
    r.prompts.answers.prepend(true); // no stored program yet: a new one
    test::control<QPushButton>(form, "btn11")->click();
    test::kindButton(ed, kind)->click();
    if (kind == TLedProgram::mbAnimation) {
        auto* animations = test::control<QListWidget>(ed, "lst1");
        QTest::mouseClick(animations->viewport(), Qt::LeftButton, {},
                          animations->visualItemRect(animations->item(1)).center());
    }
    // OK isn't clicked in this test: the description has to follow the editor while the item is
    // still being composed.
    if (!typed.isEmpty())
        QTest::keyClicks(test::control<QPlainTextEdit>(ed, "Memo2"), typed);
    if (effectRow >= 0) {
        auto* effects = test::control<QListWidget>(ed, "lst2");
        QTest::mouseClick(effects->viewport(), Qt::LeftButton, {},
                          effects->visualItemRect(effects->item(effectRow)).center());
    }
    if (inverted)
        test::control(ed, "cxrdgrp1")->findChildren<QRadioButton*>().first()->click(); // YES
    QCOMPARE(picture->text(QAccessible::Description), said);
}

// Changes the language while an item is being previewed and touches nothing else, so the
// description must be rebuilt by the change itself. The kind and the effect are translated, while
// the typed word Ouvert stays as it is.
void TestCrossView::descriptionFollowsTheLanguage()
{
    test::AppRig r;
    r.start();
    MainWindow& form = r.main();
    ItemEditor& ed = test::editorOf(form);
    auto* cross = test::control<CrossView>(form, "Image11");
    r.prompts.answers.prepend(true);
    test::control<QPushButton>(form, "btn11")->click();
    test::kindButton(ed, TLedProgram::mbtext)->click();
    QTest::keyClicks(test::control<QPlainTextEdit>(ed, "Memo2"), "Ouvert");
    auto* effects = test::control<QListWidget>(ed, "lst2");
    QTest::mouseClick(effects->viewport(), Qt::LeftButton, {}, effects->visualItemRect(effects->item(2)).center());
    QCOMPARE(cross->accessibleDescription(), QString("Text, Ouvert, Scroll to the left"));
    r.app->changeLanguage("FRANCAIS");
    QCOMPARE(cross->accessibleDescription(), QString::fromUtf8("Texte, Ouvert, Défilement vers la gauche"));
    QCOMPARE(cross->accessibleName(), QString::fromUtf8("Aperçu de la croix"));
}

QTEST_MAIN(TestCrossView)
#include "tst_crossview.moc"
