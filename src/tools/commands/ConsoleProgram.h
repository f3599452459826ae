#pragma once

namespace velcrest::tool {

// The exit status of a command-line program that Qt could not start.
inline constexpr int kExitQtFailed = 3;

// Called first thing in a command-line program's main(), before its application
// object: it gets a platform it can always have, and every Qt message, a fatal one
// too, goes to its error output. A program started by a script or a scheduled task
// must end with a status, never wait at a box that nobody will see.
void prepareConsoleProgram();

} // namespace velcrest::tool
