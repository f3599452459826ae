#pragma once

#include <QRgb>

namespace velcrest {

// Where the preview shows the cross. The engine tells it every band dot it
// draws; the surface decides how to paint and when to refresh.
class PreviewSurface {
public:
    virtual ~PreviewSurface() = default;
    // The whole cross painted afresh: band dark, corners white, arms with or without the cross pattern.
    virtual void paintCleared(bool crossOption) = 0;
    // Band cell (column 0..47, row 0..15); xOffset moves the dot sideways in pixels.
    virtual void paintBandDot(int column, int row, QRgb colour, int xOffset) = 0;
    // One drawing pass is complete; show it.
    virtual void bandFinished() = 0;
};

} // namespace velcrest
