#pragma once

#include "core/upgrade/Package.h"

#include <QString>

namespace velcrest {
class IniFile;
}

namespace velcrest::upgrade {

// What the upgrade tells the user, from the language file's [NewMessage]
// section. The defaults are the crosses' service texts, which the language
// files may leave untranslated.
struct UpgradeTexts {
    QString UpgradeFailed = QStringLiteral("UPGRADE FAILED. PLEASE TRY AGAIN!");
    QString UpgradeAnimationFailed = QStringLiteral("UPGRADE ANIMATION FAILED. PLEASE TRY AGAIN!");
    QString UpgradeTurnOff = QStringLiteral("TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE.");
    QString UpgradeComplete = QStringLiteral("THE UPGRADE IS COMPLETE!");
    QString UpgradeLatest = QStringLiteral("THE CURRENT VERSION IS THE LATEST VERSION . ");
    QString UpgradeIncompatible = QStringLiteral("INCOMPATIBLE VERSION . UPGRADE FAILED.");
    QString UpgradeOver = QStringLiteral("OVER ");
    // Why a package was refused; the entry at fault follows.
    QString PackageUnreadable = QStringLiteral("The package cannot be read:");
    QString PackageBadName = QStringLiteral("The package name cannot name a folder:");
    QString PackageUnsafePath = QStringLiteral("The package holds a path outside its folder:");
    QString PackageLink = QStringLiteral("The package holds a link or a special file:");
    QString PackageDuplicate = QStringLiteral("The package holds the same file twice:");
    QString PackageEncrypted = QStringLiteral("The package holds an encrypted file:");
    QString PackageTooLarge = QStringLiteral("The package is too large:");
    QString PackageTooMany = QStringLiteral("The package holds too many files:");
    QString PackageWriteFailed = QStringLiteral("The package could not be unpacked to the disk:");

    // Keeps the current text where the file has none.
    void load(const IniFile& language);
    // The refusal of a package, with the entry at fault.
    QString packageError(const PackageCheck& check) const;
};

} // namespace velcrest::upgrade
