#pragma once

#include "core/preview/PreviewEngine.h"
#include "core/state/ItemRecords.h"

#include <QObject>
#include <QStringList>
#include <QVector>

#include <optional>

class QTimer;

namespace velcrest {

class AppState;
class CrossView;
class GifView;

// The words the cross's description is made of, in the language in use.
struct PreviewWords {
    QStringList kinds;   // by TLedProgram
    QStringList effects; // the entry effects, by effect index
    QString inverted;
};

// The main window's preview: the four timers and the starters, feeding the
// preview engine and painting on Image11. The item editor and the program
// lists drive it.
class PreviewController : public QObject {
    Q_OBJECT
public:
    // The preview shows time and date from `clock`, the root's for the whole program.
    PreviewController(AppState& state, CrossView* view, const PreviewClock& clock, QObject* parent = nullptr);
    ~PreviewController() override;

    PreviewEngine& engine() { return m_engine; }

    // Starters, as the item editor and the renderers call them.
    void clearPreview();
    void startStaticText(int effectCode, int sizeByte, const QString& ld0Path, int pauseCode, int speedCode);
    void startScrollingText(int effectCode, const QString& ld0Path, int pauseCode, int speedCode);
    void centredStaticDraw(int width);
    void startTime(int effectCode, int sizeByte, int pauseCode, int speedCode);
    void startTemperature(int effectCode, int sizeByte, int pauseCode, int speedCode);
    void startDate(int sizeByte, bool isStatic, int pauseCode, int speedCode);
    void stopItemPreview();
    // Redraws the cleared cross with or without the pattern on the arms.
    void setCrossOption(bool on);
    // The words of the description; the item shown is described again in them.
    void setWords(const PreviewWords& words);

    // Shows one item the way selecting it does: invert and cross option from
    // the item, then the starter of its kind.
    void previewItem(const TheAnimationData& item);

    // Plays these items in turn, over and over, until stopped (a moment of the
    // week); none leaves the cross dark.
    void playItems(const QVector<TheAnimationData>& items);
    bool playingItems() const { return !m_playlist.isEmpty(); }

    // Whole-program preview.
    void startProgramPreview();
    void stopProgramPreview();
    bool programPreviewRunning() const { return m_engine.programPreviewRunning(); }
    // Next item. When the program lists listen to nextItemWanted they take the
    // step (select the next row and click it); otherwise the current program's
    // next slot is previewed.
    void previewNextItem();

    // LD0 bitmap of a text item: the base path without ".bmp", then "_LD0.bmp".
    static QString ld0Path(const QString& basePath);

signals:
    void nextItemWanted();

public slots:
    void tmrShowTextTimer();
    void tmrtimeDrawTimer();
    void tmrtemperatureDrawTimer();
    void tmrPreViewTimer();
    // The main window is closing: every preview timer stops.
    void shutdown();

private:
    void syncTimer(PreviewTimer t);
    void tick(PreviewTimer t);
    QTimer* timerOf(PreviewTimer t) const;
    // What the cross shows (none: nothing), as its description says it.
    void describe(const std::optional<TheAnimationData>& item);

    AppState& m_state;
    void hideAnimation();

    QTimer* tmrShowText;
    QTimer* tmrtimeDraw;
    QTimer* tmrtemperatureDraw;
    QTimer* tmrPreView;
    CrossView* m_view;
    GifView* m_gif = nullptr; // imgGif: the animation playing over the cross; hidden for other items
    PreviewEngine m_engine;
    QVector<TheAnimationData> m_playlist;
    int m_playing = 0;
    PreviewWords m_words;
    std::optional<TheAnimationData> m_described;
};

} // namespace velcrest
