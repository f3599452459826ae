// Writes a program folder for comparing what two builds of velcrest-send put on
// the wire: one enrolled cross (LD010-0006), English, and a normal program of
// two text items, an animation and the date in normal.db.
//   velcrest-send-folder DIR
#include "SendProcesses.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QTextStream>

using namespace velcrest;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: velcrest-send-folder DIR\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);

    test::Folder f(QStringLiteral("ENGLISH"));
    TheAnimationData t = test::textItem(
        kTypeText, test::writeItemBitmap(f.author.path(), "Texte.0", "LD0", test::patternBitmap(96, 16)), 3);
    t.Check_BB = true;
    TheAnimationData t2 = test::textItem(
        kTypeText2, test::writeItemBitmap(f.author.path(), "Text2.1", "LD0", test::patternBitmap(144, 16)), 4);
    (void)f.authorHours();
    if (f.table(ProgramSelector::Normal, {t, t2, test::plainItem(17), test::plainItem(kTypeDate)},
                QStringLiteral("normal.db"))
            .isEmpty()) {
        err << "velcrest-send-folder: cannot write the program\n";
        return 1;
    }
    const QDir from(f.dir.path());
    QDirIterator it(f.dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString to = out + u'/' + from.relativeFilePath(file);
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::remove(to);
        if (!QFile::copy(file, to)) {
            err << "velcrest-send-folder: cannot write " << to << '\n';
            return 1;
        }
    }
    return 0;
}
