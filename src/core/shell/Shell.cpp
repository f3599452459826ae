/*
 * Carries out the steps around the main window: filling the shared AppState from the settings,
 * checking enrolment, tidying bitmaps, finding help documents, starting programs at exit and
 * reading command texts. formCreate loads the enrolled flag that checkEnrolment depends on, and
 * formShowSettings clears the refused flag that checkEnrolment may set, so the check belongs after
 * both. deleteGeneratedBitmaps also removes 1.bmp, which writeEmptyPicture creates again.
 */
#include "core/shell/Shell.h"

#include "core/config/Tiaoping.h"
#include "core/files/SafeSave.h"
#include "core/shell/Launcher.h"
#include "core/state/AppState.h"
#include "core/config/IniFile.h"
#include "core/files/FileOps.h"
#include "core/state/ItemRecords.h"
#include "core/state/Selectors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace velcrest::shell {

namespace {
const QString kPlaceholder = QStringLiteral("88888-8888");

QStringList enrolmentFiles(const ProgramFolder& folder)
{
    // Sorting by name keeps the order of the serials the same from one start to the next.
    return QDir(folder.regeditDir()).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
}
} // namespace

Result<StartStatus, StartInfo> formCreate(AppState& state)
{
    state.programs.selector = ProgramSelector::None;
    state.crosses.family = -1;
    state.send.targetChosen = false;
    state.send.historyResend = false;
    state.windows.progressClosePermission = false;
    state.programs.dateWindows.Ctimeflag = 1;
    // currentItem serves as an index into the items of every program here, so it must already be
    // in range.
    for (ProgramSlots& p : state.programs.all)
        p.items[size_t(state.programs.currentItem)].showlab_1 = 0;

    IniFile ini(state.folder.tiaopingIni());
    state.port.number = tiaoping::read(ini, tiaoping::kCommPort);
    // Read before the 1 is written below, because the old value decides what StartInfo reports. A
    // stored 0 is therefore seen again at the next start if the save fails.
    const int font = tiaoping::read(ini, tiaoping::kFont);
    state.crosses.enrolledFlag = tiaoping::read(ini, tiaoping::kCheck);
    state.crosses.defaultStyle = tiaoping::read(ini, tiaoping::kStyle);
    tiaoping::write(ini, tiaoping::kFont, 1);
    tiaoping::write(ini, tiaoping::kAdministrator, 1);
    // Only a change is written: each write reaches the disk before the window can show.
    // A read-only settings file just keeps its values.
    const StartInfo info{font == 0};
    // A failed save gives a partial result: the state is already filled in, the info is still
    // valid, and the caller also gets the path of the unsaved file.
    if (ini.isModified() && !ini.save().ok())
        return Result<StartStatus, StartInfo>::partial(info, StartStatus::SettingsUnsaved, ini.path());
    return Result<StartStatus, StartInfo>::success(info);
}

ShowSettings formShowSettings(AppState& state)
{
    state.programs.dateWindows.rebuildAllTanswers();
    state.programs.pictureCounter = -1;

    const IniFile ini(state.folder.tiaopingIni());
    ShowSettings s;
    s.skin = tiaoping::read(ini, tiaoping::kSkin);
    state.animations.total = tiaoping::read(ini, tiaoping::kAniTotal);
    state.animations.specialTotal = tiaoping::read(ini, tiaoping::kSpeAniTotal);
    s.caption = tiaoping::read(ini, tiaoping::kCaption);
    state.animations.gbAnimations = tiaoping::read(ini, tiaoping::kGB);
    state.animations.languageAnimations = tiaoping::read(ini, tiaoping::kLanguageAni);
    const tiaoping::AnimationTable table = tiaoping::readAnimationTable(ini);
    // Cleared first so that showing the settings again does not append the table a second time.
    state.animations.enabled.clear();
    for (int n : table.value())
        state.animations.enabled.push_back(std::uint8_t(n));
    s.animationEntries = tiaoping::animationChooserEntries(table.value());
    // Trouble with the table does not stop the reading; its message travels with the other
    // settings for the caller to show.
    s.animationTableError = table.message();
    state.language = tiaoping::read(ini, tiaoping::kLanguage);

    // Running this after checkEnrolment would wipe out a refusal found there.
    state.send.refused = false;
    state.crosses.narrowPanel = {false, false};
    state.crosses.fpCross = false;
    return s;
}

Result<EnrolmentCheck> checkEnrolment(AppState& state)
{
    // With the flag at 0 the folder is not looked at, and the serials and their count stay as they
    // were.
    if (state.crosses.enrolledFlag == 0)
        return Result<EnrolmentCheck>::failure(EnrolmentCheck::NothingEnrolled);
    QStringList files = enrolmentFiles(state.folder);
    const QString placeholder = kPlaceholder + QStringLiteral(".ini");
    // The placeholder on its own marks sending as refused, yet the check continues: it succeeds
    // with 88888-8888 as the one serial. Callers must look at the refused flag as well as the
    // result.
    if (files.size() == 1 && files.first().compare(placeholder, Qt::CaseInsensitive) == 0) {
        state.send.refused = true;
    } else if (files.size() > 1) {
        // Once there is another file the placeholder is deleted and the refusal lifted. A single
        // file of another name enters neither branch and leaves the flag alone.
        for (const QString& f : files)
            if (f.compare(placeholder, Qt::CaseInsensitive) == 0)
                QFile::remove(state.folder.regeditDir() + u'/' + f);
        state.send.refused = false;
    }
    // Listed again because the placeholder may just have been deleted and must not be counted.
    files = enrolmentFiles(state.folder);
    if (files.isEmpty()) {
        // The flag is cleared in memory; the settings file is not written here.
        state.crosses.enrolledFlag = 0;
        return Result<EnrolmentCheck>::failure(EnrolmentCheck::Corrupted, state.folder.regeditDir());
    }
    state.crosses.enrolledCount = 0;
    for (const QString& f : files) {
        // enrolledSerials is filled to kMax entries at most; files further down the sorted list
        // are left out.
        if (state.crosses.enrolledCount >= SendDatabase::kMax)
            break;
        // The serial is the first ten characters of the file name: 12345-6789.ini gives
        // 12345-6789.
        state.crosses.enrolledSerials[size_t(state.crosses.enrolledCount++)] = f.left(10);
    }
    return Result<EnrolmentCheck>::success();
}

int deleteGeneratedBitmaps(const ProgramFolder& folder)
{
    int removed = 0;
    const QDir dir(folder.path());
    // QDir::System is needed for broken links, which QDir leaves out of a listing otherwise.
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*.bmp"), files::pendingPath(QStringLiteral("*.bmp")),
                           files::asidePath(QStringLiteral("*.bmp"))},
                          QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo& info : entries) {
        // Only entries of this folder; a link goes, its target stays.
        if (QFileInfo(info.absolutePath()).canonicalFilePath() != QFileInfo(folder.path()).canonicalFilePath())
            continue;
        // A file that cannot be removed is passed over, so the result may be lower than the number
        // found.
        if (QFile::remove(info.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

bool writeEmptyPicture(const ProgramFolder& folder)
{
    // A 1 × 1 black 24-bit BMP at 96 dpi, written as bytes: going through an image
    // writer would load every image plugin of the machine on each start.
    static const char kBytes[] = "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0"             // file header
                                 "\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0" // info header
                                 "\0\0\0\0\x04\0\0\0\xc4\x0e\0\0\xc4\x0e\0\0\0\0\0\0\0\0\0\0"
                                 "\0\0\0\0"; // the pixel, padded to four bytes
    // The −1 drops the zero that ends the literal, leaving 14 + 40 + 4 = 58 bytes, the 0x3a stated
    // in the file header. fromRawData does not copy, which is fine because kBytes is static.
    const QByteArray bytes = QByteArray::fromRawData(kBytes, sizeof kBytes - 1);
    const QString path = folder.file(QStringLiteral("1.bmp"));
    QFile file(path);
    // Left alone when it is already right, so that a start writes nothing.
    if (file.open(QIODevice::ReadOnly) && file.size() == bytes.size() && file.readAll() == bytes)
        return true;
    // Closed before saving, since Windows can refuse to replace a file that is still open.
    file.close();
    return files::saveFile(path, bytes).ok();
}

QString SupportLink::html() const
{
    if (href.isEmpty())
        return {};
    // Both values go in through one arg call. With chained calls a "%2C" inside the address would
    // be taken for the second marker and the text inserted there. Escaping keeps quotes and angle
    // brackets from ending the attribute or the tag.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped());
}

SupportLink supportLink(const ProgramFolder& folder, const QString& guideText)
{
    const IniFile ini(folder.tiaopingIni());
    const QString set = tiaoping::read(ini, tiaoping::kSupportLink).trimmed();
    if (!set.isEmpty()) {
        // An "@" alone means a mail address; a web address may contain one too, so "://" rules
        // that out. The visible text stays free of the mailto: prefix.
        const bool mail = set.contains(u'@') && !set.contains(QStringLiteral("://"));
        return {mail ? QStringLiteral("mailto:") + set : set, set};
    }
    const QString language = tiaoping::read(ini, tiaoping::kLanguage);
    const bool french = language == u"FRANCAIS";
    const QString guide = userGuide(folder, language);
    // Without a configured link or a guide on disk the link is empty, and html() then returns an
    // empty string.
    if (!QFileInfo::exists(guide))
        return {};
    // A file link carries no anchor: some systems refuse to open a file named with one.
    const QString href = QUrl::fromLocalFile(guide).toString();
    // Without a language file the guide is still named, in the guide's own language.
    if (!guideText.isEmpty())
        return {href, guideText};
    return {href, french ? QStringLiteral("guide d'utilisation, « Les messages et que faire »")
                         : QStringLiteral("user guide, \u201CMessages and what to do\u201D")};
}

QString userGuide(const ProgramFolder& folder, const QString& language)
{
    // Languages other than FRANCAIS get the English guide. The path is not checked here;
    // supportLink does that itself.
    return folder.file(language == u"FRANCAIS" ? QStringLiteral("Guide/user-guide.fr.html")
                                               : QStringLiteral("Guide/user-guide.en.html"));
}

QString faqDocument(const ProgramFolder& folder, const QString& language)
{
    static const struct {
        const char* language;
        const char* file;
    } kDocs[] = {{"FRANCAIS", "FAQ/FAQ_fr.pdf"},
                 {"ENGLISH", "FAQ/FAQ_en.pdf"},
                 {"NEDERLANDS", "FAQ/FAQ_hol.pdf"},
                 {"ITALIANO", "FAQ/FAQ_it.pdf"}};
    // The comparison is exact, including case, and the file's existence is not checked.
    for (const auto& d : kDocs)
        if (language == QLatin1String(d.language))
            return folder.file(QLatin1String(d.file));
    // There is no fallback to English, unlike userGuide: an unlisted language gives an empty path.
    return {};
}

void runExitRequests(const ExitRequests& requests, const QString& executable, const ProgramFolder& folder,
                     Launcher& launcher)
{
    // The window has closed: nobody is left to tell when a start fails.
    if (requests.restart)
        (void)launcher.startDetached(executable,
                                     {QStringLiteral("Restar"), QStringLiteral("--program-folder"), folder.path()});
    // Independent of the restart: when both are requested, the restart is launched first and the
    // updater after it.
    if (requests.upgrade) {
        // UpGrade/ is also the folder of unpacked packages: only a file can be the updater.
        for (const QString& name : {QStringLiteral("UpGrade.exe"), QStringLiteral("UpGrade")}) {
            const QFileInfo updater(folder.file(name));
            // UpGrade.exe is tried before the bare name, and the first executable file ends the
            // search even if its start fails. splitCommand separates the parameters at spaces and
            // keeps quoted parts together.
            if (updater.isFile() && updater.isExecutable()) {
                (void)launcher.startDetached(updater.filePath(), QProcess::splitCommand(requests.upgradeParam));
                break;
            }
        }
    }
}

CopyDataCommand parseCopyData(const QString& text)
{
    CopyDataCommand c;
    // This command must match exactly, while the two below may stand anywhere in the text.
    if (text == u"ProgramShow") {
        c.kind = CopyDataCommand::ProgramShow;
    } else if (text.contains(u"CurrenShow")) {
        QString rest = text;
        rest.remove(QStringLiteral("CurrenShow"));
        bool ok = false;
        const int n = rest.trimmed().toInt(&ok);
        // "CurrenShow 3" leaves " 3" and gives number 3. With −1, no number or other text left
        // over, kind and number keep their defaults.
        if (ok && n != -1) {
            c.kind = CopyDataCommand::CurrentShow;
            c.number = n;
        }
    } else if (text.contains(u"HistoryShow")) {
        c.kind = CopyDataCommand::HistoryShow;
    }
    return c;
}

} // namespace velcrest::shell
