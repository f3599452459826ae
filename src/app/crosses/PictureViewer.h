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
    // description: what the picture shows, in words, for a screen reader.
    [[nodiscard]] bool showPicture(const QString& path, const QString& description);
    [[nodiscard]] bool loadPicture(const QString& path, const QString& description);

private:
    QLabel* pictureLabel; // Image1
};

} // namespace velcrest
