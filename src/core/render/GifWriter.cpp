/*
 * Builds a complete GIF in memory and writes it to a device or file in one go. A first pass over
 * the frames checks their sizes and collects the colours, which decides between an exact palette
 * and a fixed colour cube. A second pass turns each frame into palette indices, which compress
 * encodes as LZW codes and CodeWriter packs into bytes. Both passes must agree on the palette, as
 * the single global table is written before the first frame.
 */
#include "core/render/GifWriter.h"

#include <QHash>
#include <QSaveFile>

namespace velcrest {

namespace {

// Appends the low byte first, as GIF stores its 16-bit numbers: 300 (0x012C) becomes 2C 01. Higher
// bits are dropped, so callers keep values within 0 to 0xFFFF.
void put16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

// Codes packed least significant bit first, cut into sub-blocks of 255.
class CodeWriter {
public:
    void put(int code, int size)
    {
        // At most 7 bits are left over from the call before, so with a 12-bit code the accumulator
        // holds no more than 19 of its 32 bits.
        m_acc |= quint32(code) << m_bits;
        m_bits += size;
        while (m_bits >= 8) {
            m_bytes.append(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        // Leftover bits go out as a last byte, padded with zeros at the top.
        if (m_bits > 0)
            m_bytes.append(char(m_acc & 0xFF));
        QByteArray blocks;
        // A length byte precedes each part, which is why 255 is the limit; a zero length ends the
        // list.
        for (qsizetype i = 0; i < m_bytes.size(); i += 255) {
            const QByteArray part = m_bytes.mid(i, 255);
            blocks.append(char(part.size()));
            blocks.append(part);
        }
        blocks.append(char(0));
        return blocks;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_bits = 0;
};

// LZW with 8-bit pixels: clear 256, end 257, codes up to 12 bits.
QByteArray compress(const QByteArray& pixels)
{
    constexpr int kClear = 256;
    constexpr int kEnd = 257;
    constexpr int kMaxCode = 4095;
    CodeWriter w;
    QHash<int, int> dict;
    int size = 9;
    int next = kEnd + 1;
    // The width is tested before the caller adds its new entry, because a decoder's table runs one
    // entry behind. Once code 511 has been assigned, the next code still goes out with 9 bits and
    // the following ones with 10. Growing at another moment would garble the rest of the stream.
    const auto output = [&](int code) {
        w.put(code, size);
        if (next >= (1 << size) && size < 12)
            ++size;
    };
    output(kClear);
    if (pixels.isEmpty()) {
        output(kEnd);
        return w.finish();
    }
    // `current` is the code of the longest known run ending at this pixel. Three pixels of value 5
    // give 256, 5, 258, 257: the first pair is stored as 258 and the third pixel extends the run
    // to it. That is 36 bits, so 5 bytes.
    int current = quint8(pixels[0]);
    for (qsizetype i = 1; i < pixels.size(); ++i) {
        const int k = quint8(pixels[i]);
        const int key = (current << 8) | k;
        const auto found = dict.constFind(key);
        if (found != dict.constEnd()) {
            current = *found;
            continue;
        }
        output(current);
        current = k;
        // The table is full: the clear code still goes out at the old width, and then dictionary,
        // next code and width start afresh together, as they do in the decoder.
        if (next >= kMaxCode) {
            output(kClear);
            dict.clear();
            next = kEnd + 1;
            size = 9;
        } else {
            dict.insert(key, next++);
        }
    }
    output(current);
    output(kEnd);
    return w.finish();
}

} // namespace

GifWriteResult writeGif(QIODevice& out, const std::vector<GifFrame>& frames, bool loop)
{
    if (frames.empty() || frames.front().image.isNull())
        return GifWriteResult::failure(GifStatus::NoFrames, QStringLiteral("no frames"));
    const QSize size = frames.front().image.size();
    if (size.width() > 0xFFFF || size.height() > 0xFFFF)
        return GifWriteResult::failure(GifStatus::BadFrames, QStringLiteral("image too large"));
    std::vector<QImage> images;
    QHash<QRgb, int> index;
    QList<QRgb> palette;
    bool exact = true;
    for (const GifFrame& f : frames) {
        if (f.image.size() != size)
            return GifWriteResult::failure(GifStatus::BadFrames, QStringLiteral("frames of different sizes"));
        // The 32-bit format is what allows the scan lines to be read as QRgb below.
        images.push_back(f.image.convertToFormat(QImage::Format_RGB32));
        const QImage& img = images.back();
        for (int y = 0; y < img.height() && exact; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = line[x] | 0xFF000000u;
                if (index.contains(c))
                    continue;
                // A 257th colour ends the colour scan for all frames, but the outer loop goes on
                // so that later frames are still converted and checked for size.
                if (palette.size() == 256) {
                    exact = false;
                    break;
                }
                index.insert(c, int(palette.size()));
                palette << c;
            }
        }
    }
    if (!exact) {
        palette.clear();
        // The index holds three bits of red, three of green and two of blue, from the top down.
        // The pixel formula further below must keep the same layout.
        for (int i = 0; i < 256; ++i)
            palette << qRgb(((i >> 5) & 7) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3);
    }
    // The header byte 0xF7 promises 256 entries, so a shorter palette is padded to the full 768
    // bytes.
    while (palette.size() < 256)
        palette << qRgb(0, 0, 0);

    QByteArray b("GIF89a");
    put16(b, size.width());
    put16(b, size.height());
    b.append(char(0xF7)); // global palette of 256 entries
    b.append(char(0));
    b.append(char(0));
    for (QRgb c : palette) {
        b.append(char(qRed(c)));
        b.append(char(qGreen(c)));
        b.append(char(qBlue(c)));
    }
    if (loop) {
        b.append("\x21\xFF\x0B"
                 "NETSCAPE2.0"
                 "\x03\x01",
                 16);
        put16(b, 0); // for ever
        b.append(char(0));
    }
    for (size_t f = 0; f < images.size(); ++f) {
        const QImage& img = images[f];
        b.append("\x21\xF9\x04\x04", 4); // graphic control: leave the frame in place
        // Hundredths of a second, clamped to what 16 bits hold.
        put16(b, std::max(0, std::min(0xFFFF, frames[f].delayCentiseconds)));
        b.append(char(0));
        b.append(char(0));
        b.append(char(0x2C));
        put16(b, 0);
        put16(b, 0);
        put16(b, size.width());
        put16(b, size.height());
        b.append(char(0));
        QByteArray pixels;
        pixels.reserve(qsizetype(size.width()) * size.height());
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = line[x] | 0xFF000000u;
                // Outside the exact case each component is rounded to its nearest level. Colour
                // (255, 128, 0) gives levels 7, 4 and 0, so index 224 + 16 + 0 = 240, whose
                // palette entry is (255, 145, 0).
                const int i = exact ? index.value(c)
                                    : ((qRed(c) * 7 + 127) / 255) << 5 | ((qGreen(c) * 7 + 127) / 255) << 2 |
                                          ((qBlue(c) * 3 + 127) / 255);
                pixels.append(char(i));
            }
        }
        b.append(char(8)); // minimum code size
        b.append(compress(pixels));
    }
    b.append(char(0x3B));
    if (out.write(b) != b.size())
        return GifWriteResult::failure(GifStatus::WriteFailed, out.errorString());
    return GifWriteResult::success();
}

GifWriteResult writeGif(const QString& path, const std::vector<GifFrame>& frames, bool loop)
{
    // QSaveFile writes to a temporary file and replaces the target on commit. Returning early
    // without commit leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return GifWriteResult::failure(GifStatus::WriteFailed, f.errorString());
    GifWriteResult r = writeGif(f, frames, loop);
    if (!r.ok())
        return r;
    if (!f.commit())
        return GifWriteResult::failure(GifStatus::WriteFailed, f.errorString());
    return r;
}

} // namespace velcrest
