#pragma once

#include <QDialog>

class QLabel;

namespace velcrest {

// Shows one picture, scaled to fit, with OK and Cancel.
// Form `TfrmImageViewer` (object name `frmImageViewer`).
class PictureViewer : public QDialog {
    Q_OBJECT
public:
    explicit PictureViewer(QWidget* parent = nullptr);
    // False when the file is not a picture; the window then stays closed.
    [[nodiscard]] bool showPicture(const QString& path);
    [[nodiscard]] bool loadPicture(const QString& path);

private:
    QLabel* pictureLabel; // Image1
};

} // namespace velcrest
