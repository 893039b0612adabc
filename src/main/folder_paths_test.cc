#include "main/folder_paths.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/ascii_case.h"

namespace {

TEST(FolderPaths, APathLiesInsideOnlyAWholeFolder) {
  const struct {
    const wchar_t* path;
    const wchar_t* folder;
    bool inside;
  } cases[] = {
      {L"C:\\Program Files\\Fernholt\\save\\GlobalData.sav", L"C:\\Program Files", true},
      {L"C:\\Program Files\\Fernholt\\save\\GlobalData.sav", L"C:\\Program Files\\", true},
      {L"c:\\program files\\Fernholt\\save\\GlobalData.sav", L"C:\\Program Files", true},
      {L"C:\\Program Files (x86)\\Fernholt\\save\\GlobalData.sav", L"C:\\Program Files (x86)",
       true},
      {L"C:/Program Files (x86)/Fernholt/save/GlobalData.sav", L"C:\\Program Files (x86)", true},
      // A folder that only begins like a virtualised one.
      {L"C:\\Program Files Games\\Fernholt\\save\\GlobalData.sav", L"C:\\Program Files", false},
      {L"C:\\Program Files (x86)\\Fernholt\\save\\GlobalData.sav", L"C:\\Program Files", false},
      {L"C:\\ProgramData2\\Fernholt\\save\\GlobalData.sav", L"C:\\ProgramData", false},
      // Another drive, the folder itself, a UNC path, an unknown folder.
      {L"D:\\Program Files\\Fernholt\\save\\GlobalData.sav", L"C:\\Program Files", false},
      {L"C:\\Program Files\\", L"C:\\Program Files", false},
      {L"C:\\Program Files", L"C:\\Program Files", false},
      {L"\\\\server\\share\\Program Files\\Fernholt\\save\\GlobalData.sav", L"C:\\Program Files",
       false},
      {L"C:\\Program Files\\Fernholt\\save\\GlobalData.sav", L"", false},
      // A drive's root holds every path on it.
      {L"C:\\Fernholt\\Fernholt.exe", L"C:\\", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(liesInsideFolder(c.path, c.folder, sameIgnoringAsciiCase), c.inside)
        << "case " << &c - cases;
  }
}

TEST(FolderPaths, TheSameFolderWithOrWithoutItsBackslash) {
  const struct {
    const wchar_t* a;
    const wchar_t* b;
    bool same;
  } cases[] = {
      {L"C:\\Windows", L"C:\\Windows", true},
      {L"C:\\Windows\\", L"c:\\WINDOWS", true},
      {L"C:/Windows/", L"C:\\Windows", true},
      {L"C:\\", L"C:\\", true},
      {L"C:\\Windows\\System32", L"C:\\Windows", false},
      {L"C:\\Windows", L"C:\\Windows2", false},
      {L"D:\\Windows", L"C:\\Windows", false},
      {L"", L"", false},
      {L"\\", L"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isSameFolder(c.a, c.b, sameIgnoringAsciiCase), c.same) << "case " << &c - cases;
  }
}

}  // namespace
