/*
 * Loads binary device images from disk and cuts them into fixed-size blocks for the upload. Both
 * ways in, the search of a device's bin folder and a path given directly, end in one reader, which
 * checks chunk size, name, existence and length before it fills any block. The search then takes
 * the version out of block 0. Nothing is remembered between calls, and each failed read returns a
 * status with a path or message.
 */
#include "core/program/DeviceImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace velcrest {

// The result is a deep copy, so it may outlive the image. An index outside the blocks, or a
// default-made image with chunk size 0, gives an empty array.
QByteArray DeviceImage::blockBytes(int i) const
{
    if (i < 0 || size_t(i) >= blocks.size() || chunkSize <= 0)
        return {};
    const bool last = size_t(i) + 1 == blocks.size();
    // What the earlier blocks leave over: 2500 bytes in chunks of 1020 end in a block of 2500 -
    // 2040 = 460.
    const std::uint32_t rest = size - std::uint32_t(i) * std::uint32_t(chunkSize);
    const int n = last ? int(rest) : chunkSize;
    return QByteArray(reinterpret_cast<const char*>(blocks[size_t(i)].FFArray.data()), n);
}

namespace deviceimage {

bool isImageName(const QString& fileName)
{
    const QString upper = fileName.toUpper();
    // ".TXTBIN" needs its own test because it has no dot directly before "BIN".
    return upper.contains(QStringLiteral(".BIN")) || upper.contains(QStringLiteral(".TXTBIN"));
}

double versionOf(const QByteArray& firstBytes)
{
    if (firstBytes.size() < 8)
        return 0;
    // The hex digits are read as a decimal number: 01 02 03 becomes "010203" and then 10203. A
    // byte such as 0A puts a letter in the text, the conversion fails and the version is 0.
    const QByteArray digits = firstBytes.mid(4, 3).toHex();
    bool ok = false;
    const double whole = QString::fromLatin1(digits).toLongLong(&ok, 10);
    if (!ok)
        return 0;
    const int fraction = quint8(firstBytes[7]);
    const QString text = QString::number(qint64(whole)) + u'.' + QString::number(fraction);
    return text.toDouble();
}

QString familyLetters(const QString& identifier)
{
    static const struct {
        const char* prefixes;
        const char* family;
    } kRules[] = {
        {"AF BF CF DF EF FF GF HF JF KF", "FP"},
        {"AG BG CG DG EG FG GG HG JG KG SL", "GB"},
        {"AH BH CH DH EH FH GH HH JH KH", "HD"},
        {"AL BL CL DL EL FL GL HL JL KL", "LD"},
    };
    const QString two = identifier.left(2);
    if (two.size() == 2)
        for (const auto& rule : kRules)
            if (QString::fromLatin1(rule.prefixes).split(u' ').contains(two))
                return QString::fromLatin1(rule.family);
    return two;
}

ImageRead readImage(const QString& path, int chunkSize)
{
    // The upper bound is the size of FFArray, so the copy below cannot run past a block; the lower
    // one keeps the block count from dividing by zero.
    if (chunkSize < 1 || chunkSize > int(sizeof(FileFrameRecord::FFArray)))
        return ImageRead::failure(ImageStatus::NotAnImage,
                                  QStringLiteral("%1: chunk size %2").arg(path).arg(chunkSize));
    if (!isImageName(QFileInfo(path).fileName()))
        return ImageRead::failure(ImageStatus::NotAnImage, path);
    QFile file(path);
    if (!file.exists())
        return ImageRead::failure(ImageStatus::Missing, path);
    if (!file.open(QIODevice::ReadOnly))
        return ImageRead::failure(ImageStatus::Unreadable, QStringLiteral("%1: %2").arg(path, file.errorString()));
    // Images are a few hundred kilobytes; the size must fit the upload's 32 bits.
    if (file.size() > 0x7FFFFFFF)
        return ImageRead::failure(ImageStatus::Unreadable, QStringLiteral("%1 is too large").arg(path));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got, even after an error, so only this test tells a broken read
    // from a short file.
    if (file.error() != QFile::NoError)
        return ImageRead::failure(ImageStatus::Unreadable, QStringLiteral("%1: %2").arg(path, file.errorString()));
    DeviceImage out;
    out.path = path;
    out.chunkSize = chunkSize;
    out.size = std::uint32_t(bytes.size());
    // Rounds up: 2500 bytes at 1020 give 3519 / 1020 = 3 blocks. An empty file gives no blocks and
    // still succeeds.
    const qsizetype count = (bytes.size() + chunkSize - 1) / chunkSize;
    out.blocks.resize(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype n = qMin<qsizetype>(chunkSize, bytes.size() - i * chunkSize);
        std::memcpy(out.blocks[size_t(i)].FFArray.data(), bytes.constData() + i * chunkSize, size_t(n));
    }
    return ImageRead::success(std::move(out));
}

ImageRead findAndReadImage(const QString& identifier, const QString& deviceFolder)
{
    const QString letters = familyLetters(identifier);
    const QDir bin(QDir(deviceFolder).filePath(QStringLiteral("bin")));
    // Every name contains the empty string, so without this test an empty identifier would match
    // the first .bin file.
    if (letters.isEmpty())
        return ImageRead::failure(ImageStatus::Missing, bin.path());
    const QStringList names = bin.entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (QFileInfo(name).suffix().compare(QStringLiteral("bin"), Qt::CaseInsensitive) != 0)
            continue;
        if (!name.contains(letters, Qt::CaseInsensitive))
            continue;
        // The first matching name decides; if its read fails, that failure is returned and no
        // later file is tried.
        ImageRead read = readImage(bin.filePath(name), kFirmwareChunk);
        if (read.ok())
            read->version = versionOf(read->blockBytes(0));
        return read;
    }
    return ImageRead::failure(ImageStatus::Missing, QStringLiteral("%1: no %2 image").arg(bin.path(), letters));
}

ImageRead readGivenImage(const QString& path)
{
    return readImage(path, kAnimationChunk);
}

int countSubfolders(const QString& folder)
{
    return int(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace deviceimage

} // namespace velcrest
