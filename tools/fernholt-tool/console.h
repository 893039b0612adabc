// Standard output and error as the tool needs them on every platform: bytes
// go out unchanged (no LF to CR LF), and a console shows UTF-8.
#ifndef FERNHOLT_TOOL_CONSOLE_H_
#define FERNHOLT_TOOL_CONSOLE_H_

// Call once, before anything is written. Platform-specific.
void prepareConsole();

#endif  // FERNHOLT_TOOL_CONSOLE_H_
