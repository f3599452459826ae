/*
 * Drives the preview engine without a window or real time and compares the 48 by 16 band with what
 * it should show. Rig ties a hand-moved clock, the engine, a stepper and a counting surface
 * together; a step fires the next due timer, moves the clock to it and lets the engine draw a
 * frame. The tests start an item by effect code, size, pause and speed, step it, then read the
 * band, the timers, the phase and the number of requests for the next item. Expected pictures come
 * from a pixel formula or from the ClockContent builders.
 */
#include "core/preview/ClockContent.h"
#include "core/preview/PreviewEngine.h"
#include "core/preview/PreviewStepper.h"

#include <QtTest>

using namespace velcrest;

namespace {

// A text bitmap whose columns all differ: cell (r, c) lit by a fixed scatter.
bool patternLit(int r, int c)
{
    return (c * 7 + r * 3) % 5 == 0 || r == (c % 16);
}

// Full red on black, because the matrix loader judges a pixel by its red channel.
QImage textBitmap(int width)
{
    QImage image(width, 16, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < width; ++c)
            if (patternLit(r, c))
                image.setPixel(c, r, qRgb(255, 0, 0));
    return image;
}

// Counts painted dots and can stop the preview in the middle of a frame,
// as a click handled while a frame is being drawn would.
class ProbeSurface : public PreviewSurface {
public:
    void paintCleared(bool) override { ++cleared; }
    void paintBandDot(int, int, QRgb, int xOffset) override
    {
        ++dots;
        offsets.insert(xOffset);
        // The stop is called from inside the engine's own drawing. Comparing for equality makes it
        // fire once, and a stopAfter of 0 turns it off.
        if (stopAfter > 0 && dots == stopAfter && engine)
            engine->stopItemTimers();
    }
    void bandFinished() override { ++frames; }

    PreviewEngine* engine = nullptr;
    // Counted against the running total in dots, not per frame, so a test adds its distance to the
    // current value of dots.
    int stopAfter = 0;
    int dots = 0;
    int cleared = 0;
    int frames = 0;
    QSet<int> offsets;
};

// The engine holds a pointer to the surface and a handler that captures this, so a Rig must stay
// where it was built and not be copied.
struct Rig {
    explicit Rig(QDateTime start = QDateTime(QDate(2026, 12, 13), QTime(9, 5)))
        : clock(start), engine(clock), stepper(engine, clock)
    {
        engine.setSurface(&surface);
        surface.engine = &engine;
        engine.setNextItemHandler([this] { ++nextItems; });
    }
    // Needs a running timer. qFatal is used because the QtTest check macros return without a value
    // and don't fit here; tests that expect no timer call stepper.step() directly.
    PreviewTimer step()
    {
        const auto t = stepper.step();
        if (!t)
            qFatal("no timer runs");
        return *t;
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            step();
    }
    // True when band columns [from, to] show the matrix at column offset `left`
    // and nothing else is lit in that range.
    bool bandShows(int from, int to, int left) const
    {
        // Testing c >= left first keeps the comparison from reading a negative matrix column. With
        // left at 4, band column 4 is compared with matrix column 0 and columns 0 to 3 must be
        // dark.
        for (int r = 0; r < 16; ++r)
            for (int c = from; c <= to; ++c)
                if (engine.bandLit(c, r) != (c >= left && engine.matrix().at(r, c - left) != 0))
                    return false;
        return true;
    }
    bool bandDark(int from, int to) const
    {
        for (int r = 0; r < 16; ++r)
            for (int c = from; c <= to; ++c)
                if (engine.bandLit(c, r))
                    return false;
        return true;
    }

    // Members are built in this order: the engine needs the clock, and the stepper needs both.
    ManualPreviewClock clock;
    PreviewEngine engine;
    PreviewStepper stepper;
    ProbeSurface surface;
    int nextItems = 0;
};

} // namespace

// For time and temperature, state().phase is 0 while the item enters and 1 while it rests; once it
// has left, the phase is 0 again and the effect starts over.
class TestPreviewEngine : public QObject {
    Q_OBJECT
private slots:
    void staticTextStandsStill();
    void staticTextPacedByPause();
    void otherCodesStartNothing_data();
    void otherCodesStartNothing();
    void scrollingText();
    void scrollRightNeverReadsBeforeColumn0_data();
    void scrollRightNeverReadsBeforeColumn0();
    void invertedDarkColumnsShowGreen();
    void rollingDigits_data();
    void rollingDigits();
    void fadeInSeventeenSteps();
    void columnWipe();
    void movingEffectsComeToRestCentred_data();
    void movingEffectsComeToRestCentred();
    void programPacing();
    void stoppedMidFrameLeavesClearedCross_data();
    void stoppedMidFrameLeavesClearedCross();
    void mediumTimeCentred();
    void staticDate_data();
    void staticDate();
    void largeClockScrolls();
    void code17LeavesCleared();
    void movingDateScrolls_data();
    void movingDateScrolls();
    void flashAlternates();
    void slatsFillInEightSteps();
};

void TestPreviewEngine::staticTextStandsStill()
{
    Rig rig;
    rig.engine.startStaticText(1, 96, textBitmap(96), 5, 3);
    QVERIFY(rig.engine.timer(PreviewTimer::TimeDraw).active);
    // The interval is 19 ms times the speed, so speed 3 gives 57; other tests expect 38 for speed
    // 2.
    QCOMPARE(rig.engine.timer(PreviewTimer::TimeDraw).interval, 57);
    const QString first = rig.engine.bandText();
    QVERIFY(rig.bandShows(0, 47, 0));
    rig.steps(400); // well past the 10 s pause
    QCOMPARE(rig.engine.bandText(), first);
    // The program preview was not started, so the end of the pause asks for no next item.
    QCOMPARE(rig.nextItems, 0);
}

void TestPreviewEngine::staticTextPacedByPause()
{
    Rig rig;
    // With the pace timer left out, 35 steps are 35 draw ticks of 57 ms; its one-second ticks
    // would otherwise use up some of the steps.
    rig.stepper.setIncluded(PreviewTimer::PreView, false);
    rig.engine.startProgramPreview();
    rig.engine.startStaticText(1, 96, textBitmap(96), 1, 3);
    rig.steps(35); // 1995 ms
    QCOMPARE(rig.nextItems, 0);
    rig.step(); // 2052 ms: the 2 s pause is over
    QCOMPARE(rig.nextItems, 1);
}

void TestPreviewEngine::otherCodesStartNothing_data()
{
    QTest::addColumn<int>("code");
    for (int code : {0, 5, 13, 17, 18})
        QTest::addRow("code %d", code) << code;
}

void TestPreviewEngine::otherCodesStartNothing()
{
    QFETCH(int, code);
    Rig rig;
    rig.engine.startStaticText(1, 96, textBitmap(96), 5, 3);
    const QString shown = rig.engine.bandText();
    // The mirrored bitmap differs from the first one, so a redraw would change the band. The call
    // must also stop the timer that the first text started.
    rig.engine.startStaticText(code, 96, textBitmap(48).mirrored(true, false), 5, 3);
    for (int t = 0; t < kPreviewTimerCount; ++t)
        QVERIFY(!rig.engine.timer(PreviewTimer(t)).active);
    QCOMPARE(rig.engine.bandText(), shown);
}

void TestPreviewEngine::scrollingText()
{
    Rig rig;
    rig.engine.startProgramPreview();
    rig.stepper.setIncluded(PreviewTimer::PreView, false);
    rig.engine.startScrollingText(3, textBitmap(96), 5, 3);
    QCOMPARE(rig.engine.timer(PreviewTimer::ShowText).interval, 57);
    for (int frame = 1; frame <= 80; ++frame) {
        QCOMPARE(rig.step(), PreviewTimer::ShowText);
        QCOMPARE(rig.clock.tickCount(), 57 * frame);
        // The text moves two columns a frame. Frame 1 puts matrix column 0 at band column 44,
        // frame 2 at 42. Frame 70 shows the last columns, 94 and 95, at band columns 0 and 1;
        // frames 71 to 73 are dark, and frame 74 begins again with p at 0.
        const int p = 2 * ((frame - 1) % 73);
        for (int r = 0; r < 16; ++r)
            for (int b = 0; b < 48; ++b) {
                // Band columns 46 and 47 lie outside the scrolling window and stay dark.
                const int m = b - 44 + p;
                const bool lit = b <= 45 && m >= 0 && m < 96 && patternLit(r, m);
                if (rig.engine.bandLit(b, r) != lit)
                    QFAIL(qPrintable(QStringLiteral("frame %1 column %2 row %3").arg(frame).arg(b).arg(r)));
            }
        // The text has left after 73 frames; the program moves on and the text starts again.
        QCOMPARE(rig.nextItems, frame >= 73 ? 1 : 0);
    }
}

void TestPreviewEngine::scrollRightNeverReadsBeforeColumn0_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("one panel") << 48;
    QTest::newRow("two panels") << 96;
    QTest::newRow("odd width") << 37;
}

void TestPreviewEngine::scrollRightNeverReadsBeforeColumn0()
{
    QFETCH(int, width);
    Rig rig;
    rig.engine.startScrollingText(4, textBitmap(width), 5, 1);
    rig.step();
    // The end of the text enters first, at columns 2 and 3.
    for (int r = 0; r < 16; ++r) {
        QCOMPARE(rig.engine.bandLit(2, r), patternLit(r, width - 2));
        QCOMPARE(rig.engine.bandLit(3, r), patternLit(r, width - 1));
        QVERIFY(!rig.engine.bandLit(0, r) && !rig.engine.bandLit(1, r));
    }
    // Even at one column a step this covers text plus band twice, so the restart after a pass is
    // tested too.
    rig.steps(2 * (width + 48));
    QCOMPARE(rig.engine.matrix().readsBeforeColumn0(), 0);
}

void TestPreviewEngine::invertedDarkColumnsShowGreen()
{
    Rig rig;
    rig.engine.setInverted(true);
    QImage full(96, 16, QImage::Format_RGB32);
    full.fill(Qt::red);
    rig.engine.startScrollingText(3, full, 5, 3);
    // After 30 frames the text has moved 58 columns and fills band columns 0 to 45, leaving 46 and
    // 47 without text.
    rig.steps(30);
    for (int r = 0; r < 16; ++r) {
        QCOMPARE(rig.engine.bandCell(46, r), PreviewEngine::kLit);
        QCOMPARE(rig.engine.bandCell(47, r), PreviewEngine::kLit);
        QCOMPARE(rig.engine.bandCell(20, r), PreviewEngine::kUnlit); // lit text shows black
    }
}

void TestPreviewEngine::rollingDigits_data()
{
    QTest::addColumn<bool>("temperature");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("left"); // band column of the content
    // A slot is 8 columns wide. The time has 5 slots and starts at (48 - 40) / 2 = 4; the
    // temperature has two digits and a sign two slots wide, so 4 slots starting at (48 - 32) / 2 =
    // 8.
    QTest::newRow("time, upward") << false << 13 << 5 << 4;
    QTest::newRow("time, downward") << false << 14 << 5 << 4;
    QTest::newRow("temperature, upward") << true << 13 << 4 << 8;
    QTest::newRow("temperature, downward") << true << 14 << 4 << 8;
}

void TestPreviewEngine::rollingDigits()
{
    QFETCH(bool, temperature);
    QFETCH(int, code);
    QFETCH(int, slotCount);
    QFETCH(int, left);
    Rig rig;
    if (temperature)
        rig.engine.startTemperature(code, 48, 1, 1);
    else
        rig.engine.startTime(code, 48, 1, 1);
    const PreviewTimer timer = temperature ? PreviewTimer::TemperatureDraw : PreviewTimer::TimeDraw;
    // Rolling ticks at 5 ms and does not follow the 19 ms per speed unit of the scrolling text.
    QCOMPARE(rig.engine.timer(timer).interval, 5);
    // Code 13 fills the slots from the left, code 14 from the right: for the time, slot 0 is at
    // column 4 with 13 and at 4 + 8 * 4 = 36 with 14.
    auto slotColumns = [&](int k) { return left + 8 * (code == 13 ? k : slotCount - 1 - k); };
    for (int done = 1; done <= slotCount; ++done) {
        // A slot takes 16 steps, as many as the band has rows. Slots whose turn has not come must
        // still be dark.
        rig.steps(16);
        for (int k = 0; k < slotCount; ++k) {
            const int c = slotColumns(k);
            QVERIFY2(k < done ? rig.bandShows(c, c + 7, left) : rig.bandDark(c, c + 7),
                     qPrintable(QStringLiteral("after %1 digits, slot %2").arg(done).arg(k)));
        }
    }
    QCOMPARE(rig.engine.state().phase, 1);
    QVERIFY(rig.bandDark(0, left - 1));
    // After the pause they roll out one after the other.
    rig.stepper.step();
    while (rig.engine.state().phase == 1)
        rig.step();
    // The time must be gone after 79 more steps and the temperature after 63, one less than the
    // way in took.
    rig.steps(16 * slotCount - 1);
    QVERIFY(rig.bandDark(0, 47));
}

void TestPreviewEngine::fadeInSeventeenSteps()
{
    Rig rig;
    rig.engine.startTime(16, 48, 1, 1);
    // Built from the Rig's default start time, 9:05; the two must agree.
    const ClockContent content = buildTimeContent(QTime(9, 5), 48);
    for (int k = 1; k <= 17; ++k) {
        rig.step();
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 48; ++c) {
                const bool on = c >= 4 && c < 44 && content.matrix.at(r, c - 4);
                // Brightness grows by 15 a step in the green byte: 15 at step 1 and 255 at step
                // 17.
                QCOMPARE(rig.engine.bandCell(c, r), on ? QRgb(15 * k) << 8 : PreviewEngine::kUnlit);
            }
    }
    // Full brightness is reached while the phase is still 0; it takes one more step to begin the
    // rest.
    QCOMPARE(rig.engine.state().phase, 0);
    rig.step();
    QCOMPARE(rig.engine.state().phase, 1);
}

void TestPreviewEngine::columnWipe()
{
    Rig rig;
    rig.engine.startTime(18, 48, 1, 1);
    rig.steps(24); // frame-buffer columns 47 down to 24 copied
    // Frame-buffer column c appears at band column c + 4, so columns 24 to 43 show at 28 to 47,
    // and 44 to 47 fall off the right end.
    QVERIFY(rig.bandDark(0, 27));
    QVERIFY(rig.bandShows(28, 47, 4));
    rig.steps(24);
    QVERIFY(rig.bandShows(4, 47, 4));
    QVERIFY(rig.bandDark(0, 3));
    QCOMPARE(rig.engine.state().phase, 1);
    while (rig.engine.state().phase == 1)
        rig.step();
    rig.steps(10); // the wipe out runs left to right
    // Ten steps clear frame-buffer columns 0 to 9, which are band columns 4 to 13; 0 to 3 were
    // dark before.
    QVERIFY(rig.bandDark(0, 13));
    QVERIFY(rig.bandShows(14, 47, 4));
}

void TestPreviewEngine::movingEffectsComeToRestCentred_data()
{
    QTest::addColumn<bool>("temperature");
    QTest::addColumn<int>("code");
    for (int code : {3, 5, 6, 7, 8, 9, 10, 11, 12})
        QTest::addRow("time %d", code) << false << code;
    for (int code : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
        QTest::addRow("temperature %d", code) << true << code;
}

void TestPreviewEngine::movingEffectsComeToRestCentred()
{
    QFETCH(bool, temperature);
    QFETCH(int, code);
    Rig rig;
    if (temperature)
        rig.engine.startTemperature(code, 48, 1, 1);
    else
        rig.engine.startTime(code, 48, 1, 1);
    int frames = 0;
    // The limit of 200 frames turns an effect that never comes to rest into a failed phase check
    // instead of an endless loop.
    while (rig.engine.state().phase == 0 && frames < 200) {
        rig.step();
        ++frames;
    }
    QCOMPARE(rig.engine.state().phase, 1);
    const int left = temperature ? 8 : 4;
    QVERIFY2(rig.bandShows(0, 47, left), qPrintable(rig.engine.bandText()));
    // Leaving ends with the item gone and the effect starting over.
    while (rig.engine.state().phase != 0)
        rig.step();
    QCOMPARE(rig.engine.state().position, 0);
    QVERIFY(rig.engine.matrix().readsBeforeColumn0() == 0);
}

void TestPreviewEngine::programPacing()
{
    Rig rig;
    rig.engine.startScrollingText(3, textBitmap(480), 9, 7); // 133 ms a frame: 35 s to cross
    rig.engine.startProgramPreview();
    QCOMPARE(rig.engine.timer(PreviewTimer::PreView).interval, 1000);
    int paceTicks = 0;
    while (rig.nextItems == 0)
        if (rig.step() == PreviewTimer::PreView)
            ++paceTicks;
    // Pause 9 means 18 s, counted in one-second ticks. The text would need about 264 frames of 133
    // ms, so here the pause and not the end of the text moves the program on.
    QCOMPARE(paceTicks, 18);
    QCOMPARE(rig.clock.tickCount(), 18000);
    QCOMPARE(rig.engine.preViewElapsed(), 0);
    rig.engine.stopProgramPreview();
    QVERIFY(!rig.engine.timer(PreviewTimer::PreView).active);
}

void TestPreviewEngine::stoppedMidFrameLeavesClearedCross_data()
{
    QTest::addColumn<int>("item"); // 0 scrolling text, 1 moving time, 2 flashing temperature
    QTest::newRow("scrolling text") << 0;
    QTest::newRow("time sliding") << 1;
    QTest::newRow("temperature flashing") << 2;
}

void TestPreviewEngine::stoppedMidFrameLeavesClearedCross()
{
    QFETCH(int, item);
    Rig rig;
    QImage full(96, 16, QImage::Format_RGB32);
    full.fill(Qt::red);
    if (item == 0)
        rig.engine.startScrollingText(3, full, 5, 1);
    else if (item == 1)
        rig.engine.startTime(5, 48, 5, 1);
    else
        rig.engine.startTemperature(2, 48, 5, 1);
    rig.steps(10);
    const int cleared = rig.surface.cleared;
    // The band has 48 * 16 = 768 dots, so the stop comes partway through the next frame. Dots
    // painted after it would light a cross that was just cleared.
    rig.surface.stopAfter = rig.surface.dots + 300;
    rig.step();
    // Exactly one clearing is allowed, and band, position and frame buffer must all be back at
    // zero.
    QCOMPARE(rig.surface.cleared, cleared + 1);
    QVERIFY(rig.bandDark(0, 47));
    QCOMPARE(rig.engine.state().position, 0);
    for (const auto& row : rig.engine.frameBuffer())
        for (auto cell : row)
            QCOMPARE(int(cell), 0);
    QVERIFY(!rig.stepper.step());
}

void TestPreviewEngine::mediumTimeCentred()
{
    Rig rig(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 42)));
    rig.engine.startTime(1, 48, 5, 3);
    QCOMPARE(rig.engine.state().builtWidth, 40);
    const ClockContent expected = buildClockText(QStringLiteral("09:05"), clockLayout(48));
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 48; ++c) {
            const bool on = c >= 4 && c <= 43 && expected.matrix.at(r, c - 4);
            QCOMPARE(rig.engine.bandLit(c, r), on);
        }
    // Guards the loop above, which would also pass if both the expected matrix and the band were
    // empty.
    QVERIFY(rig.bandDark(0, 47) == false);
    for (int c = 0; c < 48; ++c)
        QVERIFY(!rig.engine.bandLit(c, 0));       // medium digits use band rows 1 to 15
    QCOMPARE(rig.surface.offsets, QSet<int>{-1}); // the time stands one pixel left
    QCOMPARE(rig.engine.timer(PreviewTimer::TimeDraw).interval, 57);
}

void TestPreviewEngine::staticDate_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("fontSize");
    QTest::newRow("small") << 32 << 32;
    QTest::newRow("medium") << 48 << 48;
    // Five large characters would need 80 columns; the medium font needs 40 and fits the 48-column
    // band.
    QTest::newRow("large drawn medium") << 64 << 48;
}

void TestPreviewEngine::staticDate()
{
    QFETCH(int, size);
    QFETCH(int, fontSize);
    Rig rig(QDateTime(QDate(2026, 3, 7), QTime(9, 5)));
    rig.engine.startDate(size, true, 5, 3);
    const ClockContent expected = buildClockText(QStringLiteral("07/03"), clockLayout(fontSize));
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 48; ++c)
            QCOMPARE(rig.engine.bandLit(c, r), c >= 4 && c <= 43 && expected.matrix.at(r, c - 4) != 0);
    // A static date is drawn once on start and leaves no timer running.
    QVERIFY(!rig.stepper.step());
}

void TestPreviewEngine::largeClockScrolls()
{
    Rig rig;
    rig.engine.startTime(1, 64, 5, 2);
    // At 80 columns the large time is wider than the band, so it runs on the scrolling text's
    // timer even though code 1 stands still at medium size.
    QVERIFY(!rig.engine.timer(PreviewTimer::TimeDraw).active);
    QCOMPARE(rig.engine.timer(PreviewTimer::ShowText).interval, 38);
    QCOMPARE(rig.engine.state().contentWidth, 80);
    rig.steps(10);
    // Ten frames move it 2 * 9 = 18 columns from its start at 44.
    QVERIFY(rig.bandShows(0, 45, 44 - 18));
}

void TestPreviewEngine::code17LeavesCleared()
{
    Rig rig;
    // A running item comes first, so that code 17 has something to clear and a timer to stop.
    rig.engine.startTime(3, 48, 5, 1);
    rig.steps(10);
    rig.engine.startTime(17, 48, 5, 1);
    QVERIFY(rig.bandDark(0, 47));
    QVERIFY(!rig.stepper.step());
}

void TestPreviewEngine::movingDateScrolls_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("width");
    QTest::newRow("small") << 32 << 80;
    QTest::newRow("medium") << 48 << 80;
    QTest::newRow("large") << 64 << 160;
}

void TestPreviewEngine::movingDateScrolls()
{
    QFETCH(int, size);
    Rig rig;
    rig.engine.startDate(size, false, 5, 2);
    QTEST(rig.engine.state().contentWidth, "width");
    QCOMPARE(rig.engine.timer(PreviewTimer::ShowText).interval, 38);
    rig.steps(12);
    // Twelve frames move the date 2 * 11 = 22 columns.
    QVERIFY(rig.bandShows(0, 45, 44 - 22));
    QCOMPARE(rig.clock.tickCount(), 12 * 38);
}

void TestPreviewEngine::flashAlternates()
{
    Rig rig;
    rig.engine.startTemperature(2, 48, 5, 3);
    QVERIFY(rig.bandDark(0, 47));
    // The band is dark after the start, lit on odd ticks and dark on even ones.
    for (int tick = 1; tick <= 4; ++tick) {
        rig.step();
        QVERIFY(tick % 2 ? rig.bandShows(0, 47, 8) : rig.bandDark(0, 47));
    }
}

void TestPreviewEngine::slatsFillInEightSteps()
{
    Rig rig;
    rig.engine.startTime(15, 48, 1, 1);
    rig.steps(4); // each 8-column slat fills from its right column: columns 4..7 of each
    // The five slats cover band columns 4 to 43. For k = 0, columns 4 to 7 are still dark while 8
    // to 11 already show.
    for (int k = 0; k < 5; ++k)
        QVERIFY(rig.bandDark(4 + 8 * k, 4 + 8 * k + 3) && rig.bandShows(8 + 8 * k, 11 + 8 * k, 4));
    rig.steps(4);
    QVERIFY(rig.bandShows(0, 47, 4));
    QCOMPARE(rig.engine.state().phase, 1);
}

QTEST_GUILESS_MAIN(TestPreviewEngine)
#include "tst_previewengine.moc"
