#pragma once

#include "core/Result.h"

#include "core/render/PainBmp.h"
#include "core/render/PanelType.h"
#include "core/render/TextPreviewSink.h"

#include <QImage>
#include <QString>

namespace velcrest {

// One text item as the item editor hands it over on every change of its text.
// Date, time and temperature items have no bitmap set and are not passed here.
struct TextRenderRequest {
    QString text;                     // the editor text
    bool twoLine = false;             // Font5x7 not 0: the built-in fonts; else "Arial"
    TextStyle style;                  // system font only
    int sizeCode = kSizeSmall;        // the item's fontsize; system font only
    int widthLimit = kWideWidthLimit; // system font only, see widthLimitForFamilies()
    QString basePath;                 // the item's dirstr, ending in ".bmp"
    // A typed edit: the text before it and the editor's maximum length then (0: none),
    // so that a full text takes no more characters.
    QString before;
    int maxLength = 0;
    TextPreviewParams preview;
};

enum class RenderStatus { Ok, WriteFailed };

// What the pass made of the text; a failed pass (WriteFailed, the system's
// reason as its message) still says how far it came.
struct RenderedText {
    // The item's new datastring. When textChanged the editor must show this text
    // (a dropped third line, or a text shortened to the width limit) and, for a
    // system-font text, set its maximum length to maxLength (0: no limit).
    QString text;
    bool textChanged = false;
    int maxLength = 0;
    // The style to store and show (bold for the outline style).
    TextStyle style;
    int written = 0;    // bitmaps written, in render order
    QString failedPath; // with WriteFailed: the file that could not be written
};
using RenderPassResult = Result<RenderStatus, RenderedText>;

// The bitmap of one panel type exactly as the pass writes it, for a text that has
// already been through the pass (the editor text after fitting).
QImage renderTextBitmap(const TextRenderRequest& request, PanelType panel);

// Renders and writes the whole bitmap set in render order. The first file that
// cannot be written ends the pass; those already written stay. `sink`, if given,
// is told once the LD0 bitmap is written.
[[nodiscard]] RenderPassResult renderBitmapSet(const TextRenderRequest& request, TextPreviewSink* sink = nullptr);

} // namespace velcrest
