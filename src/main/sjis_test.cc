#include "main/sjis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Sjis, LeadBytesAreExactly81To9FAndE0ToFC) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    EXPECT_EQ(sjisCharLength(static_cast<unsigned char>(byte)), lead ? 2 : 1);
  }
}

std::string cut(const std::string& path) {
  std::string buffer = path;
  cutToProgramFolder(&buffer[0]);
  return buffer.c_str();
}

TEST(Sjis, CutsAnExecutablePathAtItsLastRealBackslash) {
  const struct {
    std::string path;
    std::string folder;
  } cases[] = {
      {"C:\\Games\\X\\FernholtUpdate.exe", "C:\\Games\\X"},
      {"C:\\FernholtUpdate.exe", "C:\\"},
      {"\\\\?\\C:\\FernholtUpdate.exe", "\\\\?\\C:\\"},
      {"\\\\?\\C:\\Games\\FernholtUpdate.exe", "\\\\?\\C:\\Games"},
      {"C:\\Games\\X\\", "C:\\Games\\X"},
      // "\x83\x5C" is a katakana whose second byte is a backslash.
      {"C:\\\x83\x5C\\FernholtUpdate.exe", "C:\\\x83\x5C"},
      {"C:\\Games\\\x83\x5C\x83\x5C\\FernholtUpdate.exe", "C:\\Games\\\x83\x5C\x83\x5C"},
      {"C:\\Games\\a\x83\x5C"
       "FernholtUpdate.exe",
       "C:\\Games"},
      {"C:\\\x83\x5C"
       "FernholtUpdate.exe",
       "C:\\"},
      {"\\\\server\\share\\FernholtUpdate.exe", "\\\\server\\share"},
      {"FernholtUpdate.exe", "FernholtUpdate.exe"},
      {"\x83\x5C"
       "FernholtUpdate.exe",
       "\x83\x5C"
       "FernholtUpdate.exe"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.path));
    EXPECT_EQ(cut(c.path), c.folder);
  }
}

TEST(Sjis, LoneLeadByteBeforeTheNulDoesNotReachPastIt) {
  // Past the NUL lies a backslash that a read beyond the string would take.
  char path[] = "C:\\a\\b\x83\0\\z";
  cutToProgramFolder(path);
  EXPECT_STREQ(path, "C:\\a");
  EXPECT_EQ(std::string(path + 7, 3), std::string("\0\\z", 3));

  char lonely[] = "C:\\ab\x83\0\\z";
  cutToProgramFolder(lonely);
  EXPECT_STREQ(lonely, "C:\\");
}

}  // namespace
