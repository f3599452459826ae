// enrol: the clock frame to one serial; its file is written when the cross answers.
#include "Invocation.h"
#include "TextReporters.h"

#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "core/link/Clock.h"
#include "core/link/Enrolment.h"
#include "core/link/PortSettings.h"
#include "core/link/SignLink.h"
#include "core/link/SystemSerialTransport.h"
#include "core/state/AppState.h"

#include <QFileInfo>
#include <QTextStream>

namespace velcrest::send {
namespace {

// Turns the outcome into one message and an exit status: 0 for an enrolment, with or without a
// cross behind it, 2 for a serial that is not valid, 1 for no answer or a file that could not be
// written.
int tellOutcome(const Invocation& inv, const ProgramFolder& folder, const QString& serial,
                const link::enrolment::Outcome& enrolled)
{
    if (enrolled.ok()) {
        inv.out << serial << (enrolled->placeholder ? " enrolment: ok, without a cross\n" : " enrolment: ok\n");
        return kExitOk;
    }
    switch (enrolled.error()) {
    case link::enrolment::Status::Enrolled: // told above
        return kExitOk;
    case link::enrolment::Status::NoAnswer:
        inv.out << serial << " enrolment: no answer\n";
        return kExitFailed;
    case link::enrolment::Status::Invalid:
        return inv.usageError(QStringLiteral("not a cross serial number: %1 (the shape is AB123-4567)").arg(serial));
    case link::enrolment::Status::WriteFailed:
        inv.err << "velcrest-send: the cross answered, but its enrolment cannot be written in " << folder.path()
                << Qt::endl;
        return kExitFailed;
    }
    // Reached only by a status outside the listed ones, which counts as a failure.
    return kExitFailed;
}

} // namespace

int runEnrol(const Invocation& inv)
{
    // KIND is the first positional, so "enrol AB123-4567" gives 2.
    if (inv.positional.size() != 2)
        return inv.usageError(QStringLiteral("enrol wants SERIAL"));
    const ProgramFolder folder = inv.programFolder();
    // Checked before the state and the ini are built on this folder, so a mistyped
    // --program-folder ends with status 2 before the link is used.
    if (!QFileInfo(folder.path()).isDir())
        return inv.usageError(QStringLiteral("no program folder %1").arg(folder.path()));
    AppState state(folder);
    const IniFile ini(folder.tiaopingIni());
    state.port.number = tiaoping::read(ini, tiaoping::kCommPort);
    link::SystemSerialTransport port;
    link::SystemClock clock;
    // Declared after the port, clock and state it is given, so it is destroyed before them; keep
    // this order.
    link::SignLink signLink(port, clock, state);
    TextLinkReporter portErrors(inv.err);
    signLink.setLinkReporter(&portErrors);
    // A device given with --port wins over the path in tiaoping.ini, which is only the fallback.
    signLink.setPortPath(inv.port.value_or(tiaoping::read(ini, tiaoping::kPortPath)));
    // A port not found shows as the enrolment's own failure below.
    link::enrolment::Enrolment enrolment(state, signLink, {}, [&state] { (void)link::portdetection::run(state); });
    const QString serial = inv.positional[1];
    return tellOutcome(inv, folder, serial, enrolment.enrol(serial));
}

} // namespace velcrest::send
