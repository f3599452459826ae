#pragma once

#include <QString>
#include <QStringList>

namespace velcrest {

// Starts another program detached from this one. The real one runs the
// program; tests record what would have been started.
class Launcher {
public:
    virtual ~Launcher() = default;
    [[nodiscard]] virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // Opens a document with the desktop's default application.
    [[nodiscard]] virtual bool openDocument(const QString& path) = 0;
};

} // namespace velcrest
