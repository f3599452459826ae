#pragma once

#include "core/Result.h"

#include "core/config/IniFile.h"
#include "core/config/ProgramFolder.h"
#include "core/link/SignLink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace velcrest {
class AppState;
}

namespace velcrest::link {

// What the port settings window reads from and writes to tiaoping.ini [system].
struct PortSettings {
    int commport = 1;
    int outline = 0;
    int hardStyle = 0;
    QString hardSN;
    int customAngle = 0;
    bool customAngleEnable = false;
    int regulateTem = 0;
    QString portPath;

    static PortSettings read(const IniFile& ini);
};

namespace portsettings {

inline constexpr int kPortCount = 6;
inline constexpr int kMinCorrection = -10;
inline constexpr int kMaxCorrection = 10;

// Writes through writer after making the file writable; false (nothing
// written) when it cannot be made writable or saved.
[[nodiscard]] bool store(const QString& iniPath, const std::function<void(IniFile&)>& writer);

// Sign frame payloads of the product settings.
QByteArray outlinePayload(const QString& serial, int outline);          // E0
QByteArray temperaturePayload(const QString& serial, int correction);   // E1, two's complement
QByteArray hardwareStylePayload(const QString& serial, int styleIndex); // A3, index + 1
// The cross knows the angles 0, 1 and 3: the third choice is sent as 3.
std::uint8_t rotationCode(int choice);
QByteArray rotationPayload(const QString& serial, int choice); // AB

// Compares without leaking where a difference lies; an empty word opens nothing.
bool accessWordMatches(const QString& typed, const QString& word);

// The picture of a rotation choice in the program folder.
QString rotationPicture(const ProgramFolder& folder, int choice);

// The enrolled crosses as the cross list shows them: file names without ".ini", sorted.
QStringList enrolledSerials(const ProgramFolder& folder);

// The device each of the six port choices opens on this platform (none for a
// number that is not a port choice).
std::optional<QString> portChoiceDevice(int portNumber);

} // namespace portsettings

// The automatic port detection: the first USB transmitter found wins.
namespace portdetection {

// The port number of a port name: COM5 → 5, COM12 → 12; on this platform
// /dev/ttyUSB0 → 1 (the device port 1 opens). 0 when the name gives none.
int portNumberFromName(const QString& name);

enum class Status {
    Found,
    NotSearched,   // the settings name a device: no search
    NoTransmitter, // no transmitter among the system's ports
    NotStored,     // found and taken, but commport could not be written (ok all the same)
};
struct DetectedPort {
    QString portName;   // the first transmitter port
    int portNumber = 0; // 0 when the name gives no number
};
using Result = velcrest::Result<Status, DetectedPort>;

// Takes the first of the transmitter ports into the state (detected name and,
// when the name gives one, the port number) and writes commport. No port: nothing changes.
[[nodiscard]] Result apply(AppState& state, const QStringList& transmitterPorts);

// The devices of the USB adapters of the transmitter's kind, in system order.
QStringList transmitterPorts();
// One line per transmitter adapter: its description and device.
QStringList transmitterDescriptions();
// Every serial device the system lists.
QStringList serialDevices();

// The detection as the link and the enrolment run it: nothing when a device
// path is set in tiaoping.ini (PortPath), else apply(transmitterPorts()).
[[nodiscard]] Result run(AppState& state, const std::function<QStringList()>& lister = &transmitterPorts);

} // namespace portdetection
} // namespace velcrest::link
