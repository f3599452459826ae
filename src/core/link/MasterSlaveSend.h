#pragma once

#include "core/config/IniFile.h"
#include "core/config/ProgramFolder.h"
#include "core/link/SignLink.h"
#include "core/settings/MasterSlave.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace velcrest {

// What the master/slave window needs from the link: the port made known,
// the progress window opened and released, and one master frame sent to a
// cross. The lead wires it to the link layer.
class MasterSlaveSender {
public:
    virtual ~MasterSlaveSender() = default;
    // Runs the port detection when the port is not fixed in the settings.
    virtual void ensurePort() = 0;
    // Shows the progress window with its waiting text, its button disabled.
    virtual void begin() = 0;
    // Sends the payload (A0, serial, checksum) to the cross: how the exchange went.
    virtual link::LinkStatus sendMasterFrame(const QString& cross, const QByteArray& payload) = 0;
    // Lets the progress window be closed.
    virtual void end() = 0;
};

namespace masterslave {

// The enrolled crosses: the first ten characters of each Regedit/*.ini name,
// in the folder's order, at most 61.
QStringList enrolledCrosses(const ProgramFolder& folder);

// "Set": stores the master (even an empty one) and, when there is one, tells
// every cross its master. Results come in list order through `result`.
// False when the settings file kept the old choice; the crosses are told all
// the same.
[[nodiscard]] bool set(IniFile& ini, const QStringList& crosses, const QString& master, MasterSlaveSender* sender,
                       const std::function<void(int index, link::LinkStatus status)>& result);
// "UnSet": stores no master and tells every cross so; false as for set().
[[nodiscard]] bool unset(IniFile& ini, const QStringList& crosses, MasterSlaveSender* sender,
                         const std::function<void(int index, link::LinkStatus status)>& result);

} // namespace masterslave
} // namespace velcrest
