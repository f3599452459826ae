/*
 * Brings the firmware, settings and animations of crosses up to date from an unpacked package. The
 * shared state is one row per serial: setSerials creates the rows, checkVersions fills in the
 * current versions, choosePackage adds the package version and the compatibility, and upload
 * sends. That order matters, because checkVersions empties what choosePackage filled in, and
 * upload passes over rows that lack a version. For one cross, uploadRow sends firmware, then
 * settings, then animations; the first failure ends the whole upload.
 */
#include "core/upgrade/DeviceUpgrade.h"

#include "core/link/SerialInfo.h"
#include "core/config/IniFile.h"
#include "core/config/IniOptions.h"
#include "core/config/Tiaoping.h"
#include "core/link/Clock.h"
#include "core/link/FrameCodec.h"
#include "core/link/Reporters.h"
#include "core/link/SignLink.h"
#include "core/program/DeviceImage.h"
#include "core/state/AppState.h"
#include "core/upgrade/Versions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace velcrest::upgrade {

namespace {

constexpr int kTries = 3;
// Waited twice when firmware is sent, before the version query and before the animations: 2 x 5000
// ms, plus the 7000 ms at the end of the row.
constexpr int kAfterFirmwareMs = 5000;
constexpr int kSettingsGapMs = 100;
constexpr int kAfterAnimationsMs = 7000;
// The order must match the names array in sendAnimations, which is read with the same index.
const QStringList kLanguageFiles{QStringLiteral("ENGLISH"), QStringLiteral("FRANCAIS"), QStringLiteral("ITALIANO"),
                                 QStringLiteral("NEDERLANDS")};

// Highest byte first: 300 in two bytes gives 0x01 0x2C. Bits that do not fit are dropped without
// notice.
void appendBE(QByteArray& out, quint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// The animation folders of a package: decimal names, by number.
QList<int> animationNumbers(const QString& animDir)
{
    QList<int> numbers;
    const QStringList names = QDir(animDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool ok = false;
        const int n = name.toInt(&ok);
        // The number travels in two bytes, hence the limit 0xFFFF. Comparing the text again
        // rejects names such as 007, because paths are later built from the number.
        if (ok && n >= 1 && n <= 0xFFFF && QString::number(n) == name)
            numbers << n;
    }
    // The directory lists names as text, where 10 comes before 2.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool copyOver(const QString& from, const QString& to)
{
    if (!QFileInfo::exists(from))
        return true;
    QDir().mkpath(QFileInfo(to).path());
    // QFile::copy does not overwrite, so an existing target has to go first.
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

namespace frames {

QByteArray firmwareBlockBody(int blockIndex, const QByteArray& bytes)
{
    QByteArray body;
    // The length counts the four offset bytes and the data but not itself: 128 data bytes give
    // 132, sent as 0x00 0x84.
    appendBE(body, quint32(bytes.size() + 4), 2);
    // The offset holds only if every earlier block has exactly kFirmwareChunk bytes.
    appendBE(body, quint32(blockIndex) * quint32(kFirmwareChunk), 4);
    return body + bytes;
}

QByteArray animationBlockBody(int number, int staticFrame, int mirrorId, quint32 size, int blockIndex,
                              const QByteArray& bytes)
{
    QByteArray body;
    // The 18 stands for the header after the length field, 14 bytes of numbers and the magic; a
    // change to the header must change it too.
    appendBE(body, quint32(bytes.size() + 18), 2);
    appendBE(body, quint32(number), 2);
    body += kAnimationMagic;
    appendBE(body, quint32(staticFrame), 2);
    appendBE(body, quint32(mirrorId), 2);
    appendBE(body, size, 4);
    appendBE(body, quint32(blockIndex) * quint32(kAnimationChunk), 4);
    return body + bytes;
}

} // namespace frames

namespace progress {

// Half of a cross's share of the bar, one half for firmware and one for animations. Three rows
// give 100 / 3 = 33, then 16; above 50 rows the result is 0.
int step(int rows)
{
    return rows > 0 ? (100 / rows) / 2 : 0;
}

int firmware(int p, int blocks, int index, int row)
{
    // With p 16, 4 blocks, index 1 and row 1 the part is 16 / 4 x 2 = 8; the row starts at 2 x 16
    // x 1 = 32, so the bar shows 40.
    const int part = blocks > 0 ? int(std::trunc(double(p) / blocks * (index + 1))) : 0;
    return part + 2 * p * row;
}

int animation(int p, int folders, int blocks, int animationsDone, int index, int row)
{
    const int whole = folders * blocks;
    // animationsDone includes the animation being sent. With p 16, 2 folders and 4 blocks, the
    // last block of the second animation gives 16 / 8 x 2 x 4 = 16; row 0 adds 16 for its firmware
    // half, which makes 32.
    const int part = whole > 0 ? int(std::trunc(double(p) / whole * animationsDone * (index + 1))) : 0;
    return part + (2 * row + 1) * p;
}

} // namespace progress

QStringList enrolledSerials(const ProgramFolder& folder)
{
    return link::enrolledSerials(folder);
}

QString updaterArgument(const QString& packageName)
{
    if (!packageName.contains(u' ') && !packageName.contains(u'"') && !packageName.contains(u'\t'))
        return packageName;
    QString quoted = packageName;
    // An embedded quote becomes three, so a"b is returned as "a"""b"; a name with only a space
    // just gets the outer quotes.
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\"\""));
    return u'"' + quoted + u'"';
}

DeviceUpgrade::DeviceUpgrade(link::SignLink& link, link::Clock& clock, AppState& state, ProgramFolder folder)
    : m_link(link), m_clock(clock), m_state(state), m_folder(std::move(folder))
{}

void DeviceUpgrade::setSerials(const QStringList& serials)
{
    m_rows.clear();
    for (const QString& s : serials)
        m_rows.push_back({s, {}, {}, {}});
}

QString DeviceUpgrade::packageDir() const
{
    return m_packageName.isEmpty() ? QString() : packageFolder(m_folder, m_packageName);
}

bool DeviceUpgrade::checkVersions()
{
    bool any = false;
    for (UpgradeRow& row : m_rows) {
        // Clears the row first, so that a cross that stays silent now does not keep its earlier
        // version. The package column goes too and needs choosePackage again.
        row = UpgradeRow{row.serial, {}, {}, {}};
        const link::LinkResult r = m_link.checkVersion(link::statusFrame(row.serial, link::cmd::kVersionQuery, {}));
        // Version 0 counts as no answer: the row stays empty and upload passes over it.
        if (!r.ok() || r->deviceVersion.value_or(0) == 0)
            continue;
        row.current = versionName(*r->deviceVersion, row.serial);
        any = true;
    }
    return any;
}

Result<PackageStatus> DeviceUpgrade::choosePackage(const QString& packagePath)
{
    const PackageCheck check = unpackPackage(packagePath, m_folder);
    // Returns before the name and the rows change, so those of an earlier choice stay.
    if (!check.ok())
        return Result<PackageStatus>::failure(check.error(), m_texts.packageError(check));
    m_packageName = upgrade::packageName(packagePath);
    const QString dir = packageDir();
    for (UpgradeRow& row : m_rows) {
        // A package without firmware for this kind of cross has nothing to
        // give it; the firmware column stays empty and the cross is refused.
        const deviceimage::ImageRead image = deviceimage::findAndReadImage(row.serial, dir);
        if (!image.ok() || image->version == 0) {
            row.package.clear();
            row.compatibility = row.current.isEmpty() ? Compatibility::Unknown : Compatibility::No;
            continue;
        }
        row.package = versionName(image->version, row.serial);
        row.compatibility = row.current.isEmpty() ? Compatibility::Unknown : compatibility(row.current, row.package);
    }
    return Result<PackageStatus>::success();
}

void DeviceUpgrade::setProgress(int percent)
{
    if (m_progress)
        m_progress->setProgress(std::clamp(percent, 0, 100));
}

bool DeviceUpgrade::sendWithTries(const QByteArray& frame, std::uint8_t command, bool firmware)
{
    link::AttemptHooks hooks;
    // The traffic monitor shows every frame that goes out, retries included.
    hooks.before = [&](int) {
        if (!m_observer)
            return;
        if (firmware)
            m_observer->firmwareFrame(int(frame.size()));
        else
            m_observer->animationFrame(int(frame.size()));
    };
    return m_link.sendAcknowledged(frame, link::Acknowledgement::statusReply(command), kTries, hooks).ok();
}

bool DeviceUpgrade::sendFirmware(const UpgradeRow& row, const DeviceImage& image, int p, int rowIndex)
{
    // An unanswered start leaves ok false: no block goes out, but the end frame below is still
    // sent.
    bool ok =
        m_link.sendStatus(link::statusFrame(row.serial, link::cmd::kUpgradeStart, {}), link::cmd::kUpgradeStart).ok();
    const int blocks = int(image.blocks.size());
    for (int i = 0; ok && i < blocks; ++i) {
        const QByteArray frame =
            link::statusFrame(row.serial, link::cmd::kFirmwareBlock, frames::firmwareBlockBody(i, image.blockBytes(i)));
        ok = sendWithTries(frame, link::cmd::kFirmwareBlock, true);
        if (ok)
            setProgress(progress::firmware(p, blocks, i, rowIndex));
    }
    // The cross leaves its loader whatever happened; the blocks decide the
    // outcome, and the version the cross reports afterwards (firmwareRuns).
    (void)m_link.sendStatus(link::statusFrame(row.serial, link::cmd::kUpgradeEnd, {}), link::cmd::kUpgradeEnd);
    return ok;
}

bool DeviceUpgrade::firmwareRuns(const QString& serial, const DeviceImage& image)
{
    // Every block acknowledged does not mean the cross took the firmware: the
    // end of the upload may have been lost on the way, and its answer is not
    // to be trusted. The version it now reports tells.
    const link::LinkResult r =
        m_link.sendAcknowledged(link::statusFrame(serial, link::cmd::kVersionQuery, {}),
                                link::Acknowledgement::statusReply(link::cmd::kVersionQuery), kTries);
    return r.ok() && r->deviceVersion.value_or(0) == image.version;
}

bool DeviceUpgrade::sendSettings(const QString& serial, const QString& configPath)
{
    uiniconfig::TIniOptions options;
    if (!options.loadFromFile(configPath).ok())
        return false;
    QByteArray four;
    // The bytes go out in this order, one per value; a value above 255 keeps its low byte, so 300
    // goes as 44.
    for (int v : {options.FSystemSummerTime, options.FSystemMaxBright, options.FSystemMode, options.FSystemMonth})
        four.append(char(v & 0xFF));
    if (!m_link.sendRawQuiet(link::crossSettingsFrame(serial, four)))
        return false;
    m_clock.wait(kSettingsGapMs);
    // The same four bytes are handed to the query as the echo to expect; its result decides
    // whether the settings count as taken.
    return m_link.sendRawEcho(link::settingsQueryFrame(serial), four);
}

bool DeviceUpgrade::sendAnimations(int rowIndex, int p, QStringList& unsavedFiles)
{
    const UpgradeRow& row = m_rows[size_t(rowIndex)];
    const QString animDir = packageDir() + QStringLiteral("/AnimData");
    // The first three characters of the serial name the folder inside each animation's folder that
    // holds the data for this cross.
    const QString prefix = row.serial.left(3);
    const int folders = deviceimage::countSubfolders(animDir);
    int done = 0;
    for (const int n : animationNumbers(animDir)) {
        const QString base = QStringLiteral("%1/%2/%3").arg(animDir).arg(n).arg(prefix);
        const QString data = QStringLiteral("%1/%2.txtbin").arg(base).arg(n);
        // An animation without data for this cross is passed over and is no failure, whereas data
        // that cannot be read ends the row.
        if (!QFileInfo::exists(data))
            continue;
        const deviceimage::ImageRead image = deviceimage::readGivenImage(data);
        if (!image.ok())
            return false;
        const AnimationPackageConfig config =
            AnimationPackageConfig::read(IniFile(base + QStringLiteral("/Config.ini")));

        // List entries count from 0 and animations from 1: animation 12 has the key
        // filetypeForm.ComboBox2Items.11.
        const QString key = QStringLiteral("filetypeForm.ComboBox2Items.%1").arg(n - 1);
        const QString names[] = {config.english, config.francais, config.italiano, config.nederlands};
        for (int l = 0; l < kLanguageFiles.size(); ++l) {
            // Only the languages the program has; a new file would show up as a language.
            const QString path = m_folder.languageFile(kLanguageFiles[l]);
            if (!QFileInfo::exists(path) || names[l].isEmpty())
                continue;
            IniFile language(path);
            language.writeString(QStringLiteral("Translations"), key, names[l]);
            // A read-only language file keeps the old name; the animation still goes.
            if (!language.save().ok() && !unsavedFiles.contains(path))
                unsavedFiles << path;
        }
        IniFile tiaoping(m_folder.tiaopingIni());
        tiaoping::write(tiaoping, tiaoping::kCaption, QStringLiteral("LUMORA ") + row.package);
        // The caption only: a read-only file keeps the old one.
        if (!tiaoping.save().ok() && !unsavedFiles.contains(tiaoping.path()))
            unsavedFiles << tiaoping.path();
        // The results of both copies are dropped, so a clip that cannot be copied does not stop
        // the send.
        copyOver(QStringLiteral("%1/flash/%2.swf").arg(base).arg(n),
                 m_folder.file(QStringLiteral("video/%1.swf").arg(n)));
        copyOver(QStringLiteral("%1/flash/Static/%2.swf").arg(base).arg(n),
                 m_folder.file(QStringLiteral("video/Ani_Static/%1.swf").arg(n)));

        ++done;
        const int blocks = int(image->blocks.size());
        for (int i = 0; i < blocks; ++i) {
            const QByteArray body = frames::animationBlockBody(n, config.StaticFrame, config.MirrorID, image->size, i,
                                                               image->blockBytes(i));
            if (!sendWithTries(link::statusFrame(row.serial, link::cmd::kAnimationBlock, body),
                               link::cmd::kAnimationBlock, false))
                return false;
            setProgress(progress::animation(p, folders, blocks, done, i, rowIndex));
        }
    }
    return true;
}

DeviceUpgrade::RowOutcome DeviceUpgrade::uploadRow(int rowIndex, int p, QStringList& unsavedFiles)
{
    const UpgradeRow& row = m_rows[size_t(rowIndex)];
    const QString dir = packageDir();
    const deviceimage::ImageRead image = deviceimage::findAndReadImage(row.serial, dir);
    if (!image.ok())
        return RowOutcome::Failed;
    const QString config = dir + QStringLiteral("/Config.ini");
    const bool hasConfig = QFileInfo::exists(config);
    bool sendFirmwareNow = true;
    // Firmware is left out only if the package has a Config.ini and the current version passes
    // this check; without that file it is sent.
    if (hasConfig && firmwareAlreadyCurrent(comparableValue(row.current))) {
        sendFirmwareNow = false;
        // The value the last firmware block would have given: with p 16 and row 1, 16 + 32 = 48.
        setProgress(p + 2 * p * rowIndex);
    }
    if (sendFirmwareNow && !sendFirmware(row, image.value(), p, rowIndex))
        return RowOutcome::Failed;
    if (sendFirmwareNow) {
        m_clock.wait(kAfterFirmwareMs);
        if (!firmwareRuns(row.serial, image.value()))
            return RowOutcome::Failed;
    }
    // Comes after the firmware check, so a cross that did not take the firmware gets neither
    // settings nor animations.
    if (hasConfig && !sendSettings(row.serial, config))
        return RowOutcome::Failed;
    if (sendFirmwareNow)
        m_clock.wait(kAfterFirmwareMs);
    if (!sendAnimations(rowIndex, p, unsavedFiles))
        return RowOutcome::AnimationFailed;
    m_clock.wait(kAfterAnimationsMs);
    setProgress(100);
    return RowOutcome::Done;
}

// The flag good is separate from the status in r: a hand-over and an already current version are
// reported as succeeded although neither result is a plain success. The bar goes to 100 on failure
// too.
UploadResult DeviceUpgrade::finish(UploadResult r, bool good)
{
    setProgress(100);
    if (m_progress)
        m_progress->report(good ? link::ReportOutcome::Succeeded : link::ReportOutcome::Failed, r.message());
    return r;
}

UploadResult DeviceUpgrade::upload()
{
    UploadSummary r;
    const int p = progress::step(int(m_rows.size()));
    bool incompatible = false;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const UpgradeRow& row = m_rows[size_t(i)];
        if (m_observer)
            m_observer->crossStarting(row.serial);
        const bool filled = !row.current.isEmpty() && !row.package.isEmpty();
        // A row without both versions, or with an older package, is passed over and does not count
        // as incompatible. An equal version goes on.
        if (!filled || comparableValue(row.package) < comparableValue(row.current)) {
            setProgress((i + 2) * p);
            continue;
        }
        if (row.compatibility != Compatibility::Yes) {
            incompatible = true;
            setProgress((i + 2) * p);
            continue;
        }
        // Counted before the upload, so the summary includes a cross that then fails.
        ++r.upgraded;
        const RowOutcome outcome = uploadRow(i, p, r.unsavedFiles);
        // With three crosses and a failure on the second, the third is not touched.
        if (outcome != RowOutcome::Done) {
            r.failedSerial = row.serial;
            const bool failed = outcome == RowOutcome::Failed;
            return finish(UploadResult::failure(failed ? UploadStatus::Failed : UploadStatus::AnimationFailed,
                                                failed ? m_texts.UpgradeFailed : m_texts.UpgradeAnimationFailed, r),
                          false);
        }
    }
    if (r.upgraded > 0) {
        const IniFile change(packageDir() + QStringLiteral("/Change.ini"));
        if (change.readBool(QStringLiteral("System"), QStringLiteral("WillUpdate"), false)) {
            r.updaterParam = updaterArgument(m_packageName);
            return finish(UploadResult::partial(r, UploadStatus::HandOver, m_texts.UpgradeTurnOff), true);
        }
        return finish(UploadResult::success(r, m_texts.UpgradeComplete), true);
    }
    // No cross was upgraded: a single incompatible one decides the message, otherwise the outcome
    // is Latest.
    return finish(UploadResult::failure(incompatible ? UploadStatus::Incompatible : UploadStatus::Latest,
                                        incompatible ? m_texts.UpgradeIncompatible : m_texts.UpgradeLatest, r),
                  !incompatible);
}

} // namespace velcrest::upgrade
