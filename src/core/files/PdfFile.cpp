/*
 * Draws a page into memory through a caller's paint function and hands the finished bytes to
 * saveFile(), so a drawing failure returns before the disk is touched.
 */
#include "core/files/PdfFile.h"

#include "core/files/SafeSave.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace velcrest::files {

Step savePdfPage(const QString& path, const QString& title, const std::function<void(QPainter&, const QRect&)>& paint)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pdf.setTitle(title);
        // Declared last, so on an early return the painter is destroyed before the writer and the
        // writer before its buffer.
        QPainter painter;
        if (!painter.begin(&pdf))
            return Step::failure(Failure::IoError, QStringLiteral("%1: the page could not be drawn").arg(path));
        paint(painter, QRect(QPoint(0, 0), QSize(pdf.width(), pdf.height())));
        // Ending the painter completes the document; `bytes` is not a whole PDF before that.
        if (!painter.end() || bytes.isEmpty())
            return Step::failure(Failure::IoError, QStringLiteral("%1: the page could not be drawn").arg(path));
    }
    return saveFile(path, bytes);
}

} // namespace velcrest::files
