// Standard output and error as the tool needs them on every platform: bytes
// go out unchanged (no LF to CR LF), and a console shows UTF-8.
#ifndef FERNHOLT_TOOL_CONSOLE_H_
#define FERNHOLT_TOOL_CONSOLE_H_

#include <string>

// Call once, before anything is written. Platform-specific.
void prepareConsole();

// A path or other argument as the tool prints it. Arguments are UTF-8 on
// every platform (on Windows, from the UTF-16 command line), as everything
// else the tool prints is, so it is the argument itself.
inline std::string printableArgument(const std::string& argument) { return argument; }

#endif  // FERNHOLT_TOOL_CONSOLE_H_
