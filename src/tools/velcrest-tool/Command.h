#pragma once

#include <QStringList>
#include <QTextStream>
#include <vector>

namespace velcrest::tool {

// A subcommand of velcrest-tool. Exit status: 0 success, 1 failure, 2 usage.
struct Command {
    const char* name;
    const char* usage; // lines after "velcrest-tool "
    int (*run)(const QStringList& args, QTextStream& out, QTextStream& err);
};

std::vector<Command>& commands();

// Defined once per subcommand file: static const Registration r{{...}};
struct Registration {
    explicit Registration(const Command& c) { commands().push_back(c); }
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

} // namespace velcrest::tool
