// The characters of a table's text, UTF-8 or Shift-JIS, one at a time, with
// the bytes each takes. Shift-JIS is told apart by its byte structure alone
// and only the characters that bear on reading a number get their Unicode
// value, so that no code page table of the platform is needed.
#ifndef FERNHOLT_TOOL_TABLE_CHARS_H_
#define FERNHOLT_TOOL_TABLE_CHARS_H_

#include <cstddef>
#include <string>

// A byte that starts no character of the encoding (or a UTF-8 sequence cut
// short or overlong, or a surrogate).
constexpr char32_t kInvalidByte = 0x110000;
// A Shift-JIS character other than those given their Unicode value: a kanji,
// kana or a symbol, none of which is a digit, a sign or a space.
constexpr char32_t kOtherShiftJisChar = 0x110001;

struct TableChar {
  char32_t code = 0;
  size_t at = 0;      // its first byte
  size_t length = 0;  // its bytes
};

// Unicode's white space: ASCII's, the no-break spaces and the ideographic one.
bool isTableSpace(char32_t code);

// Characters that cannot be seen: web pages put them between digits, and
// joined files leave a byte order mark inside.
bool isZeroWidthChar(char32_t code);

// The character that starts at `at` (at < text.size()).
TableChar tableCharAt(const std::string& text, size_t at, bool shiftJis);

// Where the first byte that starts no character is, or text.size().
size_t firstInvalidByte(const std::string& text, bool shiftJis);

#endif  // FERNHOLT_TOOL_TABLE_CHARS_H_
