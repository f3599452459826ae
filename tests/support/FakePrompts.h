#pragma once

#include "shell/Prompts.h"

#include <QList>
#include <QStringList>

namespace velcrest::test {

// Answers the program's questions from a script and keeps what it was told.
class FakePrompts : public Prompts {
public:
    QStringList told;    // every message, in order
    QStringList asked;   // every yes/no question, in order
    QList<bool> answers; // the next answers; once used up, `otherwise`
    bool otherwise = false;
    QStringList files;       // the next chosen files; once used up, a cancelled dialog
    QStringList fileFolders; // the folder each file dialog opened in

    void inform(QWidget*, const QString&, const QString& text) override { told << text; }
    void warn(QWidget*, const QString&, const QString& text) override { told << text; }
    bool confirm(QWidget*, const QString&, const QString& question, bool) override
    {
        asked << question;
        return answers.isEmpty() ? otherwise : answers.takeFirst();
    }
    QString openFile(QWidget*, const QString& folder, const QString&) override { return nextFile(folder); }
    QString saveFile(QWidget*, const QString& folder, const QString&) override { return nextFile(folder); }

private:
    QString nextFile(const QString& folder)
    {
        fileFolders << folder;
        return files.isEmpty() ? QString() : files.takeFirst();
    }
};

} // namespace velcrest::test
