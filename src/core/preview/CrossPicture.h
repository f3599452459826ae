#pragma once

#include "core/preview/PreviewSurface.h"

#include <QImage>
#include <functional>

namespace velcrest {

// The picture of the simulated cross (195 × 204 pixels): 48 × 48 dots of
// 3 × 3 pixels, white corners, the message band across the middle and the
// cross pattern on the upper and lower arms.
class CrossPicture : public PreviewSurface {
public:
    static constexpr int kWidth = 195;
    static constexpr int kHeight = 204;
    static constexpr QRgb kWhite = 0xFFFFFF;
    static constexpr QRgb kGreen = 0x00FF00;
    static constexpr QRgb kBlack = 0x000000;

    CrossPicture();

    const QImage& image() const { return m_image; }
    // Called after each finished pass, to refresh whatever shows the picture.
    void setFrameHandler(std::function<void()> handler) { m_onFrame = std::move(handler); }

    void paintCleared(bool crossOption) override;
    void paintBandDot(int column, int row, QRgb colour, int xOffset) override;
    void bandFinished() override;

    // Grid dot (column, row), 0..47 each, in the pixels of the picture.
    static QRect dotRect(int column, int row) { return {4 * column + 1, 4 * row, 3, 3}; }
    // The 16 × 16 pattern the cross option lights on each arm.
    static bool crossPatternLit(int column, int row);

private:
    void fillDot(int x, int y, QRgb colour);

    QImage m_image;
    std::function<void()> m_onFrame;
};

} // namespace velcrest
