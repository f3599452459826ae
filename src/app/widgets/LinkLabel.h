#pragma once

#include <QLabel>

namespace velcrest {

// A rich text whose links the keyboard reaches: Tab into it takes its first
// link (Shift+Tab its last), Tab goes from link to link and then on, Enter
// opens the one taken. A plain QLabel's links answer the mouse only, and one
// whose links answer the keyboard takes a Tab of its own before its first
// link. Without a link it is no tab stop.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& html, QWidget* parent = nullptr);

    void setHtml(const QString& html);

protected:
    void focusInEvent(QFocusEvent* e) override;
};

} // namespace velcrest
