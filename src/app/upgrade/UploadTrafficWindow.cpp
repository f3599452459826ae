/*
 * Shows the upload traffic as a growing text log. A frame notice goes to m_log, which holds the
 * lines, and showLast copies the newest one into the read-only view. The window can place itself
 * under another one, and it opens at the start of a cross if it is not visible yet.
 */
#include "app/upgrade/UploadTrafficWindow.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velcrest {

UploadTrafficWindow::UploadTrafficWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDataMonitorWnd"));
    setWindowTitle(QStringLiteral("Data"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    trafficLog = new QPlainTextEdit(this);
    trafficLog->setObjectName(QStringLiteral("RichEdit1"));
    trafficLog->setReadOnly(true);
    trafficLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    trafficLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    trafficLog->setAccessibleName(QStringLiteral("Blocks sent"));
    layout->addWidget(trafficLog);
    resize(542, 73);
}

void UploadTrafficWindow::showEvent(QShowEvent* e)
{
    // The log's scroll bars are its own: they are read with its name, in the language in force.
    for (QScrollBar* bar : {trafficLog->verticalScrollBar(), trafficLog->horizontalScrollBar()})
        bar->setAccessibleName(trafficLog->accessibleName());
    QDialog::showEvent(e);
}

void UploadTrafficWindow::placeUnder(QWidget* window)
{
    if (!window)
        return;
    const QRect frame = window->frameGeometry();
    resize(window->width(), height());
    // bottom() is the last row inside the frame, so + 1 is the first row below it and 5 is the
    // gap: a frame at top 100 with height 400 has bottom 499, and this window moves to 505.
    move(frame.left(), frame.bottom() + 1 + 5);
}

void UploadTrafficWindow::crossStarting(const QString&)
{
    if (isVisible())
        return;
    placeUnder(parentWidget() && parentWidget()->isWindow() ? parentWidget() : nullptr);
    show();
}

// Appends one line per call, so it is called once after each change of the log; an emptied log
// empties the view.
void UploadTrafficWindow::showLast()
{
    if (m_log.lines().isEmpty())
        trafficLog->clear();
    else
        trafficLog->appendPlainText(m_log.lines().constLast());
    trafficLog->verticalScrollBar()->setValue(trafficLog->verticalScrollBar()->maximum());
}

void UploadTrafficWindow::firmwareFrame(int frameBytes)
{
    if (m_log.firmwareFrame(frameBytes)) {
        ++m_overCount;
        // Not modal: the upload goes on underneath.
        auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), m_overText, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, so showLast below still runs while the box is up.
        box->open();
    }
    showLast();
}

void UploadTrafficWindow::animationFrame(int)
{
    m_log.animationFrame();
    showLast();
}

} // namespace velcrest
