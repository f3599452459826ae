#include "crosses/PortQueryDialog.h"

#include "i18n/Languages.h"
#include "shell/Platform.h"
#include "state/AppState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velcrest {

PortQueryDialog::PortQueryDialog(AppState& state, const SerialDevices& devices, QWidget* parent)
    : QDialog(parent), m_state(state), m_devices(devices)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Port"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);
    lblPortPrefix = new QLabel(QStringLiteral("串口端口号:"), this);
    lblPortPrefix->setObjectName(QStringLiteral("lblPortPrefix"));
    lblPortPrefix->hide();
    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("查询"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("查询"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("串口查询"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->hide();
    for (QPushButton* b : {Button1, Button2, Button3})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // The window shows what the query found; the buttons have nothing more to do with it.
    connect(Button1, &QPushButton::clicked, this, [this] { (void)query(); });
    connect(Button2, &QPushButton::clicked, this, [this] { (void)query(); });
    connect(Button3, &QPushButton::clicked, this, &PortQueryDialog::listPorts);
}

link::portdetection::Result PortQueryDialog::query()
{
    Memo1->clear();
    QStringList found;
    const link::portdetection::Result r = link::portdetection::run(m_state, [&] {
        found = m_devices.transmitterPorts();
        return found;
    });
    if (!r.found)
        return r;
    Memo1->setPlainText(found.join(u'\n'));
    if (r.portNumber > 0)
        emit portDetected(r.portNumber);
    return r;
}

void PortQueryDialog::listPorts()
{
    // This window is outside the translation walk: its one text is read when it is needed.
    const QString prefix =
        loadLanguage(m_state.folder, m_state.language)
            .readString(kTranslations, translationKey::caption(objectName(), lblPortPrefix->objectName()),
                        lblPortPrefix->text());
    for (const QString& name : m_devices.transmitterDescriptions())
        Memo1->appendPlainText(prefix + name);
}

} // namespace velcrest
