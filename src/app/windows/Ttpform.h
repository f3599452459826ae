#pragma once

#include <QMainWindow>

class QLabel;

namespace velcrest {

class AppState;

// The main window: composes, previews and sends the show of the cross.
class Ttpform : public QMainWindow {
    Q_OBJECT
public:
    explicit Ttpform(AppState& state, QWidget* parent = nullptr);

    // Reads the settings the window shows and applies the stored language.
    void FormShow();

    QLabel* lbl4 = nullptr; // product label: the caption from tiaoping.ini

private:
    AppState& m_state;
};

} // namespace velcrest
