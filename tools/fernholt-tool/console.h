// Standard output and error as the tool needs them on every platform: bytes
// go out unchanged (no LF to CR LF), and a console shows the UTF-8 text the
// tool writes as that text. Paths and other arguments are printed as they
// were given: they are UTF-8 on every platform (on Windows, from the UTF-16
// command line), as everything else the tool prints is.
#ifndef FERNHOLT_TOOL_CONSOLE_H_
#define FERNHOLT_TOOL_CONSOLE_H_

// Call once, before anything is written. Platform-specific.
void prepareConsole();

// Call once, once standard output is closed and nothing more is to be
// written: what is on its way to a console gets there before the tool ends.
// Standard error may be closed.
void finishConsole();

#endif  // FERNHOLT_TOOL_CONSOLE_H_
