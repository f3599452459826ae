#pragma once

#include "core/shell/Launcher.h"

#include <QList>
#include <QStringList>

namespace velcrest::test {

// Records what would have been started or opened.
class RecordingLauncher : public Launcher {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    QList<Start> started;
    QStringList opened;
    bool opens = true; // false: the desktop has no application for documents

    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started.append({program, arguments});
        return true;
    }
    bool openDocument(const QString& path) override
    {
        opened << path;
        return opens;
    }
    bool openAddress(const QString& url) override
    {
        opened << url;
        return opens;
    }
};

} // namespace velcrest::test
