#pragma once

#include "link/Reporters.h"

#include <QDialog>

class QLabel;
class QWidget;

namespace velcrest {

class ProgramFolder;

// Shown when the port cannot be opened: the driver is the usual cause, and
// the FAQ document explains how to install it.
// Form `TfrmPortErr` (object name `frmPortErr`).
class PortErrorDialog : public QDialog, public link::LinkReporter {
    Q_OBJECT
public:
    // The help follows the language stored in tiaoping.ini at each showing.
    explicit PortErrorDialog(const ProgramFolder& folder, QWidget* parent = nullptr);

    void FormShow();
    void portOpenFailed(const QString& device, const QString& reason) override;

    QWidget* pnlFrench;
    QWidget* pnlEnglish;
    QWidget* pnlDutch;
    QWidget* pnlItalian;
    QLabel* lblDevice; // what was tried and why it failed

signals:
    // The link in the help text: the FAQ action of the menu.
    void faqRequested();

protected:
    void showEvent(QShowEvent* e) override;

private:
    const ProgramFolder& m_folder;
};

} // namespace velcrest
