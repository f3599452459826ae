// Draws the pictures of the rotation setting: the cross as it will hang for
// each of the three choices (FAQ/Help/Fr/0.png … 2.png of the program folder).
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

namespace {

constexpr int kSize = 240;

// The cross with an arrow pointing where the top of the text will be.
QImage rotationPicture(int choice)
{
    // The cross turns by a quarter per angle code; the third choice is code 3.
    const int quarters = choice == 2 ? 3 : choice;
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(kSize / 2.0, kSize / 2.0);
    p.rotate(90.0 * quarters);

    const qreal arm = 36, reach = 96;
    QPainterPath cross;
    cross.addRect(-arm, -reach, 2 * arm, 2 * reach);
    cross.addRect(-reach, -arm, 2 * reach, 2 * arm);
    cross.setFillRule(Qt::WindingFill);
    p.setPen(QPen(QColor(0, 90, 0), 4));
    p.setBrush(QColor(0, 170, 60));
    p.drawPath(cross.simplified());

    QPainterPath arrow;
    arrow.moveTo(0, -reach + 10);
    arrow.lineTo(-22, -reach + 44);
    arrow.lineTo(-8, -reach + 44);
    arrow.lineTo(-8, 30);
    arrow.lineTo(8, 30);
    arrow.lineTo(8, -reach + 44);
    arrow.lineTo(22, -reach + 44);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    p.resetTransform();

    QFont font;
    font.setPixelSize(28);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(8, 4, 40, 36), Qt::AlignLeft | Qt::AlignTop, QString::number(choice + 1));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "Usage: velcrest-pictures FOLDER  (writes FOLDER/0.png, 1.png, 2.png)\n";
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        err << "velcrest-pictures: cannot create " << dir.path() << "\n";
        return 1;
    }
    for (int choice = 0; choice < 3; ++choice) {
        const QString path = dir.filePath(QStringLiteral("%1.png").arg(choice));
        if (!rotationPicture(choice).save(path, "PNG")) {
            err << "velcrest-pictures: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
