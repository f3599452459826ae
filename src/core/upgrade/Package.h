#pragma once

#include "core/Result.h"

#include "core/config/ProgramFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace velcrest::upgrade {

// Bounds that keep a hostile or broken package from filling the disk.
struct PackageLimits {
    int maxEntries = 4096;
    std::uint64_t maxEntrySize = 64ull * 1024 * 1024;
    std::uint64_t maxTotalSize = 512ull * 1024 * 1024;
};

enum class PackageStatus {
    Ok,
    BadName,    // the package's own name cannot name a folder
    Unreadable, // not a ZIP archive, or damaged
    TooManyEntries,
    UnsafePath, // absolute, "..", a drive letter, control characters
    Link,       // a symbolic link or another special file
    Duplicate,  // two entries for the same path
    Encrypted,
    TooLarge, // an entry or the whole beyond the limits
    WriteFailed,
};

// One entry of a package, checked: path is relative, "/"-separated, with no
// "." or ".." parts.
struct PackageEntry {
    int index = 0;
    QString path;
    bool directory = false;
    std::uint64_t size = 0;
};

// The checked entries; the message names the entry at fault, or gives libzip's reason.
using PackageCheck = Result<PackageStatus, std::vector<PackageEntry>>;

// The package name of a file: its name without the extension ("" when it
// could not name a folder, or begins with a dot: those names are the unpacking's own).
QString packageName(const QString& packagePath);
// UpGrade/<package name> of the program folder.
QString packageFolder(const ProgramFolder& folder, const QString& name);

// Reads the directory of a ZIP held in memory and checks every entry.
[[nodiscard]] PackageCheck checkPackageBytes(const QByteArray& zip, const PackageLimits& limits = {});
// Checks every entry, then reads every file into memory (sizes held to what
// the directory declares); nothing touches the disk. For fuzzing and tests.
[[nodiscard]] PackageCheck readPackageBytes(const QByteArray& zip, const PackageLimits& limits = {});

// Unpacks a package into UpGrade/<package name>/. Every entry is checked
// first; a package breaking a rule is refused whole and nothing is written.
// The files go to a staging folder first and replace the old folder only
// when all of them were written; a kill at any step leaves the old folder or
// the new one, once recoverPackageFolders() has run.
[[nodiscard]] PackageCheck unpackPackage(const QString& packagePath, const ProgramFolder& folder,
                                         const PackageLimits& limits = {});
// Finishes or undoes an unpacking that was stopped, and removes what it left
// in UpGrade/; run at the start and before each unpacking.
void recoverPackageFolders(const ProgramFolder& folder);

} // namespace velcrest::upgrade
