#pragma once

#include "core/config/ProgramFolder.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

namespace velcrest::send {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

extern const char* const kUsage;

// The command line once parsed: KIND with its arguments, and the options that
// each kind takes what it needs from.
struct Invocation {
    Invocation(QTextStream& out, QTextStream& err) : out(out), err(err) {}

    QTextStream& out;
    QTextStream& err;
    QStringList arguments;  // the whole command line, for the program folder rule
    QStringList positional; // KIND first
    std::optional<QString> folder;
    std::optional<QString> port;
    QStringList targets;
    std::optional<QString> ackTimeout;
    bool clockInput = false;
    bool noUpdater = false;
    std::optional<QString> rota;
    QDateTime now;

    const QString& kind() const { return positional.first(); }
    // The folder given, else the program's own rule.
    ProgramFolder programFolder() const;
    // Prints the message and the usage; returns the usage status.
    int usageError(const QString& message) const;
};

// Each kind, in its own file.
int runDeviceUpgrade(const Invocation& inv);
int runEnrol(const Invocation& inv);
int runSend(const Invocation& inv);

} // namespace velcrest::send
