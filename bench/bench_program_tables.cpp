// Saving and opening a full program: 44 text items, each with ten 720-pixel
// pictures. Both happen while the user waits (save before a send, open from
// the start page); target well under 100 ms each.
#include "core/program/ItemModel.h"
#include "core/program/ProgramTable.h"
#include "core/state/AppState.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace velcrest;

namespace {

// Lights two columns in every five; each row shifts the pattern by three and the seed shifts it
// further. With seed 0, row 0 lights columns 0, 1, 5 and 6, and row 1 lights 2, 3, 7 and 8.
QByteArray picture(int seed)
{
    QImage image(720, 16, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
    for (int y = 0; y < 16; ++y) {
        // Indexed8 keeps one byte per pixel, so the colour index goes straight into the scan line.
        uchar* line = image.scanLine(y);
        for (int x = 0; x < 720; ++x)
            line[x] = ((x + y * 3 + seed) % 5) < 2 ? 1 : 0;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

struct FullProgram {
    // Has to stay first: members are built in the order of declaration, and state and table both
    // take their paths from it.
    QTemporaryDir dir;
    AppState state{ProgramFolder(dir.path())};
    QString table = dir.filePath("full.db");
    bool complete = true; // every item was committed

    FullProgram()
    {
        state.programs.selector = ProgramSelector::Normal;
        const QStringList codes = item::pictureCodesWritten();
        for (int i = 0; i < kMaxNormalItems; ++i) {
            program::NewItem request;
            request.kind = TLedProgram::mbtext;
            const auto r = program::createItem(state, ProgramSelector::Normal, request);
            // A reference into the program, so the text lands in the slot itself before commitItem
            // runs.
            auto& d = state.programs.all[0].items[size_t(r->slot)];
            d.datastring = QStringLiteral("Pharmacie de garde, item %1").arg(i);
            // The call stands left of && so that later items are still committed after one has
            // failed.
            complete = program::commitItem(state, ProgramSelector::Normal) && complete;
            for (int k = 0; k < codes.size(); ++k) {
                QFile f(item::bitmapSetFile(d.dirstr, codes[k]));
                if (f.open(QIODevice::WriteOnly))
                    f.write(picture(i * 10 + k));
            }
        }
    }
};

} // namespace

static void BM_SaveFullProgram(benchmark::State& st)
{
    // Built ahead of the loop, so making the items and their pictures is not timed.
    FullProgram p;
    if (!p.complete)
        st.SkipWithError("the program could not be built");
    for (auto _ : st)
        if (!saveProgramTable(p.state, p.table).ok())
            st.SkipWithError("save failed");
}
// Wall time is measured because waiting for the disk would not show in CPU time.
BENCHMARK(BM_SaveFullProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_OpenFullProgram(benchmark::State& st)
{
    FullProgram p;
    // The table must exist before the loop opens it. An error set here keeps the loop body from
    // running.
    if (!p.complete)
        st.SkipWithError("the program could not be built");
    else if (!saveProgramTable(p.state, p.table).ok())
        st.SkipWithError("save failed");
    for (auto _ : st)
        if (openProgramTable(p.state, p.table).error() != programtable::Status::Ok)
            st.SkipWithError("open failed");
}
BENCHMARK(BM_OpenFullProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Opening a program draws text pictures: fonts are needed, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
