// Bytes from the game's files shown as text: code page 932 characters as
// UTF-8, everything else as an escape, so that nothing is hidden and the
// result is always valid UTF-8.
#ifndef FERNHOLT_TOOL_TEXT_DISPLAY_H_
#define FERNHOLT_TOOL_TEXT_DISPLAY_H_

#include <cstdint>
#include <string>

// Printable ASCII as it is, a backslash as "\\", a character of code page 932
// as UTF-8, and any other byte (controls, 0x7F, a lead byte without a valid
// trail byte, bytes the code page does not use) as "\xNN".
std::string displayCp932(const std::string& bytes);

// displayCp932 of the text, in double quotes.
std::string quotedText(const std::string& text);

// "1 entry", "2 entries".
std::string entryCount(uint64_t count);

// Whether displayCp932 shows every byte as itself: plain ASCII text.
bool isPlainAscii(const std::string& bytes);

// Whether bytes are valid UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(const std::string& bytes);

// Lower-case hex digits, two per byte, with separator between bytes.
std::string hexOf(const std::string& bytes, const char* separator);

#endif  // FERNHOLT_TOOL_TEXT_DISPLAY_H_
