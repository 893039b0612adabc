// Standard output and error as the tool needs them on every platform: bytes
// go out unchanged (no LF to CR LF), and a console shows the UTF-8 text the
// tool writes as that text.
#ifndef FERNHOLT_TOOL_CONSOLE_H_
#define FERNHOLT_TOOL_CONSOLE_H_

#include <string>

// Call once, before anything is written. Platform-specific.
void prepareConsole();

// Call once, once standard output is closed and nothing more is to be
// written: what is on its way to a console gets there before the tool ends.
// Standard error may be closed.
void finishConsole();

// A path or other argument as the tool prints it. Arguments are UTF-8 on
// every platform (on Windows, from the UTF-16 command line), as everything
// else the tool prints is, so it is the argument itself.
inline std::string printableArgument(const std::string& argument) { return argument; }

#endif  // FERNHOLT_TOOL_CONSOLE_H_
