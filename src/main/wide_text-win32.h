// Bytes in a code page and the UTF-16 of Windows' wide calls, both ways: one
// pair for the disk seam, the message box, the virtual store and the tool.
#ifndef FERNHOLT_MAIN_WIDE_TEXT_WIN32_H_
#define FERNHOLT_MAIN_WIDE_TEXT_WIN32_H_

#include <cstddef>
#include <string>

// The bytes read in codePage; flags as MultiByteToWideChar takes them
// (MB_ERR_INVALID_CHARS: refuse bytes the code page has no character for).
// Empty when they do not convert.
std::wstring wideOf(const char* bytes, size_t length, unsigned codePage, unsigned long flags = 0);
std::wstring wideOf(const std::string& bytes, unsigned codePage, unsigned long flags = 0);

// The UTF-16 text in codePage. exact: a character the code page cannot spell
// makes it empty, rather than a look-alike or a '?' that names something
// else (not for UTF-8, which spells every character). Empty when it does not
// convert.
std::string narrowOf(const wchar_t* wide, size_t units, unsigned codePage, bool exact = false);

#endif  // FERNHOLT_MAIN_WIDE_TEXT_WIN32_H_
