#include "config/ProgramFolder.h"
#include "state/AppState.h"
#include "windows/Ttpform.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velcrest"));
    QApplication::setApplicationVersion(QStringLiteral(VELCREST_VERSION));

    velcrest::AppState state(
        velcrest::ProgramFolder::fromArguments(QApplication::arguments(), QApplication::applicationDirPath()));
    velcrest::Ttpform window(state);
    window.FormShow();
    window.show();
    return QApplication::exec();
}
