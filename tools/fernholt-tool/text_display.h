// Bytes from the game's files shown as text: code page 932 characters as
// UTF-8 (or, for an Add list saved as UTF-8, its own characters), everything
// else as an escape, so that nothing is hidden and the result is always valid
// UTF-8.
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

// The encoding an Add list was saved in, as its editor showed it.
enum class TextEncoding { kShiftJis = 0, kUtf8 = 1 };

// Text of an Add list as its editor showed it: printable ASCII as it is, a
// backslash as "\\", a character of the encoding as UTF-8, except one that
// shows as a blank or as nothing (a no-break space, a zero-width space, the
// ideographic space) by its code point, "<U+00A0>", and any other byte as
// "\xNN".
std::string displayText(const std::string& bytes, TextEncoding encoding);

// displayText of the text, in double quotes.
std::string quotedText(const std::string& text, TextEncoding encoding);

// "1 entry", "2 entries".
std::string entryCount(uint64_t count);

// Whether displayCp932 shows every byte as itself: plain ASCII text.
bool isPlainAscii(const std::string& bytes);

// Whether bytes are valid UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(const std::string& bytes);

// Lower-case hex digits, two per byte, with separator between bytes.
std::string hexOf(const std::string& bytes, const char* separator);

#endif  // FERNHOLT_TOOL_TEXT_DISPLAY_H_
