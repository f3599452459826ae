#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace velcrest {

// One block of a device image as the upgrade sends it: 1025 bytes, of which
// the first chunk-size bytes are used (the last block: the remainder).
struct FileFrameRecord {
    std::array<std::uint8_t, 1025> FFArray{};
};

inline constexpr int kFirmwareChunk = 1020;
inline constexpr int kAnimationChunk = 1006;

struct DeviceImage {
    QString path;
    int chunkSize = 0;
    std::uint32_t size = 0;
    std::vector<FileFrameRecord> blocks;
    double version = 0; // from bytes 4..7; 0 when there is none

    // The bytes of block i that are used.
    QByteArray blockBytes(int i) const;
};

namespace deviceimage {

// Whether a file name may be read as an image: ".BIN" or ".TXTBIN" in it,
// whatever the case.
bool isImageName(const QString& fileName);
// Version of an image from its first bytes: bytes 4, 5 and 6 as two hex
// digits each, a decimal point, byte 7 in decimal (01 02 03 04 → 10203.4);
// 0 when there are fewer than 8 bytes or the digits are not decimal.
double versionOf(const QByteArray& firstBytes);
// Family letters of an identifier: its first two letters as the serial rule
// turns them into a family ("AG" → "GB", "AL" → "LD"); others unchanged.
QString familyLetters(const QString& identifier);

// Why an image could not be had. NotAnImage: the name is not an image's (or
// the chunk size is out of range); Missing: no such file, or no image of the
// family in the folder; Unreadable: a read error, or too large to upload.
enum class ImageStatus { Ok, NotAnImage, Missing, Unreadable };
using ImageRead = Result<ImageStatus, DeviceImage>;

// Reads a file into blocks of chunkSize (1..1025 bytes).
[[nodiscard]] ImageRead readImage(const QString& path, int chunkSize);
// The first <deviceFolder>/bin/*.bin (by name) whose name contains the
// identifier's family letters, read with chunk size 1020, its version set.
[[nodiscard]] ImageRead findAndReadImage(const QString& identifier, const QString& deviceFolder);
// A given image (animation data), chunk size 1006.
[[nodiscard]] ImageRead readGivenImage(const QString& path);
// Sub-folders of a folder, without "." and "..".
int countSubfolders(const QString& folder);

} // namespace deviceimage

} // namespace velcrest
