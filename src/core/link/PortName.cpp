/*
 * Turns the port settings into the name of the device to open. One function picks the setting that
 * decides, in the order path, detected name, number, and the next builds the platform's device
 * name from that pick. The transmitter search reads the system's port list and none of these
 * settings.
 */
#include "core/link/PortName.h"

#include "core/link/SystemPorts.h"

namespace velcrest::link {

PortSource portSource(const PortChoice& choice)
{
    if (!choice.portPath.trimmed().isEmpty())
        return PortSource::DevicePath;
    // "COM9" has four characters and falls through to the number; "COM10" has five and is used as
    // detected.
    if (!choice.manualPort && choice.detectedPortName.size() > 4)
        return PortSource::DetectedName;
    return PortSource::PortNumber;
}

std::optional<QString> portDevice(const PortChoice& choice)
{
    switch (portSource(choice)) {
    case PortSource::DevicePath:
        return choice.portPath.trimmed();
    case PortSource::DetectedName:
#ifdef Q_OS_WIN
        return QStringLiteral("\\\\.\\") + choice.detectedPortName;
#else
        return choice.detectedPortName;
#endif
    case PortSource::PortNumber:
        break;
    }
    if (choice.portNumber < 1 || choice.portNumber > 9)
        return std::nullopt;
#ifdef Q_OS_WIN
    return QStringLiteral("com%1").arg(choice.portNumber);
#else
    return QStringLiteral("/dev/ttyUSB%1").arg(choice.portNumber - 1);
#endif
}

std::optional<QString> findTransmitterPort()
{
    for (const SystemPort& port : systemSerialPorts()) {
        if (port.transmitter)
            return port.device;
    }
    return std::nullopt;
}

} // namespace velcrest::link
