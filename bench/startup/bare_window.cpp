// The yardstick for start-up: a bare Qt main window of the same size, shown.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("bare"));
    w.resize(1000, 700);
    w.show();
    return QApplication::exec();
}
