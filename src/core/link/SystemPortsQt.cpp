/*
 * Lists the serial ports through Qt, in Qt's order, marking as transmitter those whose USB vendor
 * ID is known and equals kTransmitterVendorId.
 */
#include "core/link/PortName.h"
#include "core/link/SystemPorts.h"

#include <QSerialPortInfo>

namespace velcrest::link {

QList<SystemPort> systemSerialPorts()
{
    QList<SystemPort> out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const bool transmitter = info.hasVendorIdentifier() && info.vendorIdentifier() == kTransmitterVendorId;
        out.append({info.systemLocation(), info.description(), transmitter});
    }
    return out;
}

} // namespace velcrest::link
