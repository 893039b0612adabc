// What each command of the driver is given, and the pace its waits poll at.
#ifndef FERNHOLT_TESTS_WINE_DRIVER_COMMAND_H_
#define FERNHOLT_TESTS_WINE_DRIVER_COMMAND_H_

#include <windows.h>

#include <string>
#include <vector>

using Args = std::vector<std::wstring>;

constexpr DWORD kPollMs = 5;

// A whole argument as a number, decimal or 0x hex.
bool parseNumber(const std::wstring& text, unsigned long* value);

#endif  // FERNHOLT_TESTS_WINE_DRIVER_COMMAND_H_
