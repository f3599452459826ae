/*
 * Reads and writes files under the temporary folder, and reads test data from the folder that
 * VELCREST_TEST_DATA names.
 */
#include "TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velcrest::test {

TempProgramFolder::TempProgramFolder() = default;

void TempProgramFolder::write(const QString& relative, const QByteArray& bytes) const
{
    const QString path = file(relative);
    // QFile creates no folders, so the parents must exist before open().
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray TempProgramFolder::read(const QString& relative) const
{
    QFile f(file(relative));
    // A missing file and an empty one both read as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString testData(const QString& relative)
{
    return qEnvironmentVariable("VELCREST_TEST_DATA") + u'/' + relative;
}

QByteArray readTestData(const QString& relative)
{
    QFile f(testData(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace velcrest::test
