#include "main/running_game.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/ascii_case.h"

namespace {

TEST(RunningGame, AFolderEveryProcessLiesInsideIsNotChecked) {
  const std::wstring windows = L"C:\\Windows";
  const struct {
    const wchar_t* installFolder;
    bool checked;
  } cases[] = {
      {L"C:\\Program Files (x86)\\VORLANE\\Fernholt\\", true},
      {L"C:\\Program Files (x86)\\VORLANE\\Fernholt", true},
      {L"D:\\Fernholt\\", true},
      {L"\\\\server\\games\\Fernholt\\", true},
      {L"\\\\?\\UNC\\server\\games\\Fernholt\\", true},
      {L"\\\\?\\D:\\Fernholt\\", true},
      // Beside the Windows folder, or a game of its own inside it.
      {L"C:\\Windows Games\\Fernholt\\", true},
      {L"C:\\Win\\", true},
      {L"C:\\Windows\\Fernholt\\", true},
      // Drives' and shares' roots.
      {L"C:\\", false},
      {L"D:\\", false},
      {L"d:", false},
      {L"D:/", false},
      {L"\\\\?\\D:\\", false},
      {L"\\\\server\\games\\", false},
      {L"\\\\server\\games", false},
      {L"\\\\?\\UNC\\server\\games\\", false},
      // The Windows folder, however it ends or is cased.
      {L"C:\\Windows\\", false},
      {L"c:\\WINDOWS", false},
      {L"C:/Windows/", false},
      // Nothing to look in.
      {L"", false},
      {L"\\", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(installFolderIsChecked(c.installFolder, windows, sameIgnoringAsciiCase), c.checked)
        << "case " << &c - cases;
  }
}

TEST(RunningGame, AFolderThatHoldsTheWindowsFolderIsNotChecked) {
  EXPECT_FALSE(installFolderIsChecked(L"D:\\OS", L"D:\\OS\\Windows", sameIgnoringAsciiCase));
  EXPECT_TRUE(
      installFolderIsChecked(L"D:\\OS\\Fernholt", L"D:\\OS\\Windows", sameIgnoringAsciiCase));
  // Without the system's answer, only the roots are left out.
  EXPECT_TRUE(installFolderIsChecked(L"C:\\Windows", L"", sameIgnoringAsciiCase));
  EXPECT_FALSE(installFolderIsChecked(L"C:\\", L"", sameIgnoringAsciiCase));
}

}  // namespace
