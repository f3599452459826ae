#pragma once

#include "link/Clock.h"
#include "link/SystemSerialTransport.h"
#include "preview/PreviewClock.h"
#include "shell/Platform.h"
#include "shell/Prompts.h"
#include "shell/RealLauncher.h"

namespace velcrest {

// The machine the program really runs on: the serial port, the system's clocks,
// the desktop, message boxes and file dialogs.
class SystemPlatform {
public:
    Platform platform() { return Platform{m_transport, m_clock, m_time, m_launcher, m_prompts, m_devices}; }

private:
    link::SystemSerialTransport m_transport;
    link::SystemClock m_clock;
    SystemPreviewClock m_time;
    RealLauncher m_launcher;
    WidgetPrompts m_prompts;
    SystemSerialDevices m_devices;
};

} // namespace velcrest
