/*
 * Turns typed serial parts into one serial and enrols that cross by sending it a clock frame and
 * recording the answer. The field functions filter input character by character, and serialFrom()
 * joins full fields into the shape isSerial() demands. enrol() then keeps a fixed order: shape
 * check, placeholder shortcut, port detection, frame, progress bar, files, and last the shared
 * AppState. A failed enrolment therefore leaves m_state.crosses as it was.
 */
#include "core/link/Enrolment.h"

#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "core/link/FrameCodec.h"
#include "core/settings/DateWindow.h"
#include "core/state/AppState.h"
#include "core/config/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace velcrest::link::enrolment {

namespace {
// The bar moves in 11 steps of 10 after the frame, 50 ms apart.
constexpr int kProgressSteps = 11;
constexpr int kProgressStepMs = 50;

// ASCII ranges on purpose: QChar::isDigit() also takes digits of other scripts, which isSerial()
// would refuse.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
} // namespace

int fieldLength(Field field)
{
    switch (field) {
    case Field::Model:
        return 2;
    case Field::Series:
        return 3;
    case Field::Number:
        return 4;
    }
    return 0;
}

QChar acceptChar(Field field, QChar typed)
{
    const QChar up = typed.toUpper();
    switch (field) {
    case Field::Model:
        // Letters for the model; digits for the placeholder serial.
        return isAsciiLetter(typed) || isAsciiDigit(typed) ? up : QChar();
    case Field::Series:
        return isAsciiDigit(typed) || up == u'S' ? up : QChar();
    case Field::Number:
        return isAsciiDigit(typed) || up == u'T' ? up : QChar();
    }
    return {};
}

// The length is tested after each character, so surplus input is never looked at: for Series,
// "1-2s34" drops the dash and stops at "12S".
QString filterText(Field field, const QString& text)
{
    QString out;
    for (QChar c : text) {
        const QChar kept = acceptChar(field, c);
        if (!kept.isNull())
            out += kept;
        if (out.size() == fieldLength(field))
            break;
    }
    return out;
}

// Compares lengths only, so it relies on the texts having passed filterText().
bool fieldsComplete(const QString& model, const QString& series, const QString& number)
{
    return model.size() == fieldLength(Field::Model) && series.size() == fieldLength(Field::Series) &&
           number.size() == fieldLength(Field::Number);
}

// "88", "888" and "8888" give "88888-8888", ten characters, which is the placeholder serial.
QString serialFrom(const QString& model, const QString& series, const QString& number)
{
    return model + series + u'-' + number;
}

bool isSerial(const QString& serial)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Z0-9]{2}[0-9S]{3}-[0-9T]{4}$"));
    return shape.match(serial).hasMatch();
}

QByteArray clockFramePayload(const QString& serial, const QDateTime& moment)
{
    return addressedPayload(serial, cmd::kClock, clockPayload(moment), false);
}

Enrolment::Enrolment(AppState& state, SignLink& link, NowFunction now, std::function<void()> detect)
    : m_state(state), m_link(link), m_now(std::move(now)), m_detect(std::move(detect))
{}

Outcome Enrolment::enrol(const QString& serial, const std::function<void(int)>& progress)
{
    // The serial names a file: only the serial shape may get that far.
    if (!isSerial(serial))
        return Outcome::failure(Status::Invalid, serial);
    // The placeholder also has the serial shape, so it must be caught here, before the port is
    // searched or a frame sent.
    if (serial == kPlaceholderSerial)
        return enrolPlaceholder();

    if (!m_link.manualPort() && m_detect)
        m_detect();
    // The answer counts once the progress steps are done.
    const LinkResult heard =
        m_link.sendFramed(clockFramePayload(serial, m_now ? m_now() : QDateTime::currentDateTime()), true);
    for (int step = 0; step < kProgressSteps; ++step) {
        if (progress)
            progress(step * 10);
        // No pause follows the last step: ten pauses of 50 ms, about half a second, even when the
        // cross has not answered.
        if (step + 1 < kProgressSteps)
            m_link.delay(kProgressStepMs);
    }
    if (!heard->acknowledged)
        return Outcome::failure(Status::NoAnswer, serial);

    // A stored default other than 1 counts as 0; a serial starting with FP gets style 1 whatever
    // the default.
    int style = m_state.crosses.defaultStyle == 1 ? 1 : 0;
    if (serial.startsWith(QStringLiteral("FP")))
        style = 1;
    if (!writeFiles(serial, style))
        return Outcome::failure(Status::WriteFailed, m_state.folder.regeditDir());
    m_state.crosses.enrolledFlag = 1;
    m_state.crosses.defaultStyle = style;
    return Outcome::success();
}

bool Enrolment::writeFiles(const QString& serial, int style)
{
    const QString file = m_state.folder.enrolmentFile(serial);
    // Must be read before the save below creates the file; it decides both the first "using" value
    // and whether a failure may delete the file.
    const bool existed = QFile::exists(file);
    if (!QDir().mkpath(m_state.folder.regeditDir()))
        return false;
    IniFile cross(file);
    cross.writeInteger(QStringLiteral("system"), QStringLiteral("check"), 1);
    // Only a new file starts with "using" off, so enrolling a cross again does not switch it off.
    if (!existed)
        cross.writeBool(QStringLiteral("system"), QStringLiteral("using"), false);
    if (!cross.save().ok())
        return false;

    const QString settingsPath = m_state.folder.tiaopingIni();
    IniFile settings(settingsPath);
    tiaoping::write(settings, tiaoping::kCheck, 1);
    tiaoping::write(settings, tiaoping::kStyle, style);
    if (!IniFile::makeWritable(settingsPath) || !settings.save().ok()) {
        // Without the enrolled flag the file would be a half enrolment.
        if (!existed)
            QFile::remove(file);
        return false;
    }
    return true;
}

// Stores the flag held in memory as the placeholder's own "check", while the settings always get
// check 1 and style 0; m_state.crosses is not changed.
Outcome Enrolment::enrolPlaceholder()
{
    if (!QDir().mkpath(m_state.folder.regeditDir()))
        return Outcome::failure(Status::WriteFailed, m_state.folder.regeditDir());
    IniFile cross(m_state.folder.enrolmentFile(kPlaceholderSerial));
    cross.writeInteger(QStringLiteral("system"), QStringLiteral("check"), m_state.crosses.enrolledFlag);
    if (!cross.save().ok())
        return Outcome::failure(Status::WriteFailed, m_state.folder.regeditDir());
    const QString settingsPath = m_state.folder.tiaopingIni();
    IniFile settings(settingsPath);
    tiaoping::write(settings, tiaoping::kCheck, 1);
    tiaoping::write(settings, tiaoping::kStyle, 0);
    if (!IniFile::makeWritable(settingsPath) || !settings.save().ok())
        return Outcome::failure(Status::WriteFailed, m_state.folder.regeditDir());
    return Outcome::success({true});
}

} // namespace velcrest::link::enrolment
