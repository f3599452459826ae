/*
 * Takes a serial number in three fields, hands it to the enrolment object and acts on the outcome.
 * Each change in a field runs fieldsChanged, which decides whether OK can be pressed; OK then
 * drives onOkClicked from start to end. A success leads either to another round with emptied
 * fields or to restart, which sets the flag, closes the dialog and only then emits its signal. A
 * failure leaves the dialog open with the typed text in place for another try. The texts come from
 * the shared AppState, in part at each showing.
 */
#include "app/crosses/EnrolCrossDialog.h"

#include "app/common/Prompts.h"

#include "core/i18n/Languages.h"
#include "core/link/Enrolment.h"
#include "core/state/AppState.h"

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
        // A shorter result means that a character was dropped, so the whole edit is refused and
        // the field keeps its former text. At equal length the filtered text replaces the typed
        // one. A field that is only partly filled also counts as acceptable here; whether the
        // serial is complete is decided in fieldsChanged.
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
    // The width follows the number of characters: a length of 2 gives 60 pixels, a length of 4
    // gives 96.
    e->setFixedWidth(24 + 18 * link::enrolment::fieldLength(field));
    QFont f = e->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    e->setFont(f);
    return e;
}

} // namespace

// The state, the enrolment and the prompts are kept as references, so they must outlive the
// dialog.
EnrolCrossDialog::EnrolCrossDialog(AppState& state, link::enrolment::Enrolment& enrolment, Prompts& prompts,
                                   QWidget* parent)
    : QDialog(parent), m_state(state), m_enrolment(enrolment), m_prompts(prompts)
{
    setObjectName(QStringLiteral("RER"));
    setWindowTitle(QStringLiteral("Register"));
    auto* layout = new QVBoxLayout(this);
    promptLabel = new QLabel(QStringLiteral("Please enter the serial number."), this);
    promptLabel->setObjectName(QStringLiteral("Label1"));
    promptLabel->setWordWrap(true);
    layout->addWidget(promptLabel);

    auto* fields = new QHBoxLayout;
    modelEdit = serialField(Field::Model, "edit1", this);
    seriesEdit = serialField(Field::Series, "Edit2", this);
    numberEdit = serialField(Field::Number, "Edit3", this);
    // The three parts have no caption of their own: the prompt above names them all.
    modelEdit->setAccessibleName(QStringLiteral("Serial number, first part (2 letters)"));
    seriesEdit->setAccessibleName(QStringLiteral("Serial number, second part (3 characters)"));
    numberEdit->setAccessibleName(QStringLiteral("Serial number, last part (4 characters)"));
    auto* dash = new QLabel(QStringLiteral("-"), this);
    fields->addStretch();
    fields->addWidget(modelEdit);
    fields->addWidget(seriesEdit);
    fields->addWidget(dash);
    fields->addWidget(numberEdit);
    fields->addStretch();
    layout->addLayout(fields);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    layout->addWidget(progressBar);

    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button13"));
    // The fields start empty, and fieldsChanged turns the button on once they are complete.
    okButton->setEnabled(false);
    okButton->setDefault(true);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("Button1"));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    // textChanged also fires when the program alters a field, so clearFields updates the OK button
    // too.
    for (QLineEdit* e : {modelEdit, seriesEdit, numberEdit})
        connect(e, &QLineEdit::textChanged, this, &EnrolCrossDialog::fieldsChanged);
    // textEdited fires only for the user's own edits. A full field passes the focus on to the next
    // one, while clear() in clearFields moves nothing.
    connect(modelEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.size() == link::enrolment::fieldLength(Field::Model))
            seriesEdit->setFocus();
    });
    connect(seriesEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.size() == link::enrolment::fieldLength(Field::Series))
            numberEdit->setFocus();
    });
    connect(okButton, &QPushButton::clicked, this, &EnrolCrossDialog::onOkClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void EnrolCrossDialog::showEvent(QShowEvent* e)
{
    preparePrompt();
    QDialog::showEvent(e);
}

void EnrolCrossDialog::preparePrompt()
{
    if (!m_state.messages.Registerinfo.isEmpty())
        promptLabel->setText(m_state.messages.Registerinfo);
    // The language's text may need more lines than the design text had.
    layout()->activate();
    // Activating the layout brings the size hint up to date with the new text first. The window
    // only ever grows here: 300 x 150 with a hint of 280 x 190 becomes 300 x 190.
    resize(size().expandedTo(sizeHint()));
    modelEdit->setFocus();
}

void EnrolCrossDialog::fieldsChanged()
{
    okButton->setEnabled(link::enrolment::fieldsComplete(modelEdit->text(), seriesEdit->text(), numberEdit->text()));
}

void EnrolCrossDialog::clearFields()
{
    // Each clear() runs fieldsChanged through textChanged, so the OK button needs no line of its
    // own here.
    for (QLineEdit* e : {modelEdit, seriesEdit, numberEdit})
        e->clear();
    progressBar->setValue(0);
    modelEdit->setFocus();
}

void EnrolCrossDialog::restart()
{
    m_prompts.inform(this, m_state.messages.SystemMSG, m_state.messages.RegisterEndRstar);
    // Set before the dialog closes and the signal goes out, so that whoever reacts to either
    // already reads true from restartWanted.
    m_restartWanted = true;
    accept();
    emit restartRequested();
}

void EnrolCrossDialog::onOkClicked()
{
    // Off during the exchange. After a failure fieldsChanged turns it on again; after a success it
    // waits for the next complete serial.
    okButton->setEnabled(false);
    const QString serial = link::enrolment::serialFrom(modelEdit->text(), seriesEdit->text(), numberEdit->text());
    using link::enrolment::Status;
    const link::enrolment::Outcome outcome = m_enrolment.enrol(serial, [this](int p) { progressBar->setValue(p); });
    if (outcome.ok()) {
        // A placeholder outcome skips the question about another cross and goes straight to the
        // restart.
        if (outcome->placeholder) {
            restart();
            return;
        }
        if (m_prompts.confirm(this, m_state.messages.SystemMSG, m_state.messages.AnotherRester)) {
            clearFields();
            // The window shown at start is not modal: the next crosses are enrolled in a modal one.
            if (!m_reshown && isVisible() && !isModal()) {
                // Set once, so the move from the plain window to the modal one happens a single
                // time.
                m_reshown = true;
                hide();
                // The zero timer lets this click handler return before exec starts its own event
                // loop. With the dialog as its context, the call is dropped if the dialog is
                // destroyed first.
                QTimer::singleShot(0, this, [this] { exec(); });
            }
            return;
        }
        restart();
        return;
    }
    switch (outcome.error()) {
    case Status::Enrolled: // told above
        break;
    case Status::WriteFailed:
        m_prompts.warn(this, m_state.messages.SystemMSG,
                       loadLanguage(m_state.folder, m_state.language)
                           .readString(QStringLiteral("NewMessage"), QStringLiteral("RegisterWriteError"),
                                       m_state.folder.regeditDir()));
        break;
    // Both outcomes end in the same signal and no message is shown here; telling the user is left
    // to whoever is connected to it.
    case Status::NoAnswer:
    case Status::Invalid:
        emit enrolmentFailed();
        break;
    }
    progressBar->setValue(0);
    // The fields still hold the serial, so this turns OK on again and the same number can be
    // retried at once.
    fieldsChanged();
    // Ended without a cross: the focus waits on Close, as after any exchange;
    // the serial number is a Shift+Tab away.
    closeButton->setFocus(Qt::OtherFocusReason);
}

} // namespace velcrest
