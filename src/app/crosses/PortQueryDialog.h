#pragma once

#include "core/link/PortSettings.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velcrest {

class AppState;
class SerialDevices;

// The port query: finds the transmitter's port before an exchange.
// Form `TForm1` (object name `Form1`).
class PortQueryDialog : public QDialog {
    Q_OBJECT
public:
    PortQueryDialog(AppState& state, const SerialDevices& devices, QWidget* parent = nullptr);

    // "查询": the automatic port detection.
    [[nodiscard]] link::portdetection::Result query();
    // "串口查询": the transmitter adapters with their names.
    void listPorts();

signals:
    // A transmitter was found on Com`portNumber`: the port settings follow it.
    void portDetected(int portNumber);

private:
    QPlainTextEdit* resultText;    // Memo1
    QPushButton* queryButton;      // Button1
    QPushButton* queryAgainButton; // Button2
    QPushButton* listPortsButton;  // Button3: hidden
    QLabel* lblPortPrefix;         // hidden: the words before each adapter name

    AppState& m_state;
    const SerialDevices& m_devices;
};

} // namespace velcrest
