/*
 * Joins the language's port message, or COM? when that is empty, with the device and the reason on
 * separate lines for the callback.
 */
#include "sending/PortErrorMessage.h"

#include "state/AppState.h"

namespace velcrest {

void PortErrorMessage::portOpenFailed(const QString& device, const QString& reason) {
    if (!m_show)
        return;
    QString text = m_state.messages.portopenError;
    if (text.isEmpty())
        text = QStringLiteral("COM?");
    if (!device.isEmpty())
        text += QStringLiteral("\n") + device;
    if (!reason.isEmpty())
        text += QStringLiteral("\n") + reason;
    m_show(text);
}

} // namespace velcrest
