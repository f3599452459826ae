/*
 * Shows one picture with OK and Cancel; loadPicture() fits it into the label, and showPicture()
 * adds the modal question.
 */
#include "shell/PictureViewer.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace velcrest {

PictureViewer::PictureViewer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImageViewer"));
    setWindowTitle(QStringLiteral("Image"));
    auto* layout = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(320, 240);
    layout->addWidget(Image1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool PictureViewer::loadPicture(const QString& path)
{
    QPixmap pixmap;
    // An unreadable file leaves the picture shown before in place.
    if (!pixmap.load(path))
        return false;
    // The target box lies between 320x240 and 640x480: a 100x80 picture grows to 300x240, a
    // 1600x1200 one shrinks to 640x480, and a 500x100 one keeps its size.
    Image1->setPixmap(pixmap.scaled(QSize(640, 480).boundedTo(pixmap.size().expandedTo(QSize(320, 240))),
                                    Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

bool PictureViewer::showPicture(const QString& path)
{
    if (!loadPicture(path))
        return false;
    // False therefore means either an unreadable picture or a dialog that was not accepted.
    return exec() == QDialog::Accepted;
}

} // namespace velcrest
