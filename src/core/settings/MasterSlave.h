#pragma once

#include "core/config/IniFile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace velcrest {

namespace masterslave {

// The data of a cross that has no master.
inline const QString kNoMaster = QStringLiteral("00000-0000");
inline constexpr int kMaxCrosses = 61;

// Low byte of the sum of the bytes.
std::uint8_t dataChecksum(const QByteArray& data);
// A0, the ten characters of the master's serial, their checksum.
QByteArray masterFramePayload(const QString& masterSerial);
// What a cross is told: the master's serial when the first two characters
// match, otherwise no master.
QString masterFor(const QString& cross, const QString& master);

// [mainled] of tiaoping.ini.
struct Settings {
    bool enabled = false; // isenable
    QString master = QStringLiteral("0");

    static Settings read(const IniFile& ini);
    void write(IniFile& ini) const;
};

} // namespace masterslave
} // namespace velcrest
