#include "main/virtual_store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VirtualStore, TheCopyLiesUnderTheVirtualStoreWithoutTheDrive) {
  // Any user's profile folder: a non-BMP character is two UTF-16 units.
  const std::wstring local = L"C:\\Users\\\U00020BB7\u7530\\AppData\\Local";
  const struct {
    std::wstring path;
    std::wstring copy;
  } cases[] = {
      {L"C:\\Program Files (x86)\\Fernholt\\save\\GlobalData.sav",
       local + L"\\VirtualStore\\Program Files (x86)\\Fernholt\\save\\GlobalData.sav"},
      {L"d:\\Program Files\\Fernholt\\save\\GlobalData.sav",
       local + L"\\VirtualStore\\Program Files\\Fernholt\\save\\GlobalData.sav"},
      // No trailing backslash on INSTALLDIR: the save path as it was formed.
      {L"C:\\Program Files\\Fernholtsave\\GlobalData.sav",
       local + L"\\VirtualStore\\Program Files\\Fernholtsave\\GlobalData.sav"},
      {L"C:\\Program Files\\\u30bd\u30d5\u30c8\\save\\GlobalData.sav",
       local + L"\\VirtualStore\\Program Files\\\u30bd\u30d5\u30c8\\save\\GlobalData.sav"},
      {L"\\\\server\\share\\Fernholt\\save\\GlobalData.sav", L""},
      {L"Fernholt\\save\\GlobalData.sav", L""},
      {L"C:Fernholt\\save\\GlobalData.sav", L""},
      {L"C:\\", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(virtualStorePathOf(c.path, local), c.copy) << "case " << &c - cases;
  }
  EXPECT_EQ(virtualStorePathOf(L"C:\\Program Files\\F\\save\\GlobalData.sav", L""), L"");
}

TEST(VirtualStore, TheCopyIsTheSaveWhenItIsTheOnlyOneOrAtLeastAsNew) {
  const FileStamp none;
  const FileStamp older{true, 100};
  const FileStamp newer{true, 200};
  const struct {
    FileStamp original, copy, copyBackup;
    bool copyIsTheSave;
  } cases[] = {
      {none, none, none, false},
      {older, none, none, false},
      {none, older, none, true},
      {older, newer, none, true},
      {newer, newer, none, true},
      {newer, older, none, false},
      // Only a backup where the copy was: it stands in for the copy.
      {older, none, newer, true},
      {none, none, older, true},
      {newer, none, older, false},
      // The copy's own time counts, not its backup's.
      {newer, older, newer, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(virtualCopyIsTheSave(c.original, c.copy, c.copyBackup), c.copyIsTheSave)
        << c.original.present << c.original.lastWrite << " " << c.copy.present << c.copy.lastWrite
        << " " << c.copyBackup.present << c.copyBackup.lastWrite;
  }
}

TEST(VirtualStore, ACopyThatIsTheSaveButCannotBeOpenedLeavesBothAlone) {
  const FileStamp none;
  const FileStamp older{true, 100};
  const FileStamp newer{true, 200};
  const FileStamp unknown{false, 0, false};
  const struct {
    FileStamp original, copy, copyBackup;
    bool openable;
    SaveCopyChoice choice;
  } cases[] = {
      {older, newer, none, true, SaveCopyChoice::kCopy},
      {older, newer, none, false, SaveCopyChoice::kNeither},
      {none, older, none, false, SaveCopyChoice::kNeither},
      {older, none, newer, false, SaveCopyChoice::kNeither},
      // A leftover or no copy at all: the original, however the copy is named.
      {newer, older, none, false, SaveCopyChoice::kOriginal},
      {older, none, none, false, SaveCopyChoice::kOriginal},
      // The system would not say whether the copy or its backup is there.
      {older, unknown, none, true, SaveCopyChoice::kNeither},
      {older, none, unknown, true, SaveCopyChoice::kNeither},
      {newer, older, unknown, true, SaveCopyChoice::kNeither},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseSaveCopy(c.original, c.copy, c.copyBackup, c.openable), c.choice)
        << "case " << &c - cases;
  }
}

}  // namespace
