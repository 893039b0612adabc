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

TEST(HexOf, WritesTwoDigitsPerByte) {
  EXPECT_EQ(hexOf(std::string("\x00\x5c\xff", 3), " "), "00 5c ff");
  EXPECT_EQ(hexOf("HS", ""), "4853");
  EXPECT_EQ(hexOf("", " "), "");
}

}  // namespace
