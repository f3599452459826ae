#pragma once

#include "link/Reporters.h"

#include <QDialog>
#include <functional>

class QLabel;
class QWidget;

namespace velcrest {

// Shown when the port cannot be opened: the driver is the usual cause, and
// the FAQ document explains how to install it.
class PortErrorDialog : public QDialog, public link::LinkReporter {
    Q_OBJECT
public:
    explicit PortErrorDialog(QWidget* parent = nullptr);

    // Reads the language from tiaoping.ini at each showing.
    std::function<QString()> language;
    // The FAQ action of the menu.
    std::function<void()> onFaq;
    // Runs before the window appears (e.g. the progress window steps aside).
    std::function<void()> onPortError;

    void FormShow();
    void portOpenFailed(const QString& device, const QString& reason) override;

    QWidget* pnlFrench;
    QWidget* pnlEnglish;
    QWidget* pnlDutch;
    QWidget* pnlItalian;
    QLabel* lblDevice; // what was tried and why it failed

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace velcrest
