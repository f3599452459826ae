/*
 * Settles which serial device to open: a set path wins, then a detected name unless the port is
 * manual, then the port number.
 */
#include "core/link/PortName.h"

#include "core/link/SystemPorts.h"

namespace velcrest::link {

QString portDevice(const PortChoice& choice)
{
    if (!choice.portPath.trimmed().isEmpty())
        return choice.portPath.trimmed();
    QString name;
    if (choice.portNumber >= 1 && choice.portNumber <= 9) {
#ifdef Q_OS_WIN
        name = QStringLiteral("com%1").arg(choice.portNumber);
#else
        name = QStringLiteral("/dev/ttyUSB%1").arg(choice.portNumber - 1);
#endif
    }
    // A four-character name such as COM3 leaves the numbered name in place; COM10 replaces it,
    // since Windows needs the prefix from COM10 upwards.
    if (!choice.manualPort && choice.detectedPortName.size() > 4) {
#ifdef Q_OS_WIN
        name = QStringLiteral("\\\\.\\") + choice.detectedPortName;
#else
        name = choice.detectedPortName;
#endif
    }
    return name;
}

QString findTransmitterPort()
{
    for (const SystemPort& port : systemSerialPorts()) {
        if (port.transmitter)
            return port.device;
    }
    return {};
}

} // namespace velcrest::link
