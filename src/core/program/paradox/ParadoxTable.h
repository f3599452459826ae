#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace velcrest::paradox {

// Field type codes as the table header stores them.
enum class FieldType : std::uint8_t {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FmtMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

struct Field {
    QString name;
    FieldType type = FieldType::Alpha;
    // Bytes in the record as the header gives it: the character count of an
    // alpha field, 10 plus the leader for blob fields.
    int size = 0;

    bool operator==(const Field&) const = default;
};

// Whether the type is one of ours; unknown codes make a table unreadable.
bool isKnownType(int code);
bool isBlobType(FieldType type);
// The fixed record size of a type, or 0 when the field's size says it.
int fixedSize(FieldType type);
// "alpha", "long", "graphic", ...; and back (empty/false when unknown).
QString typeName(FieldType type);
[[nodiscard]] bool typeFromName(const QString& name, FieldType& type);

// A table held in memory. Values are null QVariants for blank fields, else:
// Alpha/Memo QString, Short/Long/AutoInc qint64, Number/Currency double,
// Logical bool, Date QDate, Time QTime, Timestamp QDateTime, and QByteArray
// for Graphic (the picture without its graphic header), Blob, FmtMemo, Ole,
// Bytes and Bcd (raw). The writer takes Alpha, Short, Long, AutoInc, Number,
// Currency, Logical, Date, Time, Graphic and Blob.
struct Table {
    QList<Field> fields;
    QList<QList<QVariant>> records;
    // Windows code page of the text: ours write 1252; foreign tables say theirs.
    int codePage = 1252;
    // 70 for the tables we write; older versions are read as well.
    int version = 70;
    // The table name kept in the header (the file's base name when written).
    QString name;

    // Case-insensitive; a table without the field is not an error here.
    std::optional<int> findField(const QString& name) const;
};

enum class Status {
    Ok,
    OpenFailed,      // the .db file is missing or cannot be read
    NotATable,       // the header is not that of a data table
    Unsupported,     // encrypted, or a field type we do not know
    Corrupt,         // a data block or record is out of bounds
    BlobFileMissing, // the table has blob data but no readable .mb file
    BlobCorrupt,     // a blob reference or block is out of bounds
    BadValue,        // writing: a value does not fit its field
    WriteFailed,
    DiskFull, // writing: the disk has no room left; the old files are kept
};

// What a read came to besides the table. A read that could not fetch every
// blob still succeeds with its records (blobs then null), the blob error as
// its error and the count here, so the caller can keep the text and numbers.
struct ReadSummary {
    int blobErrors = 0;
};
using ReadResult = velcrest::Result<Status, ReadSummary>;
using Result = velcrest::Result<Status>;

// Reads a table from its .db bytes and its blob file (null when there is none).
[[nodiscard]] ReadResult readTable(const QByteArray& db, const QByteArray* mb, Table& out);
// Reads FILE.db and the .mb beside it (found whatever the case of its
// extension), after finishing or undoing a save of them that was stopped.
[[nodiscard]] ReadResult readTableFile(const QString& dbPath, Table& out);

// Builds the .db and .mb bytes of a fresh table (Paradox 7, code page 1252,
// records in the given order). The .mb is empty when no field is a blob.
[[nodiscard]] Result writeTable(const Table& table, QByteArray& db, QByteArray& mb);
// Writes FILE.db and FILE.mb as one save: after a failure, a kill or a power
// cut at any step, the next read finds the old pair or the new one (a stale
// .mb of a table without blobs is removed with it).
[[nodiscard]] Result writeTableFile(const QString& dbPath, const Table& table);

// The .mb path beside a .db path: an existing one of any case, else the
// extension in the case of the .db's.
QString blobFilePath(const QString& dbPath);

// Encodes text for an alpha field: NFC, Windows-1252 with '?' for what it
// cannot hold (one per character), cut to at most maxBytes.
QByteArray encodeText(const QString& text, int maxBytes);

} // namespace velcrest::paradox
