/*
 * Shows rich text and makes the label a focus stop just while that text holds a link.
 */
#include "app/widgets/LinkLabel.h"

#include <QFocusEvent>

namespace velcrest {

LinkLabel::LinkLabel(const QString& html, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Comes after setTextInteractionFlags, which sets a focus policy of its own that setHtml has
    // to override.
    setHtml(html);
}

void LinkLabel::setHtml(const QString& html)
{
    setText(html);
    setFocusPolicy(html.contains(QLatin1String("<a "), Qt::CaseInsensitive) ? Qt::StrongFocus : Qt::NoFocus);
}

void LinkLabel::focusInEvent(QFocusEvent* e)
{
    QLabel::focusInEvent(e);
    // Other reasons, such as a click, must not move the focus on.
    if (e->reason() == Qt::TabFocusReason)
        focusNextPrevChild(true);
    else if (e->reason() == Qt::BacktabFocusReason)
        focusNextPrevChild(false);
}

} // namespace velcrest
