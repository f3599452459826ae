/*
 * Fills the user's messages from a language file and turns a failed package check into one of
 * them. load() replaces texts in place, so packageError() speaks the language loaded last, or the
 * defaults before any load.
 */
#include "core/upgrade/UpgradeTexts.h"

#include "core/config/IniFile.h"

namespace velcrest::upgrade {

void UpgradeTexts::load(const IniFile& language)
{
    // Pairs each key with the member it fills, so that one loop serves them all. A new text needs
    // a row here, or it keeps its default whatever the file says.
    static const struct {
        const char* key;
        QString UpgradeTexts::*member;
    } kKeys[] = {
        {"UpgradeFailed", &UpgradeTexts::UpgradeFailed},
        {"UpgradeAnimationFailed", &UpgradeTexts::UpgradeAnimationFailed},
        {"UpgradeTurnOff", &UpgradeTexts::UpgradeTurnOff},
        {"UpgradeComplete", &UpgradeTexts::UpgradeComplete},
        {"UpgradeLatest", &UpgradeTexts::UpgradeLatest},
        {"UpgradeIncompatible", &UpgradeTexts::UpgradeIncompatible},
        {"UpgradeOver", &UpgradeTexts::UpgradeOver},
        {"PackageUnreadable", &UpgradeTexts::PackageUnreadable},
        {"PackageBadName", &UpgradeTexts::PackageBadName},
        {"PackageUnsafePath", &UpgradeTexts::PackageUnsafePath},
        {"PackageLink", &UpgradeTexts::PackageLink},
        {"PackageDuplicate", &UpgradeTexts::PackageDuplicate},
        {"PackageEncrypted", &UpgradeTexts::PackageEncrypted},
        {"PackageTooLarge", &UpgradeTexts::PackageTooLarge},
        {"PackageTooMany", &UpgradeTexts::PackageTooMany},
        {"PackageWriteFailed", &UpgradeTexts::PackageWriteFailed},
    };
    const QString section = QStringLiteral("NewMessage");
    for (const auto& k : kKeys) {
        // A missing key and an empty value look the same here, and both leave the member as it
        // was. After a second load() that may be the text of the first language.
        const QString text = language.readString(section, QString::fromLatin1(k.key));
        if (!text.isEmpty())
            this->*k.member = text;
    }
}

QString UpgradeTexts::packageError(const PackageCheck& check) const
{
    QString text;
    // There is no default branch, so compilers can warn when a new status lacks a text.
    switch (check.error()) {
    case PackageStatus::Ok:
        return {};
    case PackageStatus::BadName:
        text = PackageBadName;
        break;
    case PackageStatus::Unreadable:
        text = PackageUnreadable;
        break;
    case PackageStatus::TooManyEntries:
        text = PackageTooMany;
        break;
    case PackageStatus::UnsafePath:
        text = PackageUnsafePath;
        break;
    case PackageStatus::Link:
        text = PackageLink;
        break;
    case PackageStatus::Duplicate:
        text = PackageDuplicate;
        break;
    case PackageStatus::Encrypted:
        text = PackageEncrypted;
        break;
    case PackageStatus::TooLarge:
        text = PackageTooLarge;
        break;
    case PackageStatus::WriteFailed:
        text = PackageWriteFailed;
        break;
    }
    // The texts end in a colon, so the detail follows after a blank; without a detail the text
    // stands alone.
    return check.message().isEmpty() ? text : text + u' ' + check.message();
}

} // namespace velcrest::upgrade
