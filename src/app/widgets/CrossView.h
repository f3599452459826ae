#pragma once

#include "core/preview/CrossPicture.h"

#include <QWidget>

namespace velcrest {

// Image11: the simulated cross. The preview engine paints into the picture;
// the widget shows it, refreshed once per finished pass. Assistive
// technologies meet it as a picture whose description says what it shows.
class CrossView : public QWidget {
    Q_OBJECT
public:
    explicit CrossView(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {CrossPicture::kWidth, CrossPicture::kHeight}; }
    // The engine draws on this.
    PreviewSurface* surface() { return &m_picture; }
    const QImage& picture() const { return m_picture.image(); }

    // What the cross shows, in words; a screen reader is told when it changes.
    void describe(const QString& shown);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CrossPicture m_picture;
};

} // namespace velcrest
