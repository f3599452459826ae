#pragma once

#include <QProxyStyle>

namespace velcrest {

// The application style, with its standard icons read from their image files
// when first drawn. Reading the first image loads every image-format plugin
// installed on the machine, and a menu bar asks for its overflow arrow when it
// is made: the main window would pay for that at start for an arrow that is
// seldom shown.
class DeferredIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes `base`; none means the platform's default style.
    explicit DeferredIconStyle(QStyle* base = nullptr);

    // Gives the application this style over the default one, once.
    static void install();
    // Gives the application the style of that name (a key of QStyleFactory).
    static bool use(const QString& name);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace velcrest
