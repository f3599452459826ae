#include "core/upgrade/Package.h"

#include "core/upgrade/ZipLibrary.h"

#include "core/files/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace velcrest::upgrade {

namespace {

// Unix file type bits, in octal. A symbolic link has mode 0120777, which the mask cuts to 0120000:
// neither regular nor directory, so checkZip() answers Link.
constexpr std::uint32_t kTypeMask = 0170000;
constexpr std::uint32_t kRegular = 0100000;
constexpr std::uint32_t kDirectory = 0040000;

// Only called once openZip() has found the library loaded.
const ZipLibrary& zipLib()
{
    return *ZipLibrary::get().value();
}

// zip_discard() closes the archive without writing any change. unique_ptr skips the deleter for a
// null pointer, so an archive that failed to open does not get here.
struct ZipCloser {
    void operator()(zip_t* z) const { zipLib().zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser {
    void operator()(zip_file_t* f) const { zipLib().zip_fclose(f); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, FileCloser>;

// Beside the package folders in UpGrade/: a package being unpacked, and an
// old folder while the new one is renamed in. A package's own name never
// begins with a dot, so these never name a package.
constexpr const char* kStagingPrefix = ".unpacking-";
constexpr const char* kAsidePrefix = ".replaced-";

QString asideFolder(const QString& upgradeDir, const QString& name)
{
    return upgradeDir + u'/' + QLatin1String(kAsidePrefix) + name;
}

PackageCheck failed(PackageStatus error, const QString& detail)
{
    return PackageCheck::failure(error, detail);
}

using OpenedZip = Result<PackageStatus, ZipPtr>;

// The handle borrows the memory of bytes, so bytes must outlive the returned ZipPtr and stay
// unchanged until then. Every path after zip_error_init() calls zip_error_fini(), and the reason
// is copied into a QString first because the text belongs to the error object.
OpenedZip openZip(const QByteArray& bytes)
{
    const ZipLibrary::Loaded library = ZipLibrary::get();
    if (!library.ok())
        return OpenedZip::failure(PackageStatus::Unreadable, library.message());
    zip_error_t error;
    zipLib().zip_error_init(&error);
    // The source does not own the buffer; the caller keeps bytes alive.
    zip_source_t* src = zipLib().zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!src) {
        const QString reason = QString::fromUtf8(zipLib().zip_error_strerror(&error));
        zipLib().zip_error_fini(&error);
        return OpenedZip::failure(PackageStatus::Unreadable, reason);
    }
    // ZIP_CHECKCONS asks libzip for stricter consistency checks while opening, so an archive that
    // contradicts itself can fail here already.
    zip_t* z = zipLib().zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) {
        const QString reason = QString::fromUtf8(zipLib().zip_error_strerror(&error));
        // The source passes to the archive only when opening succeeds. Here it is still ours and
        // must be freed; on the success path freeing it would be a double free.
        zipLib().zip_source_free(src);
        zipLib().zip_error_fini(&error);
        return OpenedZip::failure(PackageStatus::Unreadable, reason);
    }
    zipLib().zip_error_fini(&error);
    return OpenedZip::success(ZipPtr(z));
}

using EntryPath = Result<PackageStatus, QString>;

// The entry name made relative and "/"-separated; refused when it could
// point anywhere but below the package folder.
EntryPath normalisedPath(const QString& raw)
{
    const EntryPath unsafe = EntryPath::failure(PackageStatus::UnsafePath, raw);
    QString name = raw;
    // This comes before the checks so that they see both kinds of separator: "a\..\b" becomes
    // "a/../b" and is refused for its ".." part.
    name.replace(u'\\', u'/');
    if (name.isEmpty() || name.startsWith(u'/'))
        return unsafe;
    for (const QChar ch : name) {
        // Control characters and ':' (drive letters, alternate streams) have
        // no business in a package path.
        if (ch.unicode() < 0x20 || ch == u':' || ch.unicode() == 0x7F)
            return unsafe;
    }
    QStringList parts;
    // Empty and "." parts vanish, so "a//./b" becomes "a/b". Spellings of one path thus meet in
    // one form, which the duplicate check in checkZip() relies on. A name such as "./" ends up as
    // an empty path.
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..")
            return unsafe;
        if (part != u".")
            parts << part;
    }
    return EntryPath::success(parts.join(u'/'));
}

// Works from the archive's directory alone and decompresses nothing. The order of the tests
// decides which status a package with several faults gets.
PackageCheck checkZip(zip_t* z, const PackageLimits& limits)
{
    const zip_int64_t count = zipLib().zip_get_num_entries(z, 0);
    if (count < 0)
        return failed(PackageStatus::Unreadable, QString());
    // The limit itself is allowed: with the default, 4096 entries pass and 4097 are refused.
    if (count > limits.maxEntries)
        return failed(PackageStatus::TooManyEntries, QString::number(count));
    std::vector<PackageEntry> entries;
    QSet<QString> seen;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* rawName = zipLib().zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            return failed(PackageStatus::Unreadable, QString::number(i));
        const QString raw = QString::fromUtf8(rawName);
        zip_stat_t st;
        zipLib().zip_stat_init(&st);
        if (zipLib().zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return failed(PackageStatus::Unreadable, raw);
        const EntryPath normalised = normalisedPath(raw);
        if (!normalised.ok())
            return failed(normalised.error(), normalised.message());
        const QString& path = normalised.value();

        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zipLib().zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &opsys, &attributes) != 0)
            return failed(PackageStatus::Unreadable, raw);
        bool directory = raw.endsWith(u'/') || raw.endsWith(u'\\');
        if (opsys == ZIP_OPSYS_UNIX) {
            // For Unix entries the upper 16 bits hold the file mode. Attributes 0x81A40000 give
            // 0x81A4, octal 0100644, and the mask leaves 0100000, a regular file. A type of 0
            // records nothing, so the trailing slash of the name decides.
            const std::uint32_t type = (attributes >> 16) & kTypeMask;
            if (type == kDirectory)
                directory = true;
            else if (type != 0 && type != kRegular)
                return failed(PackageStatus::Link, raw);
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return failed(PackageStatus::Encrypted, raw);
        // A folder entry has no contents to unpack, so one that declares data is refused rather
        // than having its data ignored.
        if (directory && st.size != 0)
            return failed(PackageStatus::UnsafePath, raw);
        if (path.isEmpty()) {
            if (!directory)
                return failed(PackageStatus::UnsafePath, raw);
            continue; // "./": the package folder itself
        }
        // Testing the single entry before adding it bounds each step of the sum: under the default
        // limits total stays at or below 512 MiB plus 64 MiB, far from wrapping.
        if (st.size > limits.maxEntrySize)
            return failed(PackageStatus::TooLarge, raw);
        total += st.size;
        if (total > limits.maxTotalSize)
            return failed(PackageStatus::TooLarge, raw);
        // Repeated folder entries are accepted, because mkpath() succeeds on a folder that exists.
        // A repeated file would overwrite the earlier one.
        if (!directory) {
            if (seen.contains(path))
                return failed(PackageStatus::Duplicate, raw);
            seen.insert(path);
        }
        // The index is kept because readEntry() opens the entry by it; the normalised path may
        // differ from the name in the archive.
        entries.push_back({int(i), path, directory, std::uint64_t(st.size)});
    }
    return PackageCheck::success(std::move(entries));
}

using EntryBytes = Result<PackageStatus, QByteArray>;

// The bytes of one checked entry; never more than its declared size.
EntryBytes readEntry(zip_t* z, const PackageEntry& e)
{
    const EntryBytes unreadable = EntryBytes::failure(PackageStatus::Unreadable, e.path);
    ZipFilePtr f(zipLib().zip_fopen_index(z, zip_uint64_t(e.index), 0));
    if (!f)
        return unreadable;
    QByteArray out(qsizetype(e.size), Qt::Uninitialized);
    zip_uint64_t done = 0;
    // zip_fread() may deliver less than asked, so the loop goes on until the declared size is
    // reached. A result of 0 before that is an early end and counts as unreadable; going on would
    // loop for good.
    while (done < e.size) {
        const zip_int64_t n = zipLib().zip_fread(f.get(), out.data() + done, e.size - done);
        if (n <= 0)
            return unreadable;
        done += zip_uint64_t(n);
    }
    // A stream longer than its declared size is a lie; so is a bad checksum,
    // which libzip reports at the end.
    char extra = 0;
    // At a proper end this returns 0. A result of 1 means more data than declared, and -1 an error
    // such as a checksum mismatch.
    if (zipLib().zip_fread(f.get(), &extra, 1) != 0)
        return unreadable;
    return EntryBytes::success(std::move(out));
}

// With readAll the contents are read just to prove that they can be, and are dropped again; the
// result is the entry list either way.
PackageCheck withZip(const QByteArray& bytes, const PackageLimits& limits, bool readAll)
{
    const OpenedZip opened = openZip(bytes);
    if (!opened.ok())
        return failed(opened.error(), opened.message());
    zip_t* z = opened.value().get();
    PackageCheck check = checkZip(z, limits);
    if (!check.ok() || !readAll)
        return check;
    for (const PackageEntry& e : check.value()) {
        if (e.directory)
            continue;
        const EntryBytes read = readEntry(z, e);
        if (!read.ok())
            return failed(read.error(), read.message());
    }
    return check;
}

} // namespace

QString packageName(const QString& packagePath)
{
    const QString name = QFileInfo(packagePath).completeBaseName();
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/') || name.contains(u'\\'))
        return {};
    return name;
}

QString packageFolder(const ProgramFolder& folder, const QString& name)
{
    return folder.file(QStringLiteral("UpGrade/") + name);
}

PackageCheck checkPackageBytes(const QByteArray& zip, const PackageLimits& limits)
{
    return withZip(zip, limits, false);
}

PackageCheck readPackageBytes(const QByteArray& zip, const PackageLimits& limits)
{
    return withZip(zip, limits, true);
}

PackageCheck unpackPackage(const QString& packagePath, const ProgramFolder& folder, const PackageLimits& limits)
{
    const QString name = packageName(packagePath);
    if (name.isEmpty())
        return failed(PackageStatus::BadName, QFileInfo(packagePath).fileName());
    QFile file(packagePath);
    if (!file.open(QIODevice::ReadOnly))
        return failed(PackageStatus::Unreadable, file.errorString());
    // The archive itself is held to the total limit: it is read whole.
    if (quint64(file.size()) > limits.maxTotalSize)
        return failed(PackageStatus::TooLarge, QFileInfo(packagePath).fileName());
    const QByteArray bytes = file.readAll();
    file.close();

    const OpenedZip opened = openZip(bytes);
    if (!opened.ok())
        return failed(opened.error(), opened.message());
    zip_t* z = opened.value().get();
    PackageCheck check = checkZip(z, limits);
    if (!check.ok())
        return check;

    const QString upgradeDir = folder.file(QStringLiteral("UpGrade"));
    if (!QDir().mkpath(upgradeDir))
        return failed(PackageStatus::WriteFailed, upgradeDir);
    // An unpacking stopped by a kill is finished or undone before this one begins.
    recoverPackageFolders(folder);
    QTemporaryDir staging(upgradeDir + u'/' + QLatin1String(kStagingPrefix) + QStringLiteral("XXXXXX"));
    if (!staging.isValid())
        return failed(PackageStatus::WriteFailed, staging.errorString());
    const QDir root(staging.path());
    for (const PackageEntry& e : check.value()) {
        const QString target = root.filePath(e.path);
        if (e.directory) {
            if (!root.mkpath(e.path))
                return failed(PackageStatus::WriteFailed, e.path);
            continue;
        }
        if (!root.mkpath(QFileInfo(e.path).path()))
            return failed(PackageStatus::WriteFailed, e.path);
        const EntryBytes read = readEntry(z, e);
        if (!read.ok())
            return failed(read.error(), read.message());
        // On the disk before the folder is renamed in: a power cut then keeps whole files.
        if (const files::Step written = files::fileOps().write(target, read.value(), files::Sync::ToDisk);
            !written.ok())
            return failed(PackageStatus::WriteFailed, e.path);
    }

    // The old folder goes aside, the new one takes its name, then the old one
    // is removed: stopped anywhere, the folder is the old one or the new one
    // once recoverPackageFolders() has run.
    const QString dest = packageFolder(folder, name);
    const QString aside = asideFolder(upgradeDir, name);
    const QFileInfo old(dest);
    if (old.isSymLink() || old.isFile()) {
        if (!files::fileOps().remove(dest, files::Sync::ToDisk).ok())
            return failed(PackageStatus::WriteFailed, dest);
    } else if (old.isDir() && !files::fileOps().moveFolder(dest, aside).ok()) {
        return failed(PackageStatus::WriteFailed, dest);
    }
    if (!files::fileOps().moveFolder(staging.path(), dest).ok()) {
        if (QFileInfo(aside).isDir())
            (void)files::fileOps().moveFolder(aside, dest); // else put back at the next start
        return failed(PackageStatus::WriteFailed, dest);
    }
    staging.setAutoRemove(false);
    QDir(aside).removeRecursively(); // what stays is removed at the next start or unpacking
    return check;
}

void recoverPackageFolders(const ProgramFolder& folder)
{
    const QDir dir(folder.file(QStringLiteral("UpGrade")));
    if (!dir.exists())
        return;
    const QDir::Filters filter = QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& entry : dir.entryList({QLatin1String(kAsidePrefix) + u'*'}, filter)) {
        const QString dest = dir.filePath(entry.mid(int(qstrlen(kAsidePrefix))));
        const QString aside = dir.filePath(entry);
        // Moved aside and nothing in its place: the new folder never came in.
        if (!QFileInfo::exists(dest) && !files::fileOps().moveFolder(aside, dest).ok())
            continue; // kept for the next try: it is the only copy
        if (QFileInfo(aside).isDir())
            QDir(aside).removeRecursively();
    }
    for (const QString& entry : dir.entryList({QLatin1String(kStagingPrefix) + u'*'}, filter))
        QDir(dir.filePath(entry)).removeRecursively();
}

} // namespace velcrest::upgrade
