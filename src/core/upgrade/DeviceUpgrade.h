#pragma once

#include "core/Result.h"

#include "core/config/ProgramFolder.h"
#include "core/upgrade/Package.h"
#include "core/upgrade/UpgradeTexts.h"
#include "core/upgrade/Versions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace velcrest {
class AppState;
struct DeviceImage;
namespace link {
class Clock;
class ProgressReporter;
class SignLink;
} // namespace link
} // namespace velcrest

namespace velcrest::upgrade {

// Watches the upload: the traffic monitor implements it. Frames are told by
// their size only.
class UploadObserver {
public:
    virtual ~UploadObserver() = default;
    // Before each cross is processed.
    virtual void crossStarting(const QString& serial) = 0;
    virtual void firmwareFrame(int frameBytes) = 0;
    virtual void animationFrame(int frameBytes) = 0;
};

// One line of the upgrade list: the cross and its four columns.
struct UpgradeRow {
    QString serial;
    QString current; // "VERSION": the name of what the cross runs
    QString package; // "UPGRADE": the name of the package's firmware for it
    Compatibility compatibility = Compatibility::Unknown;
};

// How an upload ended; Complete and HandOver are ok. The result's message is
// the upgrade text to show (already in the user's language).
enum class UploadStatus { Complete, HandOver, Latest, Incompatible, Failed, AnimationFailed };
struct UploadSummary {
    int upgraded = 0;
    QString failedSerial;
    QString updaterParam;     // HandOver: the updater's command line (the package name)
    QStringList unsavedFiles; // files that kept their old animation names or caption
};
using UploadResult = Result<UploadStatus, UploadSummary>;

// Status frame bodies of the upload (after 01, serial and command).
namespace frames {
inline const QByteArray kAnimationMagic("\x13\x12\x06\x8D", 4);
// E2: length (n + 4), offset, the bytes.
QByteArray firmwareBlockBody(int blockIndex, const QByteArray& bytes);
// E7: length (n + 18), number, magic, static frame, mirror id, size, offset, bytes.
QByteArray animationBlockBody(int number, int staticFrame, int mirrorId, quint32 size, int blockIndex,
                              const QByteArray& bytes);
} // namespace frames

// The progress bar values of the upload.
namespace progress {
int step(int rows);
int firmware(int p, int blocks, int index, int row);
int animation(int p, int folders, int blocks, int animationsDone, int index, int row);
} // namespace progress

// Regedit/*.ini of the program folder: the serials, sorted.
QStringList enrolledSerials(const ProgramFolder& folder);

// The upgrade of the crosses' firmware, settings and animations from a package.
class DeviceUpgrade {
public:
    DeviceUpgrade(link::SignLink& link, link::Clock& clock, AppState& state, ProgramFolder folder);

    void setProgressReporter(link::ProgressReporter* reporter) { m_progress = reporter; }
    void setObserver(UploadObserver* observer) { m_observer = observer; }
    void setTexts(const UpgradeTexts& texts) { m_texts = texts; }
    const UpgradeTexts& texts() const { return m_texts; }

    void setSerials(const QStringList& serials);
    const std::vector<UpgradeRow>& rows() const { return m_rows; }

    // E4 to each cross; true when at least one answered.
    [[nodiscard]] bool checkVersions();
    // Unpacks the package and fills the "UPGRADE" and "Compatibility " columns.
    // On refusal the message says why, in the user's language, and the
    // columns are left alone.
    [[nodiscard]] Result<PackageStatus> choosePackage(const QString& packagePath);
    QString packageName() const { return m_packageName; }
    QString packageDir() const;

    // Sends the package to every compatible cross.
    [[nodiscard]] UploadResult upload();

private:
    enum class RowOutcome { Done, Failed, AnimationFailed };
    RowOutcome uploadRow(int rowIndex, int p, QStringList& unsavedFiles);
    [[nodiscard]] bool sendFirmware(const UpgradeRow& row, const DeviceImage& image, int p, int rowIndex);
    [[nodiscard]] bool firmwareRuns(const QString& serial, const DeviceImage& image);
    [[nodiscard]] bool sendSettings(const QString& serial, const QString& configPath);
    [[nodiscard]] bool sendAnimations(int rowIndex, int p, QStringList& unsavedFiles);
    [[nodiscard]] bool sendWithTries(const QByteArray& frame, std::uint8_t command, bool firmware);
    void setProgress(int percent);
    UploadResult finish(UploadResult r, bool good);

    link::SignLink& m_link;
    link::Clock& m_clock;
    AppState& m_state;
    ProgramFolder m_folder;
    link::ProgressReporter* m_progress = nullptr;
    UploadObserver* m_observer = nullptr;
    UpgradeTexts m_texts;
    std::vector<UpgradeRow> m_rows;
    QString m_packageName;
};

// The updater's command line for a package name: quoted when it must be.
QString updaterArgument(const QString& packageName);

} // namespace velcrest::upgrade
