#pragma once

#include "core/Result.h"
#include "core/config/TextCodec.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace velcrest {

// An INI file held in memory: read whole at construction, released at once,
// written back whole by save(). Section and key names match without regard to
// case; every read takes the caller's default for a missing file, section or
// key. Writing keeps every other line, its order, its comments and its bytes.
class IniFile {
public:
    // DiskFull: the disk had no room for the new file; the old one is kept.
    enum class Status { Ok, Missing, Unreadable, ReadOnly, WriteFailed, DiskFull };
    using Loaded = Result<Status>;
    using Saved = Result<Status>;

    IniFile() = default;
    // A missing or unreadable file reads as empty, so every read takes its
    // default; read() tells the callers that care why. An unreadable file is
    // never saved over (see save()).
    explicit IniFile(const QString& path);
    // The file at `path`; a failure (Missing, Unreadable) still holds the empty file.
    static Result<Status, IniFile> read(const QString& path);
    static IniFile fromBytes(const QByteArray& bytes);

    [[nodiscard]] Loaded load(const QString& path);
    // Old or new: the new bytes reach the disk under a temporary name that is
    // renamed over the file, so a failed or killed write leaves the old file
    // (its temporary is removed at the next load). Refuses a file without
    // write permission (ReadOnly), and a file that is there but could not be
    // read (Unreadable): what was read of it is the defaults, and saving them
    // would lose the user's settings.
    [[nodiscard]] Saved save();
    [[nodiscard]] Saved saveAs(const QString& path);
    QByteArray toBytes() const;

    QString path() const { return m_path; }
    bool exists() const { return m_exists; }
    TextEncoding encoding() const { return m_encoding; }
    bool isModified() const { return m_modified; }

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    // The key lines of a section in file order, as "key=value".
    QStringList sectionValues(const QString& section) const;

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    // Decimal, optionally signed, surrounded by blanks at most; anything else gives def.
    int readInteger(const QString& section, const QString& key, int def) const;
    // A number: nonzero is true. Anything else gives def.
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void eraseKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

    // Gives the owner write permission to an existing file; true when the
    // file is (now) writable or does not exist yet.
    [[nodiscard]] static bool makeWritable(const QString& path);

    // Larger files are not settings files; they are treated as unreadable.
    static constexpr qint64 kMaxSize = 16 * 1024 * 1024;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray raw; // original bytes with terminator; empty once changed
        QString text;   // without terminator
        Kind kind = Kind::Other;
        QString name;  // section or key name
        QString value; // key lines only
    };

    void parse(const QByteArray& bytes);
    static Line makeLine(const QString& text);
    // Index of the section line, or -1.
    int findSection(const QString& section) const;
    // Index of the key line inside the section starting at sectionLine, or -1.
    int findKey(int sectionLine, const QString& key) const;
    int sectionEnd(int sectionLine) const;
    const Line* keyLine(const QString& section, const QString& key) const;

    std::vector<Line> m_lines;
    // Key line of each "section\x1fkey" (case-folded) for reading; a language
    // file has over a thousand keys and a window looks up hundreds of them.
    // Built on the first read, dropped whenever lines are added or removed.
    mutable QHash<QString, int> m_keyIndex;
    mutable bool m_indexed = false;
    QString m_path;
    TextEncoding m_encoding = TextEncoding::Windows1252;
    QByteArray m_newline = "\r\n";
    bool m_bom = false;
    bool m_exists = false;
    bool m_modified = false;
    bool m_unreadable = false; // m_path is there but its load failed
};

} // namespace velcrest
