// The driver's reports: one JSON object a line, pure ASCII; other characters
// are \u escapes, byte strings are hex.
#ifndef FERNHOLT_TESTS_WINE_DRIVER_REPORT_H_
#define FERNHOLT_TESTS_WINE_DRIVER_REPORT_H_

#include <windows.h>

#include <cstddef>
#include <string>

// Writes one report line; safe from any thread.
void emit(const std::string& json);

// text as a quoted JSON string.
std::string jsonString(const std::wstring& text);
std::string jsonString(const char* ascii);

std::string hexOf(const unsigned char* bytes, size_t length);

// Reports an error event and returns the driver's failing status, 2.
int failure(const std::string& message, DWORD error = 0);

#endif  // FERNHOLT_TESTS_WINE_DRIVER_REPORT_H_
