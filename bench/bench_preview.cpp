// One preview tick, painting the whole band into the cross picture. The
// fastest timer fires every 19 ms (5 ms for the rolling and wiping effects of
// the clock items); a tick must cost a small fraction of that.
#include "core/preview/CrossPicture.h"
#include "core/preview/PreviewEngine.h"

#include <benchmark/benchmark.h>

using namespace velcrest;

namespace {

QImage longText()
{
    QImage image(720, 16, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < image.width(); ++c)
            if ((c * 7 + r * 3) % 5 == 0)
                image.setPixel(c, r, qRgb(255, 0, 0));
    return image;
}

struct Bench {
    Bench() : engine(clock) { engine.setSurface(&picture); }
    ManualPreviewClock clock;
    PreviewEngine engine;
    CrossPicture picture;
};

} // namespace

static void BM_ScrollingTextTick(benchmark::State& state)
{
    Bench b;
    b.engine.startScrollingText(3, longText(), 5, 1);
    for (auto _ : state) {
        b.clock.advance(19);
        b.engine.tick(PreviewTimer::ShowText);
        benchmark::DoNotOptimize(b.picture.image().constBits());
    }
}
BENCHMARK(BM_ScrollingTextTick);

static void BM_TimeEffectTick(benchmark::State& state)
{
    Bench b;
    const int code = int(state.range(0));
    b.engine.startTime(code, 48, 0, 1); // pause 0: no tick is spent idle
    const PreviewTimer t = PreviewTimer::TimeDraw;
    for (auto _ : state) {
        b.clock.advance(5);
        b.engine.tick(t);
        benchmark::DoNotOptimize(b.picture.image().constBits());
    }
}
BENCHMARK(BM_TimeEffectTick)->Arg(6)->Arg(13)->Arg(16)->Arg(18);

static void BM_ClearPreview(benchmark::State& state)
{
    Bench b;
    for (auto _ : state) {
        b.engine.clearPreview();
        benchmark::DoNotOptimize(b.picture.image().constBits());
    }
}
BENCHMARK(BM_ClearPreview);

BENCHMARK_MAIN();
