/*
 * Runs the port detection, shows the ports it was given in a read-only text box and announces the
 * port number found. The detection gets its ports through a callback that asks the serial devices,
 * and the same callback keeps the list for display. The caller of the query receives the whole
 * result, failure included, while the buttons drop it. A second listing appends adapter
 * descriptions to the same box.
 */
#include "app/crosses/PortQueryDialog.h"

#include "core/i18n/Languages.h"
#include "app/common/Platform.h"
#include "core/state/AppState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velcrest {

PortQueryDialog::PortQueryDialog(AppState& state, const SerialDevices& devices, QWidget* parent)
    : QDialog(parent), m_state(state), m_devices(devices)
{
    // This name and the one of lblPortPrefix form the translation key in listPorts(); renaming
    // either changes the key looked up.
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Port"));
    auto* layout = new QVBoxLayout(this);
    resultText = new QPlainTextEdit(this);
    resultText->setObjectName(QStringLiteral("Memo1"));
    resultText->setReadOnly(true);
    resultText->setAccessibleName(QStringLiteral("Transmitter ports found"));
    layout->addWidget(resultText);
    lblPortPrefix = new QLabel(QStringLiteral("串口端口号:"), this);
    lblPortPrefix->setObjectName(QStringLiteral("lblPortPrefix"));
    lblPortPrefix->hide();
    auto* buttons = new QHBoxLayout;
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    queryButton->setObjectName(QStringLiteral("Button1"));
    queryAgainButton = new QPushButton(QStringLiteral("查询"), this);
    queryAgainButton->setObjectName(QStringLiteral("Button2"));
    listPortsButton = new QPushButton(QStringLiteral("串口查询"), this);
    listPortsButton->setObjectName(QStringLiteral("Button3"));
    listPortsButton->hide();
    for (QPushButton* b : {queryButton, queryAgainButton, listPortsButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // The window shows what the query found; the buttons have nothing more to do with it.
    connect(queryButton, &QPushButton::clicked, this, [this] { (void)query(); });
    connect(queryAgainButton, &QPushButton::clicked, this, [this] { (void)query(); });
    connect(listPortsButton, &QPushButton::clicked, this, &PortQueryDialog::listPorts);
}

link::portdetection::Result PortQueryDialog::query()
{
    resultText->clear();
    QStringList found;
    // `found` is captured by reference, so the ports handed to the detection are still here to be
    // shown afterwards.
    const link::portdetection::Result r = link::portdetection::run(m_state, [&] {
        found = m_devices.transmitterPorts();
        return found;
    });
    // The box was cleared above, so a failed run leaves it empty and emits nothing; the reason is
    // in the returned result.
    if (!r.ok())
        return r;
    resultText->setPlainText(found.join(u'\n'));
    if (r->portNumber > 0)
        emit portDetected(r->portNumber);
    return r;
}

void PortQueryDialog::listPorts()
{
    // This window is outside the translation walk: its one text is read when it is needed.
    const QString prefix =
        loadLanguage(m_state.folder, m_state.language)
            .readString(kTranslations, translationKey::caption(objectName(), lblPortPrefix->objectName()),
                        lblPortPrefix->text());
    // Nothing is cleared first: the descriptions go below the text already shown, and a second
    // call lists them again.
    for (const QString& name : m_devices.transmitterDescriptions())
        resultText->appendPlainText(prefix + name);
}

} // namespace velcrest
