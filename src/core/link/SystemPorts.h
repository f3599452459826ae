#pragma once

#include <QList>
#include <QString>

namespace velcrest::link {

// A serial port the system lists.
struct SystemPort {
    QString device;           // what the transport opens: /dev/ttyUSB0, COM3
    QString description;      // the adapter's name as the system gives it
    bool transmitter = false; // a USB adapter of the transmitter's kind
};

// Every serial port of the machine, in the system's order (Windows: by port number).
QList<SystemPort> systemSerialPorts();

} // namespace velcrest::link
