#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace velcrest::link {

// One or more crosses on a shared radio link, played in software: they read
// the byte stream a transmitter would carry, answer as crosses do, and keep
// what they were sent. Used by the velcrest-cross tool and by tests.
class VirtualCross {
public:
    struct Options {
        QStringList serials;                   // default: LD010-0006
        std::array<std::uint8_t, 4> version{}; // bytes 15..18 of the E4 reply
        bool silent = false;                   // never answers
        int failFrames = 0;                    // ignores the first N frames
        QList<int> ignoredFrames{};            // and these (counted from 1)
        bool wrongAck = false;                 // answers, but wrongly
        bool noise = false;                    // stray bytes before each reply
        bool flood = false;                    // 12 or more bytes per reply
    };

    struct Item {
        int sequence = 0;
        QByteArray dateWindow;
        int ctimeflag = 0;
        bool disabled = false;
        int entryEffect = 0;
        int exitEffect = 0;
        int speed = 0;
        int pause = 0;
        int showlab = 0;
        int kind = 0;
        int part = 0;
        QByteArray data;              // non-bitmap items
        QMap<int, QByteArray> chunks; // bitmap items, by chunk index
    };
    struct Upload {
        int staticFrame = 0;
        int mirrorId = 0;
        quint32 size = 0;
        int blocks = 0;
        QByteArray bytes;
    };
    struct Cross {
        QString serial;
        QString panelCode;
        int chunkLength = 96;
        QByteArray clock; // the 13 clock bytes
        int brightnessCommand = -1;
        QByteArray brightness;
        QByteArray openingHours;
        QByteArray specialPeriods;
        QByteArray stopTime;
        QByteArray startTime;
        QByteArray master;
        int hardwareStyle = -1;
        int rotation = -1;
        int outline = -1;
        int temperatureCorrection = 0;
        QByteArray settings{4, '\0'}; // A8 parameters, echoed to A9
        QMap<int, Item> items;
        bool displayStarted = false;
        int serviceStrings = 0; // the About box's test signal, as heard
        int deleteAll = 0;
        bool upgradeStarted = false;
        bool upgradeEnded = false;
        Upload firmware;
        QMap<int, Upload> animations;
        // After a complete firmware upload the cross runs what it received
        // and reports that image's version (bytes 4..7).
        bool newVersion = false;
        std::array<std::uint8_t, 4> version{};
    };

    // A frame read off the line, told as soon as its last byte is in.
    struct FrameSeen {
        qint64 start = 0; // position of its first byte among all bytes fed
        int length = 0;
        QString label;      // "LD010-0006 DB opening hours"
        bool taken = false; // a cross acted on it (and answered, where it answers)
    };
    class FrameListener {
    public:
        virtual ~FrameListener() = default;
        virtual void frameSeen(const FrameSeen& frame) = 0;
    };

    explicit VirtualCross(Options options);

    // Takes bytes from the line; returns what the crosses send back.
    QByteArray feed(const QByteArray& bytes);
    void setFrameListener(FrameListener* listener) { m_listener = listener; }

    const QList<Cross>& crosses() const { return m_crosses; }
    int framesSeen() const { return m_frames; }

    // What was received, for people and tests.
    QJsonObject report() const;
    // The text bitmap of an item (sequence s with F5, or s and s+1 with F6/F7).
    QImage itemBitmap(const Cross& cross, int sequence) const;
    // One PNG per received text bitmap; false with an error text on failure.
    enum class BitmapsError { None, FolderNotMade, FileNotWritten };
    // The message names the folder or file that failed.
    Result<BitmapsError> writeBitmaps(const QString& dir) const;

    // "YYMMDD[.B]": the six digits go out as three digit pairs, B as a byte.
    static bool parseVersion(const QString& text, std::array<std::uint8_t, 4>& out);

private:
    enum class Parsed { Done, NeedMore, Skip };
    Parsed parseOne(int& consumed, QByteArray& reply);
    Parsed parseSignFrame(int& consumed, QByteArray& reply);
    Parsed parseStatusFrame(int& consumed, QByteArray& reply);
    Cross* crossFor(const QByteArray& serial);
    bool acceptFrame();
    QByteArray shape(QByteArray reply) const;
    void handleCommand(Cross& c, std::uint8_t command, const QByteArray& data);
    QByteArray handleStatus(Cross& c, std::uint8_t command, const QByteArray& params);

    Options m_options;
    QList<Cross> m_crosses;
    QByteArray m_buffer;
    bool m_itemsInTransfer = false;
    int m_frames = 0;
    FrameListener* m_listener = nullptr;
    qint64 m_fed = 0; // bytes taken off the buffer so far
    // What the frame parsed last was, for the listener.
    QString m_label;
    bool m_taken = false;
};

} // namespace velcrest::link
