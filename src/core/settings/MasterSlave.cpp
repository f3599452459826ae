#include "core/settings/MasterSlave.h"

#include "core/link/SerialInfo.h"
#include "core/config/Tiaoping.h"

#include <QDir>
#include <QDirIterator>

namespace velcrest::masterslave {

namespace {
const tiaoping::IntKey kEnabled{"mainled", "isenable", 0};
const tiaoping::StrKey kMaster{"mainled", "master", "0"};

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

std::uint8_t dataChecksum(const QByteArray& data)
{
    unsigned sum = 0;
    for (char c : data)
        sum += std::uint8_t(c);
    return std::uint8_t(sum & 0xFF);
}

QByteArray masterFramePayload(const QString& masterSerial)
{
    // A serial is ten plain characters; anything longer is cut, shorter padded
    // with blanks, so that the cross always gets its ten bytes.
    const QByteArray serial = masterSerial.toLatin1().left(10).leftJustified(10, ' ');
    QByteArray out("\xA0", 1);
    out += serial;
    out += char(dataChecksum(serial));
    return out;
}

QString masterFor(const QString& cross, const QString& master)
{
    return cross.left(2) == master.left(2) ? master : kNoMaster;
}

QStringList enrolledCrosses(const ProgramFolder& folder)
{
    return link::enrolledSerials(folder);
}

Settings Settings::read(const IniFile& ini)
{
    Settings s;
    s.enabled = tiaoping::read(ini, kEnabled) == 1;
    s.master = tiaoping::read(ini, kMaster);
    return s;
}

void Settings::write(IniFile& ini) const
{
    tiaoping::write(ini, kEnabled, enabled ? 1 : 0);
    tiaoping::write(ini, kMaster, master);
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
