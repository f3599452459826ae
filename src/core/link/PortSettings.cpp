/*
 * Loads the port settings, builds the payloads that set up a sign, and takes a detected
 * transmitter port into use. Detection runs from the check for a fixed path, through the lister,
 * to the first port found, which goes into the shared state first and into the ini file second.
 * The ini write goes through a helper that makes the file writable, lets a callback change it in
 * memory and then saves it.
 */
#include "core/link/PortSettings.h"

#include "core/link/SerialInfo.h"
#include "core/config/Tiaoping.h"
#include "core/link/FrameCodec.h"
#include "core/link/PortName.h"
#include "core/link/SystemPorts.h"
#include "core/state/AppState.h"

#include <QRegularExpression>

namespace velcrest::link {

PortSettings PortSettings::read(const IniFile& ini)
{
    PortSettings s;
    s.commport = tiaoping::read(ini, tiaoping::kCommPort);
    s.outline = tiaoping::read(ini, tiaoping::kOutline);
    s.hardStyle = tiaoping::read(ini, tiaoping::kHardStyle);
    s.hardSN = tiaoping::read(ini, tiaoping::kHardSN);
    s.customAngle = tiaoping::read(ini, tiaoping::kCustomAngle);
    s.customAngleEnable = tiaoping::read(ini, tiaoping::kCustomAngleEnable);
    s.regulateTem = tiaoping::read(ini, tiaoping::kRegulateTem);
    s.portPath = tiaoping::read(ini, tiaoping::kPortPath);
    return s;
}

namespace portsettings {

bool store(const QString& iniPath, const std::function<void(IniFile&)>& writer)
{
    if (!IniFile::makeWritable(iniPath))
        return false;
    IniFile ini(iniPath);
    writer(ini);
    return ini.save().ok();
}

namespace {
QByteArray repeated(const QString& serial, std::uint8_t command, std::uint8_t value)
{
    // The single data byte is its own checksum.
    return addressedPayload(serial, command, QByteArray(1, char(value)), true);
}
} // namespace

QByteArray outlinePayload(const QString& serial, int outline)
{
    return repeated(serial, cmd::kOutline, std::uint8_t(outline));
}

QByteArray temperaturePayload(const QString& serial, int correction)
{
    // The clamp comes before the cast, so the value fits a signed byte: -3 goes out as 0xFD, and
    // -25 is first raised to -10 and goes out as 0xF6.
    const int c = qBound(kMinCorrection, correction, kMaxCorrection);
    return repeated(serial, cmd::kTemperature, static_cast<std::uint8_t>(static_cast<std::int8_t>(c)));
}

QByteArray hardwareStylePayload(const QString& serial, int styleIndex)
{
    return repeated(serial, cmd::kHardwareStyle, std::uint8_t(styleIndex + 1));
}

std::uint8_t rotationCode(int choice)
{
    return choice == 2 ? 3 : std::uint8_t(choice);
}

QByteArray rotationPayload(const QString& serial, int choice)
{
    return repeated(serial, cmd::kRotation, rotationCode(choice));
}

bool accessWordMatches(const QString& typed, const QString& word)
{
    // Without this test an empty entry would match an empty word, since the loop below would not
    // run and the sizes would be equal.
    if (word.isEmpty())
        return false;
    const QByteArray a = typed.toUtf8();
    const QByteArray b = word.toUtf8();
    // Starting from the sizes makes a longer entry that begins with the word fail too: the loop
    // covers just the length of the word and would not see the extra characters.
    unsigned diff = unsigned(a.size() ^ b.size());
    // Differences are gathered rather than returned at once, so the number of rounds depends on
    // the word and not on where the entry departs from it. A short entry is padded with zeros.
    for (qsizetype i = 0; i < b.size(); ++i)
        diff |= unsigned(std::uint8_t(i < a.size() ? a.at(i) : 0) ^ std::uint8_t(b.at(i)));
    return diff == 0;
}

QString rotationPicture(const ProgramFolder& folder, int choice)
{
    return folder.file(QStringLiteral("FAQ/Help/Fr/%1.png").arg(choice));
}

QStringList enrolledSerials(const ProgramFolder& folder)
{
    // The qualifier is needed: the bare name would find this function itself and recurse.
    return link::enrolledSerials(folder);
}

std::optional<QString> portChoiceDevice(int portNumber)
{
    // With no path and no detected name in the choice, the number alone decides.
    PortChoice c;
    c.portNumber = portNumber;
    c.manualPort = true;
    return portDevice(c);
}

} // namespace portsettings

namespace portdetection {

int portNumberFromName(const QString& name)
{
    // Both patterns are anchored and take at most two digits, so "COM123" or "/dev/ttyACM0" gives
    // 0, which callers read as no number.
    static const QRegularExpression com(QStringLiteral("^COM([0-9]{1,2})$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression usb(QStringLiteral("^/dev/ttyUSB([0-9]{1,2})$"));
    if (const auto m = com.match(name); m.hasMatch())
        return m.captured(1).toInt();
    if (const auto m = usb.match(name); m.hasMatch())
        return m.captured(1).toInt() + 1;
    return 0;
}

Result apply(AppState& state, const QStringList& transmitterPorts)
{
    if (transmitterPorts.isEmpty())
        return Result::failure(Status::NoTransmitter);
    DetectedPort port;
    port.portName = transmitterPorts.first();
    port.portNumber = portNumberFromName(port.portName);
    // The name is kept even when it yields no number. In that case the port number in the state
    // and the one in the ini file stay as they were.
    state.port.detectedName = port.portName;
    if (port.portNumber > 0) {
        state.port.number = port.portNumber;
        // The state already holds the new port here, so a failed write is a partial result: the
        // port is usable now but is not in the file.
        if (!portsettings::store(state.folder.tiaopingIni(),
                                 [&](IniFile& ini) { tiaoping::write(ini, tiaoping::kCommPort, port.portNumber); }))
            return Result::partial(port, Status::NotStored, state.folder.tiaopingIni());
    }
    return Result::success(port);
}

QStringList transmitterPorts()
{
    QStringList out;
    for (const SystemPort& port : systemSerialPorts())
        if (port.transmitter)
            out << port.device;
    return out;
}

QStringList transmitterDescriptions()
{
    QStringList out;
    for (const SystemPort& port : systemSerialPorts())
        if (port.transmitter)
            out << QStringLiteral("%1 (%2)").arg(port.description, port.device);
    return out;
}

QStringList serialDevices()
{
    QStringList out;
    for (const SystemPort& port : systemSerialPorts())
        out << port.device;
    return out;
}

Result run(AppState& state, const std::function<QStringList()>& lister)
{
    const IniFile ini(state.folder.tiaopingIni());
    // The path is tested before the lister is called, so a fixed device costs no port enumeration.
    // An empty lister also ends as not searched.
    if (!tiaoping::read(ini, tiaoping::kPortPath).trimmed().isEmpty() || !lister)
        return Result::failure(Status::NotSearched);
    return apply(state, lister());
}

} // namespace portdetection
} // namespace velcrest::link
