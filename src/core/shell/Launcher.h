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
    // Opens a web address or an e-mail address with the desktop's program for it.
    [[nodiscard]] virtual bool openAddress(const QString& url) = 0;
};

} // namespace velcrest
