/*
 * Answers each question about serial devices by asking link::portdetection afresh; nothing is
 * stored here, so two calls can give different lists.
 */
#include "app/common/Platform.h"

#include "core/link/PortSettings.h"

namespace velcrest {

QStringList SystemSerialDevices::transmitterPorts() const
{
    return link::portdetection::transmitterPorts();
}

QStringList SystemSerialDevices::transmitterDescriptions() const
{
    return link::portdetection::transmitterDescriptions();
}

QStringList SystemSerialDevices::all() const
{
    return link::portdetection::serialDevices();
}

} // namespace velcrest
