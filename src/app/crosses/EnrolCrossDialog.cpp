#include "crosses/EnrolCrossDialog.h"

#include "shell/Prompts.h"

#include "i18n/Languages.h"
#include "link/Enrolment.h"
#include "state/AppState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

namespace velcrest {

using link::enrolment::Field;

namespace {

// Keeps a field to the characters its part of the serial may hold, in upper case.
class SerialFieldValidator : public QValidator {
public:
    SerialFieldValidator(Field field, QObject* parent) : QValidator(parent), m_field(field) {}
    State validate(QString& input, int&) const override
    {
        const QString kept = link::enrolment::filterText(m_field, input);
        if (kept.size() != input.size())
            return Invalid;
        input = kept;
        return Acceptable;
    }

private:
    Field m_field;
};

QLineEdit* serialField(Field field, const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(link::enrolment::fieldLength(field));
    e->setValidator(new SerialFieldValidator(field, e));
    e->setAlignment(Qt::AlignCenter);
    e->setFixedWidth(24 + 18 * link::enrolment::fieldLength(field));
    QFont f = e->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    e->setFont(f);
    return e;
}

} // namespace

EnrolCrossDialog::EnrolCrossDialog(AppState& state, link::enrolment::Enrolment& enrolment, Prompts& prompts,
                                   QWidget* parent)
    : QDialog(parent), m_state(state), m_enrolment(enrolment), m_prompts(prompts)
{
    setObjectName(QStringLiteral("RER"));
    setWindowTitle(QStringLiteral("Register"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Please enter the serial number."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1);

    auto* fields = new QHBoxLayout;
    edit1 = serialField(Field::Model, "edit1", this);
    Edit2 = serialField(Field::Series, "Edit2", this);
    Edit3 = serialField(Field::Number, "Edit3", this);
    auto* dash = new QLabel(QStringLiteral("-"), this);
    fields->addStretch();
    fields->addWidget(edit1);
    fields->addWidget(Edit2);
    fields->addWidget(dash);
    fields->addWidget(Edit3);
    fields->addStretch();
    layout->addLayout(fields);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);

    auto* buttons = new QHBoxLayout;
    Button13 = new QPushButton(QStringLiteral("OK"), this);
    Button13->setObjectName(QStringLiteral("Button13"));
    Button13->setEnabled(false);
    Button13->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addStretch();
    buttons->addWidget(Button13);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    for (QLineEdit* e : {edit1, Edit2, Edit3})
        connect(e, &QLineEdit::textChanged, this, &EnrolCrossDialog::fieldsChanged);
    connect(edit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.size() == link::enrolment::fieldLength(Field::Model))
            Edit2->setFocus();
    });
    connect(Edit2, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.size() == link::enrolment::fieldLength(Field::Series))
            Edit3->setFocus();
    });
    connect(Button13, &QPushButton::clicked, this, &EnrolCrossDialog::Button13Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void EnrolCrossDialog::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
}

void EnrolCrossDialog::FormShow()
{
    if (!m_state.messages.Registerinfo.isEmpty())
        Label1->setText(m_state.messages.Registerinfo);
    // The language's text may need more lines than the design text had.
    layout()->activate();
    resize(size().expandedTo(sizeHint()));
    edit1->setFocus();
}

void EnrolCrossDialog::fieldsChanged()
{
    Button13->setEnabled(link::enrolment::fieldsComplete(edit1->text(), Edit2->text(), Edit3->text()));
}

void EnrolCrossDialog::clearFields()
{
    for (QLineEdit* e : {edit1, Edit2, Edit3})
        e->clear();
    ProgressBar1->setValue(0);
    edit1->setFocus();
}

void EnrolCrossDialog::restart()
{
    m_prompts.inform(this, m_state.messages.SystemMSG, m_state.messages.RegisterEndRstar);
    restar = true;
    accept();
    emit restartRequested();
}

void EnrolCrossDialog::Button13Click()
{
    Button13->setEnabled(false);
    const QString serial = link::enrolment::serialFrom(edit1->text(), Edit2->text(), Edit3->text());
    using link::enrolment::Outcome;
    const Outcome outcome = m_enrolment.enrol(serial, [this](int p) { ProgressBar1->setValue(p); });
    switch (outcome) {
    case Outcome::Enrolled:
        if (m_prompts.confirm(this, m_state.messages.SystemMSG, m_state.messages.AnotherRester)) {
            clearFields();
            // The window shown at start is not modal: the next crosses are enrolled in a modal one.
            if (!m_reshown && isVisible() && !isModal()) {
                m_reshown = true;
                hide();
                QTimer::singleShot(0, this, [this] { exec(); });
            }
            return;
        }
        restart();
        return;
    case Outcome::Placeholder:
        restart();
        return;
    case Outcome::WriteFailed:
        m_prompts.warn(this, m_state.messages.SystemMSG,
                       loadLanguage(m_state.folder, m_state.language)
                           .readString(QStringLiteral("NewMessage"), QStringLiteral("RegisterWriteError"),
                                       m_state.folder.regeditDir()));
        break;
    case Outcome::NoAnswer:
    case Outcome::Invalid:
        emit enrolmentFailed();
        break;
    }
    ProgressBar1->setValue(0);
    fieldsChanged();
}

} // namespace velcrest
