// UTF-8 and the UTF-16 of Windows' wide calls, both ways.
#ifndef FERNHOLT_TOOL_WIDE_TEXT_WIN32_H_
#define FERNHOLT_TOOL_WIDE_TEXT_WIN32_H_

#include <string>

std::wstring wideOfUtf8(const std::string& utf8);
std::string utf8OfWide(const wchar_t* wide, size_t units);

#endif  // FERNHOLT_TOOL_WIDE_TEXT_WIN32_H_
