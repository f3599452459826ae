#pragma once

#include "core/Result.h"
#include "core/config/ProgramFolder.h"

#include <QByteArray>
#include <QString>

namespace velcrest::calendar {

// A shared calendar given by its address (http://, https:// or webcal://, the
// latter fetched over https) rather than as a file.
bool isAddress(const QString& text);

enum class FetchError { None, NotAnAddress, Unreachable, HttpStatus, TooLarge, TooManyRedirects, TimedOut };
using Fetched = Result<FetchError, QByteArray>;

// What a fetch may cost: a rota is a few kilobytes; a server that sends more,
// redirects in circles or stops answering is given up rather than waited for.
struct FetchLimits {
    int timeoutMs = 30000; // without a byte coming
    qint64 maxBytes = 4 * 1024 * 1024;
    int maxRedirects = 5;
};

// The calendar's text, or why not (the message says it for a log: the status,
// the size, the address).
[[nodiscard]] Fetched fetch(const QString& address, const FetchLimits& limits = {});

// The copy of the last calendar fetched that was one, kept for the nights the
// address cannot be reached.
QString lastCopyPath(const ProgramFolder& folder);

} // namespace velcrest::calendar
