#include "upgrade/UpgradeTexts.h"

#include "config/IniFile.h"

namespace velcrest::upgrade {

void UpgradeTexts::load(const IniFile& language)
{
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
        const QString text = language.readString(section, QString::fromLatin1(k.key));
        if (!text.isEmpty())
            this->*k.member = text;
    }
}

QString UpgradeTexts::packageError(const PackageCheck& check) const
{
    QString text;
    switch (check.error) {
    case PackageError::None:
        return {};
    case PackageError::BadName:
        text = PackageBadName;
        break;
    case PackageError::Unreadable:
        text = PackageUnreadable;
        break;
    case PackageError::TooManyEntries:
        text = PackageTooMany;
        break;
    case PackageError::UnsafePath:
        text = PackageUnsafePath;
        break;
    case PackageError::Link:
        text = PackageLink;
        break;
    case PackageError::Duplicate:
        text = PackageDuplicate;
        break;
    case PackageError::Encrypted:
        text = PackageEncrypted;
        break;
    case PackageError::TooLarge:
        text = PackageTooLarge;
        break;
    case PackageError::WriteFailed:
        text = PackageWriteFailed;
        break;
    }
    return check.detail.isEmpty() ? text : text + u' ' + check.detail;
}

} // namespace velcrest::upgrade
