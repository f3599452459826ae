// One keystroke in the text field of the item editor: the text goes into the
// item, the eleven bitmaps are rendered and written, and the preview restarts.
// It runs on the UI thread, so it has to stay well inside one 16 ms frame.
#include "app/compose/ItemEditor.h"
#include "app/mainwindow/MainWindow.h"
#include "app/common/SystemPlatform.h"
#include "app/root/VelcrestApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velcrest;

namespace {

void key(QWidget* w, int k, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

} // namespace

// Each iteration is one keystroke on a text of 59 or 60 characters: typing the
// 60th character and erasing it again alternate. Argument: the item's fontsize.
static void BM_KeystrokeSixtyCharacters(benchmark::State& state)
{
    QTemporaryDir dir;
    SystemPlatform system;
    VelcrestApplication velcrest(ProgramFolder(dir.path()), system.platform());
    velcrest.create();
    AppState& app = velcrest.state();
    app.crosses.enrolledFlag = 1;
    app.crosses.family = 2;
    app.programs.selector = ProgramSelector::Normal;
    auto* ed = velcrest.mainWindow().findChild<ItemEditor*>();
    ed->enableKindButtons(true);
    ed->findChild<QPushButton*>(QStringLiteral("btn5"))->click(); // text
    auto* memo = ed->findChild<QPlainTextEdit*>(QStringLiteral("Memo2"));
    ed->onTextSizeChosen(state.range(0) == 12 ? 1 : state.range(0) == 16 ? 2 : state.range(0) == 17 ? 3 : 0);
    memo->setPlainText(QStringLiteral("Pharmacie de garde ce dimanche: ouverte de 9h a 19h sans arr").left(59));
    memo->moveCursor(QTextCursor::End);
    bool typeNext = true;
    const int passes = ed->renderPasses();
    for (auto _ : state) {
        if (typeNext)
            key(memo, Qt::Key_T, QStringLiteral("t"));
        else
            key(memo, Qt::Key_Backspace, QString());
        typeNext = !typeNext;
    }
    if (ed->renderPasses() - passes != int(state.iterations()))
        state.SkipWithError("a keystroke did not render");
}
BENCHMARK(BM_KeystrokeSixtyCharacters)->Arg(9)->Arg(16)->Arg(17)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
