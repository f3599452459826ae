#pragma once

#include <QWidget>

class QTimer;

namespace velcrest {

// The splash window: a pharmacy cross lighting up line by line, looped.
// Form `TfrmStart` (object name `frmStart`).
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    // The animation runs only while the window is up.
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    static QString versionText();
    QTimer* m_timer;
    QString m_caption;
    int m_frame = 0;
};

} // namespace velcrest
