#pragma once

// The serial transport of the platform the program is built for.
#ifdef _WIN32
#include "core/link/Win32SerialTransport.h"
namespace velcrest::link {
using SystemSerialTransport = Win32SerialTransport;
}
#else
#include "core/link/SerialTransport.h"
namespace velcrest::link {
using SystemSerialTransport = SerialTransport;
}
#endif
