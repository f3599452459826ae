#include "core/settings/MasterSlave.h"

#include "core/config/Tiaoping.h"

namespace velcrest::masterslave {

namespace {
const tiaoping::IntKey kEnabled{"mainled", "isenable", 0};
const tiaoping::StrKey kMaster{"mainled", "master", "0"};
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

} // namespace velcrest::masterslave
