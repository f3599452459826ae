#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace velcrest::link {

// Bytes with a meaning of their own on the sign link.
namespace wire {
inline constexpr std::uint8_t kAck = 0xAA;
inline constexpr std::uint8_t kPaced = 0xF0; // the crosses need 5 ms before this byte
inline constexpr std::uint8_t kStatusFlag = 0x7E;
inline constexpr std::uint8_t kEscape = 0x7D;
inline constexpr int kPaceMs = 5;
// How long a frame of this many bytes takes at least to leave a 9600-baud
// port (ten bits a byte), in whole milliseconds.
inline constexpr qint64 transmitMs(qint64 bytes)
{
    return bytes * 10 * 1000 / 9600;
}
inline const QByteArray kTransferHeader("\x55\xFF\x55", 3);
inline const QByteArray kAddressPrefix("\xFF\x00", 2);
inline const QByteArray kTransferTrailer("\xFF\x28", 2);
inline const QByteArray kItemTerminator("\xFF\x27", 2);
inline const QByteArray kStartDisplay("Startdisplay");
// The test signal of the About box, for support staff: a line monitor or the
// virtual cross shows it arriving; a cross takes no frame from it.
inline const QByteArray kServiceString("VELTEST");
inline constexpr int kServiceRepeats = 12;
inline constexpr int kStatusReplyLength = 19;
inline constexpr int kVersionReplyLength = 20;
inline constexpr int kEchoLength = 4;
} // namespace wire

// Command bytes of sign frames and status frames.
namespace cmd {
inline constexpr std::uint8_t kMaster = 0xA0;
inline constexpr std::uint8_t kHardwareStyle = 0xA3;
inline constexpr std::uint8_t kDeleteAll = 0xA4;
inline constexpr std::uint8_t kStopTime = 0xA5;
inline constexpr std::uint8_t kStartTime = 0xA6;
inline constexpr std::uint8_t kCrossSettings = 0xA8;
inline constexpr std::uint8_t kSettingsQuery = 0xA9;
inline constexpr std::uint8_t kRotation = 0xAB;
inline constexpr std::uint8_t kClock = 0xDA;
inline constexpr std::uint8_t kOpeningHours = 0xDB;
inline constexpr std::uint8_t kBrightness = 0xDC;
inline constexpr std::uint8_t kSpecialPeriods = 0xDD;
inline constexpr std::uint8_t kStandbyBrightness = 0xDE;
inline constexpr std::uint8_t kOutline = 0xE0;
inline constexpr std::uint8_t kTemperature = 0xE1;
// Status-frame commands (a different frame family; E1 does not clash).
inline constexpr std::uint8_t kUpgradeStart = 0xE1;
inline constexpr std::uint8_t kFirmwareBlock = 0xE2;
inline constexpr std::uint8_t kUpgradeEnd = 0xE3;
inline constexpr std::uint8_t kVersionQuery = 0xE4;
inline constexpr std::uint8_t kAnimationBlock = 0xE7;
// Item kinds of program item frames.
inline constexpr std::uint8_t kItemDate = 0xF2;
inline constexpr std::uint8_t kItemTime = 0xF3;
inline constexpr std::uint8_t kItemTemperature = 0xF4;
inline constexpr std::uint8_t kItemBitmap = 0xF5;
inline constexpr std::uint8_t kItemBitmapHead = 0xF6;
inline constexpr std::uint8_t kItemBitmapTail = 0xF7;
} // namespace cmd

// Low 8 bits of the sum of the bytes; 0 for none.
std::uint8_t dataChecksum(const QByteArray& data);

// CRC-16/XMODEM: polynomial 0x1021, initial 0, MSB first, no reflection, no final XOR.
std::uint16_t crc16Xmodem(const QByteArray& data);

// The status-frame escaping and its inverse. unescape() fails on a dangling
// 7D or an escape code outside the table.
QByteArray escapeStatus(const QByteArray& raw);
std::optional<QByteArray> unescapeStatus(const QByteArray& escaped);

// The serial as it goes on the wire: the low byte of each character, unchecked.
QByteArray serialBytes(const QString& serial);
// Byte strings held as 16-bit text (one character per byte).
QByteArray latin1Bytes(const QString& text);

// FF 00 | serial | command | data, then the data checksum when withChecksum.
QByteArray addressedPayload(const QString& serial, std::uint8_t command, const QByteArray& data, bool withChecksum);

// Layout A: 55 FF 55 | payload | FF 28.
QByteArray signFrame(const QByteArray& payload);

// Layout B setting frame: FF 00 | serial | command | data | checksum | FF 28.
QByteArray settingFrame(const QString& serial, std::uint8_t command, const QByteArray& data);

// The fields of one program item frame, in wire order.
struct ItemFrameFields {
    QString serial;
    std::uint8_t sequence = 1;
    QByteArray dateWindow; // Tanswer: flag + 14 date_time bytes (padded/cut to 15)
    std::uint8_t ctimeflag = 0;
    bool disabled = false;
    std::uint8_t entryEffect = 0;
    std::uint8_t exitEffect = 0;
    std::uint8_t speed = 0;
    std::uint8_t pause = 0;
    std::uint8_t showlab = 0;
    std::uint8_t kind = 0;
    std::uint8_t part = 1;
    QByteArray data;
};
inline constexpr int kItemDateWindowLength = 15;
// Bytes of an item frame between the serial and the item data.
inline constexpr int kItemHeaderLength = 1 + kItemDateWindowLength + 1 + 4 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1;

// FF 00 … data | checksum | FF 27 (no FF 28: that ends the whole transfer).
QByteArray itemFrame(const ItemFrameFields& f);
// The item frame speed byte from the item's fields.
std::uint8_t itemSpeedByte(std::uint8_t inspeed, std::uint8_t fontbold, std::uint8_t checkBB);
// Bitmap items send entry effect 3 as FF and 4 as FE.
std::uint8_t mappedEntryEffect(std::uint8_t effect);

// Layout C: the A8 settings frame and the A9 query.
QByteArray crossSettingsFrame(const QString& serial, const QByteArray& fourParameters);
QByteArray settingsQueryFrame(const QString& serial);

// Layout D: 7E | escaped(01 | serial | command | parameters | CRC high, low) | 7E.
QByteArray statusFrame(const QString& serial, std::uint8_t command, const QByteArray& parameters);

// --- Reply judges ---

// The byte SendFramed waits for: the last payload byte when the third-last is
// A3 or AB (commands answered by their checksum), otherwise AA.
std::uint8_t expectedAckByte(const QByteArray& payload);

// Whether a single-byte wait is satisfied by what was read.
bool ackMatches(const QByteArray& read, std::uint8_t expected);

enum class StatusVerdict { Success, Failure };
// A 19-byte (20 for E4) status reply for command; for E4 see deviceVersion().
StatusVerdict judgeStatusReply(const QByteArray& reply, std::uint8_t command);

// The device version of an E4 reply: bytes 15..17 as hexadecimal digit pairs,
// a decimal point, byte 18 in decimal, read as a number (06 03 00 00 → 60300).
// No value when the reply is too short, does not start with 7E, byte 15 is FF,
// or the digits do not read as a number (the caller then stores 0).
std::optional<double> deviceVersion(const QByteArray& reply);

} // namespace velcrest::link
