#pragma once

#include "app/common/Prompts.h"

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
    int other = 0;           // this many questions with a third button answer it, before the yes/no script
    int cancels = 0;         // this many questions that can be cancelled are, before the yes/no script
    QStringList files;       // the next chosen files; once used up, a cancelled dialog
    QStringList fileFolders; // the folder each file dialog opened in

    void inform(QWidget*, const QString&, const QString& text) override { told << text; }
    void warn(QWidget*, const QString&, const QString& text) override { told << text; }
    bool confirm(QWidget*, const QString&, const QString& question, bool) override
    {
        asked << question;
        return answers.isEmpty() ? otherwise : answers.takeFirst();
    }
    Choice confirmOr(QWidget*, const QString&, const QString& question, const QString&, bool) override
    {
        if (other > 0) {
            asked << question;
            --other;
            return Choice::Other;
        }
        return confirm(nullptr, {}, question, false) ? Choice::Yes : Choice::No;
    }
    Choice confirmOrCancel(QWidget*, const QString&, const QString& question) override
    {
        if (cancels > 0) {
            asked << question;
            --cancels;
            return Choice::Other;
        }
        return confirm(nullptr, {}, question, false) ? Choice::Yes : Choice::No;
    }
    QString openFile(QWidget*, const QString& folder, const QString&) override { return nextFile(folder); }
    QString saveFile(QWidget*, const QString& title, const QString& folder, const QString& filter) override
    {
        saveTitles << title;
        saveFilters << filter;
        return nextFile(folder);
    }
    QStringList saveTitles, saveFilters; // of each save window, in order

private:
    QString nextFile(const QString& folder)
    {
        fileFolders << folder;
        return files.isEmpty() ? QString() : files.takeFirst();
    }
};

} // namespace velcrest::test
