#include "core/config/TextCodec.h"

#include <QStringDecoder>

namespace velcrest::codec {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five undefined
// codes there map to the C1 control of the same value, as Windows does.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int windows1252Code(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

bool isValidUtf8(const QByteArray& bytes)
{
    // Stateless: a sequence cut off at the end is an error, not something to
    // wait for in a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    (void)QString(decoder(bytes)); // only whether it decodes matters, not the text
    return !decoder.hasError();
}

QString decodeWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b)));
    }
    return out;
}

bool fitsWindows1252(QChar c)
{
    return windows1252Code(c.unicode()) >= 0;
}

QByteArray encodeWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int code = windows1252Code(c.unicode());
        out.append(code < 0 ? '?' : static_cast<char>(code));
    }
    return out;
}

QString decode(const QByteArray& bytes, TextEncoding encoding)
{
    if (encoding != TextEncoding::Utf8)
        return decodeWindows1252(bytes);
    // Only a file's first bytes can be its byte-order mark (the caller takes
    // it off); one further on is a character, whichever encoding the file has.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return utf8.decode(bytes);
}

QByteArray encode(const QString& text, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? text.toUtf8() : encodeWindows1252(text);
}

} // namespace velcrest::codec
