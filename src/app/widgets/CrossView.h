#pragma once

#include <QImage>
#include <QWidget>

namespace velcrest {

// The simulated cross: 48 × 48 dots, lit green or unlit black, the four
// corners white. Painted from one image, updated at once.
class CrossView : public QWidget {
    Q_OBJECT
public:
    explicit CrossView(QWidget* parent = nullptr);

    static constexpr int kDots = 48;
    // Sets every dot from a 48 × 48 mask (nonzero = lit).
    void setDots(const QImage& mask);
    QSize sizeHint() const override { return {195, 204}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void render();
    QImage m_mask;
    QImage m_picture;
};

} // namespace velcrest
