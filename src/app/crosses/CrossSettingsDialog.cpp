/*
 * Builds the port window and sends single settings to a chosen cross. When the window is shown,
 * loadSettings fills the controls from the settings file, the link and the state. The button slots
 * read the controls back, store the values through an IniFile and hand a payload to send, which
 * runs the progress window and emits settingSent. OK and the temperature button first ask
 * portMayBeStored, and with no cross chosen a slot stores but sends nothing. m_settings carries
 * the values between these steps, and m_showing keeps the loading itself from opening rotation
 * pictures.
 */
#include "app/crosses/CrossSettingsDialog.h"

#include "core/config/Tiaoping.h"
#include "core/i18n/Messages.h"
#include "core/link/PortName.h"
#include "core/link/SignLink.h"
#include "core/state/AppState.h"
#include "app/widgets/Caption.h"
#include "app/widgets/RadioGroup.h"
#include "app/crosses/PictureViewer.h"
#include "app/common/Platform.h"
#include "app/common/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace velcrest {

namespace ps = link::portsettings;

namespace {
// Hands the widget back with its own type, so a control is created, named and assigned in one
// expression; findChild can then look it up by that name.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A label's caption as a control's name: no mark, no closing colon.
QString spokenCaption(const QLabel* label)
{
    // The second trim is for captions with a space before the colon: "Port :" loses the colon,
    // then the space, and becomes "Port".
    QString text = mnemonics::plainCaption(label->text()).trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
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
    buildPort(layout);
    buildOutline(layout);
    buildTemperatureAndTarget(layout);
    buildSupplierSettings(layout);
    // Connected after all the build steps, because the handlers reach across groups: a Com button,
    // for one, clears cbbPortPath and rewrites lblPortUsed.
    connectControls();

    m_settings = link::PortSettings::read(IniFile(m_state.folder.tiaopingIni()));
}

// The Com buttons, or a device typed or chosen, and the one in use.
void CrossSettingsDialog::buildPort(QVBoxLayout* layout)
{
    auto* manual = new QHBoxLayout;
    manualPortLabel = named(new QLabel(QStringLiteral("REGLAGE MANUEL:"), this), "lbl1");
    manualPortBox = named(new QCheckBox(this), "CheckBox1");
    manualPortLabel->setBuddy(manualPortBox);
    manual->addWidget(manualPortLabel);
    manual->addWidget(manualPortBox);
    manual->addStretch();
    layout->addLayout(manual);

    rdcom = named(new RadioGroup(this), "rdcom");
    rdcom->setTitle(QStringLiteral("Port"));
    QStringList ports;
    // The order carries meaning: chosenPort and storeSettings take the item index plus one as the
    // port number, and selectPort goes the other way.
    for (int n = 1; n <= ps::kPortCount; ++n)
        ports << QStringLiteral("Com%1").arg(n);
    rdcom->setItems(ports);
    rdcom->setToolTip(QString());
    layout->addWidget(rdcom);
    // Which device each choice opens here, since the names are those of the transmitter's manual.
    portLegend = named(new QLabel(this), "lblPortLegend");
    portLegend->setWordWrap(true);
    layout->addWidget(portLegend);

    auto* path = new QHBoxLayout;
    lblPortPath = named(new QLabel(QStringLiteral("Device:"), this), "lblPortPath");
    cbbPortPath = named(new QComboBox(this), "cbbPortPath");
    // Lets the user type a device the list lacks. nameUncaptionedControls depends on it too, since
    // lineEdit() is null for a combo box that is not editable.
    cbbPortPath->setEditable(true);
    cbbPortPath->setMinimumWidth(220);
    lblPortPath->setBuddy(cbbPortPath);
    path->addWidget(lblPortPath);
    path->addWidget(cbbPortPath, 1);
    layout->addLayout(path);
    lblPortUsed = named(new QLabel(this), "lblPortUsed");
    lblPortUsed->setWordWrap(true);
    layout->addWidget(lblPortUsed);
}

void CrossSettingsDialog::buildOutline(QVBoxLayout* layout)
{
    outlineChoice = named(new RadioGroup(this), "rg1");
    outlineChoice->setTitle(QStringLiteral("Example"));
    outlineChoice->setItems({QStringLiteral("BB1"), QStringLiteral("BB2")});
    layout->addWidget(outlineChoice);
    lblOutlineHelp = named(new QLabel(QStringLiteral("Outline: BB1 or BB2, the two display examples the crosses know. "
                                                     "OK stores the port and sends the chosen outline to the cross "
                                                     "chosen below, even when nothing changed."),
                                      this),
                           "lblOutlineHelp");
    lblOutlineHelp->setWordWrap(true);
    layout->addWidget(lblOutlineHelp);
}

void CrossSettingsDialog::buildTemperatureAndTarget(QVBoxLayout* layout)
{
    auto* temp = new QHBoxLayout;
    lblTemperature = named(new QLabel(QStringLiteral("Temperature correction (°C):"), this), "lblTemperature");
    temp->addWidget(lblTemperature);
    temperatureCorrection = named(new QSpinBox(this), "SpinEdit1");
    // The box clamps to this range, so a stored correction outside it shows as the nearest limit,
    // and that limit is what the next store writes.
    temperatureCorrection->setRange(ps::kMinCorrection, ps::kMaxCorrection);
    temperatureCorrection->setValue(0);
    lblTemperature->setBuddy(temperatureCorrection);
    temperatureButton = named(new QPushButton(QStringLiteral("℃"), this), "Button2");
    temperatureButton->setAccessibleName(QStringLiteral("Send the temperature correction"));
    temp->addWidget(temperatureCorrection);
    temp->addWidget(temperatureButton);
    temp->addStretch();
    layout->addLayout(temp);

    lblCross = named(new QLabel(QStringLiteral("Cross that receives the settings:"), this), "lblCross");
    layout->addWidget(lblCross);
    crossList = named(new QComboBox(this), "cbb1");
    lblCross->setBuddy(crossList);
    layout->addWidget(crossList);

    auto* ok = new QHBoxLayout;
    moreButton = named(new QToolButton(this), "rzbtbtn1");
    moreButton->setText(QStringLiteral("…"));
    moreButton->setAccessibleName(QStringLiteral("Hardware settings"));
    okButton = named(new QPushButton(QStringLiteral("OK"), this), "Button1");
    okButton->setToolTip(QStringLiteral("Store the port and send the outline to the chosen cross"));
    // Enter in a field confirms the window; it never sends the temperature
    // correction, the first button a default would otherwise fall to.
    okButton->setDefault(true);
    ok->addWidget(moreButton);
    ok->addStretch();
    ok->addWidget(okButton);
    layout->addLayout(ok);
}

// The hardware style, the code and the rotation: asked for by the supplier only.
void CrossSettingsDialog::buildSupplierSettings(QVBoxLayout* layout)
{
    auto* style = new QHBoxLayout;
    rgStyle = named(new RadioGroup(this), "rgStyle");
    rgStyle->setTitle(QStringLiteral("Hardware style"));
    rgStyle->setItems({QStringLiteral("DM13"), QStringLiteral("595")});
    hardwareStyleButton = named(new QPushButton(QStringLiteral("OK"), this), "btn1");
    hardwareStyleButton->setToolTip(
        QStringLiteral("Send the hardware style (DM13 or 595 LED drivers) to the chosen cross; only when "
                       "your supplier asks for it"));
    style->addWidget(rgStyle);
    style->addWidget(hardwareStyleButton);
    layout->addLayout(style);

    codePanel = named(new QWidget(this), "Panel1");
    auto* code = new QHBoxLayout(codePanel);
    // A child of codePanel, so hiding or showing the panel takes the field along.
    edtCode = named(new QLineEdit(codePanel), "edtCode");
    edtCode->setEchoMode(QLineEdit::Password);
    edtCode->setAccessibleName(QStringLiteral("Supplier's access code"));
    code->addWidget(edtCode);
    layout->addWidget(codePanel);

    auto* rotation = new QGridLayout;
    rgCustomAngle = named(new RadioGroup(this), "rgCustomAngle");
    // The captions are empty because the pictures tell the choices apart; nameUncaptionedControls
    // gives the buttons names that a screen reader can speak.
    rgCustomAngle->setItems({QString(), QString(), QString()});
    rgCustomAngle->setAccessibleName(QStringLiteral("Rotation"));
    for (int i = 0; i < 3; ++i) {
        rotationPictures[size_t(i)] = new QLabel(this);
        rotationPictures[size_t(i)]->setObjectName(QStringLiteral("Image%1").arg(i + 1));
    }
    rotationButton = named(new QPushButton(QStringLiteral("OK"), this), "Button3");
    rotationButton->setToolTip(QStringLiteral("Send the chosen rotation to the chosen cross"));
    rotation->addWidget(rgCustomAngle, 0, 0, 1, 3);
    for (int i = 0; i < 3; ++i)
        rotation->addWidget(rotationPictures[size_t(i)], 1, i);
    rotation->addWidget(rotationButton, 1, 3);
    layout->addLayout(rotation);
    // In no layout and never shown: it only holds the text of the question that onRotationClicked
    // asks.
    lblRotateAsk = named(new QLabel(QStringLiteral("Are you sure you want to rotate?"), this), "lblRotateAsk");
    lblRotateAsk->hide();
}

void CrossSettingsDialog::connectControls()
{
    // Reaches the link at once, without waiting for OK. The line about the port in use is redone
    // because its wording depends on this option.
    connect(manualPortBox, &QCheckBox::toggled, this, [this](bool on) {
        m_link.setManualPort(on);
        showPortUsed();
    });
    connect(rdcom, &RadioGroup::itemIndexChanged, this, [this] {
        // A device named as well would go on winning over the button the user
        // just picked, unseen.
        cbbPortPath->setCurrentText(QString());
        // Needed although clearing the text can trigger the same update: if the field was already
        // empty, its text does not change and currentTextChanged stays silent.
        showPortUsed();
    });
    connect(cbbPortPath, &QComboBox::currentTextChanged, this, &CrossSettingsDialog::showPortUsed);
    connect(moreButton, &QToolButton::clicked, this, &CrossSettingsDialog::onMoreClicked);
    connect(edtCode, &QLineEdit::textChanged, this, &CrossSettingsDialog::edtCodeChange);
    // loadSettings also sets this index. The m_showing test keeps that from opening the picture
    // viewer before the user has picked anything.
    connect(rgCustomAngle, &RadioGroup::itemIndexChanged, this, [this](int choice) {
        if (m_showing)
            showRotationPicture(choice);
    });
    connect(okButton, &QPushButton::clicked, this, &CrossSettingsDialog::onOkClicked);
    connect(temperatureButton, &QPushButton::clicked, this, &CrossSettingsDialog::onTemperatureClicked);
    connect(hardwareStyleButton, &QPushButton::clicked, this, &CrossSettingsDialog::onHardwareStyleClicked);
    connect(rotationButton, &QPushButton::clicked, this, &CrossSettingsDialog::onRotationClicked);
}

// Choices left on the window without being stored are replaced here by the stored ones. m_showing
// is set last, so index changes count as the user's only once loading is over.
void CrossSettingsDialog::showEvent(QShowEvent* e)
{
    loadSettings();
    QDialog::showEvent(e);
    m_showing = true;
}

// Treats the group, its three pictures and the button as one unit; they appear only when
// edtCodeChange accepts the code.
void CrossSettingsDialog::setRotationVisible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{rgCustomAngle, rotationPictures[0], rotationPictures[1],
                                                      rotationPictures[2], rotationButton})
        w->setVisible(visible);
}

// Choices count from 0 but are spoken from 1: choice 0 with the group name "Rotation" gives
// "Rotation 1".
QString CrossSettingsDialog::rotationName(int choice) const
{
    return QStringLiteral("%1 %2").arg(rgCustomAngle->accessibleName()).arg(choice + 1);
}

void CrossSettingsDialog::nameUncaptionedControls()
{
    cbbPortPath->lineEdit()->setAccessibleName(spokenCaption(lblPortPath));
    const QList<QRadioButton*> choices = rgCustomAngle->findChildren<QRadioButton*>();
    // Buttons and pictures are paired by position, so the buttons must come in item order. The
    // size test keeps a shorter button list from being read past its end.
    for (int i = 0; i < int(rotationPictures.size()); ++i) {
        if (i < choices.size())
            choices[i]->setAccessibleName(rotationName(i));
        rotationPictures[size_t(i)]->setAccessibleDescription(rotationName(i));
    }
}

QString CrossSettingsDialog::portLegendText() const
{
    // Where a Com button is the system's port of that name, a list would repeat the buttons.
    if (ps::portChoiceDevice(1).value_or(QString()).compare(QStringLiteral("COM1"), Qt::CaseInsensitive) == 0)
        return m_state.messages.PortButtonsWindows;
    // If choice 1 opens /dev/ttyS0 and choice 2 /dev/ttyS1, the text begins "Com1 = /dev/ttyS0
    // Com2 = /dev/ttyS1". A choice without a device keeps its entry, with nothing after the equals
    // sign.
    QStringList lines;
    for (int n = 1; n <= ps::kPortCount; ++n)
        lines << QStringLiteral("Com%1 = %2").arg(n).arg(ps::portChoiceDevice(n).value_or(QString()));
    return lines.join(QStringLiteral("   "));
}

void CrossSettingsDialog::loadSettings()
{
    nameUncaptionedControls();
    portLegend->setText(portLegendText());
    m_showing = false;
    m_settings = link::PortSettings::read(IniFile(m_state.folder.tiaopingIni()));
    rgStyle->hide();
    hardwareStyleButton->hide();
    codePanel->hide();
    setRotationVisible(false);
    manualPortBox->setChecked(m_link.manualPort());
    // Must come before the device field is filled: a change of Com button clears that field, which
    // would wipe the stored path.
    selectPort(m_state.port.number);
    outlineChoice->setItemIndex(m_settings.outline);
    rgStyle->setItemIndex(m_settings.hardStyle);
    rgCustomAngle->setItemIndex(m_settings.customAngle);
    temperatureCorrection->setValue(m_settings.regulateTem);

    cbbPortPath->clear();
    // The empty first entry means that no device is named, so the user can go back to the Com
    // buttons from the list.
    cbbPortPath->addItem(QString());
    cbbPortPath->addItems(m_devices.all());
    // A stored device that is absent from the list just now, such as an unplugged adapter, is
    // added so that it can still be chosen.
    if (!m_settings.portPath.isEmpty() && cbbPortPath->findText(m_settings.portPath) < 0)
        cbbPortPath->addItem(m_settings.portPath);
    cbbPortPath->setCurrentText(m_settings.portPath);
    showPortUsed();

    crossList->clear();
    crossList->addItems(ps::enrolledSerials(m_state.folder));
    // Filling an empty combo box selects its first entry, which would aim the sends at a cross
    // nobody picked. The selection is cleared, then set to the stored serial if it is enrolled.
    // With two crosses and a stored serial matching neither, nothing is selected; a single
    // enrolled cross is selected whatever the file says.
    crossList->setCurrentIndex(-1);
    if (const int i = crossList->findText(m_settings.hardSN); i >= 0)
        crossList->setCurrentIndex(i);
    if (crossList->count() == 1)
        crossList->setCurrentIndex(0);
    edtCode->clear();

    for (int i = 0; i < 3; ++i) {
        // A picture that cannot be loaded gives a null pixmap, and the label is then emptied
        // instead of keeping its previous picture. Others are fitted into 64 by 64 with their
        // proportions kept: 128 by 64 becomes 64 by 32.
        QPixmap p(ps::rotationPicture(m_state.folder, i));
        rotationPictures[size_t(i)]->setPixmap(
            p.isNull() ? QPixmap() : p.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void CrossSettingsDialog::selectPort(int portNumber)
{
    // Port number 3 selects index 2. A number outside the range leaves the selected button alone.
    if (portNumber >= 1 && portNumber <= ps::kPortCount)
        rdcom->setItemIndex(portNumber - 1);
    showPortUsed();
}

// Describes the window as it stands, stored or not; only the detected name comes from the state.
// showPortUsed and portMayBeStored both build on it, so the port described is the port tested.
link::PortChoice CrossSettingsDialog::chosenPort() const
{
    link::PortChoice choice;
    choice.portNumber = rdcom->itemIndex() + 1;
    choice.manualPort = manualPortBox->isChecked();
    choice.detectedPortName = m_state.port.detectedName;
    choice.portPath = cbbPortPath->currentText().trimmed();
    return choice;
}

void CrossSettingsDialog::showPortUsed()
{
    const link::PortChoice choice = chosenPort();
    const Messages& m = m_state.messages;
    const QString com = rdcom->itemText(rdcom->itemIndex());
    const std::optional<QString> device = ps::portChoiceDevice(choice.portNumber);
    // The button's name, and the device it opens where that name does not say it.
    const QString button =
        !device || device->compare(com, Qt::CaseInsensitive) == 0 ? com : QStringLiteral("%1 (%2)").arg(com, *device);
    // link::portSource decides which part of the choice wins; this switch only puts its answer
    // into words, so the precedence is not repeated here.
    switch (link::portSource(choice)) {
    case link::PortSource::DevicePath:
        lblPortUsed->setText(m.PortUsedDevice.arg(choice.portPath));
        break;
    case link::PortSource::DetectedName:
        lblPortUsed->setText(m.PortUsedFound.arg(choice.detectedPortName));
        break;
    case link::PortSource::PortNumber:
        // Without the manual option each send looks for the transmitter first.
        lblPortUsed->setText((choice.manualPort ? m.PortUsedCom : m.PortUsedSearch).arg(button));
        break;
    }
}

void CrossSettingsDialog::onMoreClicked()
{
    // The style group's own hidden flag is the state of this toggle. The rotation controls are
    // hidden on either turn, so the code has to be typed again to bring them back.
    const bool show = rgStyle->isHidden();
    rgStyle->setVisible(show);
    hardwareStyleButton->setVisible(show);
    setRotationVisible(false);
    if (m_settings.customAngleEnable)
        codePanel->setVisible(show);
}

void CrossSettingsDialog::edtCodeChange()
{
    // Read from the file at each change of the text, so a new word there counts without reopening
    // the window.
    const QString word = tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kRotationWord);
    if (!ps::accessWordMatches(edtCode->text(), word))
        return;
    // clear() emits textChanged, so this slot runs again with an empty field before the lines
    // below are reached.
    edtCode->clear();
    codePanel->hide();
    setRotationVisible(true);
    showRotationPicture(rgCustomAngle->itemIndex());
}

void CrossSettingsDialog::showRotationPicture(int choice)
{
    // The viewer's answer enables or disables the rotation button, so it is renewed with each
    // rotation the user picks.
    const bool ok = m_viewer.showPicture(ps::rotationPicture(m_state.folder, choice), rotationName(choice));
    rotationButton->setEnabled(ok);
}

// Empty when no cross is selected, which the sending slots take as nothing to send to.
QString CrossSettingsDialog::chosenCross() const
{
    return crossList->currentText().trimmed();
}

// OK passes false, so a hardware style changed on the window but not sent stays out of the file;
// the temperature button passes true and stores it as well.
void CrossSettingsDialog::storeSettings(bool withHardStyle)
{
    m_state.port.choose(rdcom->itemIndex() + 1);
    // Read after choose(), so the file gets the number the state settled on.
    m_settings.commport = m_state.port.number;
    m_settings.outline = outlineChoice->itemIndex();
    m_settings.regulateTem = temperatureCorrection->value();
    m_settings.hardSN = chosenCross();
    m_settings.portPath = cbbPortPath->currentText().trimmed();
    if (withHardStyle)
        m_settings.hardStyle = rgStyle->itemIndex();
    // The link gets the device before the file is written, so the send that follows in the same
    // click already goes to it.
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
    // The progress window may not be closed while the send runs; this is lifted again before
    // ended() is called.
    m_state.windows.allowProgressClose(false);
    m_progress.started(m_state.messages.Sending, false);
    // error() reads Ok after a send that worked, so one status serves both the wording below and
    // the signal.
    const link::LinkStatus status =
        (framing == Framing::Addressed ? m_link.sendFramedAA(payload, true) : m_link.sendFramed(payload, true)).error();
    // The outcome says what went to which cross, and on a failure what to check.
    const Messages& m = m_state.messages;
    const QString cross = chosenCross();
    // The two-argument arg() fills both places in one pass, so a "%2" inside the serial would stay
    // plain text.
    if (status == link::LinkStatus::Ok)
        m_progress.report(link::ReportOutcome::Succeeded, m.SettingSent.arg(cross, what));
    else if (status == link::LinkStatus::NoPort) // nothing left: the port window tells what to check
        m_progress.report(link::ReportOutcome::Failed, m.portopenError);
    else
        m_progress.report(link::ReportOutcome::Unanswered, m.SettingNotSent.arg(cross, what, m.AnswerError));
    m_state.windows.allowProgressClose(true);
    m_progress.ended();
    // Emitted for failures as well, since the status tells them apart, and only once the progress
    // has ended.
    emit settingSent(kind, cross, status);
}

bool CrossSettingsDialog::portMayBeStored()
{
    const std::optional<QString> device = link::portDevice(chosenPort());
    // The test stops at the first match, so the port already in use is not opened a second time
    // just to try it.
    if (device == m_link.portDevice() || m_link.canOpen(device))
        return true;
    // Without a device to name, the question shows the button's caption, such as "Com3".
    const QString shown = device.value_or(rdcom->itemText(rdcom->itemIndex()));
    return m_prompts.confirm(this, windowTitle(), m_state.messages.PortNotOpened.arg(shown));
}

void CrossSettingsDialog::onOkClicked()
{
    if (!portMayBeStored())
        return; // the window stays, with every choice as it was
    storeSettings(false);
    // The window closes before the send, so the progress appears without it. The controls keep
    // their values, which is why the cross and the outline's caption can still be read below.
    accept();
    const QString cross = chosenCross();
    if (cross.isEmpty())
        return;
    const int outline = m_settings.outline;
    send(HistoryStore::Outline, ps::outlinePayload(cross, outline), Framing::Addressed,
         m_state.messages.SettingOutline.arg(outlineChoice->itemText(outline)));
}

// Stores the port and outline like OK, but leaves the window open so that another correction can
// be tried.
void CrossSettingsDialog::onTemperatureClicked()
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

// Stores only the style and the serial and does not ask portMayBeStored, so a port changed on the
// window stays unstored. The frame goes out plain, unlike the outline and the temperature.
void CrossSettingsDialog::onHardwareStyleClicked()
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

void CrossSettingsDialog::onRotationClicked()
{
    // Asked before anything changes, so a no leaves both the file and m_settings as they were.
    if (!m_prompts.confirm(this, windowTitle(), lblRotateAsk->text()))
        return;
    m_settings.customAngle = rgCustomAngle->itemIndex();
    IniFile ini = settingsFile();
    tiaoping::write(ini, tiaoping::kCustomAngle, m_settings.customAngle);
    saveSettings(ini, m_prompts, this, m_state.messages);
    const QString cross = chosenCross();
    if (cross.isEmpty())
        return;
    // The payload takes the index itself while the message counts from one: the first rotation is
    // sent as 0 and reported as 1.
    const int choice = m_settings.customAngle;
    send(HistoryStore::Rotation, ps::rotationPayload(cross, choice), Framing::Plain,
         m_state.messages.SettingRotation.arg(choice + 1));
}

} // namespace velcrest
