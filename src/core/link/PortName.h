#pragma once

#include <QString>

#include <optional>

namespace velcrest::link {

// What decides which device an exchange opens.
struct PortChoice {
    int portNumber = 1;
    bool manualPort = false;  // the port number alone decides, no detection
    QString detectedPortName; // what the automatic detection found
    QString portPath;         // tiaoping.ini [system] PortPath: opened outright when set
};

// Which of the settings decides the device.
enum class PortSource {
    DevicePath,   // PortPath, whatever the rest says
    PortNumber,   // the Com button
    DetectedName, // the detection found a name the port number cannot say
};
PortSource portSource(const PortChoice& choice);

// The device to open, or none when the choice names no port (a port number
// outside 1..9 with nothing else set).
// Windows: "com1".."com9", or "\\.\" + the detected name when it is longer than
// 4 characters and the manual option is off. Linux: "comN" is /dev/ttyUSB{N-1},
// and a detected name is a device path.
std::optional<QString> portDevice(const PortChoice& choice);

// The device of the first USB serial adapter of the transmitter's kind (FTDI,
// vendor 0x0403), if one is plugged in.
std::optional<QString> findTransmitterPort();

inline constexpr quint16 kTransmitterVendorId = 0x0403;

} // namespace velcrest::link
