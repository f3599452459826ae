#pragma once

#include "core/link/Reporters.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

namespace velcrest {

class ProgramFolder;
struct Messages;

// Shown when the port cannot be opened: the transmitter was not found, what to
// check, and, should it be plugged in, the FAQ document's driver installation.
// Form `TfrmPortErr` (object name `frmPortErr`).
class PortErrorDialog : public QDialog, public link::LinkReporter {
    Q_OBJECT
public:
    // The texts follow the current language, the driver link the language
    // stored in tiaoping.ini, at each showing.
    PortErrorDialog(const ProgramFolder& folder, const Messages& messages, QWidget* parent = nullptr);

    void fillTexts();
    void portOpenFailed(const std::optional<QString>& device, const QString& reason) override;

signals:
    // The link in the help text: the FAQ action of the menu.
    void faqRequested();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* lblNotFound; // not found, and what to check
    QLabel* lblDriver;   // the driver, should the transmitter be plugged in
    QWidget* pnlFrench;
    QWidget* pnlEnglish;
    QWidget* pnlDutch;
    QWidget* pnlItalian;
    QLabel* lblDevice; // the port tried; the system's reason as its tool tip
    QPushButton* okButton;

    const ProgramFolder& m_folder;
    const Messages& m_messages;
    QString m_device;
};

} // namespace velcrest
