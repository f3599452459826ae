#pragma once

#include "core/preview/PreviewClock.h"
#include "core/preview/PreviewSurface.h"
#include "core/preview/TMyArray.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace velcrest {

// The four timers of the main window's preview.
enum class PreviewTimer { ShowText = 0, TimeDraw = 1, TemperatureDraw = 2, PreView = 3 };
inline constexpr int kPreviewTimerCount = 4;

struct PreviewTimerState {
    bool active = false;
    int interval = 0;   // milliseconds; 0 never fires
    int tag = 0;        // the flash alternation
    quint64 starts = 0; // grows on every start, so a driver sees restarts
};

// The entry effect codes of an item (its inmodeint), as the preview plays them.
enum class EntryEffect : int {
    None = 0,
    Static = 1,
    Flash = 2,
    ScrollLeft = 3,
    ScrollRight = 4,
    // 5 to 12 play the frame effects SlideDown to FromLowerLeft, in that order.
    SlideDown = 5,
    SlideUp = 6,
    CloseToCentre = 7,
    OpenFromCentre = 8,
    FromUpperRight = 9,
    FromLowerRight = 10,
    FromUpperLeft = 11,
    FromLowerLeft = 12,
    RollDigitsDown = 13, // the digits roll in one after the other
    RollDigitsUp = 14,
    Slats = 15,
    Fade = 16,
    ColumnWipe = 18, // 17 plays nothing
};

// How the frame buffer moves at each step of a moving effect; each has an
// entering step (content comes in) and a leaving step.
enum class FrameEffect : int {
    ScrollLeft = 0,  // two columns a step, new columns at the right
    ScrollRight = 1, // two columns a step, new columns at the left
    SlideDown = 2,   // from the top
    SlideUp = 3,     // from the bottom
    CloseToCentre = 4,
    OpenFromCentre = 5,
    FromUpperRight = 6,
    FromLowerRight = 7,
    FromUpperLeft = 8,
    FromLowerLeft = 9,
    FromLowerLeftLate = 10, // as FromLowerLeft, the rows one step later
    RollSlotDown = 11,      // columns x to y only
    RollSlotUp = 12,
    Slats = 13, // each 8-column slat fills from its right
    ColumnWipe = 14,
};
inline constexpr int kFrameEffectCount = 15;

struct LedStruct {
    FrameEffect style = FrameEffect::ScrollLeft;
    int x = 0;
    int y = 0;
    QString Fontname;
    int ismid = 0;
};

// Which timer's constants a tick uses.
enum class PreviewEngineKind { Time, Temperature };

struct PreviewState {
    int contentWidth = 0; // the columns (or steps) the current effect runs over
    int builtWidth = 0;   // columns of the content itself, for centred drawing
    int position = 0;
    int phase = 0; // 0 entering, 1 pausing, 2 leaving
    qint64 pauseMs = 0;
    qint64 pauseStart = 0;
    qint64 currentTick = 0;
    bool drawing = false;
    bool entering = true;
    bool levelDown = true;
    bool roundFlag = false;
    bool rollPaused = false; // codes 13 and 14: the pause of this round is over
    int level = 0;
    int centringWidth = 0;
    int slotCounter = 0;
    int effectCode = 0;
    int pauseCode = 0; // of the item shown, for the program pacing
    LedStruct led;
};

// The frame buffer: 48 rows of 64 bytes; rows 0-15 and a 48-column window are the band.
using PreviewFrameBuffer = std::array<std::array<std::uint8_t, 64>, 48>;

// The simulated cross's preview engine. It owns no timer: the caller starts
// and stops real or simulated timers as timer() says and calls tick() when
// one fires. Time comes from the clock given at construction.
class PreviewEngine {
public:
    static constexpr int kBandColumns = 48;
    static constexpr int kBandRows = 16;
    static constexpr QRgb kLit = 0x00FF00;
    static constexpr QRgb kUnlit = 0x000000;
    static constexpr int kPreViewInterval = 1000;

    explicit PreviewEngine(const PreviewClock& clock);

    void setSurface(PreviewSurface* surface) { m_surface = surface; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    bool inverted() const { return m_inverted; }
    void setCrossOption(bool on) { m_crossOption = on; }
    bool crossOption() const { return m_crossOption; }
    // Called when an effect or the pacing asks for the next item of the program.
    void setNextItemHandler(std::function<void()> handler) { m_nextItem = std::move(handler); }
    // Called whenever a timer starts, stops or changes interval.
    void setTimerObserver(std::function<void(PreviewTimer)> observer) { m_timerObserver = std::move(observer); }

    // Starters
    void clearPreview();
    // Text items, effect codes 1 and 2 (other codes start nothing). A null image keeps the matrix.
    void startStaticText(int effectCode, int sizeByte, const QImage& ld0, int pauseCode, int speedCode);
    void startStaticText(int effectCode, int sizeByte, const QString& ld0Path, int pauseCode, int speedCode);
    // Text items, effect codes 3 (style 0) and 4 (style 1).
    void startScrollingText(int effectCode, const QImage& ld0, int pauseCode, int speedCode);
    void startScrollingText(int effectCode, const QString& ld0Path, int pauseCode, int speedCode);
    void startTime(int effectCode, int sizeByte, int pauseCode, int speedCode);
    void startTemperature(int effectCode, int sizeByte, int pauseCode, int speedCode);
    void startDate(int sizeByte, bool isStatic, int pauseCode, int speedCode);
    // The matrix's first `width` columns centred on the band, background around them.
    void centredStaticDraw(int width, int xOffset = 0);
    void stopItemTimers();
    void stopTimer(PreviewTimer timer);

    // Whole-program preview: the running flag and the pacing timer.
    void startProgramPreview();
    void stopProgramPreview();
    bool programPreviewRunning() const { return m_programRunning; }
    // The pause code that paces the item shown (animations have no starter here).
    void setSelectedPauseCode(int pauseCode) { m_state.pauseCode = pauseCode; }
    int preViewElapsed() const { return m_preViewElapsed; }

    // Runs one tick of a timer; a timer that is not active does nothing.
    void tick(PreviewTimer timer);

    const PreviewTimerState& timer(PreviewTimer t) const { return m_timers[std::size_t(t)]; }
    const PreviewState& state() const { return m_state; }
    const PreviewFrameBuffer& frameBuffer() const { return m_fb; }
    const TMyArray& matrix() const { return m_matrix; }
    QRgb bandCell(int column, int row) const { return m_band[std::size_t(row * kBandColumns + column)]; }
    // The cell shows content (which is dark on an inverted display).
    bool bandLit(int column, int row) const { return bandCell(column, row) != background(); }
    // The band as 16 lines of '#' (a glowing dot) and '.' (a dark one), as the cross shows it.
    QString bandText() const;
    QRgb background() const { return m_inverted ? kLit : kUnlit; }
    QRgb foreground() const { return m_inverted ? kUnlit : kLit; }

private:
    struct MoveRule {
        int step;
        int leaveAt;
        int pauseAt;
        int endAt;
        bool endInclusive; // end when p >= endAt, else when p > endAt
        int windowStart;
        int backgroundColumns;
    };

    void resetFlags();
    void setTimer(PreviewTimer t, bool active, int interval);
    void startClockEngine(PreviewEngineKind kind, int effectCode, int sizeByte, int pauseCode, int speedCode);
    void requestNextItem() { m_nextRequested = true; }

    void tickShowText();
    void tickEffect(PreviewTimer t);
    void tickMoving(PreviewTimer t, const MoveRule& rule);
    void tickRolling(PreviewTimer t);
    void tickSlats(PreviewTimer t);
    void tickFade(PreviewTimer t);
    void tickPreView();
    bool pauseElapsed() const { return m_state.currentTick - m_state.pauseStart >= m_state.pauseMs; }
    void endTestStatic();

    MoveRule moveRule(EntryEffect effect) const;
    int contentColumns() const { return m_kind == PreviewEngineKind::Temperature ? 32 : 40; }
    int contentLeft() const { return m_kind == PreviewEngineKind::Temperature ? 8 : 4; }
    int rollBackground() const { return contentLeft(); }

    // One step of a frame effect at position p.
    void applyFrameEffect(FrameEffect effect, int p, bool leaving);
    void scrollLeft(int p, bool leaving);
    void scrollRight(int p, bool leaving);
    void slideDown(int p, bool leaving);
    void slideUp(int p, bool leaving);
    void closeToCentre(int p, bool leaving);
    void openFromCentre(int p, bool leaving);
    void fromUpperRight(int p, bool leaving);
    void fromLowerRight(int p, bool leaving);
    void fromUpperLeft(int p, bool leaving);
    void fromLowerLeft(int p, bool leaving);
    void fromLowerLeftLate(int p, bool leaving);
    void rollSlotDown(int p, bool leaving);
    void rollSlotUp(int p, bool leaving);
    void slats(int p, bool leaving);
    void columnWipe(int p, bool leaving);
    void rollSlot(bool down, int p, bool leaving);
    void placeContent(int columnStart, int rowShift);
    // Draws frame-buffer window onto the band; false when the timer stopped meanwhile.
    bool drawBand(PreviewTimer t, int windowStart, int backgroundColumns);
    void drawCentred(int width, QRgb lit, int xOffset, PreviewTimer checkTimer, bool checked);
    void paintDot(int column, int row, QRgb colour, int xOffset);
    void finishBand();

    const PreviewClock& m_clock;
    PreviewSurface* m_surface = nullptr;
    std::function<void()> m_nextItem;
    std::function<void(PreviewTimer)> m_timerObserver;
    std::array<PreviewTimerState, kPreviewTimerCount> m_timers{};
    PreviewState m_state;
    PreviewEngineKind m_kind = PreviewEngineKind::Time;
    PreviewFrameBuffer m_fb{};
    std::array<QRgb, kBandColumns * kBandRows> m_band{};
    TMyArray m_matrix;
    bool m_inverted = false;
    bool m_crossOption = true;
    bool m_programRunning = false;
    bool m_nextRequested = false;
    int m_preViewElapsed = 0;
};

// Tick interval of a speed code and pause of a pause code, in milliseconds.
inline int previewInterval(int speedCode, int factor = 19)
{
    return speedCode * factor;
}
inline qint64 previewPause(int pauseCode)
{
    return qint64(pauseCode) * 2000;
}

} // namespace velcrest
