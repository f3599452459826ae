/*
 * Builds the port list from the registry. The ports present come from SERIALCOMM; the device tree
 * supplies a map from port name to description for adapters with the transmitter's vendor ID, and
 * a port counts as a transmitter when its name is in that map. Key owns one registry handle and
 * reads as empty when the key could not be opened, so the nested walk through buses, devices and
 * instances needs no error checks of its own.
 */
#include "core/link/PortName.h"
#include "core/link/SystemPorts.h"

#include <QMap>

#include <algorithm>
#include <windows.h>

namespace velcrest::link {

namespace {

class Key {
public:
    Key(HKEY parent, const QString& path)
    {
        if (RegOpenKeyExW(parent, reinterpret_cast<const wchar_t*>(path.utf16()), 0, KEY_READ, &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~Key()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    // A copy would close the same handle a second time.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return m_key; }

    QStringList subKeys() const
    {
        QStringList out;
        wchar_t name[256];
        for (DWORD i = 0; m_key; ++i) {
            // The call replaces size with the length of the name it found, so the capacity has to
            // be set again for each key.
            DWORD size = 256;
            if (RegEnumKeyExW(m_key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            out << QString::fromWCharArray(name, int(size));
        }
        return out;
    }

    QString text(const QString& valueName) const
    {
        wchar_t data[512];
        DWORD size = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        if (!m_key ||
            RegQueryValueExW(m_key, reinterpret_cast<const wchar_t*>(valueName.utf16()), nullptr, &type,
                             reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return {};
        // The registry counts size in bytes, hence the division. REG_SZ data may come with or
        // without its terminating null, so the text is cut at the first one.
        return QString::fromWCharArray(data, int(size / sizeof(wchar_t))).section(QChar(0), 0, 0);
    }

    // Every text value's data (the value names of SERIALCOMM are device paths, not ours).
    QStringList texts() const
    {
        QStringList out;
        for (DWORD i = 0; m_key; ++i) {
            wchar_t name[256];
            DWORD nameSize = 256;
            wchar_t data[256];
            DWORD size = sizeof data - sizeof(wchar_t);
            DWORD type = 0;
            if (RegEnumValueW(m_key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
                ERROR_SUCCESS)
                break;
            if (type == REG_SZ)
                out << QString::fromWCharArray(data, int(size / sizeof(wchar_t))).section(QChar(0), 0, 0);
        }
        return out;
    }

private:
    HKEY m_key = nullptr;
};

// Port name → description of the USB adapters of the transmitter's kind, from
// the device tree: the FTDI driver's own bus and the generic USB one.
QMap<QString, QString> transmitterAdapters()
{
    QMap<QString, QString> out;
    // Four hexadecimal digits padded with zeros, as device key names spell it: an ID of 0x1a2b
    // would give VID_1A2B.
    const QString vendor = QStringLiteral("VID_%1").arg(kTransmitterVendorId, 4, 16, QChar(u'0')).toUpper();
    const QString enumRoot = QStringLiteral("SYSTEM\\CurrentControlSet\\Enum\\");
    for (const QString& bus : {QStringLiteral("FTDIBUS"), QStringLiteral("USB")}) {
        const Key busKey(HKEY_LOCAL_MACHINE, enumRoot + bus);
        for (const QString& device : busKey.subKeys()) {
            if (!device.toUpper().contains(vendor))
                continue;
            const Key deviceKey(busKey.get(), device);
            for (const QString& instance : deviceKey.subKeys()) {
                const Key instanceKey(deviceKey.get(), instance);
                const Key parameters(instanceKey.get(), QStringLiteral("Device Parameters"));
                // Upper case because systemSerialPorts() looks the names up in upper case.
                const QString port = parameters.text(QStringLiteral("PortName")).toUpper();
                if (port.isEmpty())
                    continue;
                QString description = instanceKey.text(QStringLiteral("FriendlyName"));
                // DeviceDesc can hold a resource reference, a semicolon and then the readable
                // text. The last section is that text, or the whole value when there is no
                // semicolon.
                if (description.isEmpty())
                    description = instanceKey.text(QStringLiteral("DeviceDesc")).section(u';', -1);
                // If two remembered instances name the same port, the one visited later replaces
                // the earlier, so USB wins over FTDIBUS.
                out.insert(port, description);
            }
        }
    }
    return out;
}

} // namespace

QList<SystemPort> systemSerialPorts()
{
    // The ports present now; the device tree also remembers adapters unplugged long ago.
    QStringList names = Key(HKEY_LOCAL_MACHINE, QStringLiteral("HARDWARE\\DEVICEMAP\\SERIALCOMM")).texts();
    // COM2 before COM10.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Padding the number to four digits makes text order follow port order: COM2 becomes
        // COM0002 and COM10 becomes COM0010.
        const QString ka = a.left(3).toUpper() + a.mid(3).rightJustified(4, u'0');
        const QString kb = b.left(3).toUpper() + b.mid(3).rightJustified(4, u'0');
        return ka < kb;
    });
    names.removeDuplicates();
    const QMap<QString, QString> adapters = transmitterAdapters();
    QList<SystemPort> out;
    for (const QString& name : names) {
        const auto adapter = adapters.constFind(name.toUpper());
        const bool transmitter = adapter != adapters.cend();
        out.append({name, transmitter ? *adapter : QString(), transmitter});
    }
    return out;
}

} // namespace velcrest::link
