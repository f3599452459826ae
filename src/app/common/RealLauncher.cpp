/*
 * Hands programs to QProcess and documents and addresses to the desktop; a true result means
 * started, not finished.
 */
#include "app/common/RealLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace velcrest {

bool RealLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool RealLauncher::openDocument(const QString& path)
{
    // fromLocalFile keeps a # or % in the name as part of the path.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool RealLauncher::openAddress(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

} // namespace velcrest
