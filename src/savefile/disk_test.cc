// The seam's questions about what stands at a name, on the real file system.
#include "savefile/disk.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/save_folder_test.h"

namespace {

using DiskNamesTest = SaveFolderTest;

TEST_F(DiskNamesTest, TellsAFileFromAFolderAndOneFileFromTwo) {
  const std::string copy = folder_ + "/copy.sav";
  const std::string link = folder_ + "/link.sav";
  const std::string inner = folder_ + "/inner";
  ASSERT_TRUE(writeFileBytes(save_, bytesOf("save")));
  ASSERT_TRUE(writeFileBytes(copy, bytesOf("save")));
  ASSERT_TRUE(makeHardLink(save_, link));
  ASSERT_TRUE(makeFolder(inner));

  EXPECT_FALSE(isOtherThanFile(save_.c_str()));
  EXPECT_FALSE(isOtherThanFile(backup_.c_str())) << "nothing there";
  EXPECT_TRUE(isOtherThanFile(inner.c_str()));

  EXPECT_TRUE(isSameFile(save_.c_str(), link.c_str()));
  EXPECT_TRUE(isSameFile(save_.c_str(), save_.c_str()));
  EXPECT_FALSE(isSameFile(save_.c_str(), copy.c_str())) << "same bytes, another file";
  EXPECT_FALSE(isSameFile(save_.c_str(), backup_.c_str())) << "one of them missing";
  EXPECT_FALSE(isSameFile(backup_.c_str(), swap_.c_str())) << "both missing";
}

// Windows will not rename over a read-only file; POSIX does, and keeps the
// mark, which the rename then replaces with the file renamed in.
TEST_F(DiskNamesTest, ClearingTheReadOnlyMarkLeavesTheBytes) {
  ASSERT_TRUE(writeFileBytes(backup_, bytesOf("backup")));
  ASSERT_TRUE(makeReadOnly(backup_));
  clearReadOnlyQuietly(backup_.c_str());
#if defined(_WIN32)
  EXPECT_FALSE(isReadOnly(backup_));
#endif
  EXPECT_EQ(readFileBytes(backup_), bytesOf("backup"));
  clearReadOnlyQuietly(swap_.c_str());  // nothing there: nothing happens
  EXPECT_FALSE(pathExists(swap_));
}

}  // namespace
