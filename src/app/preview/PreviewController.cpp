/*
 * Runs the on-screen preview of single items and whole programs by joining PreviewEngine to Qt
 * timers, the cross view and a GIF player. The engine holds the timer states; its observer calls
 * syncTimer(), which sets the matching QTimer, whose timeout comes back through tick().
 * previewItem() chooses how an item is shown, and previewNextItem() moves on when the engine calls
 * its next-item handler. The running flag in m_state.windows is shared, so clearing it elsewhere
 * also ends a program preview.
 */
#include "app/preview/PreviewController.h"

#include <QMetaMethod>

#include "core/preview/AnimationList.h"
#include "core/program/ItemEditing.h"
#include "core/program/ItemModel.h"
#include "core/render/LedBitmap.h"

#include "core/state/AppState.h"
#include "app/widgets/CrossView.h"
#include "app/widgets/GifView.h"

#include <QMovie>
#include <QTimer>

namespace velcrest {

PreviewController::PreviewController(AppState& state, CrossView* view, const PreviewClock& clock, QObject* parent)
    : QObject(parent), m_state(state), m_view(view), m_engine(clock)
{
    auto makeTimer = [this](const char* name) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        // Qt's default coarse timers may be off by about 5 percent, which could show as uneven
        // movement.
        t->setTimerType(Qt::PreciseTimer);
        return t;
    };
    tmrShowText = makeTimer("tmrShowText");
    tmrtimeDraw = makeTimer("tmrtimeDraw");
    tmrtemperatureDraw = makeTimer("tmrtemperatureDraw");
    tmrPreView = makeTimer("tmrPreView");
    tmrPreView->setInterval(PreviewEngine::kPreViewInterval);
    connect(tmrShowText, &QTimer::timeout, this, &PreviewController::tmrShowTextTimer);
    connect(tmrtimeDraw, &QTimer::timeout, this, &PreviewController::tmrtimeDrawTimer);
    connect(tmrtemperatureDraw, &QTimer::timeout, this, &PreviewController::tmrtemperatureDrawTimer);
    connect(tmrPreView, &QTimer::timeout, this, &PreviewController::tmrPreViewTimer);

    // The view may be null: the engine then gets no surface here and no GIF player is made.
    if (m_view) {
        m_engine.setSurface(m_view->surface());
        // An animation is a picture of the whole cross, played over it.
        m_gif = new GifView(m_view);
        // The player is a child of the view, so half the difference in size centres it.
        m_gif->move((m_view->width() - m_gif->width()) / 2, (m_view->height() - m_gif->height()) / 2);
        m_gif->hide();
    }
    m_engine.setTimerObserver([this](PreviewTimer t) { syncTimer(t); });
    m_engine.setNextItemHandler([this] { previewNextItem(); });
    m_engine.setInverted(m_state.windows.invertedDisplay);
    m_engine.clearPreview();
}

PreviewController::~PreviewController()
{
    // Detaches the view's surface and the observer, which captures `this`, before the members are
    // destroyed.
    m_engine.setSurface(nullptr);
    m_engine.setTimerObserver({});
}

QTimer* PreviewController::timerOf(PreviewTimer t) const
{
    switch (t) {
    case PreviewTimer::ShowText:
        return tmrShowText;
    case PreviewTimer::TimeDraw:
        return tmrtimeDraw;
    case PreviewTimer::TemperatureDraw:
        return tmrtemperatureDraw;
    case PreviewTimer::PreView:
        return tmrPreView;
    }
    return nullptr;
}

// A QTimer started with 0 would fire on each pass of the event loop, so a zero interval has to
// become a stop. On a running timer, start() begins the interval anew.
void PreviewController::syncTimer(PreviewTimer t)
{
    QTimer* timer = timerOf(t);
    const PreviewTimerState& s = m_engine.timer(t);
    // A zero interval never fires, as the cross's own software has it.
    if (s.active && s.interval > 0)
        timer->start(s.interval);
    else
        timer->stop();
}

void PreviewController::tick(PreviewTimer t)
{
    // The flag may change between ticks; copying it here lets the next step use the new value.
    m_engine.setInverted(m_state.windows.invertedDisplay);
    m_engine.tick(t);
}

void PreviewController::tmrShowTextTimer()
{
    tick(PreviewTimer::ShowText);
}
void PreviewController::tmrtimeDrawTimer()
{
    tick(PreviewTimer::TimeDraw);
}
void PreviewController::tmrtemperatureDrawTimer()
{
    tick(PreviewTimer::TemperatureDraw);
}

void PreviewController::tmrPreViewTimer()
{
    // When the flag is cleared elsewhere, as MainWindow::closeEvent() does, the preview ends here
    // at the next timeout.
    if (!m_state.windows.previewRunning) {
        stopProgramPreview();
        return;
    }
    tick(PreviewTimer::PreView);
}

void PreviewController::shutdown()
{
    m_state.windows.setPreviewRunning(false);
    m_engine.stopItemTimers();
    m_engine.stopProgramPreview();
}

void PreviewController::hideAnimation()
{
    // isHidden() tells whether the player itself was hidden. It is false for a player shown inside
    // a hidden window, so the movie is still stopped in that case.
    if (!m_gif || m_gif->isHidden())
        return;
    m_gif->hide();
    if (QMovie* movie = m_gif->gif())
        movie->stop();
}

void PreviewController::clearPreview()
{
    // The player lies over the engine's drawing and would cover the cleared cross.
    hideAnimation();
    m_engine.setInverted(m_state.windows.invertedDisplay);
    m_engine.clearPreview();
}

void PreviewController::startStaticText(int effectCode, int sizeByte, const QString& path, int pauseCode, int speedCode)
{
    m_engine.setInverted(m_state.windows.invertedDisplay);
    m_engine.startStaticText(effectCode, sizeByte, path, pauseCode, speedCode);
}

void PreviewController::startScrollingText(int effectCode, const QString& path, int pauseCode, int speedCode)
{
    m_engine.setInverted(m_state.windows.invertedDisplay);
    m_engine.startScrollingText(effectCode, path, pauseCode, speedCode);
}

void PreviewController::centredStaticDraw(int width)
{
    m_engine.setInverted(m_state.windows.invertedDisplay);
    m_engine.centredStaticDraw(width);
}

void PreviewController::startTime(int effectCode, int sizeByte, int pauseCode, int speedCode)
{
    m_engine.setInverted(m_state.windows.invertedDisplay);
    m_engine.startTime(effectCode, sizeByte, pauseCode, speedCode);
}

void PreviewController::startTemperature(int effectCode, int sizeByte, int pauseCode, int speedCode)
{
    m_engine.setInverted(m_state.windows.invertedDisplay);
    m_engine.startTemperature(effectCode, sizeByte, pauseCode, speedCode);
}

void PreviewController::startDate(int sizeByte, bool isStatic, int pauseCode, int speedCode)
{
    m_engine.setInverted(m_state.windows.invertedDisplay);
    m_engine.startDate(sizeByte, isStatic, pauseCode, speedCode);
}

void PreviewController::stopItemPreview()
{
    hideAnimation();
    m_engine.stopItemTimers();
}

void PreviewController::setCrossOption(bool on)
{
    // Goes straight to the engine, so a running animation stays on top, unlike with clearPreview()
    // of this class.
    m_engine.setCrossOption(on);
    m_engine.clearPreview();
}

void PreviewController::setWords(const PreviewWords& words)
{
    m_words = words;
    // Describes the last item again, so new words reach the view without a new preview.
    describe(m_described);
}

void PreviewController::describe(const std::optional<TheAnimationData>& item)
{
    m_described = item;
    if (!m_view)
        return;
    if (!item) {
        m_view->describe({});
        return;
    }
    // "Text, Pharmacie ouverte, Scroll to the left": the kind, what it says, how it enters.
    const TheAnimationData& d = *item;
    const TLedProgram kind = item::kindOf(d.nameint);
    QStringList parts{m_words.kinds.value(int(kind))};
    // Animation numbers start at 1 and the list at 0, so nameint 3 reads names[2]. Out of range,
    // value() gives an empty string, which is removed before the parts are joined.
    if (kind == TLedProgram::mbAnimation)
        parts << m_state.animations.names.value(d.nameint - 1);
    else
        parts << item::shownText(d);
    if (kind != TLedProgram::mbAnimation && kind != TLedProgram::mbdate)
        parts << m_words.effects.value(item::effectIndexOfCode(d.inmodeint));
    if (editing::isInverted(d))
        parts << m_words.inverted;
    parts.removeAll(QString());
    m_view->describe(parts.join(QStringLiteral(", ")));
}

QString PreviewController::ld0Path(const QString& basePath)
{
    return bitmapSetPath(basePath, PanelType::LD0);
}

void PreviewController::previewItem(const TheAnimationData& item)
{
    // The high four bits of fontbold hold the inversion: 0x10 gives 1 and inverts, 0x01 gives 0
    // and does not. This must precede the start calls, which copy the flag into the engine.
    m_state.windows.setInvertedDisplay((item.fontbold >> 4) != 0);
    hideAnimation();
    // Only the low four bits of showlab count here: 0x21 turns the option on, 0x12 does not.
    m_engine.setCrossOption((item.showlab & 0x0F) == 1);
    m_engine.setSelectedPauseCode(item.stoptime);
    switch (item.nameint) {
    case kTypeTime:
        startTime(item.inmodeint, item.showlab_1, item.stoptime, item.inspeed);
        break;
    case kTypeTemperature:
        startTemperature(item.inmodeint, item.showlab_1, item.stoptime, item.inspeed);
        break;
    case kTypeDate:
        // Check_BB is read by kind: for a date it says whether the text is static, while the
        // default branch passes gifPath() whether it equals 1.
        startDate(item.showlab_1, item.Check_BB, item.stoptime, item.inspeed);
        break;
    case kTypeText:
    case kTypeText2:
        // The scrolling branch is for kTypeText alone; a kTypeText2 item takes the static branch
        // even with a scroll effect.
        if (item.nameint == kTypeText && (EntryEffect(item.inmodeint) == EntryEffect::ScrollLeft ||
                                          EntryEffect(item.inmodeint) == EntryEffect::ScrollRight)) {
            startScrollingText(item.inmodeint, ld0Path(item.dirstr), item.stoptime, item.inspeed);
        } else {
            clearPreview();
            startStaticText(item.inmodeint, item.showlab_1, ld0Path(item.dirstr), item.stoptime, item.inspeed);
        }
        break;
    default:
        // Timers left over from a text or clock item would go on drawing beneath the picture.
        m_engine.stopItemTimers();
        clearPreview();
        // Played at the item's speed; without its picture the cross stays dark.
        if (m_gif && m_gif->playFile(animation::gifPath(m_state, item.Check_BB == 1, item.nameint), item.inspeed)) {
            m_gif->show();
            m_gif->raise();
        }
        break;
    }
    describe(item);
}

void PreviewController::startProgramPreview()
{
    // The flag goes up first, because tmrPreViewTimer() ends the preview when it finds it cleared.
    m_state.windows.setPreviewRunning(true);
    m_engine.startProgramPreview();
}

void PreviewController::playItems(const QVector<TheAnimationData>& items)
{
    stopProgramPreview();
    stopItemPreview();
    // Nothing to play (the cross switched off, or no item): the band goes out
    // and the rest of the cross looks as it does at rest.
    if (items.isEmpty())
        m_engine.setCrossOption(true);
    clearPreview();
    if (items.isEmpty()) {
        describe(std::nullopt);
        return;
    }
    // Filled after stopProgramPreview() above, which empties the list.
    m_playlist = items;
    m_playing = 0;
    previewItem(m_playlist.first());
    startProgramPreview();
}

void PreviewController::stopProgramPreview()
{
    m_playlist.clear();
    m_state.windows.setPreviewRunning(false);
    m_engine.stopProgramPreview();
}

void PreviewController::previewNextItem()
{
    if (!m_playlist.isEmpty()) {
        // Wraps at the end: three items play as 0, 1, 2, 0, and a single item follows itself.
        m_playing = (m_playing + 1) % int(m_playlist.size());
        previewItem(m_playlist[m_playing]);
        return;
    }
    // Without a playlist, a connected listener decides what comes next. With no listener, the
    // current program in m_state is stepped through instead.
    if (isSignalConnected(QMetaMethod::fromSignal(&PreviewController::nextItemWanted))) {
        emit nextItemWanted();
        return;
    }
    const ProgramSlots& program = m_state.programs.current();
    // An empty program has no item to index, so the preview stays as it is.
    if (program.count <= 0)
        return;
    m_state.programs.advanceItem(program.count);
    previewItem(program.items[std::size_t(m_state.programs.currentItem)]);
}

} // namespace velcrest
