/*
 * Plays one text, date, time or temperature item as a moving picture on a band of 48 × 16 dots. A
 * starter stops the item timers, fills the content matrix, sets the state its effect needs and,
 * for effects that go on, starts a timer. Each tick() then advances the effect by one step: moving
 * effects change the frame buffer and drawBand() copies a window of it to the band, while static,
 * flash and fade pictures go straight from the matrix through drawCentred(). Starters and ticks
 * meet in m_state, so position, phase and pause start have to be right before a timer runs. A wish
 * for the next item is a flag that tick() delivers last.
 */
#include "core/preview/PreviewEngine.h"

#include "core/preview/ClockContent.h"

#include <algorithm>
#include <cstring>

namespace velcrest {

// The clock is held by reference, so it has to outlive the engine.
PreviewEngine::PreviewEngine(const PreviewClock& clock) : m_clock(clock)
{
    m_state.led.Fontname = QStringLiteral("Arial");
}

// ---------------------------------------------------------------- timers

void PreviewEngine::setTimer(PreviewTimer t, bool active, int interval)
{
    // Every start counts, even on a timer that already runs, which is how a driver can tell a
    // restart from an unchanged timer.
    PreviewTimerState& s = m_timers[std::size_t(t)];
    if (active)
        ++s.starts;
    s.active = active;
    // A negative interval becomes 0, the value that means the timer does not fire.
    s.interval = std::max(interval, 0);
    // The observer runs after all fields are set, so it can read the new state through timer().
    if (m_timerObserver)
        m_timerObserver(t);
}

// An idle timer is left alone, so the observer hears nothing about it. The interval is passed back
// in to keep its value through the stop.
void PreviewEngine::stopTimer(PreviewTimer t)
{
    if (m_timers[std::size_t(t)].active)
        setTimer(t, false, m_timers[std::size_t(t)].interval);
}

// PreView is left out on purpose: each starter calls this, and the pacing of a whole program has
// to go on from one item to the next.
void PreviewEngine::stopItemTimers()
{
    stopTimer(PreviewTimer::ShowText);
    stopTimer(PreviewTimer::TimeDraw);
    stopTimer(PreviewTimer::TemperatureDraw);
}

// Sets up the pacing only; the item to show comes from a starter. The elapsed count begins at 0 so
// that the first item gets its full time.
void PreviewEngine::startProgramPreview()
{
    m_programRunning = true;
    m_preViewElapsed = 0;
    setTimer(PreviewTimer::PreView, true, kPreViewInterval);
}

// The item timers keep running, so the current item goes on repeating. With the flag off, its
// effect no longer asks for the next one.
void PreviewEngine::stopProgramPreview()
{
    m_programRunning = false;
    stopTimer(PreviewTimer::PreView);
}

// ---------------------------------------------------------------- drawing

void PreviewEngine::paintDot(int column, int row, QRgb colour, int xOffset)
{
    // Cells are stored row by row, so column 5 of row 2 is index 2 * 48 + 5 = 101. The band is
    // kept even without a surface; the offset goes to the surface alone and is not recorded here.
    m_band[std::size_t(row * kBandColumns + column)] = colour;
    if (m_surface)
        m_surface->paintBandDot(column, row, colour, xOffset);
}

void PreviewEngine::finishBand()
{
    if (m_surface)
        m_surface->bandFinished();
}

// Blanks the frame buffer and the band and returns to position 0. The matrix, the timers, the
// phase and the effect settings stay, so a starter can call this after it has loaded its content.
void PreviewEngine::clearPreview()
{
    for (auto& row : m_fb)
        row.fill(0);
    m_state.position = 0;
    m_state.drawing = false;
    m_band.fill(kUnlit);
    if (m_surface) {
        m_surface->paintCleared(m_crossOption);
        m_surface->bandFinished();
    }
}

// Returns false after it has cleared everything because the timer was stopped. The caller must
// then return at once: advancing the position would undo the reset.
bool PreviewEngine::drawBand(PreviewTimer t, int windowStart, int backgroundColumns)
{
    const QRgb lit = foreground();
    const QRgb bg = background();
    // A reference, not a copy, so that a stop made while the surface paints is seen at the next
    // dot.
    const PreviewTimerState& timer = m_timers[std::size_t(t)];
    for (int r = 0; r < kBandRows; ++r) {
        const auto& line = m_fb[std::size_t(r)];
        for (int c = 0; c < kBandColumns; ++c) {
            // The surface may hand control to the user, who can stop the preview mid-frame.
            if (!timer.active) {
                clearPreview();
                return false;
            }
            // With windowStart 0 and backgroundColumns 8, band column 8 shows buffer column 0 and
            // band column 47 shows 39. With windowStart 11 and no background columns, band column
            // 0 shows buffer column 11.
            const int fc = windowStart + c - backgroundColumns;
            const bool on = c >= backgroundColumns && fc >= 0 && fc < 64 && line[std::size_t(fc)] != 0;
            paintDot(c, r, on ? lit : bg, 0);
        }
    }
    finishBand();
    return true;
}

// Draws from the matrix and leaves the frame buffer as it is. The colour is a parameter so that
// flash can draw the content in the background colour and fade in a dimmed one.
void PreviewEngine::drawCentred(int width, QRgb lit, int xOffset, PreviewTimer checkTimer, bool checked)
{
    // A width of 40 gives a margin of 4, so band columns 4 to 43 show matrix columns 0 to 39. For
    // content wider than the band the margin is negative and the middle part shows: 64 columns
    // give -8, so band column 0 shows matrix column 8.
    const int m = (kBandColumns - width) / 2;
    const QRgb bg = background();
    for (int r = 0; r < kBandRows; ++r)
        for (int c = 0; c < kBandColumns; ++c) {
            // Tested before each dot, as the surface can lead to a stop in the middle of a frame.
            if (checked && !m_timers[std::size_t(checkTimer)].active) {
                clearPreview();
                return;
            }
            const bool inside = c >= m && c <= kBandColumns - 1 - m;
            paintDot(c, r, inside && m_matrix.at(r, c - m) != 0 ? lit : bg, xOffset);
        }
    finishBand();
}

// Unchecked, because the starters draw this picture while their timer is still stopped; a check
// would clear the band at the first dot.
void PreviewEngine::centredStaticDraw(int width, int xOffset)
{
    drawCentred(width, foreground(), xOffset, PreviewTimer::TimeDraw, false);
}

QString PreviewEngine::bandText() const
{
    QString text;
    // 16 rows of 48 dots and a line break make 784 characters.
    text.reserve(kBandRows * (kBandColumns + 1));
    for (int r = 0; r < kBandRows; ++r) {
        for (int c = 0; c < kBandColumns; ++c)
            text += bandCell(c, r) != kUnlit ? u'#' : u'.';
        text += u'\n';
    }
    return text;
}

// ---------------------------------------------------------------- starters

void PreviewEngine::resetFlags()
{
    m_state.drawing = false;
    m_state.entering = true;
    m_state.levelDown = true;
    m_state.roundFlag = false;
    m_state.rollPaused = false;
    m_state.phase = 0;
    m_state.led.style = FrameEffect::ScrollLeft;
    m_state.led.Fontname = QStringLiteral("Arial");
    m_state.led.ismid = 0;
}

void PreviewEngine::startStaticText(int effectCode, int sizeByte, const QString& ld0Path, int pauseCode, int speedCode)
{
    // A file that cannot be loaded gives a null image, which the other overload handles.
    startStaticText(effectCode, sizeByte, QImage(ld0Path), pauseCode, speedCode);
}

void PreviewEngine::startStaticText(int effectCode, int /*sizeByte*/, const QImage& ld0, int pauseCode, int speedCode)
{
    stopItemTimers();
    resetFlags();
    m_kind = PreviewEngineKind::Time;
    // The editor previews a text once its LD0 bitmap is written; without one
    // the band keeps its last picture.
    (void)m_matrix.loadFromImage(ld0, kBandColumns);
    m_state.effectCode = effectCode;
    m_state.pauseCode = pauseCode;
    m_state.builtWidth = kBandColumns;
    const auto effect = EntryEffect(effectCode);
    // By now the item timers are stopped, so any other code leaves the band still.
    if (effect != EntryEffect::Static && effect != EntryEffect::Flash)
        return;
    if (effect == EntryEffect::Static) {
        centredStaticDraw(kBandColumns);
    } else {
        m_state.centringWidth = kBandColumns;
        // Tag 0 makes the first tick draw the text lit. Until that tick the band is unchanged.
        m_timers[std::size_t(PreviewTimer::TimeDraw)].tag = 0;
    }
    // The time on show runs from here: pause code 3 gives 6000 ms.
    m_state.pauseMs = previewPause(pauseCode);
    m_state.pauseStart = m_clock.tickCount();
    // Static text needs a timer too, since the end of its pause is tested on each tick. Speed code
    // 5 gives a tick every 95 ms.
    setTimer(PreviewTimer::TimeDraw, true, previewInterval(speedCode));
}

void PreviewEngine::startScrollingText(int effectCode, const QString& ld0Path, int pauseCode, int speedCode)
{
    startScrollingText(effectCode, QImage(ld0Path), pauseCode, speedCode);
}

// Scrolling text runs on the ShowText timer, which makes no stop in the middle. The pause code is
// stored all the same, because tickPreView() paces the program by it.
void PreviewEngine::startScrollingText(int effectCode, const QImage& ld0, int pauseCode, int speedCode)
{
    stopItemTimers();
    resetFlags();
    m_kind = PreviewEngineKind::Time;
    // As for static text: without a bitmap the band keeps its last picture.
    (void)m_matrix.loadFromImage(ld0);
    m_state.effectCode = effectCode;
    m_state.pauseCode = pauseCode;
    // The scroll length is the width of the bitmap, taken after loading.
    m_state.contentWidth = m_matrix.columns();
    m_state.builtWidth = m_matrix.columns();
    m_state.led.style =
        EntryEffect(effectCode) == EntryEffect::ScrollRight ? FrameEffect::ScrollRight : FrameEffect::ScrollLeft;
    // Sets position to 0 and empties the frame buffer, so that the text enters over a blank band
    // rather than pushing out the remains of the last item.
    clearPreview();
    setTimer(PreviewTimer::ShowText, true, previewInterval(speedCode));
}

// The date is read once, here, and does not change while the item is shown.
void PreviewEngine::startDate(int sizeByte, bool isStatic, int pauseCode, int speedCode)
{
    stopItemTimers();
    resetFlags();
    m_kind = PreviewEngineKind::Time;
    ClockContent content = buildDateContent(m_clock.localNow().date(), sizeByte, isStatic);
    m_matrix = std::move(content.matrix);
    m_state.contentWidth = content.width;
    m_state.builtWidth = content.width;
    m_state.pauseCode = pauseCode;
    m_state.effectCode = int(isStatic ? EntryEffect::Static : EntryEffect::ScrollLeft);
    clearPreview();
    if (isStatic) {
        centredStaticDraw(content.width);
        // A static date has no item timer. In a running program the change to the next item comes
        // from the PreView timer and the pause code stored above.
        return;
    }
    m_state.led.style = FrameEffect::ScrollLeft;
    setTimer(PreviewTimer::ShowText, true, previewInterval(speedCode));
}

void PreviewEngine::startTime(int effectCode, int sizeByte, int pauseCode, int speedCode)
{
    startClockEngine(PreviewEngineKind::Time, effectCode, sizeByte, pauseCode, speedCode);
}

void PreviewEngine::startTemperature(int effectCode, int sizeByte, int pauseCode, int speedCode)
{
    startClockEngine(PreviewEngineKind::Temperature, effectCode, sizeByte, pauseCode, speedCode);
}

// The kind decides the geometry of the effects: 40 columns from band column 4 for the time, 32
// columns from column 8 for the temperature. The content is built once, so a time on show does not
// advance until the item is started again.
void PreviewEngine::startClockEngine(PreviewEngineKind kind, int code, int sizeByte, int pauseCode, int speedCode)
{
    stopItemTimers();
    resetFlags();
    m_kind = kind;
    const bool isTime = kind == PreviewEngineKind::Time;
    ClockContent content =
        isTime ? buildTimeContent(m_clock.localNow().time(), sizeByte) : buildTemperatureContent(sizeByte);
    m_matrix = std::move(content.matrix);
    m_state.contentWidth = content.width;
    m_state.builtWidth = content.width;
    m_state.effectCode = code;
    m_state.pauseCode = pauseCode;
    clearPreview();

    // The large clock is too wide to stand still: it always scrolls.
    if (sizeByte == 64) {
        // This branch ignores the effect code and uses the ShowText timer, so tickShowText() plays
        // it and there is no pause in the middle.
        m_state.led.style = FrameEffect::ScrollLeft;
        setTimer(PreviewTimer::ShowText, true, previewInterval(speedCode));
        return;
    }

    const PreviewTimer timer = isTime ? PreviewTimer::TimeDraw : PreviewTimer::TemperatureDraw;
    m_state.pauseMs = previewPause(pauseCode);
    int interval = previewInterval(speedCode);
    const auto effect = EntryEffect(code);
    switch (effect) {
    case EntryEffect::Static:
        // The time is passed to the surface with an offset of -1, the temperature with 0; the
        // cells of the band are the same either way.
        centredStaticDraw(content.width, isTime ? -1 : 0);
        m_state.pauseStart = m_clock.tickCount();
        break;
    case EntryEffect::Flash:
        m_state.centringWidth = content.width;
        m_timers[std::size_t(timer)].tag = 0;
        // The flashing itself fills the pause, so its time starts now and not after an entry.
        m_state.pauseStart = m_clock.tickCount();
        break;
    case EntryEffect::ScrollLeft:
    case EntryEffect::ScrollRight:
        m_state.led.style = effect == EntryEffect::ScrollLeft ? FrameEffect::ScrollLeft : FrameEffect::ScrollRight;
        m_state.centringWidth = content.width;
        break;
    case EntryEffect::SlideDown:
    case EntryEffect::SlideUp:
    case EntryEffect::CloseToCentre:
    case EntryEffect::OpenFromCentre:
    case EntryEffect::FromUpperRight:
    case EntryEffect::FromLowerRight:
    case EntryEffect::FromUpperLeft:
    case EntryEffect::FromLowerLeft:
        // Works because both enums list these effects in the same order: code 5 becomes 5 - 5 + 2
        // = 2, SlideDown, and code 12 becomes 9, FromLowerLeft. Adding a value in the middle of
        // either list would break it.
        m_state.led.style = FrameEffect(code - int(EntryEffect::SlideDown) + int(FrameEffect::SlideDown));
        // From here contentWidth counts steps, one for each of the 16 rows, and no longer columns;
        // builtWidth keeps the real width.
        m_state.contentWidth = 16;
        interval = previewInterval(speedCode, 10);
        break;
    case EntryEffect::RollDigitsDown:
    case EntryEffect::RollDigitsUp:
        // led.x and led.y are the first and last column of the digit slot that is rolling, counted
        // in content columns. Rolling down starts at 0 to 7; rolling up starts at the last slot,
        // 32 to 39 for the time and 24 to 31 for the temperature.
        if (effect == EntryEffect::RollDigitsDown) {
            m_state.led.style = FrameEffect::RollSlotDown;
            m_state.led.x = 0;
            m_state.led.y = 7;
        } else {
            m_state.led.style = FrameEffect::RollSlotUp;
            m_state.led.x = isTime ? 32 : 24;
            m_state.led.y = m_state.led.x + 7;
        }
        m_state.slotCounter = 0;
        m_state.contentWidth = 16;
        interval = previewInterval(speedCode, 5);
        break;
    case EntryEffect::Slats:
        m_state.led.style = FrameEffect::Slats;
        m_state.slotCounter = 0;
        // Eight steps fill every slat, one column of each per step.
        m_state.contentWidth = 8;
        break;
    case EntryEffect::Fade:
        // Level 255 is fully dark, as tickFade() draws with 255 - level.
        m_state.level = 255;
        m_state.contentWidth = 8;
        break;
    case EntryEffect::ColumnWipe:
        m_state.led.style = FrameEffect::ColumnWipe;
        // Position 48 is where the wipe turns from filling to clearing, for both kinds.
        m_state.contentWidth = 48;
        interval = previewInterval(speedCode, 5);
        break;
    case EntryEffect::None:
    default:
        return; // 0, 17 and unknown codes leave the cross cleared
    }
    setTimer(timer, true, interval);
}

// ---------------------------------------------------------------- ticks

void PreviewEngine::tick(PreviewTimer t)
{
    if (!m_timers[std::size_t(t)].active)
        return;
    // Read once, so that all pause tests and pause starts in this tick use the same time.
    m_state.currentTick = m_clock.tickCount();
    switch (t) {
    case PreviewTimer::ShowText:
        tickShowText();
        break;
    case PreviewTimer::TimeDraw:
    case PreviewTimer::TemperatureDraw:
        tickEffect(t);
        break;
    case PreviewTimer::PreView:
        tickPreView();
        break;
    }
    // The next item restarts the preview, so it runs after the tick is done with the state.
    if (m_nextRequested) {
        // Lowered before the call, so a request raised while the handler runs is not wiped out,
        // and lowered without a handler too, so none is left over for a later tick.
        m_nextRequested = false;
        if (m_nextItem)
            m_nextItem();
    }
}

// Plays one pass and starts over. For 64 columns, positions 0 to 62 bring the text in and 64 to
// 112 let it out; the next position, 114, is above 64 + 48 and ends the pass.
void PreviewEngine::tickShowText()
{
    m_state.drawing = true;
    const int p = m_state.position;
    applyFrameEffect(m_state.led.style, p, p >= m_state.contentWidth);
    if (!drawBand(PreviewTimer::ShowText, 0, 0))
        return;
    m_state.position = p + 2;
    if (m_state.position > m_state.contentWidth + 48) {
        m_state.position = 0;
        if (m_programRunning)
            requestNextItem();
    }
}

// Counts timer intervals instead of reading the clock. Pause code 3 asks for the next item at 6000
// ms, the sixth tick at 1000 ms. With a code not listed here the effect has to end the item
// itself. The count returns to 0 here or in startProgramPreview().
void PreviewEngine::tickPreView()
{
    m_preViewElapsed += m_timers[std::size_t(PreviewTimer::PreView)].interval;
    const int code = m_state.pauseCode;
    if (code != 1 && code != 3 && code != 5 && code != 7 && code != 9)
        return;
    if (m_preViewElapsed >= code * 2000) {
        m_preViewElapsed = 0;
        requestNextItem();
    }
}

// The pause start is not moved on, so once the pause is over each further tick asks again until
// another item starts.
void PreviewEngine::endTestStatic()
{
    if (m_programRunning && pauseElapsed())
        requestNextItem();
}

void PreviewEngine::tickEffect(PreviewTimer t)
{
    // The timer that fired decides the kind, and with it the columns and margins used below.
    m_kind = t == PreviewTimer::TemperatureDraw ? PreviewEngineKind::Temperature : PreviewEngineKind::Time;
    const auto effect = EntryEffect(m_state.effectCode);
    switch (effect) {
    case EntryEffect::Static:
        endTestStatic();
        break;
    case EntryEffect::Flash: {
        PreviewTimerState& timer = m_timers[std::size_t(t)];
        // Tag 1 draws the content in the background colour, which makes it disappear; the two
        // pictures alternate from tick to tick.
        if (timer.tag != 0)
            drawCentred(m_state.centringWidth, background(), 0, t, true);
        else
            drawCentred(m_state.centringWidth, foreground(), 0, t, true);
        timer.tag = timer.tag != 0 ? 0 : 1;
        endTestStatic();
        break;
    }
    case EntryEffect::ScrollLeft:
    case EntryEffect::ScrollRight:
    case EntryEffect::SlideDown:
    case EntryEffect::SlideUp:
    case EntryEffect::CloseToCentre:
    case EntryEffect::OpenFromCentre:
    case EntryEffect::FromUpperRight:
    case EntryEffect::FromLowerRight:
    case EntryEffect::FromUpperLeft:
    case EntryEffect::FromLowerLeft:
    case EntryEffect::ColumnWipe:
        tickMoving(t, moveRule(effect));
        break;
    case EntryEffect::RollDigitsDown:
    case EntryEffect::RollDigitsUp:
        tickRolling(t);
        break;
    case EntryEffect::Slats:
        tickSlats(t);
        break;
    case EntryEffect::Fade:
        tickFade(t);
        break;
    case EntryEffect::None:
    default:
        break;
    }
}

// Values in order: step, leaveAt, pauseAt, endAt, endInclusive, windowStart, backgroundColumns.
// pauseAt is compared for equality, so it must be a multiple of the step or the effect runs past
// its pause.
PreviewEngine::MoveRule PreviewEngine::moveRule(EntryEffect effect) const
{
    const bool temp = m_kind == PreviewEngineKind::Temperature;
    const int w = m_state.contentWidth;
    switch (effect) {
    case EntryEffect::ScrollLeft:
        // The pause falls where the content stands centred. With 40 columns the last step before
        // position 42 is p = 40; column 0 came in at buffer column 44 and has moved 40 to the
        // left, so it stands at 4. With 32 columns and a pause at 38 it stands at 44 - 36 = 8.
        return {2, w, temp ? 38 : 42, w + 48, false, 0, 0};
    case EntryEffect::ScrollRight:
        return {2, w, temp ? 38 : 44, w + 48, false, 0, 0};
    case EntryEffect::CloseToCentre:
        // 24 steps carry each half from the edge of the band to the middle. Both kinds share the
        // numbers, because left margin plus half the content is 24 for each.
        return {1, 24, 24, 48, true, 0, 0};
    case EntryEffect::OpenFromCentre:
        // Half the content width: each step adds one column on either side of the middle, so 20 or
        // 16 steps show it all.
        return {1, temp ? 16 : 20, temp ? 16 : 20, 48, true, 0, 0};
    case EntryEffect::FromUpperLeft:
    case EntryEffect::FromLowerLeft:
        // The window starts inside the buffer so that content can begin left of the band. At p =
        // 15 it lies at buffer column 15, which is band column 15 - 11 = 4 for the time and 15 - 7
        // = 8 for the temperature.
        return {1, w, 16, w + 16, false, temp ? 7 : 11, 0};
    case EntryEffect::ColumnWipe:
        return {1, w, temp ? 32 : 48, w + (temp ? 32 : 48), false, 0, rollBackground()};
    default: // SlideDown, SlideUp, FromUpperRight, FromLowerRight
        return {1, w, 16, w + 16, false, 0, 0};
    }
}

// Phase 1 is the wait with the picture standing still. The tick that finds the pause over just
// changes the phase; movement goes on with the next one.
void PreviewEngine::tickMoving(PreviewTimer t, const MoveRule& rule)
{
    if (m_state.phase == 1) {
        if (pauseElapsed())
            m_state.phase = 2;
        return;
    }
    m_state.drawing = true;
    const int p = m_state.position;
    // Leaving depends on the position and not on the phase, as leaveAt and pauseAt can differ.
    applyFrameEffect(m_state.led.style, p, p >= rule.leaveAt);
    if (!drawBand(t, rule.windowStart, rule.backgroundColumns))
        return;
    m_state.position = p + rule.step;
    if (m_state.position == rule.pauseAt) {
        m_state.phase = 1;
        m_state.pauseStart = m_state.currentTick;
    }
    // SlideDown has endAt 32 and is not inclusive, so it ends when the position reaches 33;
    // CloseToCentre ends at 48 itself.
    const bool end = rule.endInclusive ? m_state.position >= rule.endAt : m_state.position > rule.endAt;
    if (end) {
        m_state.position = 0;
        m_state.phase = 0;
        if (m_programRunning)
            requestNextItem();
    }
}

// A round is roll in, pause, roll out. Phase 1 occurs after both rolls, and rollPaused tells them
// apart: false means the pause is running, true means the digits have left and the round ends.
void PreviewEngine::tickRolling(PreviewTimer t)
{
    if (m_state.phase == 1) {
        if (!m_state.rollPaused) {
            if (pauseElapsed()) {
                m_state.phase = 2;
                m_state.rollPaused = true;
            }
        } else {
            // Rolled out: the round is over.
            m_state.phase = 0;
            m_state.rollPaused = false;
            if (m_programRunning)
                requestNextItem();
        }
        return;
    }
    m_state.drawing = true;
    applyFrameEffect(m_state.led.style, m_state.position, !m_state.entering);
    if (!drawBand(t, 0, rollBackground()))
        return;
    ++m_state.position;
    ++m_state.slotCounter;
    // Has to come before the test of slotCounter: the last step of a roll also completes a slot,
    // and the phase set to 0 here must then be replaced by 1.
    if (m_state.position >= m_state.contentWidth) {
        m_state.position = 0;
        m_state.phase = 0;
    }
    const bool temp = m_kind == PreviewEngineKind::Temperature;
    // 16 rows for each slot: 5 slots for the time, 4 for the temperature.
    const int steps = temp ? 64 : 80;
    // RollDigitsDown fills the digit slots from the left, RollDigitsUp from the right.
    const bool fromLeft = EntryEffect(m_state.effectCode) == EntryEffect::RollDigitsDown;
    if (m_state.slotCounter >= steps) {
        m_state.slotCounter = 0;
        m_state.led.x = fromLeft ? 0 : (temp ? 24 : 32);
        m_state.led.y = m_state.led.x + 7;
        m_state.entering = !m_state.entering;
        m_state.phase = 1;
        m_state.pauseStart = m_state.currentTick;
    } else if (m_state.slotCounter % 16 == 0) {
        // After 16 steps the roll moves to the neighbouring slot: 0 to 7 becomes 8 to 15, or from
        // the right 32 to 39 becomes 24 to 31.
        if (fromLeft) {
            m_state.led.x += 8;
            m_state.led.y = m_state.led.x + 7;
        } else {
            m_state.led.y -= 8;
            m_state.led.x = m_state.led.y - 7;
        }
    }
}

// One round fills the slats twice, with the pause between. `entering` is toggled at the end of
// each fill, so it is false after the first and true again after the second, which ends the round.
void PreviewEngine::tickSlats(PreviewTimer t)
{
    if (m_state.phase == 1) {
        if (pauseElapsed()) {
            m_state.phase = 2;
            // The buffer is emptied here but not drawn, so the picture stays up until the next
            // tick draws the first columns of the second fill.
            m_state.position = 0;
            applyFrameEffect(FrameEffect::Slats, 0, true);
        }
        return;
    }
    m_state.drawing = true;
    const int p = m_state.position;
    applyFrameEffect(FrameEffect::Slats, p, p >= m_state.contentWidth);
    if (!drawBand(t, 0, rollBackground()))
        return;
    m_state.position = p + 1;
    if (m_state.position == m_state.contentWidth) {
        m_state.entering = !m_state.entering;
        if (m_state.entering) {
            m_state.position = 0;
            m_state.phase = 0;
            if (m_programRunning)
                requestNextItem();
        } else {
            m_state.phase = 1;
            m_state.pauseStart = m_state.currentTick;
        }
    }
}

// The level falls from 255 to 0 in 17 steps of 15 while the picture brightens, waits there, then
// rises again. roundFlag turns true at the first 255 and false at the second, so the request for
// the next item comes with the first step after the picture has gone dark.
void PreviewEngine::tickFade(PreviewTimer t)
{
    if (m_state.phase == 1) {
        if (pauseElapsed())
            m_state.phase = 2;
        return;
    }
    if (m_state.level == 0)
        m_state.levelDown = false;
    if (m_state.level == 255) {
        m_state.levelDown = true;
        m_state.roundFlag = !m_state.roundFlag;
    }
    if (m_state.level == 0) {
        m_state.phase = 1;
        // Moves off 0, or the first tick after the pause would start the pause again. The full
        // picture stays on the band, since nothing is drawn here.
        m_state.level = 15;
        m_state.pauseStart = m_state.currentTick;
        return;
    }
    m_state.drawing = true;
    m_state.level += m_state.levelDown ? -15 : 15;
    m_state.level = std::clamp(m_state.level, 0, 255);
    // The shift puts the brightness in the green byte: level 240 gives 15 << 8 = 0x000F00, level 0
    // gives full green.
    drawCentred(m_state.builtWidth, QRgb(255 - m_state.level) << 8, 0, t, true);
    // drawCentred() returns nothing, so the timer itself shows whether the frame was broken off.
    if (!m_timers[std::size_t(t)].active)
        return;
    if (m_programRunning && !m_state.roundFlag)
        requestNextItem();
}

// ---------------------------------------------------------------- frame-buffer effects

void PreviewEngine::placeContent(int columnStart, int rowShift)
{
    const int columns = contentColumns();
    for (int r = 0; r < kBandRows; ++r) {
        auto& line = m_fb[std::size_t(r)];
        line.fill(0);
        const int mr = r - rowShift;
        if (mr < 0 || mr >= kBandRows)
            continue;
        for (int c = 0; c < columns; ++c) {
            const int fc = columnStart + c;
            if (fc >= 0 && fc < 64)
                line[std::size_t(fc)] = m_matrix.at(mr, c);
        }
    }
}

namespace {

using Line = std::array<std::uint8_t, 64>;

// Moves the band rows by dy rows and dx columns; cells moved in from outside
// are blank, or repeat the edge when `repeatEdges` is set.
void shiftBand(PreviewFrameBuffer& fb, int dx, int dy, bool repeatEdges)
{
    // Reading from a copy keeps the result right for every direction; moving in place could read
    // cells already overwritten.
    std::array<Line, 16> old;
    std::copy(fb.begin(), fb.begin() + 16, old.begin());
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 64; ++c) {
            int sr = r - dy;
            int sc = c - dx;
            if (repeatEdges) {
                sr = std::clamp(sr, 0, 15);
                sc = std::clamp(sc, 0, 63);
            }
            fb[std::size_t(r)][std::size_t(c)] =
                sr >= 0 && sr < 16 && sc >= 0 && sc < 64 ? old[std::size_t(sr)][std::size_t(sc)] : 0;
        }
}

} // namespace

void PreviewEngine::applyFrameEffect(FrameEffect effect, int p, bool leaving)
{
    using Step = void (PreviewEngine::*)(int, bool);
    // Indexed by the value of FrameEffect, so the order here must match the enum. A missing entry
    // would be a null pointer that the range test below does not catch.
    static constexpr std::array<Step, kFrameEffectCount> kSteps = {
        &PreviewEngine::scrollLeft,        &PreviewEngine::scrollRight,
        &PreviewEngine::slideDown,         &PreviewEngine::slideUp,
        &PreviewEngine::closeToCentre,     &PreviewEngine::openFromCentre,
        &PreviewEngine::fromUpperRight,    &PreviewEngine::fromLowerRight,
        &PreviewEngine::fromUpperLeft,     &PreviewEngine::fromLowerLeft,
        &PreviewEngine::fromLowerLeftLate, &PreviewEngine::rollSlotDown,
        &PreviewEngine::rollSlotUp,        &PreviewEngine::slats,
        &PreviewEngine::columnWipe,
    };
    const int i = int(effect);
    if (i >= 0 && i < kFrameEffectCount)
        (this->*kSteps[std::size_t(i)])(p, leaving);
}

// New columns land at 44 and 45, two at a time, so the position moves in twos. Columns 46 and 47
// are kept at 0 while content enters, which gives the leaving steps blanks to pull in.
void PreviewEngine::scrollLeft(int p, bool leaving)
{
    for (int r = 0; r < kBandRows; ++r) {
        Line& line = m_fb[std::size_t(r)];
        std::memmove(line.data(), line.data() + 2, 44);
        if (leaving) {
            line[44] = line[46];
            line[45] = line[47];
        } else {
            line[44] = m_matrix.at(r, p);
            line[45] = m_matrix.at(r, p + 1);
            line[46] = line[47] = 0;
        }
    }
}

// Content enters from its right end: with 40 columns, p = 0 puts 38 and 39 at buffer columns 2 and
// 3. For an odd width the last pair has one column before the start, which is left blank.
void PreviewEngine::scrollRight(int p, bool leaving)
{
    const int w = m_state.contentWidth;
    for (int r = 0; r < kBandRows; ++r) {
        Line& line = m_fb[std::size_t(r)];
        std::memmove(line.data() + 2, line.data(), 46);
        // These blanks move to columns 2 and 3 on the next step, so a leaving step needs to write
        // nothing more.
        line[0] = line[1] = 0;
        if (!leaving) {
            const int a = w - p - 2;
            const int b = w - p - 1;
            line[2] = a >= 0 ? m_matrix.at(r, a) : 0;
            line[3] = b >= 0 ? m_matrix.at(r, b) : 0;
        }
    }
}

// The bottom row comes first: p = 0 puts matrix row 15 in row 0, and after 16 steps each row is in
// its own place. Leaving repeats the top row, so the band empties if that row is blank.
void PreviewEngine::slideDown(int p, bool leaving)
{
    const Line top = m_fb[0];
    for (int r = kBandRows - 1; r > 0; --r)
        m_fb[std::size_t(r)] = m_fb[std::size_t(r - 1)];
    if (leaving) {
        m_fb[0] = top;
        return;
    }
    Line& line = m_fb[0];
    line.fill(0);
    const int w = m_state.contentWidth;
    const int left = contentLeft();
    for (int c = 0; c < contentColumns(); ++c)
        line[std::size_t(left + c)] = m_matrix.at(w - p - 1, c);
}

// The mirror of slideDown(): matrix row p enters at the bottom, and leaving keeps the bottom row
// in place while the others move up.
void PreviewEngine::slideUp(int p, bool leaving)
{
    for (int r = 0; r < kBandRows - 1; ++r)
        m_fb[std::size_t(r)] = m_fb[std::size_t(r + 1)];
    if (leaving)
        return;
    Line& line = m_fb[kBandRows - 1];
    line.fill(0);
    const int left = contentLeft();
    for (int c = 0; c < contentColumns(); ++c)
        line[std::size_t(left + c)] = m_matrix.at(p, c);
}

void PreviewEngine::closeToCentre(int p, bool leaving)
{
    // Two halves meeting in the middle at column `mid`.
    const int columns = contentColumns();
    const int half = columns / 2;
    const int mid = contentLeft() + half;
    for (int r = 0; r < kBandRows; ++r) {
        Line& line = m_fb[std::size_t(r)];
        const std::uint8_t edgeLeft = line[0];
        const std::uint8_t edgeRight = line[47];
        std::memmove(line.data() + 1, line.data(), std::size_t(mid - 1));
        std::memmove(line.data() + mid, line.data() + mid + 1, std::size_t(47 - mid));
        if (leaving) {
            line[0] = edgeLeft;
            line[47] = edgeRight;
        } else {
            // The inner columns come first. For the time, p = 0 brings in 19 on the left and 20 on
            // the right; from p = 20 on, blanks follow until the halves meet at 23 and 24.
            const int a = half - 1 - p;
            const int b = half + p;
            line[0] = a >= 0 ? m_matrix.at(r, a) : 0;
            line[47] = b < columns ? m_matrix.at(r, b) : 0;
        }
    }
}

// The outer columns come first and are pushed outwards. For the time, p = 0 puts column 0 at 23
// and column 39 at 24; after 20 steps they stand at 4 and 43. When leaving, blanks spread from the
// middle.
void PreviewEngine::openFromCentre(int p, bool leaving)
{
    const int columns = contentColumns();
    const int half = columns / 2;
    const int mid = contentLeft() + half;
    for (int r = 0; r < kBandRows; ++r) {
        Line& line = m_fb[std::size_t(r)];
        std::memmove(line.data(), line.data() + 1, std::size_t(mid - 1));
        std::memmove(line.data() + mid + 1, line.data() + mid, std::size_t(47 - mid));
        const bool more = !leaving && p < half;
        line[std::size_t(mid - 1)] = more ? m_matrix.at(r, p) : 0;
        line[std::size_t(mid)] = more ? m_matrix.at(r, columns - 1 - p) : 0;
    }
}

// Entering places the content anew for each p, 15 - p columns to the right and as many rows up, so
// p = 15 is the resting place. Leaving moves the buffer itself, back out to the upper right.
void PreviewEngine::fromUpperRight(int p, bool leaving)
{
    if (leaving)
        shiftBand(m_fb, 1, -1, false);
    else
        placeContent(contentLeft() + (15 - p), -(15 - p));
}

// Leaves by the opposite corner, the upper left, and repeats the edge cells instead of bringing in
// blanks.
void PreviewEngine::fromLowerRight(int p, bool leaving)
{
    if (leaving)
        shiftBand(m_fb, -1, -1, true);
    else
        placeContent(contentLeft() + (15 - p), 15 - p);
}

void PreviewEngine::fromUpperLeft(int p, bool leaving)
{
    // The column is simply p; the window start in moveRule() turns it into a place on the band.
    if (leaving)
        shiftBand(m_fb, -1, -1, false);
    else
        placeContent(15 - (15 - p), -(15 - p));
}

void PreviewEngine::fromLowerLeft(int p, bool leaving)
{
    if (leaving)
        shiftBand(m_fb, -1, 1, false);
    else
        placeContent(15 - (15 - p), 15 - p);
}

void PreviewEngine::fromLowerLeftLate(int p, bool leaving)
{
    if (leaving)
        shiftBand(m_fb, -1, 1, true);
    else
        placeContent(15 - (15 - p), std::min(16 - p, 16));
}

void PreviewEngine::rollSlotDown(int p, bool leaving)
{
    rollSlot(true, p, leaving);
}

void PreviewEngine::rollSlotUp(int p, bool leaving)
{
    rollSlot(false, p, leaving);
}

// Moves the columns of the current slot by one row and leaves the rest alone, so digits already in
// place stay. Buffer columns equal matrix columns here; the left margin is added when the band is
// drawn.
void PreviewEngine::rollSlot(bool down, int p, bool leaving)
{
    const int w = m_state.contentWidth;
    const int x = std::max(m_state.led.x, 0);
    const int y = std::min(m_state.led.y, 63);
    auto fbRow = [this](int r) -> Line& { return m_fb[std::size_t(r)]; };
    for (int c = x; c <= y; ++c) {
        if (down) {
            for (int r = kBandRows - 1; r > 0; --r)
                fbRow(r)[std::size_t(c)] = fbRow(r - 1)[std::size_t(c)];
            fbRow(0)[std::size_t(c)] = leaving ? 0 : m_matrix.at(w - p - 1, c);
        } else {
            for (int r = 0; r < kBandRows - 1; ++r)
                fbRow(r)[std::size_t(c)] = fbRow(r + 1)[std::size_t(c)];
            fbRow(kBandRows - 1)[std::size_t(c)] = leaving ? 0 : m_matrix.at(p, c);
        }
    }
}

void PreviewEngine::slats(int p, bool leaving)
{
    if (leaving) {
        for (auto& row : m_fb)
            row.fill(0);
        return;
    }
    const int columns = contentColumns();
    for (int k = 0; k < 6; ++k) {
        // p = 0 fills columns 7, 15, 23 and so on, p = 7 fills 0, 8, 16. Slats beyond the content
        // are skipped: 47 for the time, 39 and 47 for the temperature.
        const int c = 8 * k + 7 - p;
        if (c < 0 || c >= columns)
            continue;
        for (int r = 0; r < kBandRows; ++r)
            m_fb[std::size_t(r)][std::size_t(c)] = m_matrix.at(r, c);
    }
}

void PreviewEngine::columnWipe(int p, bool leaving)
{
    const int columns = contentColumns();
    const int last = m_kind == PreviewEngineKind::Temperature ? columns - 1 : 47;
    // Fills from right to left, then clears from left to right starting at p = 48. For the time, p
    // = 0 to 7 give the blank columns 47 to 40 and p = 8 the first content column, 39. For the
    // temperature, p = 32 to 47 give negative columns and change nothing.
    const int c = leaving ? p - 48 : last - p;
    if (c < 0 || c >= 64)
        return;
    for (int r = 0; r < kBandRows; ++r)
        m_fb[std::size_t(r)][std::size_t(c)] = leaving || c >= columns ? 0 : m_matrix.at(r, c);
}

} // namespace velcrest
