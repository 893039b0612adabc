#include "main/program_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string cut(const std::string& path, unsigned codePage) {
  std::string buffer = path;
  cutToProgramFolder(&buffer[0], codePage);
  return buffer.c_str();
}

TEST(ProgramFolder, CutsAnExecutablePathAtItsLastRealBackslash) {
  const struct {
    unsigned codePage;
    std::string path;
    std::string folder;
  } cases[] = {
      {932, "C:\\Games\\X\\FernholtUpdate.exe", "C:\\Games\\X"},
      {932, "C:\\FernholtUpdate.exe", "C:\\"},
      {932, "\\\\?\\C:\\FernholtUpdate.exe", "\\\\?\\C:\\"},
      {932, "\\\\?\\C:\\Games\\FernholtUpdate.exe", "\\\\?\\C:\\Games"},
      {932, "C:\\Games\\X\\", "C:\\Games\\X"},
      // "\x83\x5C" is a katakana whose second byte is a backslash.
      {932, "C:\\\x83\x5C\\FernholtUpdate.exe", "C:\\\x83\x5C"},
      {932, "C:\\Games\\\x83\x5C\x83\x5C\\FernholtUpdate.exe", "C:\\Games\\\x83\x5C\x83\x5C"},
      {932,
       "C:\\Games\\a\x83\x5C"
       "FernholtUpdate.exe",
       "C:\\Games"},
      {932,
       "C:\\\x83\x5C"
       "FernholtUpdate.exe",
       "C:\\"},
      {932, "\\\\server\\share\\FernholtUpdate.exe", "\\\\server\\share"},
      {932, "FernholtUpdate.exe", "FernholtUpdate.exe"},
      {932,
       "\x83\x5C"
       "FernholtUpdate.exe",
       "\x83\x5C"
       "FernholtUpdate.exe"},
      {932, "", ""},
      // UTF-8: every 0x5C is a backslash. Under the Shift-JIS rule the last
      // byte of "ド" (0x89) would swallow the backslash after it.
      {65001, "C:\\Users\\田中\\ダウンロード\\FernholtUpdate.exe", "C:\\Users\\田中\\ダウンロード"},
      {932, "C:\\Users\\田中\\ダウンロード\\FernholtUpdate.exe", "C:\\Users\\田中"},
      {65001, "C:\\FernholtUpdate.exe", "C:\\"},
      // 1252 "Ñandú": 0xFA is a Shift-JIS lead byte, and a letter here.
      {1252,
       "C:\\\xD1"
       "and\xFA\\FernholtUpdate.exe",
       "C:\\\xD1"
       "and\xFA"},
      {932,
       "C:\\\xD1"
       "and\xFA\\FernholtUpdate.exe",
       "C:\\"},
      {1252,
       "C:\\\x83\x5C"
       "FernholtUpdate.exe",
       "C:\\\x83"},
      // The double-byte code pages of China, Korea and Taiwan lead with
      // 0x81..0xFE. GBK 0xAA 0x5C and Big5 0xB3 0x5C end in a backslash
      // byte, and a Shift-JIS reading takes their lead byte for a katakana.
      {936, "C:\\Games\\\xAA\x5C.exe", "C:\\Games"},
      {932, "C:\\Games\\\xAA\x5C.exe", "C:\\Games\\\xAA"},
      {936, "C:\\Games\\\xFD\x5C.exe", "C:\\Games"},
      {936, "C:\\\xFF\\FernholtUpdate.exe", "C:\\\xFF"},
      {936, "C:\\\x80\\FernholtUpdate.exe", "C:\\\x80"},
      {950, "C:\\Games\\\xB3\x5C.exe", "C:\\Games"},
      {949, "C:\\\xB0\xE1\\FernholtUpdate.exe", "C:\\\xB0\xE1"},
      {932, "C:\\\xB0\xE1\\FernholtUpdate.exe", "C:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.codePage) + " " + testing::PrintToString(c.path));
    EXPECT_EQ(cut(c.path, c.codePage), c.folder);
  }
}

TEST(ProgramFolder, LoneLeadByteBeforeTheNulDoesNotReachPastIt) {
  for (const unsigned codePage : {932u, 936u}) {
    SCOPED_TRACE(codePage);
    // Past the NUL lies a backslash that a read beyond the string would take.
    char path[] = "C:\\a\\b\x83\0\\z";
    cutToProgramFolder(path, codePage);
    EXPECT_STREQ(path, "C:\\a");
    EXPECT_EQ(std::string(path + 7, 3), std::string("\0\\z", 3));

    char lonely[] = "C:\\ab\x83\0\\z";
    cutToProgramFolder(lonely, codePage);
    EXPECT_STREQ(lonely, "C:\\");
  }
}

}  // namespace
