#pragma once

#include "link/PortSettings.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velcrest {

class AppState;

// The port query: finds the transmitter's port before an exchange.
class PortQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit PortQueryDialog(AppState& state, QWidget* parent = nullptr);

    // What the system offers (replaced in tests).
    std::function<QStringList()> transmitterPorts = &link::portdetection::transmitterPorts;
    std::function<QStringList()> transmitterDescriptions = &link::portdetection::transmitterDescriptions;
    // The port settings window follows a detected port number.
    std::function<void(int)> onPortDetected;
    // The words before each adapter name in the current language (the label's when unset).
    std::function<QString()> portPrefix;

    // "查询": the automatic port detection.
    link::portdetection::Result query();
    // "串口查询": the transmitter adapters with their names.
    void listPorts();

    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;  // hidden
    QLabel* lblPortPrefix; // hidden: the words before each adapter name

private:
    AppState& m_state;
};

} // namespace velcrest
