/*
 * Appends Qt's messages to a text file and keeps one older file beside it. installMessageLog sets
 * g_log before it installs the handler, so toLog has its target from the first message.
 */
#include "core/shell/MessageLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace velcrest {

namespace {

MessageLog* g_log = nullptr;
std::mutex g_mutex;

void toLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Held through the write, so messages from several threads cannot mix with each other or with
    // a rotation.
    std::lock_guard lock(g_mutex);
    if (g_log)
        g_log->write(qFormatLogMessage(type, context, message));
}

} // namespace

MessageLog::MessageLog(const QString& path, qint64 limit) : m_path(path), m_limit(limit)
{
    rotateIfFull(0);
}

QString MessageLog::previousPath() const
{
    const QFileInfo info(m_path);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".1.") + info.suffix();
}

void MessageLog::rotateIfFull(qint64 adding)
{
    const QFileInfo info(m_path);
    // An empty file is not moved: a first line longer than the limit would otherwise replace the
    // older messages with nothing.
    if (!info.exists() || info.size() + adding <= m_limit || info.size() == 0)
        return;
    // QFile::rename does not overwrite, so the older file has to go first.
    QFile::remove(previousPath());
    // When the rename fails the file keeps growing: a message is never worth a failed start.
    (void)QFile::rename(m_path, previousPath());
}

void MessageLog::write(const QString& line)
{
    const QByteArray text = (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + u' ' + line + u'\n').toUtf8();
    rotateIfFull(text.size());
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(text);
}

void installMessageLog(MessageLog& log)
{
    {
        std::lock_guard lock(g_mutex);
        g_log = &log;
    }
    qInstallMessageHandler(toLog);
}

} // namespace velcrest
