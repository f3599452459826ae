/*
 * Loads a picture file into a label and asks for OK or Cancel. showPicture loads first and opens
 * the modal window only if that worked, so its false means either an unreadable picture or a
 * cancelled window.
 */
#include "app/crosses/PictureViewer.h"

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
    pictureLabel = new QLabel(this);
    pictureLabel->setObjectName(QStringLiteral("Image1"));
    pictureLabel->setAlignment(Qt::AlignCenter);
    pictureLabel->setMinimumSize(320, 240);
    layout->addWidget(pictureLabel, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool PictureViewer::loadPicture(const QString& path, const QString& description)
{
    QPixmap pixmap;
    // Leaves before the label is touched, so an earlier picture and its description stay.
    if (!pixmap.load(path))
        return false;
    pictureLabel->setAccessibleDescription(description);
    // The target is the picture's own size held between 320 x 240 and 640 x 480, with proportions
    // kept: 2000 x 1000 becomes 640 x 320, and 100 x 50 grows to 320 x 160.
    pictureLabel->setPixmap(pixmap.scaled(QSize(640, 480).boundedTo(pixmap.size().expandedTo(QSize(320, 240))),
                                          Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

bool PictureViewer::showPicture(const QString& path, const QString& description)
{
    if (!loadPicture(path, description))
        return false;
    return exec() == QDialog::Accepted;
}

} // namespace velcrest
