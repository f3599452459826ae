/*
 * Holds an INI text as a list of lines, so that comments, blank lines and untouched entries can go
 * back to disk byte for byte. load and parse fill m_lines; single values are read through an index
 * built on first use, while edits search the lines and replace, insert or erase them. toBytes
 * joins the lines again, and saveAs writes the result and parses it anew. Every change that shifts
 * lines must clear m_indexed, or lookups would land on the wrong line. A file that exists but
 * could not be read is marked, and saving over it is refused.
 */
#include "core/config/IniFile.h"

#include "core/files/SafeSave.h"
#include "core/files/FileOps.h"

#include <QFile>
#include <QSet>
#include <QFileInfo>

namespace velcrest {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Accepts an optional sign and plain digits, with blanks around them: " +7 " gives 7, while "7x",
// "-" and a number too large for int such as 2147483648 are refused. On refusal out keeps its
// value.
bool parseDecimal(const QString& text, int& out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
    if (i == t.size())
        return false;
    for (int j = i; j < t.size(); ++j)
        if (t[j] < u'0' || t[j] > u'9')
            return false;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (!ok)
        return false;
    out = v;
    return true;
}

// The owner's write bit is the file's read-only attribute; access() alone
// would call every file writable for root.
bool isWritableFile(const QString& path)
{
    const QFileInfo info(path);
    // A path with no file yet counts as writable, so that a first save can create it.
    return !info.exists() || (info.permission(QFileDevice::WriteOwner) && info.isWritable());
}

} // namespace

IniFile::IniFile(const QString& path)
{
    // An unreadable file reads as empty; read() tells the callers that care.
    (void)load(path);
}

Result<IniFile::Status, IniFile> IniFile::read(const QString& path)
{
    IniFile ini;
    const Loaded loaded = ini.load(path);
    // The failure still carries the object with its path set. After Missing it can be filled and
    // saved; after Unreadable a save to the same path is refused.
    if (!loaded.ok())
        return Result<Status, IniFile>::failure(loaded.error(), loaded.message(), std::move(ini));
    return Result<Status, IniFile>::success(std::move(ini));
}

IniFile IniFile::fromBytes(const QByteArray& bytes)
{
    IniFile ini;
    ini.parse(bytes);
    return ini;
}

IniFile::Loaded IniFile::load(const QString& path)
{
    // Everything is reset before the first check, so each early return leaves an empty object and
    // nothing of an earlier load.
    m_path = path;
    m_lines.clear();
    m_indexed = false;
    m_modified = false;
    m_exists = false;
    m_unreadable = false;
    files::dropPending(path);
    QFile file(path);
    if (!file.exists())
        return Loaded::failure(Status::Missing, QStringLiteral("%1 does not exist").arg(path));
    m_exists = true;
    // Assumed unreadable until the parse is done, so the returns below leave the mark that saveAs
    // checks. A missing file has returned before this and stays free to be created.
    m_unreadable = true;
    if (file.size() > kMaxSize)
        return Loaded::failure(Status::Unreadable, QStringLiteral("%1 is too large for a settings file").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return Loaded::failure(Status::Unreadable, QStringLiteral("%1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll hands back what it got before an error; taking that part for the whole would lose
    // the rest at the next save.
    if (file.error() != QFileDevice::NoError)
        return Loaded::failure(Status::Unreadable, QStringLiteral("%1: %2").arg(path, file.errorString()));
    parse(bytes);
    m_unreadable = false;
    return Loaded::success();
}

void IniFile::parse(const QByteArray& input)
{
    QByteArray bytes = input;
    // The mark is cut off here so it does not become part of the first line; toBytes puts it back.
    m_bom = bytes.startsWith(kUtf8Bom);
    if (m_bom)
        bytes.remove(0, kUtf8Bom.size());

    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    // Pure ASCII counts as Windows-1252 so that later accents stay readable by
    // existing installations.
    m_encoding = (m_bom || (!ascii && codec::isValidUtf8(bytes))) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    // The first line break decides the ending for new lines: "\r\n" if a carriage return stands
    // before it, else "\n". A text without a break gets "\r\n".
    const int firstNl = bytes.indexOf('\n');
    m_newline = (firstNl > 0 && bytes[firstNl - 1] == '\r') || firstNl < 0 ? "\r\n" : "\n";

    m_lines.clear();
    m_indexed = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // raw keeps the line with its own ending, while content loses it for decoding. "a=1\nb=2"
        // gives the raws "a=1\n" and "b=2", so a last line without a break is kept too.
        qsizetype nl = bytes.indexOf('\n', start);
        const qsizetype end = nl < 0 ? bytes.size() : nl + 1;
        const QByteArray raw = bytes.mid(start, end - start);
        QByteArray content = raw;
        while (content.endsWith('\n') || content.endsWith('\r'))
            content.chop(1);
        Line line = makeLine(codec::decode(content, m_encoding));
        line.raw = raw;
        m_lines.push_back(std::move(line));
        start = end;
    }
}

// Sorts a line into section, key or neither. raw stays empty here, and that is how toBytes knows a
// new or changed line; parse fills it in afterwards.
IniFile::Line IniFile::makeLine(const QString& text)
{
    Line line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.startsWith(u'[')) {
        const int close = t.indexOf(u']');
        line.kind = Kind::Section;
        // A missing closing bracket is tolerated: "[Main" names the section Main.
        line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    } else if (!t.startsWith(u';') && !t.startsWith(u'#')) {
        const int eq = t.indexOf(u'=');
        // Splits at the first '=', so "a=b=c" is key a with value "b=c". With nothing before the
        // '=' the line is no key and is merely kept as text.
        if (eq > 0) {
            line.kind = Kind::Key;
            line.name = t.left(eq).trimmed();
            line.value = t.mid(eq + 1).trimmed();
        }
    }
    return line;
}

int IniFile::findSection(const QString& section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, section))
            return int(i);
    return -1;
}

// Gives the position one past the section's last line: the next header, or m_lines.size() for the
// last section.
int IniFile::sectionEnd(int sectionLine) const
{
    size_t i = size_t(sectionLine) + 1;
    while (i < m_lines.size() && m_lines[i].kind != Kind::Section)
        ++i;
    return int(i);
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i)
        if (m_lines[size_t(i)].kind == Kind::Key && sameName(m_lines[size_t(i)].name, key))
            return i;
    return -1;
}

// The pointer leads into m_lines and is good only until lines are inserted, erased or loaded
// again.
const IniFile::Line* IniFile::keyLine(const QString& section, const QString& key) const
{
    const auto indexKey = [](const QString& s, const QString& k) -> QString {
        // The separator keeps pairs apart that would otherwise join to the same text, such as "ab"
        // with "c" and "a" with "bc".
        return s.toCaseFolded() + u'\x1f' + k.toCaseFolded();
    };
    if (!m_indexed) {
        // As the linear search finds them: the first section of a name, the
        // first key of a name in it.
        m_keyIndex.clear();
        QSet<QString> seenSections;
        QString current;
        // Starts false, so keys ahead of the first section header are not indexed and cannot be
        // looked up.
        bool firstOfName = false;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const Line& l = m_lines[i];
            if (l.kind == Kind::Section) {
                current = l.name.toCaseFolded();
                firstOfName = !seenSections.contains(current);
                seenSections.insert(current);
            } else if (l.kind == Kind::Key && firstOfName) {
                const QString k = current + u'\x1f' + l.name.toCaseFolded();
                if (!m_keyIndex.contains(k))
                    m_keyIndex.insert(k, int(i));
            }
        }
        m_indexed = true;
    }
    const auto it = m_keyIndex.constFind(indexKey(section, key));
    return it == m_keyIndex.cend() ? nullptr : &m_lines[size_t(*it)];
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) >= 0;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return keyLine(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList out;
    // A section name that occurs twice is listed twice, although keys and the lookups see just the
    // first of them.
    for (const Line& l : m_lines)
        if (l.kind == Kind::Section)
            out << l.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i)
        if (m_lines[size_t(i)].kind == Kind::Key)
            out << m_lines[size_t(i)].name;
    return out;
}

QStringList IniFile::sectionValues(const QString& section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        const Line& l = m_lines[size_t(i)];
        if (l.kind == Kind::Key)
            out << l.name + u'=' + l.value;
    }
    return out;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Line* l = keyLine(section, key);
    // A key that is present with nothing after '=' gives an empty string, not def.
    return l ? l->value : def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const Line* l = keyLine(section, key);
    int v = def;
    // A value that is no decimal integer counts like a missing key: "abc" read with def 5 gives 5.
    return l && parseDecimal(l->value, v) ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // Any integer but 0 is true. Words are not understood: "true" fails to parse and gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // A line break in a value would forge further lines.
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    int s = findSection(section);
    if (s < 0) {
        m_modified = true;
        m_indexed = false;
        // Sets the new section off with one blank line, unless the text is empty or already ends
        // in one.
        if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty())
            m_lines.push_back(makeLine(QString()));
        m_lines.push_back(makeLine(u'[' + section + u']'));
        m_lines.push_back(makeLine(key + u'=' + clean));
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        Line& l = m_lines[size_t(k)];
        // An equal value leaves the line alone, so its original bytes and spacing survive and
        // m_modified is not set.
        if (l.value == clean)
            return;
        // Keeps the key's spelling from the file, not the caller's. Position and name stay the
        // same, so the index remains right and m_indexed need not be cleared.
        l = makeLine(l.name + u'=' + clean);
        m_modified = true;
        return;
    }
    // After the section's last non-blank line, so a blank separator stays in place.
    int at = sectionEnd(s);
    while (at - 1 > s && m_lines[size_t(at - 1)].text.trimmed().isEmpty())
        --at;
    m_lines.insert(m_lines.begin() + at, makeLine(key + u'=' + clean));
    m_modified = true;
    m_indexed = false;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::eraseKey(const QString& section, const QString& key)
{
    const int s = findSection(section);
    if (s < 0)
        return;
    const int k = findKey(s, key);
    if (k >= 0) {
        m_lines.erase(m_lines.begin() + k);
        m_modified = true;
        m_indexed = false;
    }
}

void IniFile::eraseSection(const QString& section)
{
    const int s = findSection(section);
    if (s < 0)
        return;
    // Takes the comments and blank lines up to the next header along. A later section of the same
    // name stays, and lookups find that one from then on.
    m_lines.erase(m_lines.begin() + s, m_lines.begin() + sectionEnd(s));
    m_modified = true;
    m_indexed = false;
}

QByteArray IniFile::toBytes() const
{
    // A value that Windows-1252 cannot hold moves the whole file to UTF-8
    // rather than lose the text.
    TextEncoding enc = m_encoding;
    if (enc == TextEncoding::Windows1252) {
        for (const Line& l : m_lines) {
            // Lines with raw bytes were decoded from m_encoding itself, so only new and changed
            // ones can hold a character that does not fit.
            if (!l.raw.isEmpty())
                continue;
            for (QChar c : l.text)
                if (!codec::fitsWindows1252(c)) {
                    enc = TextEncoding::Utf8;
                    break;
                }
        }
    }
    QByteArray out;
    if (m_bom)
        out += kUtf8Bom;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        // The original bytes are valid only while the encoding stays. Once it changes, every line
        // is encoded from its text, so that the file never mixes two encodings; line endings then
        // all become m_newline.
        if (!l.raw.isEmpty() && enc == m_encoding) {
            out += l.raw;
            // The old last line may lack its terminator once lines follow it.
            if (i + 1 < m_lines.size() && !l.raw.endsWith('\n'))
                out += m_newline;
            continue;
        }
        out += codec::encode(l.text, enc);
        out += m_newline;
    }
    return out;
}

IniFile::Saved IniFile::save()
{
    return saveAs(m_path);
}

IniFile::Saved IniFile::saveAs(const QString& path)
{
    // Absolute paths are compared, so a relative spelling of the same file is caught as well.
    // Saving to a different path is allowed.
    if (m_unreadable && QFileInfo(path).absoluteFilePath() == QFileInfo(m_path).absoluteFilePath())
        return Saved::failure(Status::Unreadable,
                              QStringLiteral("%1 could not be read; it is left as it is").arg(path));
    m_path = path;
    if (!isWritableFile(path))
        return Saved::failure(Status::ReadOnly, QStringLiteral("%1 is read-only").arg(path));
    const QByteArray bytes = toBytes();
    const files::Step saved = files::saveFile(path, bytes);
    // A failed write returns with the lines and m_modified as they were, so the edits can be saved
    // again.
    if (!saved.ok())
        return Saved::failure(saved.error() == files::Failure::NoSpace ? Status::DiskFull : Status::WriteFailed,
                              saved.message());
    // Parsing the bytes just written gives new lines their raw form and takes over an encoding
    // that toBytes may have switched; the next save then repeats them unchanged.
    parse(bytes);
    m_exists = true;
    m_modified = false;
    m_unreadable = false;
    return Saved::success();
}

bool IniFile::makeWritable(const QString& path)
{
    QFile file(path);
    if (!file.exists() || isWritableFile(path))
        return true;
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    // Checked again instead of assumed: the change can fail, and the owner's bit alone does not
    // help when the file belongs to another user.
    return isWritableFile(path);
}

} // namespace velcrest
