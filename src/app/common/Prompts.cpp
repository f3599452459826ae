/*
 * Puts the program's questions and notices on screen as modal Qt boxes and file dialogs. The
 * confirm methods turn the button pressed into a bool or a Choice. saveSettings() uses only the
 * Prompts interface, so it works with another implementation too.
 */
#include "app/common/Prompts.h"

#include "core/config/IniFile.h"
#include "core/i18n/Messages.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace velcrest {

// Silent on success. A full disk gets its own message, any other failure the general one, and both
// name the file.
void saveSettings(IniFile& ini, Prompts& prompts, QWidget* parent, const Messages& messages)
{
    const IniFile::Saved saved = ini.save();
    if (!saved.ok())
        prompts.warn(
            parent, messages.SystemMSG,
            (saved.error() == IniFile::Status::DiskFull ? messages.DiskFull : messages.FileWriteError).arg(ini.path()));
}

void WidgetPrompts::inform(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text);
}

void WidgetPrompts::warn(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}

bool WidgetPrompts::confirm(QWidget* parent, const QString& title, const QString& question, bool defaultYes)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No, parent);
    // The default button is what Enter presses, so the caller decides which answer comes easiest.
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Prompts::Choice WidgetPrompts::confirmOr(QWidget* parent, const QString& title, const QString& question,
                                         const QString& other, bool defaultYes)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    // On the left, apart from the answer: Yes and No stay where they always are.
    QPushButton* third = box.addButton(other, QMessageBox::ResetRole);
    // For a button added with its own text, exec() returns no standard value to compare with, so
    // the clicked button is checked first.
    const int answer = box.exec();
    if (box.clickedButton() == third)
        return Choice::Other;
    // Whatever is not Yes counts as No.
    return answer == QMessageBox::Yes ? Choice::Yes : Choice::No;
}

Prompts::Choice WidgetPrompts::confirmOrCancel(QWidget* parent, const QString& title, const QString& question)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and closing the window count as Cancel, which ends up as Choice::Other below.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Choice::Yes;
    case QMessageBox::No:
        return Choice::No;
    default:
        return Choice::Other;
    }
}

QString WidgetPrompts::openFile(QWidget* parent, const QString& folder, const QString& filter)
{
    // Cancelling gives an empty string, here and in saveFile().
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
}

QString WidgetPrompts::saveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, title, folder, filter);
}

} // namespace velcrest
