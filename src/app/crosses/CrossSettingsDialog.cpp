#include "crosses/CrossSettingsDialog.h"

#include "config/Tiaoping.h"
#include "i18n/Messages.h"
#include "link/FrameCodec.h"
#include "link/PortName.h"
#include "link/SignLink.h"
#include "state/AppState.h"
#include "widgets/RadioGroup.h"
#include "shell/PictureViewer.h"
#include "shell/Platform.h"
#include "shell/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace velcrest {

namespace ps = link::portsettings;

namespace {
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}
} // namespace

CrossSettingsDialog::CrossSettingsDialog(AppState& state, link::SignLink& link, link::ProgressReporter& progress,
                                         Prompts& prompts, const SerialDevices& devices, PictureViewer& viewer,
                                         QWidget* parent)
    : QDialog(parent), m_state(state), m_link(link), m_progress(progress), m_prompts(prompts), m_devices(devices),
      m_viewer(viewer)
{
    setObjectName(QStringLiteral("setform"));
    setWindowTitle(QStringLiteral("Port"));
    auto* layout = new QVBoxLayout(this);

    auto* manual = new QHBoxLayout;
    lbl1 = named(new QLabel(QStringLiteral("REGLAGE MANUEL:"), this), "lbl1");
    CheckBox1 = named(new QCheckBox(this), "CheckBox1");
    manual->addWidget(lbl1);
    manual->addWidget(CheckBox1);
    manual->addStretch();
    layout->addLayout(manual);

    rdcom = named(new RadioGroup(this), "rdcom");
    rdcom->setTitle(QStringLiteral("Port"));
    QStringList ports;
    for (int n = 1; n <= ps::kPortCount; ++n)
        ports << QStringLiteral("Com%1").arg(n);
    rdcom->setItems(ports);
    rdcom->setToolTip(QString());
    layout->addWidget(rdcom);
    // Which device each choice opens here, since the names are those of the transmitter's manual.
    auto* deviceLines = new QLabel(this);
    QStringList lines;
    for (int n = 1; n <= ps::kPortCount; ++n)
        lines << QStringLiteral("Com%1 = %2").arg(n).arg(ps::portChoiceDevice(n));
    deviceLines->setText(lines.join(QStringLiteral("   ")));
    deviceLines->setWordWrap(true);
    layout->addWidget(deviceLines);

    auto* path = new QHBoxLayout;
    lblPortPath = named(new QLabel(QStringLiteral("Device:"), this), "lblPortPath");
    cbbPortPath = named(new QComboBox(this), "cbbPortPath");
    cbbPortPath->setEditable(true);
    cbbPortPath->setMinimumWidth(220);
    path->addWidget(lblPortPath);
    path->addWidget(cbbPortPath, 1);
    layout->addLayout(path);

    rg1 = named(new RadioGroup(this), "rg1");
    rg1->setTitle(QStringLiteral("Example"));
    rg1->setItems({QStringLiteral("BB1"), QStringLiteral("BB2")});
    layout->addWidget(rg1);
    lblOutlineHelp = named(new QLabel(QStringLiteral("Outline: BB1 or BB2, the two display examples the crosses know. "
                                                     "OK stores the port and sends the chosen outline to the cross "
                                                     "chosen below, even when nothing changed."),
                                      this),
                           "lblOutlineHelp");
    lblOutlineHelp->setWordWrap(true);
    layout->addWidget(lblOutlineHelp);

    auto* temp = new QHBoxLayout;
    lblTemperature = named(new QLabel(QStringLiteral("Temperature correction (°C):"), this), "lblTemperature");
    temp->addWidget(lblTemperature);
    SpinEdit1 = named(new QSpinBox(this), "SpinEdit1");
    SpinEdit1->setRange(ps::kMinCorrection, ps::kMaxCorrection);
    SpinEdit1->setValue(0);
    Button2 = named(new QPushButton(QStringLiteral("℃"), this), "Button2");
    temp->addWidget(SpinEdit1);
    temp->addWidget(Button2);
    temp->addStretch();
    layout->addLayout(temp);

    lblCross = named(new QLabel(QStringLiteral("Cross that receives the settings:"), this), "lblCross");
    layout->addWidget(lblCross);
    cbb1 = named(new QComboBox(this), "cbb1");
    layout->addWidget(cbb1);

    auto* ok = new QHBoxLayout;
    rzbtbtn1 = named(new QToolButton(this), "rzbtbtn1");
    rzbtbtn1->setText(QStringLiteral("…"));
    Button1 = named(new QPushButton(QStringLiteral("OK"), this), "Button1");
    Button1->setToolTip(QStringLiteral("Store the port and send the outline to the chosen cross"));
    ok->addWidget(rzbtbtn1);
    ok->addStretch();
    ok->addWidget(Button1);
    layout->addLayout(ok);

    auto* style = new QHBoxLayout;
    rgStyle = named(new RadioGroup(this), "rgStyle");
    rgStyle->setTitle(QStringLiteral("Hardware style"));
    rgStyle->setItems({QStringLiteral("DM13"), QStringLiteral("595")});
    btn1 = named(new QPushButton(QStringLiteral("OK"), this), "btn1");
    btn1->setToolTip(QStringLiteral("Send the hardware style (DM13 or 595 LED drivers) to the chosen cross; only when "
                                    "your supplier asks for it"));
    style->addWidget(rgStyle);
    style->addWidget(btn1);
    layout->addLayout(style);

    Panel1 = named(new QWidget(this), "Panel1");
    auto* code = new QHBoxLayout(Panel1);
    edtCode = named(new QLineEdit(Panel1), "edtCode");
    edtCode->setEchoMode(QLineEdit::Password);
    code->addWidget(edtCode);
    layout->addWidget(Panel1);

    auto* rotation = new QGridLayout;
    rgCustomAngle = named(new RadioGroup(this), "rgCustomAngle");
    rgCustomAngle->setItems({QString(), QString(), QString()});
    Image1 = named(new QLabel(this), "Image1");
    Image2 = named(new QLabel(this), "Image2");
    Image3 = named(new QLabel(this), "Image3");
    Button3 = named(new QPushButton(QStringLiteral("OK"), this), "Button3");
    Button3->setToolTip(QStringLiteral("Send the chosen rotation to the chosen cross"));
    rotation->addWidget(rgCustomAngle, 0, 0, 1, 3);
    rotation->addWidget(Image1, 1, 0);
    rotation->addWidget(Image2, 1, 1);
    rotation->addWidget(Image3, 1, 2);
    rotation->addWidget(Button3, 1, 3);
    layout->addLayout(rotation);
    lblRotateAsk = named(new QLabel(QStringLiteral("Are you sure you want to rotate?"), this), "lblRotateAsk");
    lblRotateAsk->hide();

    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { m_link.setManualPort(on); });
    connect(rzbtbtn1, &QToolButton::clicked, this, &CrossSettingsDialog::rzbtbtn1Click);
    connect(edtCode, &QLineEdit::textChanged, this, &CrossSettingsDialog::edtCodeChange);
    connect(rgCustomAngle, &RadioGroup::itemIndexChanged, this, [this](int choice) {
        if (m_showing)
            showRotationPicture(choice);
    });
    connect(Button1, &QPushButton::clicked, this, &CrossSettingsDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &CrossSettingsDialog::Button2Click);
    connect(btn1, &QPushButton::clicked, this, &CrossSettingsDialog::btn1Click);
    connect(Button3, &QPushButton::clicked, this, &CrossSettingsDialog::Button3Click);

    m_settings = link::PortSettings::read(IniFile(m_state.folder.tiaopingIni()));
}

void CrossSettingsDialog::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
    m_showing = true;
}

void CrossSettingsDialog::setRotationVisible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{rgCustomAngle, Image1, Image2, Image3, Button3})
        w->setVisible(visible);
}

void CrossSettingsDialog::FormShow()
{
    m_showing = false;
    m_settings = link::PortSettings::read(IniFile(m_state.folder.tiaopingIni()));
    rgStyle->hide();
    btn1->hide();
    Panel1->hide();
    setRotationVisible(false);
    CheckBox1->setChecked(m_link.manualPort());
    selectPort(m_state.portNumber);
    rg1->setItemIndex(m_settings.outline);
    rgStyle->setItemIndex(m_settings.hardStyle);
    rgCustomAngle->setItemIndex(m_settings.customAngle);
    SpinEdit1->setValue(m_settings.regulateTem);

    cbbPortPath->clear();
    cbbPortPath->addItem(QString());
    cbbPortPath->addItems(m_devices.all());
    if (!m_settings.portPath.isEmpty() && cbbPortPath->findText(m_settings.portPath) < 0)
        cbbPortPath->addItem(m_settings.portPath);
    cbbPortPath->setCurrentText(m_settings.portPath);

    cbb1->clear();
    cbb1->addItems(ps::enrolledSerials(m_state.folder));
    cbb1->setCurrentIndex(-1);
    if (const int i = cbb1->findText(m_settings.hardSN); i >= 0)
        cbb1->setCurrentIndex(i);
    if (cbb1->count() == 1)
        cbb1->setCurrentIndex(0);
    edtCode->clear();

    QLabel* images[] = {Image1, Image2, Image3};
    for (int i = 0; i < 3; ++i) {
        QPixmap p(ps::rotationPicture(m_state.folder, i));
        images[i]->setPixmap(p.isNull() ? QPixmap() : p.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void CrossSettingsDialog::selectPort(int portNumber)
{
    if (portNumber >= 1 && portNumber <= ps::kPortCount)
        rdcom->setItemIndex(portNumber - 1);
}

void CrossSettingsDialog::rzbtbtn1Click()
{
    const bool show = rgStyle->isHidden();
    rgStyle->setVisible(show);
    btn1->setVisible(show);
    setRotationVisible(false);
    if (m_settings.customAngleEnable)
        Panel1->setVisible(show);
}

void CrossSettingsDialog::edtCodeChange()
{
    const QString word = tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kRotationWord);
    if (!ps::accessWordMatches(edtCode->text(), word))
        return;
    edtCode->clear();
    Panel1->hide();
    setRotationVisible(true);
    showRotationPicture(rgCustomAngle->itemIndex());
}

void CrossSettingsDialog::showRotationPicture(int choice)
{
    const bool ok = m_viewer.showPicture(ps::rotationPicture(m_state.folder, choice));
    Button3->setEnabled(ok);
}

QString CrossSettingsDialog::chosenCross() const
{
    return cbb1->currentText().trimmed();
}

void CrossSettingsDialog::storeSettings(bool withHardStyle)
{
    m_state.portNumber = rdcom->itemIndex() + 1;
    m_settings.commport = m_state.portNumber;
    m_settings.outline = rg1->itemIndex();
    m_settings.regulateTem = SpinEdit1->value();
    m_settings.hardSN = chosenCross();
    m_settings.portPath = cbbPortPath->currentText().trimmed();
    if (withHardStyle)
        m_settings.hardStyle = rgStyle->itemIndex();
    m_link.setPortPath(m_settings.portPath);
    IniFile ini = settingsFile();
    tiaoping::write(ini, tiaoping::kCommPort, m_settings.commport);
    tiaoping::write(ini, tiaoping::kOutline, m_settings.outline);
    tiaoping::write(ini, tiaoping::kRegulateTem, m_settings.regulateTem);
    tiaoping::write(ini, tiaoping::kHardSN, m_settings.hardSN);
    tiaoping::write(ini, tiaoping::kPortPath, m_settings.portPath);
    if (withHardStyle)
        tiaoping::write(ini, tiaoping::kHardStyle, m_settings.hardStyle);
    saveSettings(ini, m_prompts, this, m_state.messages);
}

IniFile CrossSettingsDialog::settingsFile() const
{
    // The port must be stored for the sends, so a read-only settings file is made
    // writable; one that stays read-only is said when it is saved.
    (void)IniFile::makeWritable(m_state.folder.tiaopingIni());
    return IniFile(m_state.folder.tiaopingIni());
}

void CrossSettingsDialog::send(HistoryStore::Kind kind, const QByteArray& payload, Framing framing, const QString& what)
{
    m_state.progressClosePermission = false;
    m_progress.started(m_state.messages.Sending, false);
    const link::LinkStatus status =
        (framing == Framing::Addressed ? m_link.sendFramedAA(payload, true) : m_link.sendFramed(payload, true)).status;
    // The outcome says what went to which cross, and on a failure what to check.
    const Messages& m = m_state.messages;
    const QString cross = chosenCross();
    if (status == link::LinkStatus::Ok)
        m_progress.report(link::ReportOutcome::Succeeded, m.SettingSent.arg(cross, what));
    else if (status == link::LinkStatus::NoPort) // nothing left: the port window tells what to check
        m_progress.report(link::ReportOutcome::Failed, m.portopenError);
    else
        m_progress.report(link::ReportOutcome::Unanswered, m.SettingNotSent.arg(cross, what, m.AnswerError));
    m_state.progressClosePermission = true;
    m_progress.ended();
    emit settingSent(kind, cross, status);
}

bool CrossSettingsDialog::portMayBeStored()
{
    link::PortChoice choice;
    choice.portNumber = rdcom->itemIndex() + 1;
    choice.manualPort = CheckBox1->isChecked();
    choice.detectedPortName = m_state.detectedPortName;
    choice.portPath = cbbPortPath->currentText().trimmed();
    const QString device = link::portDevice(choice);
    if (device == m_link.portDevice() || m_link.canOpen(device))
        return true;
    const QString shown = device.isEmpty() ? rdcom->itemText(rdcom->itemIndex()) : device;
    return m_prompts.confirm(this, windowTitle(), m_state.messages.PortNotOpened.arg(shown));
}

void CrossSettingsDialog::Button1Click()
{
    if (!portMayBeStored())
        return; // the window stays, with every choice as it was
    storeSettings(false);
    accept();
    const QString cross = chosenCross();
    if (cross.isEmpty())
        return;
    const int outline = m_settings.outline;
    send(HistoryStore::Outline, ps::outlinePayload(cross, outline), Framing::Addressed,
         m_state.messages.SettingOutline.arg(rg1->itemText(outline)));
}

void CrossSettingsDialog::Button2Click()
{
    if (!portMayBeStored())
        return;
    storeSettings(true);
    const QString cross = chosenCross();
    if (cross.isEmpty())
        return;
    const int correction = m_settings.regulateTem;
    send(HistoryStore::TemperatureCorrection, ps::temperaturePayload(cross, correction), Framing::Addressed,
         m_state.messages.SettingTemperature.arg(QLocale().toString(correction)));
}

void CrossSettingsDialog::btn1Click()
{
    m_settings.hardStyle = rgStyle->itemIndex();
    m_settings.hardSN = chosenCross();
    IniFile ini = settingsFile();
    tiaoping::write(ini, tiaoping::kHardStyle, m_settings.hardStyle);
    tiaoping::write(ini, tiaoping::kHardSN, m_settings.hardSN);
    saveSettings(ini, m_prompts, this, m_state.messages);
    const QString cross = chosenCross();
    if (cross.isEmpty())
        return;
    const int style = m_settings.hardStyle;
    send(HistoryStore::HardwareStyle, ps::hardwareStylePayload(cross, style), Framing::Plain,
         m_state.messages.SettingHardStyle.arg(rgStyle->itemText(style)));
}

void CrossSettingsDialog::Button3Click()
{
    if (!m_prompts.confirm(this, windowTitle(), lblRotateAsk->text()))
        return;
    m_settings.customAngle = rgCustomAngle->itemIndex();
    IniFile ini = settingsFile();
    tiaoping::write(ini, tiaoping::kCustomAngle, m_settings.customAngle);
    saveSettings(ini, m_prompts, this, m_state.messages);
    const QString cross = chosenCross();
    if (cross.isEmpty())
        return;
    const int choice = m_settings.customAngle;
    send(HistoryStore::Rotation, ps::rotationPayload(cross, choice), Framing::Plain,
         m_state.messages.SettingRotation.arg(choice + 1));
}

} // namespace velcrest
