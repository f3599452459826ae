#pragma once

#include <QString>

namespace velcrest {

// The folder that holds tiaoping.ini, the language files, the program tables,
// the generated bitmaps and the history: the executable's folder unless the
// command line names another (--program-folder DIR).
class ProgramFolder {
public:
    ProgramFolder() = default;
    explicit ProgramFolder(const QString& dir);

    // From the arguments (--program-folder DIR or --program-folder=DIR), else
    // the folder of the running executable.
    static ProgramFolder fromArguments(const QStringList& arguments, const QString& executableDir);
    // The executable's folder, except for an installed program (default data in
    // <prefix>/share/velcrest/data beside it): then the user's data folder,
    // seeded on first use from that data. --program-folder wins over both.
    // `settingsSeeded` tells whether this call gave the folder its tiaoping.ini: the
    // folder's first use.
    static ProgramFolder resolve(const QStringList& arguments, const QString& executableDir, const QString& userDataDir,
                                 bool* settingsSeeded = nullptr);
    // Copies every file of templateDir that the folder lacks; nothing is overwritten.
    [[nodiscard]] bool seedFrom(const QString& templateDir) const;
    // The installed default data beside an executable, or empty.
    static QString installedData(const QString& executableDir);

    // The value of --program-folder, or an empty string.
    static QString folderArgument(const QStringList& arguments);
    // The arguments without --program-folder and its value.
    static QStringList withoutFolderArgument(const QStringList& arguments);

    QString path() const { return m_dir; }
    // A file or folder inside the program folder, "/"-separated.
    QString file(const QString& relative) const;

    QString tiaopingIni() const { return file(QStringLiteral("tiaoping.ini")); }
    QString languageDir() const { return file(QStringLiteral("language")); }
    QString languageFile(const QString& name) const;
    QString regeditDir() const { return file(QStringLiteral("Regedit")); }
    QString enrolmentFile(const QString& serial) const;

private:
    QString m_dir;
};

} // namespace velcrest
