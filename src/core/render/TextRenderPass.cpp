/*
 * Fits a text once, then draws, encodes and writes one bitmap per panel type in kRenderOrder.
 * Panels that drawnAlike() pairs share the image and the encoded bytes, so only the file write is
 * repeated for them. The result is filled along the way, so a failure still carries the fitted
 * text and the count of files written.
 */
#include "core/render/TextRenderPass.h"

#include "core/render/LedBitmap.h"
#include "core/render/PainText2Bmp.h"

#include <array>

namespace velcrest {

namespace {

// Several panel types share a font size and a geometry; their bitmaps are drawn once.
bool drawnAlike(const TextRenderRequest& request, PanelType a, PanelType b)
{
    if (request.twoLine)
        return twoLineGeometry(a) == twoLineGeometry(b);
    return sameSystemTextBitmap(a, b, request.sizeCode);
}

} // namespace

QImage renderTextBitmap(const TextRenderRequest& request, PanelType panel)
{
    if (request.twoLine) {
        const TwoLineText lines = splitTwoLineText(request.text);
        return PainText2Bmp(lines.line1, lines.line2, panel);
    }
    return PainBmp(request.text, request.style, request.sizeCode, panel, request.widthLimit).image;
}

RenderPassResult renderBitmapSet(const TextRenderRequest& request, TextPreviewSink* sink)
{
    RenderedText result;
    // Drawing uses this copy, whose text is replaced by the split or fitted one below.
    TextRenderRequest fitted = request;
    if (request.twoLine) {
        const TwoLineText lines = splitTwoLineText(request.text);
        result.text = lines.stored;
        result.textChanged = lines.dropped;
        result.style = request.style;
        // Joined again with a line break because renderTextBitmap() splits the text itself.
        fitted.text = lines.line1 + u'\n' + lines.line2;
    } else {
        // Shortening once here gives the same text as dropping one character per pass.
        const FittedText fit = fitEditedText(request.before, request.text, request.maxLength, request.style,
                                             request.sizeCode, request.widthLimit);
        result.text = fit.text;
        result.textChanged = fit.shortened;
        result.maxLength = fit.maxLength;
        result.style = effectiveStyle(request.style, request.sizeCode);
        fitted.text = fit.text;
    }

    std::array<QImage, kPanelTypeCount> images;
    std::array<QByteArray, kPanelTypeCount> files;
    for (size_t i = 0; i < kRenderOrder.size(); ++i) {
        const PanelType panel = kRenderOrder[i];
        const QString path = bitmapSetPath(request.basePath, panel);
        // Looks for an earlier panel with the same bitmap. If alike reaches i there is none and
        // the panel is drawn, as it is for the first one.
        size_t alike = 0;
        while (alike < i && !drawnAlike(fitted, kRenderOrder[alike], panel))
            ++alike;
        if (alike < i) {
            images[i] = images[alike];
            files[i] = files[alike];
        } else {
            images[i] = renderTextBitmap(fitted, panel);
            Result<BitmapStatus, QByteArray> encoded = encodeLedBitmap(images[i]);
            if (!encoded.ok()) {
                result.failedPath = path;
                return RenderPassResult::failure(RenderStatus::WriteFailed, encoded.message(), std::move(result));
            }
            files[i] = std::move(encoded.value());
        }
        if (const LedBitmapResult written = writeBitmapFile(files[i], path); !written.ok()) {
            result.failedPath = path;
            return RenderPassResult::failure(RenderStatus::WriteFailed, written.message(), std::move(result));
        }
        // Counted after a successful write, so on failure it equals the failed panel's index in
        // kRenderOrder.
        ++result.written;
        // Told inside the loop, before the remaining files are written; a later failure does not
        // take this back.
        if (panel == PanelType::LD0 && sink)
            sink->textBitmapReady({path, images[i], request.twoLine, request.preview});
    }
    return RenderPassResult::success(std::move(result));
}

} // namespace velcrest
