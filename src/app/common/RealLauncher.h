/*
 * Declares the Launcher that passes its three requests on to Qt and holds no state.
 */
#pragma once

#include "core/shell/Launcher.h"

namespace velcrest {

class RealLauncher : public Launcher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
    bool openDocument(const QString& path) override;
    bool openAddress(const QString& url) override;
};

} // namespace velcrest
