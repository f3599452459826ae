#pragma once

#include <QString>
#include <QtGlobal>

namespace velcrest {

// Where a program without a console keeps Qt's messages: a text file that is
// moved aside to `<name>.1.log` once it has grown past its limit, so that the
// file of a long-used PC stays small and the last messages are kept.
class MessageLog {
public:
    static constexpr qint64 kDefaultLimit = 512 * 1024;

    // Rotates first when the file is already past the limit.
    explicit MessageLog(const QString& path, qint64 limit = kDefaultLimit);

    // Appends one line, the time first; rotates when the line takes the file past the limit.
    void write(const QString& line);

    QString path() const { return m_path; }
    // The file the last rotation moved the older messages to.
    QString previousPath() const;

private:
    void rotateIfFull(qint64 adding);

    QString m_path;
    qint64 m_limit;
};

// Sends every Qt message of this process to `log`, which must outlive it.
void installMessageLog(MessageLog& log);

} // namespace velcrest
