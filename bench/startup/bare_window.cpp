// The yardstick for start-up: a bare Qt main window of the same size, shown.
// With --menu-and-label it gets a one-menu menu bar and one label: the least a
// window that shows any text pays (font set-up, shaping, accessibility), for
// reading the main window's ratio against.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("bare"));
    if (QApplication::arguments().contains(QStringLiteral("--menu-and-label"))) {
        w.menuBar()->addMenu(QStringLiteral("Outils"));
        w.setCentralWidget(new QLabel(QStringLiteral("Croix de pharmacie")));
    }
    w.resize(1000, 700);
    w.show();
    return QApplication::exec();
}
