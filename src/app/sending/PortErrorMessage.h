#pragma once

#include "link/Reporters.h"

#include <functional>

namespace velcrest {

class AppState;

// Until the port error window exists: the language's port message and the
// device that could not be opened.
class PortErrorMessage : public link::LinkReporter {
public:
    PortErrorMessage(AppState& state, std::function<void(const QString&)> show)
        : m_state(state), m_show(std::move(show)) {}
    void portOpenFailed(const QString& device, const QString& reason) override;

private:
    AppState& m_state;
    std::function<void(const QString&)> m_show;
};

} // namespace velcrest
