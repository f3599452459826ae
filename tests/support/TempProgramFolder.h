#pragma once

#include "core/config/ProgramFolder.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace velcrest::test {

// A fresh, empty program folder that disappears with the test.
class TempProgramFolder {
public:
    TempProgramFolder();
    ProgramFolder folder() const { return ProgramFolder(m_dir.path()); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.path() + u'/' + relative; }
    // Writes bytes into a file of the folder, creating sub-folders.
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

// A file from tests/data.
QString testData(const QString& relative);
QByteArray readTestData(const QString& relative);

} // namespace velcrest::test
