#include "main/virtual_store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VirtualStore, TheCopyLiesUnderTheVirtualStoreWithoutTheDrive) {
  const std::string local = "C:\\Users\\Aki\\AppData\\Local";
  // The copy's path keeps what follows the two characters of the drive. "C:\" has only 3
  // characters where more are needed, and "C:Fernholt" has no separator after the colon, so both
  // give an empty path.
  const struct {
    std::string path;
    std::string copy;
  } cases[] = {
      {"C:\\Program Files (x86)\\Fernholt\\save\\GlobalData.sav",
       local + "\\VirtualStore\\Program Files (x86)\\Fernholt\\save\\GlobalData.sav"},
      {"d:\\Program Files\\Fernholt\\save\\GlobalData.sav",
       local + "\\VirtualStore\\Program Files\\Fernholt\\save\\GlobalData.sav"},
      // No trailing backslash on INSTALLDIR: the save path as it was formed.
      {"C:\\Program Files\\Fernholtsave\\GlobalData.sav",
       local + "\\VirtualStore\\Program Files\\Fernholtsave\\GlobalData.sav"},
      // A katakana whose second byte is a backslash stays whole.
      {"C:\\Program Files\\\x83\x5C\\save\\GlobalData.sav",
       local + "\\VirtualStore\\Program Files\\\x83\x5C\\save\\GlobalData.sav"},
      {"\\\\server\\share\\Fernholt\\save\\GlobalData.sav", ""},
      {"Fernholt\\save\\GlobalData.sav", ""},
      {"C:Fernholt\\save\\GlobalData.sav", ""},
      {"C:\\", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(virtualStorePathOf(c.path, local), c.copy) << c.path;
  // Without the local folder the result must be empty, not a path that begins at "\VirtualStore".
  EXPECT_EQ(virtualStorePathOf("C:\\Program Files\\F\\save\\GlobalData.sav", ""), "");
}

TEST(VirtualStore, TheCopyIsTheSaveWhenItIsTheOnlyOneOrAtLeastAsNew) {
  const FileStamp none;
  // Only the order of the two times matters, not their size.
  const FileStamp older{true, 100};
  const FileStamp newer{true, 200};
  // A tie goes to the copy. In the row older, none, newer the backup's 200 stands in and beats
  // 100; in newer, older, newer the copy is present, so its own 100 loses to 200.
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
    // Presence and time are printed run together: 1200 is a file with time 200, and 00 is a
    // missing one.
    EXPECT_EQ(virtualCopyIsTheSave(c.original, c.copy, c.copyBackup), c.copyIsTheSave)
        << c.original.present << c.original.lastWrite << " " << c.copy.present << c.copy.lastWrite
        << " " << c.copyBackup.present << c.copyBackup.lastWrite;
  }
}

}  // namespace
