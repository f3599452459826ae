#pragma once

#include <QString>

class QWidget;

namespace velcrest {

class IniFile;
struct Messages;

// Everything a window asks or tells the user in a small standard box: the
// program shows message boxes and file dialogs, tests answer from a script.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual void inform(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
    // Yes or no; `defaultYes` is what Enter answers.
    virtual bool confirm(QWidget* parent, const QString& title, const QString& question, bool defaultYes = false) = 0;
    // Yes or no, with a third button that answers Other (e.g. "Show the week").
    enum class Choice { Yes, No, Other };
    virtual Choice confirmOr(QWidget* parent, const QString& title, const QString& question, const QString& other,
                             bool defaultYes = false) = 0;
    // Yes, no, or cancel (Escape too), which answers Other: the question
    // before something that cannot be taken back, such as closing.
    virtual Choice confirmOrCancel(QWidget* parent, const QString& title, const QString& question) = 0;
    // A file chosen in `folder` with `filter` (e.g. "*.db"); empty when cancelled.
    virtual QString openFile(QWidget* parent, const QString& folder, const QString& filter) = 0;
    // A file to write, chosen in a window titled `title`.
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) = 0;
};

// Saves a settings file; when it cannot be written the user is told which one,
// and the values stay in force for this run: the caller has nothing left to do.
void saveSettings(IniFile& ini, Prompts& prompts, QWidget* parent, const Messages& messages);

// Qt's message boxes and file dialogs.
class WidgetPrompts : public Prompts {
public:
    void inform(QWidget* parent, const QString& title, const QString& text) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    bool confirm(QWidget* parent, const QString& title, const QString& question, bool defaultYes) override;
    Choice confirmOr(QWidget* parent, const QString& title, const QString& question, const QString& other,
                     bool defaultYes) override;
    Choice confirmOrCancel(QWidget* parent, const QString& title, const QString& question) override;
    QString openFile(QWidget* parent, const QString& folder, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
};

} // namespace velcrest
