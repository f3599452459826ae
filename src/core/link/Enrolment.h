#pragma once

#include "core/Result.h"

#include "core/link/SignLink.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace velcrest {
class AppState;
}

namespace velcrest::link {

// The serial that lets the program run without a cross: enrolling it contacts nothing.
inline const QString kPlaceholderSerial = QStringLiteral("88888-8888");

namespace enrolment {

// The three fields of the enrolment window: two model characters, three
// characters of digits or S, four characters of digits or T.
enum class Field { Model, Series, Number };
int fieldLength(Field field);
// The character as the field stores it (upper case), or a null QChar when the
// field refuses it. Spaces and punctuation never make a serial.
QChar acceptChar(Field field, QChar typed);
// The text a field holds after typing or pasting: refused characters dropped,
// upper case, cut to the field's length.
QString filterText(Field field, const QString& text);
// "OK" is possible exactly when the three fields are full.
bool fieldsComplete(const QString& model, const QString& series, const QString& number);
QString serialFrom(const QString& model, const QString& series, const QString& number);
// Two letters or digits, three digits or S, "-", four digits or T.
bool isSerial(const QString& serial);

enum class Status {
    Enrolled,
    NoAnswer,    // nothing written
    Invalid,     // not a serial; nothing sent or written
    WriteFailed, // the cross answered but the files could not be written
};
struct Enrolled {
    // The placeholder serial, enrolled without a cross; otherwise the cross
    // answered. Either way its file and the settings are written.
    bool placeholder = false;
};
using Outcome = Result<Status, Enrolled>;

// Enrols crosses into the program folder of the state.
class Enrolment {
public:
    using NowFunction = std::function<QDateTime()>;
    // detect runs the automatic port detection (skipped when the manual-port
    // option is on); now gives the time the clock frame carries.
    Enrolment(AppState& state, SignLink& link, NowFunction now, std::function<void()> detect);

    // Sends the clock frame to the serial and enrols it when the cross answers.
    // progress follows the bar (0 … 100) after the frame went out.
    [[nodiscard]] Outcome enrol(const QString& serial, const std::function<void(int)>& progress = {});

private:
    [[nodiscard]] Outcome enrolPlaceholder();
    [[nodiscard]] bool writeFiles(const QString& serial, int style);

    AppState& m_state;
    SignLink& m_link;
    NowFunction m_now;
    std::function<void()> m_detect;
};

// The clock frame payload of the enrolment (and of the clock send).
QByteArray clockFramePayload(const QString& serial, const QDateTime& moment);

} // namespace enrolment
} // namespace velcrest::link
