#pragma once

#include "sim/RadioLine.h"
#include "sim/VirtualCross.h"

#include <QString>

#include <optional>

class QCoreApplication;
class QTextStream;

namespace velcrest::cross {

// What the command line asks the crosses and their line to do.
struct Settings {
    link::VirtualCross::Options crosses;
    std::optional<link::RadioLine::Options> line; // a faulty line, with the crosses at its far end
    bool tellFrames = false;
    QString linkPath;                   // empty: no link to the device
    QString reportPath;                 // empty: no report
    QString bitmapsDir;                 // empty: no bitmaps
    std::optional<QString> capturePath; // every byte received, appended
};

// Reads the command line into settings (help and version end the program
// there). Set when the program must end, with this exit status.
std::optional<int> readCommandLine(const QCoreApplication& app, QTextStream& err, Settings& settings);

} // namespace velcrest::cross
