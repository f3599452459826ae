#pragma once

#include "core/link/Clock.h"
#include "core/link/SystemSerialTransport.h"
#include "core/preview/PreviewClock.h"
#include "app/common/Platform.h"
#include "app/common/Prompts.h"
#include "app/common/RealLauncher.h"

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
