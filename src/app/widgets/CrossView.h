#pragma once

#include "core/preview/CrossPicture.h"

#include <QWidget>

namespace velcrest {

// Image11: the simulated cross. The preview engine paints into the picture;
// the widget shows it, refreshed once per finished pass.
class CrossView : public QWidget {
    Q_OBJECT
public:
    explicit CrossView(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {CrossPicture::kWidth, CrossPicture::kHeight}; }
    // The engine draws on this.
    PreviewSurface* surface() { return &m_picture; }
    const QImage& picture() const { return m_picture.image(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CrossPicture m_picture;
};

} // namespace velcrest
