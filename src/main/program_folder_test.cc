#include "main/program_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring folderOf(const std::wstring& path) {
  return path.substr(0, programFolderLength(path.c_str(), path.size()));
}

TEST(ProgramFolder, IsTheExecutablePathUpToItsLastBackslash) {
  const struct {
    std::wstring path;
    std::wstring folder;
  } cases[] = {
      {L"C:\\Games\\X\\FernholtUpdate.exe", L"C:\\Games\\X"},
      {L"C:\\Users\\\U00020BB7\u7530\\Downloads\\FernholtUpdate.exe",
       L"C:\\Users\\\U00020BB7\u7530\\Downloads"},
      // "ソ" is 0x83 0x5C in Shift-JIS; in UTF-16 it holds no backslash.
      {L"C:\\\u30BD\\\u30BD.exe", L"C:\\\u30BD"},
      {L"C:\\FernholtUpdate.exe", L"C:\\"},
      {L"\\\\?\\C:\\FernholtUpdate.exe", L"\\\\?\\C:\\"},
      {L"\\\\?\\C:\\Games\\FernholtUpdate.exe", L"\\\\?\\C:\\Games"},
      {L"\\\\server\\share\\FernholtUpdate.exe", L"\\\\server\\share"},
      {L"\\\\?\\UNC\\server\\share\\FernholtUpdate.exe", L"\\\\?\\UNC\\server\\share"},
      {L"C:\\Games\\X\\", L"C:\\Games\\X"},
      // No folder at all: nothing to enter.
      {L"FernholtUpdate.exe", L""},
      {L"\\FernholtUpdate.exe", L""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.path));
    EXPECT_EQ(folderOf(c.path), c.folder);
  }
}

TEST(ProgramFolder, LooksNoFurtherThanTheLengthItIsGiven) {
  // A backslash past the length given is not the path's.
  const wchar_t path[] = L"C:\\a\\b.exe\\z";
  EXPECT_EQ(programFolderLength(path, 10), 4u);
}

}  // namespace
