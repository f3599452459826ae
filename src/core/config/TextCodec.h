#pragma once

#include <QByteArray>
#include <QString>

namespace velcrest {

// The two encodings our text files come in: settings and language files of
// existing installations are Windows-1252, ours may be UTF-8.
enum class TextEncoding { Utf8, Windows1252 };

namespace codec {

// True when the bytes are well-formed UTF-8 (plain ASCII counts as UTF-8).
bool isValidUtf8(const QByteArray& bytes);

QString decodeWindows1252(const QByteArray& bytes);

// Characters that Windows-1252 cannot hold become '?', so the loss is visible.
QByteArray encodeWindows1252(const QString& text);

// Whether the character has a Windows-1252 code.
bool fitsWindows1252(QChar c);

QString decode(const QByteArray& bytes, TextEncoding encoding);
QByteArray encode(const QString& text, TextEncoding encoding);

} // namespace codec
} // namespace velcrest
