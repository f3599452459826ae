/*
 * Reads and writes Paradox table files: a data file of fixed-width records in linked blocks, and a
 * blob file for values too long for their field. Reading first deals with an interrupted save,
 * loads both files and lets Reader check the header, which sets the widths and code page, before
 * it follows the blocks. Writing builds both files in memory, with BlobFileWriter collecting the
 * blobs while the records are encoded, and then hands them over to be replaced together. Blank
 * values are all zero bytes on both paths, which is why the number encodings avoid that pattern.
 */
#include "core/program/paradox/ParadoxTable.h"

#include "core/config/TextCodec.h"
#include "core/files/SafeSave.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTime>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace velcrest::paradox {

namespace {

// Layout of a data table header (little-endian control data).
constexpr int kOffRecordSize = 0x00;
constexpr int kOffHeaderSize = 0x02;
constexpr int kOffFileType = 0x04;
constexpr int kOffMaxTableSize = 0x05;
constexpr int kOffNumRecords = 0x06;
constexpr int kOffNextBlock = 0x0A;
constexpr int kOffFileBlocks = 0x0C;
constexpr int kOffFirstBlock = 0x0E;
constexpr int kOffLastBlock = 0x10;
constexpr int kOffNumFields = 0x21;
constexpr int kOffEncryption1 = 0x25;
constexpr int kOffSortOrder = 0x29;
constexpr int kOffChangeCount1 = 0x2D;
constexpr int kOffFileVersion = 0x39;
constexpr int kOffMaxBlocks = 0x3A;
constexpr int kOffUnknown3E = 0x3E;
constexpr int kOffFileVerId3 = 0x58;
constexpr int kOffFileVerId4 = 0x5A;
constexpr int kOffEncryption2 = 0x5C;
constexpr int kOffHiFieldId = 0x64;
constexpr int kOffSometimesNumFields = 0x68;
constexpr int kOffCodePage = 0x6A;
// The field list starts at 0x78 in files with version byte 5 or more, and at 0x58 in older ones.
constexpr int kFieldInfoV4 = 0x78;
constexpr int kFieldInfoV3 = 0x58;
// The table name has a fixed width; readHeader() must skip all of it, not just the used part, to
// reach the field names.
constexpr int kTableNameV7 = 261;
constexpr int kTableNameOld = 79;
constexpr int kVersionId7 = 0x0C;

// Each block opens with three 16-bit words: the next block, the previous block and the offset of
// its last record from its first.
constexpr int kDataBlockHeader = 6;
// A blob reference: 4 bytes of offset word, 4 of length and 2 of modification number.
constexpr int kBlobRef = 10;

// Blob file: 4 KB units; small blobs share sub-allocated blocks of 16-byte chunks.
constexpr int kMbUnit = 4096;
// After the 12-byte header come 64 entries of 5 bytes, which end at 332. The first chunk is at 336
// (0x150), the next multiple of 16, so a chunk's position can be stored in one byte as a count of
// 16-byte steps.
constexpr int kSubHeader = 12;
constexpr int kSubEntries = 64;
constexpr int kSubFirstChunk = 0x150;
constexpr int kSubChunk = 16;
// Blobs below 2048 bytes share a block; from 2048 on, each gets a block of its own.
constexpr int kSubThreshold = 0x0800;
constexpr int kSingleHeader = 9;
constexpr quint16 kModNumber = 1;

// Graphic blobs carry a small header in front of the picture.
constexpr char kGraphicMagic[4] = {0x01, 0x00, 0x00, 0x01};
// The four magic bytes and the 32-bit length of the picture that follows.
constexpr int kGraphicHeader = 8;

// Days from 1 January of year 1 to the Julian day number.
constexpr qint64 kJulianOfDayZero = 1721425;
constexpr double kMsPerDay = 86400000.0;

// The casts to quint8 keep bytes from 0x80 up from being sign-extended. There is no bounds check,
// so off + 1 must lie inside b.
quint16 le16(const QByteArray& b, qsizetype off)
{
    return quint16(quint8(b[off]) | (quint8(b[off + 1]) << 8));
}
quint32 le32(const QByteArray& b, qsizetype off)
{
    return quint32(quint8(b[off])) | (quint32(quint8(b[off + 1])) << 8) | (quint32(quint8(b[off + 2])) << 16) |
           (quint32(quint8(b[off + 3])) << 24);
}
// Overwrites bytes in place and keeps the low 16 bits of v; the array must already be long enough.
void put16(QByteArray& b, qsizetype off, quint32 v)
{
    b[off] = char(v & 0xFF);
    b[off + 1] = char((v >> 8) & 0xFF);
}
void put32(QByteArray& b, qsizetype off, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[off + i] = char((v >> (8 * i)) & 0xFF);
}
void append16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void append32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

bool allZero(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// Numbers are stored high byte first with the sign bit flipped, so that all
// zero bytes mean blank.
qint64 decodeInt(const char* p, int n)
{
    // Flipping the top bit gives plain two's complement again: 80 00 00 05 is 5, and 7F FF FF FF
    // becomes FF FF FF FF, which is -1 once 2^32 is taken off. n must stay below 8, as the shift
    // by 8 * n would otherwise be undefined.
    quint64 u = quint8(p[0]) ^ 0x80u;
    for (int i = 1; i < n; ++i)
        u = (u << 8) | quint8(p[i]);
    const int bits = 8 * n;
    if (u & (quint64(1) << (bits - 1)))
        return qint64(u) - (qint64(1) << bits);
    return qint64(u);
}
// Fills the bytes from the last to the first and then flips the top bit, so 0 in four bytes
// becomes 80 00 00 00 and differs from blank.
void encodeInt(char* p, int n, qint64 v)
{
    quint64 u = quint64(v);
    for (int i = n - 1; i >= 0; --i) {
        p[i] = char(u & 0xFF);
        u >>= 8;
    }
    p[0] = char(quint8(p[0]) ^ 0x80u);
}
// A set top bit marks a number that was not negative and just has to be cleared; without it, all
// bits were inverted. So BF F0 followed by six zero bytes is 1.0.
double decodeDouble(const char* p)
{
    quint8 b[8];
    std::memcpy(b, p, 8);
    if (b[0] & 0x80)
        b[0] &= 0x7F;
    else
        for (quint8& x : b)
            x = quint8(~x);
    // Assembling the bits by shifts makes the result independent of the machine's byte order.
    quint64 u = 0;
    for (quint8 x : b)
        u = (u << 8) | x;
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}
// The inverse of decodeDouble(). 0.0 becomes 80 and seven zero bytes, so it stays distinct from a
// blank field. -1.0, which is BF F0 and zeros before the change, is stored as 40 0F and six bytes
// of FF.
void encodeDouble(char* p, double d)
{
    quint64 u;
    std::memcpy(&u, &d, 8);
    for (int i = 7; i >= 0; --i) {
        p[i] = char(u & 0xFF);
        u >>= 8;
    }
    if (quint8(p[0]) & 0x80)
        for (int i = 0; i < 8; ++i)
            p[i] = char(~quint8(p[i]));
    else
        p[0] = char(quint8(p[0]) | 0x80);
}

// Turns field bytes into text in one of three ways chosen on construction: the Windows-1252 codec,
// the Windows system converter or a Qt decoder. An invalid decoder with a codePage other than 1252
// means the system converter.
struct TextDecoder {
    int codePage = 1252;
    QStringDecoder decoder;

    explicit TextDecoder(int cp) : codePage(cp)
    {
        if (cp == 1252)
            return;
#ifdef Q_OS_WIN
        // Qt has no converters beyond Unicode and Latin-1 here; the system has every code page.
        if (IsValidCodePage(UINT(cp)))
            return;
#endif
        // Chooses the prefix of the converter name, which gives "windows-1250" or "IBM437", for
        // example.
        const bool windows = (cp >= 1250 && cp <= 1258) || cp == 874;
        const QByteArray name = QByteArray(windows ? "windows-" : "IBM") + QByteArray::number(cp);
        decoder = QStringDecoder(name.constData());
        if (!decoder.isValid())
            codePage = 1252; // an unknown code page: the common Windows one is the best guess
    }
    QString operator()(const QByteArray& bytes)
    {
        if (codePage == 1252)
            return codec::decodeWindows1252(bytes);
#ifdef Q_OS_WIN
        if (!decoder.isValid()) {
            // MultiByteToWideChar fails on a length of 0, so empty input is answered here.
            if (bytes.isEmpty())
                return {};
            // The first call measures and the second fills a buffer of that size. The byte count
            // is passed, so no closing zero is needed or added.
            const int n = MultiByteToWideChar(UINT(codePage), 0, bytes.constData(), int(bytes.size()), nullptr, 0);
            std::wstring wide(size_t(qMax(n, 0)), L'\0');
            MultiByteToWideChar(UINT(codePage), 0, bytes.constData(), int(bytes.size()), wide.data(), n);
            return QString::fromStdWString(wide);
        }
#endif
        // Each field is a text of its own; state left by a cut character must not run into the
        // next one.
        decoder.resetState();
        return decoder(bytes);
    }
};

// The Paradox version a header's version byte stands for.
int versionOf(int versionId)
{
    // Compared from the highest down: 12 gives 70, 10 and 11 give 50, 5 to 9 give 40, 4 gives 35
    // and 3 gives 30.
    if (versionId >= kVersionId7)
        return 70;
    if (versionId >= 0x0A)
        return 50;
    if (versionId >= 5)
        return 40;
    return versionId == 4 ? 35 : 30;
}

// The header stores the block size in units of 1024 bytes, so 4 means 4096.
int blockSizeOf(int maxTableSize)
{
    return maxTableSize * 0x400;
}

// Decodes one table from bytes held by the caller. It keeps references and a pointer, so both
// arrays and the output must outlive it. A null mb means there is no blob file, which matters once
// a record refers to one. readHeader() must succeed before readBlocks(), which depends on the
// sizes and widths it sets.
class Reader {
public:
    Reader(const QByteArray& db, const QByteArray* mb, Table& out) : m_db(db), m_mb(mb), m_out(out) {}

    ReadResult run()
    {
        m_out = Table{};
        ReadResult r = readHeader();
        if (!r.ok())
            return r;
        return readBlocks();
    }

private:
    ReadResult readHeader()
    {
        if (m_db.size() < kFieldInfoV3)
            return ReadResult::failure(Status::NotATable, QStringLiteral("file too short for a table header"));
        m_recordSize = le16(m_db, kOffRecordSize);
        m_headerSize = le16(m_db, kOffHeaderSize);
        const int fileType = quint8(m_db[kOffFileType]);
        const int maxTableSize = quint8(m_db[kOffMaxTableSize]);
        const int versionId = quint8(m_db[kOffFileVersion]);
        m_numFields = le16(m_db, kOffNumFields);
        if (fileType != 0 && fileType != 2)
            return ReadResult::failure(Status::NotATable,
                                       QStringLiteral("file type %1 is not a data table").arg(fileType));
        if (versionId < 3 || versionId > 0x0C)
            return ReadResult::failure(Status::NotATable, QStringLiteral("unknown file version %1").arg(versionId));
        if (maxTableSize < 1 || maxTableSize > 32)
            return ReadResult::failure(Status::NotATable, QStringLiteral("block size code %1").arg(maxTableSize));
        // A record size of 0 is refused here because readBlocks() divides by it.
        if (m_numFields < 1 || m_numFields > 1024 || m_recordSize < 1)
            return ReadResult::failure(Status::NotATable, QStringLiteral("%1 fields").arg(m_numFields));
        if (m_headerSize < kFieldInfoV3 || m_headerSize > m_db.size())
            return ReadResult::failure(Status::NotATable, QStringLiteral("header size %1").arg(m_headerSize));
        m_blockSize = blockSizeOf(maxTableSize);

        // Version bytes from 5 on use the longer header, which moves the field list and the
        // encryption word and adds a code page.
        const bool v4 = versionId >= 5;
        m_out.version = versionOf(versionId);
        const qsizetype infoStart = v4 ? kFieldInfoV4 : kFieldInfoV3;
        if (v4 && le32(m_db, kOffEncryption2) != 0)
            return ReadResult::failure(Status::Unsupported, QStringLiteral("encrypted table"));
        if (!v4 && le32(m_db, kOffEncryption1) != 0)
            return ReadResult::failure(Status::Unsupported, QStringLiteral("encrypted table"));
        // Older files are taken as code page 437; a stored 0 in newer ones is taken as 1252.
        m_out.codePage = v4 ? le16(m_db, kOffCodePage) : 437;
        if (m_out.codePage == 0)
            m_out.codePage = 1252;

        qsizetype pos = infoStart;
        const qsizetype hdrEnd = m_headerSize;
        if (pos + 2 * m_numFields > hdrEnd)
            return ReadResult::failure(Status::NotATable, QStringLiteral("field list beyond the header"));
        int sum = 0;
        // Each field has two bytes, type code then size. Field::size keeps the stored byte, while
        // the width used for stepping through records is the fixed one for types that have it.
        for (int i = 0; i < m_numFields; ++i) {
            const int code = quint8(m_db[pos + 2 * i]);
            int size = quint8(m_db[pos + 2 * i + 1]);
            if (!isKnownType(code))
                return ReadResult::failure(Status::Unsupported,
                                           QStringLiteral("field %1 has type code %2").arg(i + 1).arg(code));
            Field f;
            f.type = FieldType(code);
            f.size = size;
            const int fixed = fixedSize(f.type);
            if (fixed)
                size = fixed;
            // A blob field ends in its 10-byte reference, so a narrower one would make the leader
            // length in decodeBlob() negative.
            if (isBlobType(f.type) && size < kBlobRef)
                return ReadResult::failure(Status::NotATable,
                                           QStringLiteral("blob field %1 of size %2").arg(i + 1).arg(size));
            if (size < 1)
                return ReadResult::failure(Status::NotATable, QStringLiteral("field %1 of size 0").arg(i + 1));
            m_widths.push_back(size);
            sum += size;
            m_out.fields.push_back(f);
        }
        // decodeRecord() steps by these widths, so a sum above the record size would make it read
        // into the next record or past the data.
        if (sum != m_recordSize)
            return ReadResult::failure(Status::NotATable,
                                       QStringLiteral("record size %1 but fields take %2").arg(m_recordSize).arg(sum));
        if (m_recordSize + kDataBlockHeader > m_blockSize)
            return ReadResult::failure(Status::NotATable, QStringLiteral("record larger than a block"));
        pos += 2 * m_numFields;
        // The name pointer, one pointer per field, then the table name.
        pos += 4 + 4 * qsizetype(m_numFields);
        const int nameLen = versionId >= kVersionId7 ? kTableNameV7 : kTableNameOld;
        if (pos + nameLen > hdrEnd)
            return ReadResult::failure(Status::NotATable, QStringLiteral("table name beyond the header"));
        TextDecoder text(m_out.codePage);
        m_out.name = text(cString(pos, nameLen));
        pos += nameLen;
        // The names follow one another, each ended by a zero byte that must lie inside the header.
        for (int i = 0; i < m_numFields; ++i) {
            const qsizetype end = m_db.indexOf('\0', pos);
            if (end < 0 || end >= hdrEnd)
                return ReadResult::failure(Status::NotATable, QStringLiteral("field names beyond the header"));
            m_out.fields[i].name = text(m_db.mid(pos, end - pos));
            pos = end + 1;
        }
        return ReadResult::success();
    }

    // Ends at the first zero byte, or takes the whole maxLen bytes if there is none.
    QByteArray cString(qsizetype pos, qsizetype maxLen) const
    {
        QByteArray b = m_db.mid(pos, maxLen);
        const qsizetype z = b.indexOf('\0');
        return z < 0 ? b : b.left(z);
    }

    ReadResult readBlocks()
    {
        // Counts whole blocks, so a link to a last block that was cut off is refused.
        const qsizetype available = (m_db.size() - m_headerSize) / m_blockSize;
        const int numRecords = int(le32(m_db, kOffNumRecords));
        int block = le16(m_db, kOffFirstBlock);
        // An empty table has neither records nor blocks. Past these tests the header's record
        // count is not used; the blocks decide how many records are read.
        if (numRecords == 0 && block == 0)
            return finish();
        if (block == 0)
            return ReadResult::failure(Status::Corrupt, QStringLiteral("records but no first block"));
        // Remembers the visited blocks, because a chain that links back to itself would otherwise
        // never end.
        std::set<int> seen;
        TextDecoder text(m_out.codePage);
        while (block != 0) {
            if (!seen.insert(block).second)
                return ReadResult::failure(Status::Corrupt, QStringLiteral("block %1 linked twice").arg(block));
            if (block > available)
                return ReadResult::failure(Status::Corrupt,
                                           QStringLiteral("block %1 beyond the end of the file").arg(block));
            // Block numbers start at 1, and 0 ends the chain. With a header of 2048 and blocks of
            // 4096 bytes, block 3 starts at 2048 + 2 * 4096 = 10240.
            const qsizetype off = m_headerSize + qsizetype(block - 1) * m_blockSize;
            const int next = le16(m_db, off);
            // The word holds the offset of the last record, and a negative one means no records.
            // For records of 1418 bytes, an offset of 1418 gives 1418 / 1418 + 1 = 2 records, and
            // 0 gives one.
            const int addDataSize = qint16(le16(m_db, off + 4));
            const int count = addDataSize < 0 ? 0 : addDataSize / m_recordSize + 1;
            // Keeps the record loop inside the block, and so inside the file.
            if (kDataBlockHeader + qsizetype(count) * m_recordSize > m_blockSize)
                return ReadResult::failure(Status::Corrupt,
                                           QStringLiteral("block %1 claims %2 records").arg(block).arg(count));
            for (int r = 0; r < count; ++r)
                m_out.records.push_back(decodeRecord(off + kDataBlockHeader + qsizetype(r) * m_recordSize, text));
            block = next;
        }
        return finish();
    }

    // Broken blobs leave the records usable, so they give a partial result with their number and
    // the first reason.
    ReadResult finish()
    {
        if (m_blobErrors)
            return ReadResult::partial({m_blobErrors}, m_mb ? Status::BlobCorrupt : Status::BlobFileMissing,
                                       m_blobDetail);
        return ReadResult::success();
    }

    QList<QVariant> decodeRecord(qsizetype off, TextDecoder& text)
    {
        QList<QVariant> values;
        values.reserve(m_numFields);
        const char* p = m_db.constData() + off;
        for (int i = 0; i < m_numFields; ++i) {
            const int w = m_widths[size_t(i)];
            values.push_back(decodeValue(m_out.fields[i].type, p, w, text));
            p += w;
        }
        return values;
    }

    // An alpha value ends at its first zero byte or fills the whole width. For the types after it,
    // all zero bytes mean blank and give a null value.
    QVariant decodeValue(FieldType type, const char* p, int w, TextDecoder& text)
    {
        if (isBlobType(type))
            return decodeBlob(type, p, w, text);
        if (type == FieldType::Alpha) {
            int n = 0;
            while (n < w && p[n] != 0)
                ++n;
            return text(QByteArray(p, n));
        }
        if (allZero(p, w))
            return {};
        switch (type) {
        case FieldType::Short:
        case FieldType::Long:
        case FieldType::AutoInc:
            return decodeInt(p, w);
        case FieldType::Number:
        case FieldType::Currency:
            return decodeDouble(p);
        case FieldType::Logical:
            // Bit 7 marks the field as filled: 0x80 is false and 0x81 is true.
            return (quint8(p[0]) & 0x7F) != 0;
        case FieldType::Date:
            // Day 1 is 1 January of year 1, whose Julian day is 1721426.
            return QDate::fromJulianDay(kJulianOfDayZero + decodeInt(p, 4));
        case FieldType::Time:
            // The remainder brings a count of a day or more back under 24 hours.
            return QTime::fromMSecsSinceStartOfDay(int(decodeInt(p, 4) % qint64(kMsPerDay)));
        case FieldType::Timestamp: {
            const double ms = decodeDouble(p);
            // Written as a negated range so that a NaN, which fails both comparisons, is refused
            // too. The upper bound keeps the day count well inside a qint64.
            if (!(ms >= 0 && ms < 1e16))
                return {};
            // The value counts milliseconds from day zero: 129600000 is day 1 plus 43200000 ms,
            // which is noon.
            const qint64 days = qint64(ms / kMsPerDay);
            const QDate d = QDate::fromJulianDay(kJulianOfDayZero + days);
            const QTime t = QTime::fromMSecsSinceStartOfDay(int(ms - double(days) * kMsPerDay));
            return QDateTime(d, t);
        }
        default:
            return QByteArray(p, w);
        }
    }

    void blobFailure(const QString& why)
    {
        // Only the first reason is kept; later failures just raise the count.
        if (m_blobErrors++ == 0)
            m_blobDetail = why;
    }

    // A blob field is a leader followed by the reference. A value no longer than the leader is
    // read from the record itself; a longer one comes whole from the blob file. A failure is
    // counted and gives a null value, so the rest of the record is still read.
    QVariant decodeBlob(FieldType type, const char* p, int w, TextDecoder& text)
    {
        const int leader = w - kBlobRef;
        const QByteArray ref(p + leader, kBlobRef);
        const quint32 offset = le32(ref, 0);
        const quint32 length = le32(ref, 4);
        QByteArray data;
        if (length == 0)
            return {};
        if (length <= quint32(leader)) {
            data = QByteArray(p, int(length));
        } else if (!m_mb) {
            blobFailure(QStringLiteral("no blob file"));
            return {};
        } else if (!readMbBlob(offset, length, data)) {
            return {};
        }
        if (type == FieldType::Memo || type == FieldType::FmtMemo)
            return text(data);
        // The picture header is taken off when both its magic bytes and its length agree with the
        // data; other data is passed on unchanged.
        if (type == FieldType::Graphic && data.size() >= kGraphicHeader &&
            std::memcmp(data.constData(), kGraphicMagic, 4) == 0 &&
            le32(data, 4) == quint32(data.size() - kGraphicHeader))
            data.remove(0, kGraphicHeader);
        return data;
    }

    bool readMbBlob(quint32 offset, quint32 length, QByteArray& data)
    {
        const QByteArray& mb = *m_mb;
        // The low byte of the offset word is an entry number and the rest a block position: 0x10FF
        // is a blob alone in the block at 0x1000, while 0x103F is entry 63 of a shared block
        // there.
        const qsizetype block = offset & ~quint32(0xFF);
        const int index = int(offset & 0xFF);
        if (block + kSubHeader > mb.size()) {
            blobFailure(QStringLiteral("blob block at %1 beyond the blob file").arg(block));
            return false;
        }
        const int type = quint8(mb[block]);
        if (index == 0xFF) {
            // Type 2 is a block with a single blob; the shared blocks tested further down have
            // type 3.
            if (type != 2 || block + kSingleHeader + qsizetype(length) > mb.size()) {
                blobFailure(QStringLiteral("bad blob block at %1").arg(block));
                return false;
            }
            data = mb.mid(block + kSingleHeader, length);
            return true;
        }
        const qsizetype entry = block + kSubHeader + 5 * qsizetype(index);
        if (type != 3 || index >= kSubEntries || entry + 5 > mb.size()) {
            blobFailure(QStringLiteral("bad sub-allocated blob at %1").arg(offset));
            return false;
        }
        const qsizetype start = qsizetype(quint8(mb[entry])) * kSubChunk;
        const int chunks = quint8(mb[entry + 1]);
        const int lastBytes = quint8(mb[entry + 4]);
        // The chunks before the last are full: 3 chunks with 8 bytes in the last hold 2 * 16 + 8 =
        // 40 bytes. The result must equal the length in the record's reference.
        const qsizetype stored = qsizetype(chunks - 1) * kSubChunk + lastBytes;
        if (start == 0 || chunks == 0 || lastBytes == 0 || lastBytes > kSubChunk || stored != qsizetype(length) ||
            start + stored > kMbUnit || block + start + stored > mb.size()) {
            blobFailure(QStringLiteral("bad sub-allocated blob at %1").arg(offset));
            return false;
        }
        data = mb.mid(block + start, stored);
        return true;
    }

    const QByteArray& m_db;
    const QByteArray* m_mb;
    Table& m_out;
    int m_recordSize = 0;
    int m_headerSize = 0;
    int m_blockSize = 0;
    int m_numFields = 0;
    // Bytes each field takes in a record, in field order.
    std::vector<int> m_widths;
    int m_blobErrors = 0;
    QString m_blobDetail;
};

// Builds the blob file by appending to one array. Each block starts at a multiple of 4096, which
// leaves the low byte of its position free for the entry number or 0xFF. Small blobs fill the
// current shared block until it lacks an entry or the room; space left in an earlier block is not
// used again.
class BlobFileWriter {
public:
    // The first 4096 bytes are the file's own header block, so the first blob block lies at
    // 0x1000.
    BlobFileWriter()
    {
        m_mb = QByteArray(kMbUnit, '\0');
        m_mb[0] = 0;
        put16(m_mb, 1, 1);
        put16(m_mb, 3, kModNumber);
        put16(m_mb, 0x0B, kMbUnit);
        put16(m_mb, 0x0D, kMbUnit);
        m_mb[0x10] = char(kSubChunk);
        put16(m_mb, 0x11, kSubEntries);
        put16(m_mb, 0x13, kSubThreshold);
    }

    // Stores the data and returns the offset word of its reference.
    quint32 add(const QByteArray& data)
    {
        if (data.size() < kSubThreshold)
            return addSmall(data);
        // Rounds the data plus its 9-byte header up to whole units: 4090 bytes need 4099 and take
        // two.
        const qsizetype units = (data.size() + kSingleHeader + kMbUnit - 1) / kMbUnit;
        const qsizetype block = m_mb.size();
        // The array grows before data() is called, because growing may move it.
        m_mb.append(QByteArray(units * kMbUnit, '\0'));
        m_mb[block] = 2;
        put16(m_mb, block + 1, quint32(units));
        put32(m_mb, block + 3, quint32(data.size()));
        put16(m_mb, block + 7, kModNumber);
        std::memcpy(m_mb.data() + block + kSingleHeader, data.constData(), size_t(data.size()));
        return quint32(block) | 0xFF;
    }

    const QByteArray& bytes() const { return m_mb; }

private:
    quint32 addSmall(const QByteArray& data)
    {
        const int chunks = int((data.size() + kSubChunk - 1) / kSubChunk);
        // Entries are used from 63 down and chunks from 336 up. A new block starts when there is
        // none yet, when entry 0 has been used, or when the chunks would pass 4096.
        if (m_sub < 0 || m_nextEntry < 0 || m_nextChunk + chunks * kSubChunk > kMbUnit) {
            m_sub = m_mb.size();
            m_mb.append(QByteArray(kMbUnit, '\0'));
            m_mb[m_sub] = 3;
            put16(m_mb, m_sub + 1, 1);
            m_nextEntry = kSubEntries - 1;
            m_nextChunk = kSubFirstChunk;
        }
        const int index = m_nextEntry--;
        const qsizetype entry = m_sub + kSubHeader + 5 * index;
        // The last possible start is 4080, which is 255 steps of 16, so it fits one byte.
        m_mb[entry] = char(m_nextChunk / kSubChunk);
        m_mb[entry + 1] = char(chunks);
        put16(m_mb, entry + 2, kModNumber);
        // A full last chunk is recorded as 16, since the reader refuses 0: 32 bytes give 2 chunks
        // with 16 in the last.
        const int last = int(data.size() % kSubChunk);
        m_mb[entry + 4] = char(last == 0 ? kSubChunk : last);
        std::memcpy(m_mb.data() + m_sub + m_nextChunk, data.constData(), size_t(data.size()));
        m_nextChunk += chunks * kSubChunk;
        return quint32(m_sub) | quint32(index);
    }

    QByteArray m_mb;
    // Start of the shared block in use, or -1 before the first small blob. It is an offset because
    // a pointer into m_mb would not survive its growth.
    qsizetype m_sub = -1;
    // Next free entry of that block, counting down; -1 when they are used up.
    int m_nextEntry = -1;
    // Offset of the next free chunk inside the block, a multiple of 16.
    int m_nextChunk = 0;
};

// A value that does not fit its field is BadValue, with the field named.
Result encodeValue(const Field& f, const QVariant& v, char* p, int w, BlobFileWriter& blobs, bool& usedBlobs)
{
    // p must point to w zero bytes: a null value returns success without writing and so stays
    // blank.
    const auto bad = [](QString why) { return Result::failure(Status::BadValue, std::move(why)); };
    if (isBlobType(f.type)) {
        if (v.isNull())
            return Result::success();
        if (f.type != FieldType::Graphic && f.type != FieldType::Blob) {
            return bad(QStringLiteral("field %1: writing this blob type is not supported").arg(f.name));
        }
        QByteArray data = v.toByteArray();
        if (data.isEmpty())
            return Result::success();
        // The header becomes part of the blob, so a picture of 100 bytes is stored with length
        // 108.
        if (f.type == FieldType::Graphic) {
            QByteArray head(kGraphicMagic, 4);
            append32(head, quint32(data.size()));
            data.prepend(head);
        }
        // The leader repeats the start of the data, and data that does not fit in it is stored
        // whole in the blob file. In a 10-byte field the leader is empty, so each non-empty blob
        // goes there.
        const int leader = w - kBlobRef;
        std::memcpy(p, data.constData(), size_t(qMin<qsizetype>(leader, data.size())));
        QByteArray ref(kBlobRef, '\0');
        if (data.size() > leader) {
            put32(ref, 0, blobs.add(data));
            usedBlobs = true;
        }
        put32(ref, 4, quint32(data.size()));
        put16(ref, 8, kModNumber);
        std::memcpy(p + leader, ref.constData(), kBlobRef);
        return Result::success();
    }
    if (f.type == FieldType::Alpha) {
        // Text longer than the field is cut without an error. Text of exactly w bytes has no
        // closing zero, which decodeValue() allows for.
        const QByteArray b = encodeText(v.toString(), w);
        std::memcpy(p, b.constData(), size_t(b.size()));
        return Result::success();
    }
    if (v.isNull())
        return Result::success();
    bool ok = true;
    switch (f.type) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc: {
        const qint64 n = v.toLongLong(&ok);
        // The limits are the same on both sides: one step below the lower one, -32768 for a Short,
        // would encode as all zero bytes and read as blank.
        const qint64 lim = f.type == FieldType::Short ? 32767 : 2147483647;
        if (!ok || n > lim || n < -lim) {
            return bad(QStringLiteral("field %1: %2 is not a %3 number").arg(f.name, v.toString(), typeName(f.type)));
        }
        encodeInt(p, w, n);
        return Result::success();
    }
    case FieldType::Number:
    case FieldType::Currency: {
        const double d = v.toDouble(&ok);
        if (!ok) {
            return bad(QStringLiteral("field %1: %2 is not a number").arg(f.name, v.toString()));
        }
        encodeDouble(p, d);
        return Result::success();
    }
    case FieldType::Logical:
        p[0] = char(0x80 | (v.toBool() ? 1 : 0));
        return Result::success();
    case FieldType::Date: {
        const QDate d = v.toDate();
        // Year 1 is the earliest accepted, which keeps the stored day number at 1 or more.
        if (!d.isValid() || d.year() < 1) {
            return bad(QStringLiteral("field %1: not a date").arg(f.name));
        }
        encodeInt(p, 4, d.toJulianDay() - kJulianOfDayZero);
        return Result::success();
    }
    case FieldType::Time: {
        const QTime t = v.toTime();
        if (!t.isValid()) {
            return bad(QStringLiteral("field %1: not a time").arg(f.name));
        }
        encodeInt(p, 4, t.msecsSinceStartOfDay());
        return Result::success();
    }
    default:
        return bad(QStringLiteral("field %1: writing type %2 is not supported").arg(f.name, typeName(f.type)));
    }
}

} // namespace

bool isBlobType(FieldType type)
{
    switch (type) {
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return true;
    default:
        return false;
    }
}

// Gives the width of types whose size does not depend on the field; 0 tells the caller to use the
// size kept with the field.
int fixedSize(FieldType type)
{
    switch (type) {
    case FieldType::Short:
        return 2;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoInc:
        return 4;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Logical:
        return 1;
    case FieldType::Bcd:
        return 17;
    default:
        return 0;
    }
}

namespace {
struct TypeNameEntry {
    FieldType type;
    const char* name;
};
// Decides which types can be read as well as how they are named: a code absent from this list
// makes isKnownType() false, and readHeader() then refuses the table.
constexpr TypeNameEntry kTypeNames[] = {
    {FieldType::Alpha, "alpha"},       {FieldType::Date, "date"},
    {FieldType::Short, "short"},       {FieldType::Long, "long"},
    {FieldType::Currency, "currency"}, {FieldType::Number, "number"},
    {FieldType::Logical, "logical"},   {FieldType::Memo, "memo"},
    {FieldType::Blob, "blob"},         {FieldType::FmtMemo, "fmtmemo"},
    {FieldType::Ole, "ole"},           {FieldType::Graphic, "graphic"},
    {FieldType::Time, "time"},         {FieldType::Timestamp, "timestamp"},
    {FieldType::AutoInc, "autoinc"},   {FieldType::Bcd, "bcd"},
    {FieldType::Bytes, "bytes"},
};
} // namespace

bool isKnownType(int code)
{
    for (const auto& e : kTypeNames)
        if (int(e.type) == code)
            return true;
    return false;
}

QString typeName(FieldType type)
{
    for (const auto& e : kTypeNames)
        if (e.type == type)
            return QString::fromLatin1(e.name);
    return {};
}

// `type` is left unchanged when no name matches.
bool typeFromName(const QString& name, FieldType& type)
{
    for (const auto& e : kTypeNames)
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) {
            type = e.type;
            return true;
        }
    return false;
}

// Compares without regard to case and returns the first match if a name occurs twice.
std::optional<int> Table::findField(const QString& n) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

QByteArray encodeText(const QString& text, int maxBytes)
{
    // Composes first, so that an e followed by a combining accent becomes the single é that
    // Windows-1252 can hold.
    const QString nfc = text.normalized(QString::NormalizationForm_C);
    QByteArray out;
    out.reserve(qMin<qsizetype>(nfc.size(), maxBytes));
    // Each pass adds one byte, so the result stays within maxBytes, which encodeValue() relies on
    // when it copies into the field.
    for (qsizetype i = 0; i < nfc.size() && out.size() < maxBytes; ++i) {
        const QChar c = nfc[i];
        // A surrogate pair is one character and becomes one question mark, not two.
        if (c.isHighSurrogate() && i + 1 < nfc.size() && nfc[i + 1].isLowSurrogate()) {
            out.append('?');
            ++i;
            continue;
        }
        // A NUL would end the field early on reading.
        if (c.unicode() == 0 || !codec::fitsWindows1252(c)) {
            out.append('?');
            continue;
        }
        out.append(codec::encodeWindows1252(QString(c)));
    }
    return out;
}

ReadResult readTable(const QByteArray& db, const QByteArray* mb, Table& out)
{
    Reader reader(db, mb, out);
    return reader.run();
}

// Prefers a file that exists. If there is none, the new name follows the case of the table's own
// extension: "A.DB" gives "A.MB" and "A.db" gives "A.mb".
QString blobFilePath(const QString& dbPath)
{
    const QFileInfo info(dbPath);
    const QString base = info.completeBaseName();
    const QDir dir = info.dir();
    for (const QString& ext : {QStringLiteral("MB"), QStringLiteral("mb")}) {
        const QString p = dir.filePath(base + u'.' + ext);
        if (QFileInfo::exists(p))
            return p;
    }
    // Where the file system tells case apart, a name such as "a.Mb" is found by going through the
    // folder.
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& e : entries)
        if (e.compare(base + QStringLiteral(".mb"), Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    const bool upper = info.suffix() == info.suffix().toUpper() && !info.suffix().isEmpty();
    return dir.filePath(base + (upper ? QStringLiteral(".MB") : QStringLiteral(".mb")));
}

ReadResult readTableFile(const QString& dbPath, Table& out)
{
    out = Table{};
    // A save stopped half-way is finished or undone first; a folder we may
    // not write to is read as it is.
    (void)files::recoverTogether({dbPath, blobFilePath(dbPath)});
    QFile db(dbPath);
    if (!db.open(QIODevice::ReadOnly))
        return ReadResult::failure(Status::OpenFailed, db.errorString());
    // Program tables are small; a huge file is not one of ours.
    if (db.size() > 256 * 1024 * 1024)
        return ReadResult::failure(Status::NotATable, QStringLiteral("file too large"));
    const QByteArray dbBytes = db.readAll();
    // A missing blob file is no failure here: Reader gets a null pointer and counts an error for
    // each blob it would have needed.
    QFile mbFile(blobFilePath(dbPath));
    QByteArray mbBytes;
    const bool haveMb = mbFile.open(QIODevice::ReadOnly);
    if (haveMb)
        mbBytes = mbFile.readAll();
    return readTable(dbBytes, haveMb ? &mbBytes : nullptr, out);
}

// Lays out both files in memory. If a record cannot be encoded, both arrays come back empty, since
// mb is filled as the last step.
Result writeTable(const Table& table, QByteArray& db, QByteArray& mb)
{
    db.clear();
    mb.clear();
    const int numFields = int(table.fields.size());
    if (numFields < 1 || numFields > 255)
        return Result::failure(Status::BadValue, QStringLiteral("a table needs 1 to 255 fields"));
    std::vector<int> widths;
    int recordSize = 0;
    for (const Field& f : table.fields) {
        int w = fixedSize(f.type);
        if (!w)
            w = f.size;
        const bool blob = isBlobType(f.type);
        // Refuses what encodeValue() cannot write and what the header cannot hold: a width is
        // stored in one byte, and a blob field needs room for its reference.
        if (f.type == FieldType::Bcd || f.type == FieldType::Timestamp || f.type == FieldType::Bytes ||
            (blob && (w < kBlobRef || w > 250)) || (!blob && (w < 1 || w > 255)) || f.name.isEmpty() ||
            f.name.size() > 25)
            return Result::failure(Status::BadValue, QStringLiteral("field %1 cannot be written").arg(f.name));
        widths.push_back(w);
        recordSize += w;
    }
    // Tries 4, 8, 16 and 32 KB until one record and the block header fit.
    int maxTableSize = 4;
    while (blockSizeOf(maxTableSize) < recordSize + kDataBlockHeader && maxTableSize < 32)
        maxTableSize *= 2;
    const int blockSize = blockSizeOf(maxTableSize);
    if (recordSize + kDataBlockHeader > blockSize)
        return Result::failure(Status::BadValue, QStringLiteral("records too large"));
    // Records are not split across blocks: with 1418 bytes each, two fit in 4096, and 45 records
    // take 23 blocks.
    const int perBlock = (blockSize - kDataBlockHeader) / recordSize;
    const int numRecords = int(table.records.size());
    const int blocks = (numRecords + perBlock - 1) / perBlock;
    // Block numbers are 16-bit words in the header and in each block.
    if (blocks > 0xFFFF)
        return Result::failure(Status::BadValue, QStringLiteral("too many records"));

    // Header tail: field info, pointers, table name, field names, numbers, sort order.
    QByteArray tail;
    for (int i = 0; i < numFields; ++i) {
        tail.append(char(table.fields[i].type));
        tail.append(char(widths[size_t(i)]));
    }
    // The name pointer and the field pointers are written as zero; readHeader() skips them without
    // looking at them.
    append32(tail, 0);
    for (int i = 0; i < numFields; ++i)
        append32(tail, 0);
    // Cut to 260 bytes so that at least one zero byte remains in the 261-byte name.
    QByteArray name = encodeText(table.name, kTableNameV7 - 1);
    name.append(QByteArray(kTableNameV7 - name.size(), '\0'));
    tail.append(name);
    for (const Field& f : table.fields) {
        tail.append(encodeText(f.name, 25));
        tail.append('\0');
    }
    for (int i = 0; i < numFields; ++i)
        append16(tail, quint32(i + 1));
    tail.append("ANSIINTL");
    tail.append('\0');
    // Header sizes are multiples of 2048: 981 bytes take 2048, and 2049 would take 4096.
    int headerSize = 0x0800;
    while (headerSize < kFieldInfoV4 + tail.size())
        headerSize += 0x0800;

    // The zero fill covers the words not set below, among them kOffEncryption2, which Reader
    // requires to be 0.
    db = QByteArray(headerSize, '\0');
    put16(db, kOffRecordSize, quint32(recordSize));
    put16(db, kOffHeaderSize, quint32(headerSize));
    db[kOffFileType] = 2;
    db[kOffMaxTableSize] = char(maxTableSize);
    put32(db, kOffNumRecords, quint32(numRecords));
    put16(db, kOffNextBlock, quint32(blocks));
    put16(db, kOffFileBlocks, quint32(blocks));
    // 0 for an empty table, which readBlocks() accepts together with a record count of 0.
    put16(db, kOffFirstBlock, blocks ? 1 : 0);
    put16(db, kOffLastBlock, quint32(blocks));
    put16(db, kOffNumFields, quint32(numFields));
    // Reader tests this word for version bytes below 5; with the 12 written here it looks at
    // kOffEncryption2 instead.
    put32(db, kOffEncryption1, 0xFF00FF00u);
    // The sort order that goes with the Windows-1252 ("ANSIINTL") tables.
    db[kOffSortOrder] = char(0x62);
    db[kOffChangeCount1] = 1;
    db[kOffFileVersion] = char(kVersionId7);
    put16(db, kOffMaxBlocks, quint32(blocks));
    put16(db, kOffUnknown3E, 0x1F0F);
    put16(db, kOffFileVerId3, 0x0100 | kVersionId7);
    put16(db, kOffFileVerId4, 0x0100 | kVersionId7);
    // One more than the highest field number in the tail.
    put16(db, kOffHiFieldId, quint32(numFields + 1));
    put16(db, kOffSometimesNumFields, quint32(numFields));
    put16(db, kOffCodePage, 1252);
    std::memcpy(db.data() + kFieldInfoV4, tail.constData(), size_t(tail.size()));

    BlobFileWriter blobs;
    bool usedBlobs = false;
    db.reserve(headerSize + qsizetype(blocks) * blockSize);
    for (int b = 0; b < blocks; ++b) {
        // A fresh block of zeros makes each field blank until encodeValue() writes to it.
        QByteArray block(blockSize, '\0');
        const int first = b * perBlock;
        const int count = qMin(perBlock, numRecords - first);
        // Block numbers count from 1, so pass b writes number b + 1: its next is b + 2 and its
        // previous b. 0 marks either end of the chain.
        put16(block, 0, b + 1 < blocks ? quint32(b + 2) : 0);
        put16(block, 2, quint32(b));
        // The offset of the last record, so a single record gives 0. With blocks of at most 32 KB
        // it stays within a signed 16-bit word.
        put16(block, 4, quint32(quint16(qint16((count - 1) * recordSize))));
        for (int r = 0; r < count; ++r) {
            const QList<QVariant>& rec = table.records[first + r];
            char* p = block.data() + kDataBlockHeader + qsizetype(r) * recordSize;
            for (int i = 0; i < numFields; ++i) {
                // A record shorter than the field list is filled up with blank values.
                const QVariant v = i < rec.size() ? rec[i] : QVariant();
                const Result encoded = encodeValue(table.fields[i], v, p, widths[size_t(i)], blobs, usedBlobs);
                if (!encoded.ok()) {
                    db.clear();
                    return Result::failure(encoded.error(),
                                           QStringLiteral("record %1: %2").arg(first + r + 1).arg(encoded.message()));
                }
                p += widths[size_t(i)];
            }
        }
        db.append(block);
    }
    // A table with a blob field gets a blob file even if its blobs are blank; without such a field
    // mb stays empty.
    bool anyBlobField = false;
    for (const Field& f : table.fields)
        anyBlobField = anyBlobField || isBlobType(f.type);
    if (anyBlobField || usedBlobs)
        mb = blobs.bytes();
    return Result::success();
}

// An unnamed table takes the file's name, extension included. Both files are complete in memory
// before they are handed over for saving, so a value that cannot be encoded leaves the disk as it
// was.
Result writeTableFile(const QString& dbPath, const Table& table)
{
    Table named = table;
    if (named.name.isEmpty())
        named.name = QFileInfo(dbPath).fileName();
    QByteArray db, mb;
    Result r = writeTable(named, db, mb);
    if (!r.ok())
        return r;
    const QString mbPath = blobFilePath(dbPath);
    // The records point into the blob file: the two are replaced as one.
    QList<files::Part> parts{{dbPath, db}};
    // A table without blobs that finds an old blob file beside it lists that too, so the pair
    // still changes together.
    if (!mb.isEmpty())
        parts.push_back({mbPath, mb});
    else if (QFileInfo::exists(mbPath))
        parts.push_back({mbPath, {}, true});
    // Running out of space keeps its own status, which saveTo() passes on.
    const files::Step saved = files::saveTogether(parts);
    if (!saved.ok())
        return Result::failure(saved.error() == files::Failure::NoSpace ? Status::DiskFull : Status::WriteFailed,
                               saved.message());
    return Result::success();
}

} // namespace velcrest::paradox
