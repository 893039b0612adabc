// Standard output and error as the tool needs them on every platform: bytes
// go out unchanged (no LF to CR LF), and a console shows UTF-8.
#ifndef FERNHOLT_TOOL_CONSOLE_H_
#define FERNHOLT_TOOL_CONSOLE_H_

#include <string>

// Call once, before anything is written. Platform-specific.
void prepareConsole();

// A path or other argument as the tool prints it: UTF-8, as everything else
// it prints is. Windows hands a program its arguments in the ANSI code page;
// elsewhere they are shown as they are.
std::string printableArgument(const std::string& argument);

#endif  // FERNHOLT_TOOL_CONSOLE_H_
