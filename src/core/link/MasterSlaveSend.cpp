#include "core/link/MasterSlaveSend.h"

#include "core/link/SerialInfo.h"
#include "core/settings/MasterSlave.h"

namespace velcrest::masterslave {

namespace {
void sendAll(const QStringList& crosses, const QString& master, MasterSlaveSender* sender,
             const std::function<void(int, link::LinkStatus)>& result)
{
    if (!sender)
        return;
    sender->begin();
    for (int i = 0; i < crosses.size(); ++i) {
        const link::LinkStatus status =
            sender->sendMasterFrame(crosses[i], masterFramePayload(masterFor(crosses[i], master)));
        if (result)
            result(i, status);
    }
    sender->end();
}
} // namespace

QStringList enrolledCrosses(const ProgramFolder& folder)
{
    return link::enrolledSerials(folder);
}

bool set(IniFile& ini, const QStringList& crosses, const QString& master, MasterSlaveSender* sender,
         const std::function<void(int, link::LinkStatus)>& result)
{
    if (sender)
        sender->ensurePort();
    Settings{true, master}.write(ini);
    // A read-only settings file keeps the old choice; the crosses are told all the same.
    const bool saved = ini.save().ok();
    if (!master.isEmpty())
        sendAll(crosses, master, sender, result);
    return saved;
}

bool unset(IniFile& ini, const QStringList& crosses, MasterSlaveSender* sender,
           const std::function<void(int, link::LinkStatus)>& result)
{
    if (sender)
        sender->ensurePort();
    Settings{false, kNoMaster}.write(ini);
    // As in set(): the crosses are told even when the file keeps the old choice.
    const bool saved = ini.save().ok();
    sendAll(crosses, kNoMaster, sender, result);
    return saved;
}

} // namespace velcrest::masterslave
