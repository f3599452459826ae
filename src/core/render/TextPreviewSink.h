#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace velcrest {

// Item values the preview needs to start playing a freshly rendered text.
struct TextPreviewParams {
    std::uint8_t inmodeint = 0; // effect code
    std::uint8_t showlab_1 = 0; // size byte
    std::uint8_t stoptime = 0;  // pause code
    std::uint8_t inspeed = 0;   // speed code
};

struct TextBitmapReady {
    QString ld0Path; // the LD0 file just written
    QImage ld0Image; // the same bitmap, so the preview need not read the file back
    bool builtInFont = false;
    TextPreviewParams params;
};

// Told by a rendering pass as soon as the LD0 bitmap of the text is written. The
// preview stops what it plays and restarts with this bitmap: a built-in-font text
// always as a static text; a system-font text static for effect codes 1 and 2,
// scrolling for 3 and 4 (style 0 and 1), not at all for other codes.
class TextPreviewSink {
public:
    virtual ~TextPreviewSink() = default;
    virtual void textBitmapReady(const TextBitmapReady& ready) = 0;
};

} // namespace velcrest
