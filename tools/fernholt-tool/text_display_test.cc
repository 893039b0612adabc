#include "text_display.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DisplayCp932, ShowsCharactersAndEscapesTheRest) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"Alder 1", "Alder 1"},
      {"a\\b", "a\\\\b"},
      {"\x83\x41\x83\x8a\x83\x58", "\xE3\x82\xA2\xE3\x83\xAA\xE3\x82\xB9"},  // アリス
      {"\x95\x5c", "\xE8\xA1\xA8"},  // 表: its trail byte is 0x5C, not a backslash
      {"\xb1", "\xEF\xBD\xB1"},      // half-width ｱ
      {std::string("\x00\x01\x7f\x0a", 4), "\\x00\\x01\\x7F\\x0A"},
      {"\x83", "\\x83"},       // a lead byte at the end
      {"\x83\x20", "\\x83 "},  // a lead byte before a byte that cannot trail it
      {"\x80\xa0\xfd", "\\x80\\xA0\\xFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(displayCp932(c.bytes), c.shown);
    EXPECT_EQ(isPlainAscii(c.bytes), c.bytes == c.shown);
  }
}

// An Add list's text as its editor showed it, in either encoding; what would
// pass for a space or for nothing is named by its code point.
TEST(DisplayText, ShowsTheListInItsOwnEncoding) {
  struct Case {
    std::string bytes;
    TextEncoding encoding;
    std::string shown;
  };
  const TextEncoding utf8 = TextEncoding::kUtf8;
  const TextEncoding sjis = TextEncoding::kShiftJis;
  const Case cases[] = {
      {"\xEF\xBC\x91\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x91", utf8, "１００１"},
      {"\xE5\x89\xA3 510", utf8, "剣 510"},
      {"1001\xC2\xA0", utf8, "1001<U+00A0>"},
      {"\xE2\x80\x8B"
       "1001\xE2\x81\xA0",
       utf8, "<U+200B>1001<U+2060>"},
      {"\xEF\xBB\xBF\xE3\x80\x80|\xC2\x85", utf8, "<U+FEFF><U+3000>|<U+0085>"},
      {"a\\b\t", utf8, "a\\\\b\\x09"},
      // Bytes that are no UTF-8: a stray trail byte, an overlong form, a
      // surrogate, a sequence cut short.
      {"\x80 \xC0\xAF \xED\xA0\x80 \xE3\x81", utf8, "\\x80 \\xC0\\xAF \\xED\\xA0\\x80 \\xE3\\x81"},
      {"\xF0\x9F\x98\x80", utf8, "\xF0\x9F\x98\x80"},  // beyond the BMP, as it is
      {"\x82\x50\x82\x4F\x82\x4F\x82\x50", sjis, "１００１"},
      {"\x81\x40"
       "5\xb1",
       sjis, "<U+3000>5ｱ"},
      {"\xC2\xA0", sjis, "ﾂ\\xA0"},  // UTF-8 read as Shift-JIS, as it was quoted before
      {"\x83 \xFD", sjis, "\\x83 \\xFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(displayText(c.bytes, c.encoding), c.shown);
    EXPECT_EQ(quotedText(c.bytes, c.encoding), "\"" + c.shown + "\"");
  }
  // A save's names keep their characters as they are.
  EXPECT_EQ(displayCp932("\x81\x40"), "\xE3\x80\x80");
}

TEST(HexOf, WritesTwoDigitsPerByte) {
  EXPECT_EQ(hexOf(std::string("\x00\x5c\xff", 3), " "), "00 5c ff");
  EXPECT_EQ(hexOf("HS", ""), "4853");
  EXPECT_EQ(hexOf("", " "), "");
}

}  // namespace
