#pragma once

#include "core/history/HistoryStore.h"
#include "core/link/PortName.h"
#include "core/link/PortSettings.h"
#include "core/link/SignLink.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace velcrest {

class AppState;
class IniFile;
class Prompts;
class SerialDevices;
class RadioGroup;
class PictureViewer;
namespace link {
class SignLink;
class ProgressReporter;
} // namespace link

// The port and a few settings of a cross: outline, temperature correction,
// hardware style and rotation, each sent as one frame.
// Form `Tsetform` (object name `setform`).
class CrossSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Each send shows its outcome in `progress`, the program's progress window.
    CrossSettingsDialog(AppState& state, link::SignLink& link, link::ProgressReporter& progress, Prompts& prompts,
                        const SerialDevices& devices, PictureViewer& viewer, QWidget* parent = nullptr);

    void loadSettings();
    void onMoreClicked();
    void edtCodeChange();
    void onOkClicked();            // OK: port, outline
    void onTemperatureClicked();   // temperature correction
    void onHardwareStyleClicked(); // hardware style
    void onRotationClicked();      // rotation
    // Shows the rotation picture; Button3 follows whether it was closed with OK.
    void showRotationPicture(int choice);
    // Selects the port choice of a port number (the detection uses it).
    void selectPort(int portNumber);

signals:
    // A setting went out to a cross and how the cross answered: the history records it.
    void settingSent(HistoryStore::Kind kind, const QString& serial, link::LinkStatus status);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildPort(QVBoxLayout* layout);
    void buildOutline(QVBoxLayout* layout);
    void buildTemperatureAndTarget(QVBoxLayout* layout);
    void buildSupplierSettings(QVBoxLayout* layout);
    void connectControls();
    void setRotationVisible(bool visible);
    // Names for the controls no caption names (the device's typing field, the
    // rotation choices and their pictures), in the language in force.
    void nameUncaptionedControls();
    QString rotationName(int choice) const;
    // What each Com button opens on this system.
    QString portLegendText() const;
    // The port as the window's choices name it.
    link::PortChoice chosenPort() const;
    void showPortUsed();
    void storeSettings(bool withHardStyle);
    // The port as chosen on the window may be stored: it opens, it is the
    // one in use, or the user keeps it knowingly.
    bool portMayBeStored();
    // How a frame reaches the cross: with the A-A prefix or plain.
    enum class Framing { Addressed, Plain };
    // what: the setting as the outcome names it ("the outline BB2"); kind: as the history keeps it.
    void send(HistoryStore::Kind kind, const QByteArray& payload, Framing framing, const QString& what);
    IniFile settingsFile() const;
    QString chosenCross() const;

    QLabel* manualPortLabel;  // lbl1
    QCheckBox* manualPortBox; // CheckBox1: manual port
    RadioGroup* rdcom;        // Com1 … Com6
    QLabel* lblPortPath;
    QComboBox* cbbPortPath;    // any serial device, ours
    QLabel* lblPortUsed;       // which port the sends go through, in words
    QLabel* portLegend;        // lblPortLegend: what each Com button opens here
    RadioGroup* outlineChoice; // rg1: BB1 / BB2
    QLabel* lblOutlineHelp;    // what the outline is and what OK does
    QLabel* lblTemperature;
    QSpinBox* temperatureCorrection; // SpinEdit1
    QPushButton* temperatureButton;  // Button2: ℃
    QLabel* lblCross;
    QComboBox* crossList;             // cbb1: enrolled crosses
    QPushButton* okButton;            // Button1: OK
    QToolButton* moreButton;          // rzbtbtn1
    RadioGroup* rgStyle;              // DM13 / 595
    QPushButton* hardwareStyleButton; // btn1
    QWidget* codePanel;               // Panel1
    QLineEdit* edtCode;
    RadioGroup* rgCustomAngle;
    std::array<QLabel*, 3> rotationPictures{}; // Image1 … Image3
    QPushButton* rotationButton;               // Button3
    QLabel* lblRotateAsk;                      // hidden: the question before a rotation

    AppState& m_state;
    link::SignLink& m_link;
    link::ProgressReporter& m_progress;
    Prompts& m_prompts;
    const SerialDevices& m_devices;
    PictureViewer& m_viewer;
    link::PortSettings m_settings;
    bool m_showing = false;
};

} // namespace velcrest
