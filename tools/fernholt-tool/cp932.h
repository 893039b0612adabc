// The game's text is code page 932 (Shift-JIS); the tool shows it as UTF-8.
// One implementation per platform: iconv (cp932-posix.cc), the Windows code
// page tables (cp932-win32.cc).
#ifndef FERNHOLT_TOOL_CP932_H_
#define FERNHOLT_TOOL_CP932_H_

#include <cstddef>
#include <string>

// Converts one character of code page 932, a single byte or a lead and a
// trail byte, and appends it to utf8. False when the code page has no such
// character.
bool appendCp932CharAsUtf8(const char* bytes, size_t length, std::string* utf8);

#endif  // FERNHOLT_TOOL_CP932_H_
