// The item editor renders the whole bitmap set on every keystroke, on the UI thread.
#include "core/render/TextRenderPass.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velcrest;

namespace {

const QString kThirtyCharacters = QStringLiteral("Pharmacie de garde 24h/24 - 7j"); // 30 characters

void runPass(benchmark::State& state, const TextRenderRequest& base)
{
    QTemporaryDir dir;
    TextRenderRequest request = base;
    request.basePath = dir.filePath(QStringLiteral("Texte.0_0.bmp"));
    for (auto _ : state) {
        const RenderPassResult result = renderBitmapSet(request);
        if (result.error() != RenderStatus::Ok)
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(result->written);
    }
}

} // namespace

// One full pass (eleven panels rendered and written) for a 30-character text; target under 5 ms.
static void BM_PassThirtyCharacters(benchmark::State& state)
{
    TextRenderRequest request;
    request.text = kThirtyCharacters;
    request.sizeCode = int(state.range(0));
    runPass(state, request);
}
BENCHMARK(BM_PassThirtyCharacters)->Arg(9)->Arg(12)->Arg(16)->Arg(17)->Unit(benchmark::kMillisecond);

// The item editor's keystroke without the editor: typing the 60th character and erasing
// it again alternate. The outline style (17) strokes every glyph and is the slowest size.
static void BM_PassSixtyCharacters(benchmark::State& state)
{
    const QString sixty = QStringLiteral("Pharmacie de garde ce dimanche: ouverte de 9h a 19h sans art");
    QTemporaryDir dir;
    TextRenderRequest request;
    request.sizeCode = int(state.range(0));
    request.basePath = dir.filePath(QStringLiteral("Texte.0_0.bmp"));
    bool typeNext = true;
    for (auto _ : state) {
        request.text = typeNext ? sixty : sixty.left(59);
        typeNext = !typeNext;
        const RenderPassResult result = renderBitmapSet(request);
        if (result.error() != RenderStatus::Ok)
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(result->written);
    }
}
BENCHMARK(BM_PassSixtyCharacters)->Arg(9)->Arg(12)->Arg(16)->Arg(17)->Unit(benchmark::kMillisecond);

// The same without the files, to tell drawing from writing.
static void BM_RenderOnlyThirtyCharacters(benchmark::State& state)
{
    TextRenderRequest request;
    request.text = kThirtyCharacters;
    request.sizeCode = int(state.range(0));
    for (auto _ : state)
        for (PanelType panel : kRenderOrder)
            benchmark::DoNotOptimize(renderTextBitmap(request, panel));
}
BENCHMARK(BM_RenderOnlyThirtyCharacters)->Arg(9)->Arg(17)->Unit(benchmark::kMillisecond);

static void BM_PassTwoLine(benchmark::State& state)
{
    TextRenderRequest request;
    request.twoLine = true;
    request.text = QStringLiteral("Ouvert\nDimanche");
    runPass(state, request);
}
BENCHMARK(BM_PassTwoLine)->Unit(benchmark::kMillisecond);

// A pasted text far over the limit: fitted once, then the longest text the limit allows is drawn.
static void BM_PassLongestText(benchmark::State& state)
{
    TextRenderRequest request;
    request.text = kThirtyCharacters.repeated(70); // 2100 characters
    request.widthLimit = int(state.range(0));
    request.sizeCode = int(state.range(1));
    runPass(state, request);
}
BENCHMARK(BM_PassLongestText)
    ->Args({kNarrowWidthLimit, 9})
    ->Args({kNarrowWidthLimit, 16})
    ->Args({kWideWidthLimit, 9})
    ->Args({kWideWidthLimit, 16})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
