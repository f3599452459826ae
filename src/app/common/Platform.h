#pragma once

#include <QStringList>

class QDateTime;

namespace velcrest {

class Launcher;
class PreviewClock;
class Prompts;
namespace link {
class Clock;
class Transport;
} // namespace link

// The serial devices of the machine: the transmitter adapters found by the
// automatic detection, their names, and every serial device for the port choice.
class SerialDevices {
public:
    virtual ~SerialDevices() = default;
    virtual QStringList transmitterPorts() const = 0;
    virtual QStringList transmitterDescriptions() const = 0;
    virtual QStringList all() const = 0;
};

class SystemSerialDevices : public SerialDevices {
public:
    QStringList transmitterPorts() const override;
    QStringList transmitterDescriptions() const override;
    QStringList all() const override;
};

// What the program takes from the machine it runs on: main() hands in the
// real ones, tests their scripted stand-ins. Each outlives the application.
struct Platform {
    link::Transport& transport; // the transmitter's serial port
    link::Clock& clock;         // the link's waits and time-outs
    const PreviewClock& time;   // the date and time of day, and the preview's pace
    Launcher& launcher;
    Prompts& prompts;
    const SerialDevices& devices;
};

} // namespace velcrest
