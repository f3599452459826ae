/*
 * Builds the byte frames that go to a cross and judges the bytes that come back, without keeping
 * any state between calls. addressedPayload() makes the common core of the sign and setting
 * layouts, which signFrame() or settingFrame() then closes; item and status frames are put
 * together on their own. The status family alone is escaped and guarded by a CRC. The other
 * layouts go out unescaped, with a one-byte sum that covers the data but not the serial or the
 * command.
 */
#include "core/link/FrameCodec.h"

namespace velcrest::link {

namespace {

// Bytes the status-frame escaping replaces, and the code sent after 7D.
struct EscapePair {
    std::uint8_t raw;
    std::uint8_t code;
};
// Both directions search this one table, so the raw values and the codes must each stay unique. 7D
// has to be listed, or a raw 7D would read back as the start of an escape; 7E has to be listed so
// that the flag appears only at the two ends of a frame.
constexpr EscapePair kEscapes[] = {
    {0x7D, 0xE1}, {0x7E, 0xE2}, {0x55, 0xE3}, {0xFF, 0xE4}, {0xF0, 0xE5}, {0xA5, 0xE6}, {0xA6, 0xE7},
};

// The cast matters where char is signed: without it a byte FF would read as -1 and never equal
// 0xFF. Callers check the length first.
std::uint8_t at(const QByteArray& b, qsizetype i)
{
    return static_cast<std::uint8_t>(b.at(i));
}

} // namespace

std::uint8_t dataChecksum(const QByteArray& data)
{
    unsigned sum = 0;
    for (char c : data)
        sum += static_cast<std::uint8_t>(c);
    return static_cast<std::uint8_t>(sum & 0xFF);
}

std::uint16_t crc16Xmodem(const QByteArray& data)
{
    std::uint16_t crc = 0;
    for (char c : data) {
        // Each byte enters at the top of the register and is then shifted through bit by bit. A
        // single 01 gives 0x0100, seven shifts make it 0x8000, and the eighth pushes that bit out
        // and leaves 0x1021.
        crc ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(c) << 8);
        for (int i = 0; i < 8; ++i)
            crc =
                (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

QByteArray escapeStatus(const QByteArray& raw)
{
    QByteArray out;
    // Only a guess at the usual growth; if every byte needs escaping the result is twice as long
    // and append() enlarges the buffer.
    out.reserve(raw.size() + raw.size() / 8 + 2);
    for (char c : raw) {
        const auto b = static_cast<std::uint8_t>(c);
        bool escaped = false;
        for (const EscapePair& e : kEscapes) {
            if (e.raw == b) {
                out.append(char(wire::kEscape));
                out.append(char(e.code));
                escaped = true;
                break;
            }
        }
        if (!escaped)
            out.append(c);
    }
    return out;
}

std::optional<QByteArray> unescapeStatus(const QByteArray& escaped)
{
    QByteArray out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const std::uint8_t b = at(escaped, i);
        // Anything but 7D is copied as it stands, so flags still around the frame would end up in
        // the result.
        if (b != wire::kEscape) {
            out.append(char(b));
            continue;
        }
        // Steps on to the code byte, so that the loop does not take it for data: 7D E2 becomes the
        // single byte 7E.
        if (++i >= escaped.size())
            return std::nullopt;
        const std::uint8_t code = at(escaped, i);
        bool known = false;
        for (const EscapePair& e : kEscapes) {
            if (e.code == code) {
                out.append(char(e.raw));
                known = true;
                break;
            }
        }
        if (!known)
            return std::nullopt;
    }
    return out;
}

QByteArray latin1Bytes(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = char(text.at(i).unicode() & 0xFF);
    return out;
}

QByteArray serialBytes(const QString& serial)
{
    return latin1Bytes(serial);
}

// With withChecksum set and no data, a checksum byte of 00 is still appended.
QByteArray addressedPayload(const QString& serial, std::uint8_t command, const QByteArray& data, bool withChecksum)
{
    QByteArray p = wire::kAddressPrefix + serialBytes(serial);
    p.append(char(command));
    p.append(data);
    if (withChecksum)
        p.append(char(dataChecksum(data)));
    return p;
}

QByteArray signFrame(const QByteArray& payload)
{
    return wire::kTransferHeader + payload + wire::kTransferTrailer;
}

QByteArray settingFrame(const QString& serial, std::uint8_t command, const QByteArray& data)
{
    return addressedPayload(serial, command, data, true) + wire::kTransferTrailer;
}

QByteArray itemFrame(const ItemFrameFields& f)
{
    QByteArray out = wire::kAddressPrefix + serialBytes(f.serial);
    out.append(char(f.sequence));
    // Cutting to 15 first keeps the padding count below from going negative; a window of 10 bytes
    // gets five zeros.
    QByteArray window = f.dateWindow.left(kItemDateWindowLength);
    window.append(QByteArray(kItemDateWindowLength - window.size(), '\0'));
    out.append(window);
    out.append(char(f.ctimeflag));
    // These four zeros hold their place in the header, whose bytes from sequence to part must add
    // up to kItemHeaderLength: 1 + 15 + 1 + 4 + 8 = 29.
    out.append(QByteArray(4, '\0'));
    out.append(char(f.disabled ? 1 : 0));
    out.append(char(f.entryEffect));
    out.append(char(f.exitEffect));
    out.append(char(f.speed));
    out.append(char(f.pause));
    out.append(char(f.showlab));
    out.append(char(f.kind));
    out.append(char(f.part));
    out.append(f.data);
    out.append(char(dataChecksum(f.data)));
    out.append(wire::kItemTerminator);
    return out;
}

// Only the lowest bit of checkBB survives, as bit 7. A fontbold with anything in its high nibble
// keeps all of inspeed and sets 0x40; otherwise just the low nibble of inspeed is kept. With
// inspeed 0x15 and checkBB 1, fontbold 0x10 gives 0xD5 and fontbold 0x01 gives 0x85.
std::uint8_t itemSpeedByte(std::uint8_t inspeed, std::uint8_t fontbold, std::uint8_t checkBB)
{
    const unsigned bb = unsigned(checkBB) << 7;
    if (fontbold & 0xF0)
        return static_cast<std::uint8_t>((inspeed | 0x40u | bb) & 0xFF);
    return static_cast<std::uint8_t>(((inspeed & 0x0Fu) | bb) & 0xFF);
}

// itemFrame() writes the entry effect unchanged, so the mapping has to be done before the fields
// are filled.
std::uint8_t mappedEntryEffect(std::uint8_t effect)
{
    if (effect == 3)
        return 0xFF;
    if (effect == 4)
        return 0xFE;
    return effect;
}

QByteArray crossSettingsFrame(const QString& serial, const QByteArray& fourParameters)
{
    return signFrame(addressedPayload(serial, cmd::kCrossSettings, fourParameters.left(4), true));
}

QByteArray settingsQueryFrame(const QString& serial)
{
    return signFrame(addressedPayload(serial, cmd::kSettingsQuery, {}, false));
}

QByteArray statusFrame(const QString& serial, std::uint8_t command, const QByteArray& parameters)
{
    QByteArray body;
    body.append(char(0x01));
    body.append(serialBytes(serial));
    body.append(char(command));
    body.append(parameters);
    // The CRC is taken over the unescaped body and then escaped along with it; otherwise a CRC
    // byte of 7E would look like the end of the frame.
    const std::uint16_t crc = crc16Xmodem(body);
    body.append(char(crc >> 8));
    body.append(char(crc & 0xFF));
    QByteArray frame;
    frame.append(char(wire::kStatusFlag));
    frame.append(escapeStatus(body));
    frame.append(char(wire::kStatusFlag));
    return frame;
}

std::uint8_t expectedAckByte(const QByteArray& payload)
{
    const qsizetype n = payload.size();
    // Expects the payload before signFrame() adds its trailer, which would shift the positions. A3
    // 01 01 at the end means waiting for 01.
    if (n >= 3) {
        const std::uint8_t third = at(payload, n - 3);
        if (third == cmd::kHardwareStyle || third == cmd::kRotation)
            return at(payload, n - 1);
    }
    return wire::kAck;
}

bool ackMatches(const QByteArray& read, std::uint8_t expected)
{
    return !read.isEmpty() && at(read, 0) == expected;
}

StatusVerdict judgeStatusReply(const QByteArray& reply, std::uint8_t command)
{
    // The length check comes first because byte 15 is read below. A version reply needs one byte
    // more, which deviceVersion() checks itself.
    if (reply.size() < wire::kStatusReplyLength || at(reply, 0) != wire::kStatusFlag)
        return StatusVerdict::Failure;
    switch (command) {
    case cmd::kUpgradeStart:
    case cmd::kFirmwareBlock:
    case cmd::kUpgradeEnd:
    case cmd::kAnimationBlock:
        return at(reply, 15) == 0x00 ? StatusVerdict::Success : StatusVerdict::Failure;
    case cmd::kVersionQuery:
        return deviceVersion(reply) ? StatusVerdict::Success : StatusVerdict::Failure;
    default:
        return StatusVerdict::Failure;
    }
}

std::optional<double> deviceVersion(const QByteArray& reply)
{
    if (reply.size() < wire::kVersionReplyLength || at(reply, 0) != wire::kStatusFlag || at(reply, 15) == 0xFF)
        return std::nullopt;
    // Built with a fixed '.' and read with the C locale: the value must not
    // depend on the user's decimal separator.
    const QString text = QStringLiteral("%1%2%3.%4")
                             .arg(at(reply, 15), 2, 16, QLatin1Char('0'))
                             .arg(at(reply, 16), 2, 16, QLatin1Char('0'))
                             .arg(at(reply, 17), 2, 16, QLatin1Char('0'))
                             .arg(at(reply, 18))
                             .toUpper();
    // Hexadecimal letters make the conversion fail: 01 0A 00 05 gives "010A00.5" and no value,
    // while 01 02 03 0C gives "010203.12" and so 10203.12.
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace velcrest::link
