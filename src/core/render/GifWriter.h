#pragma once

#include "core/Result.h"

#include <QImage>
#include <QString>
#include <vector>

class QIODevice;

namespace velcrest {

// A small GIF89a writer for the preview animations: every frame whole, one
// global palette (the exact colours when there are 256 or fewer, else a
// 3-3-2 colour cube), optional endless looping.
struct GifFrame {
    QImage image;
    int delayCentiseconds = 10;
};

enum class GifStatus { Ok, NoFrames, BadFrames, WriteFailed };
using GifWriteResult = Result<GifStatus>;

[[nodiscard]] GifWriteResult writeGif(QIODevice& out, const std::vector<GifFrame>& frames, bool loop);
[[nodiscard]] GifWriteResult writeGif(const QString& path, const std::vector<GifFrame>& frames, bool loop);

} // namespace velcrest
