#include "main/update.h"

#include <gtest/gtest.h>

#include "addlist/add_list.h"
#include "savefile/save_lists.h"
#include "savefile/save_store.h"
#include "testing/disk_countdown.h"
#include "testing/save_bytes.h"
#include "testing/save_folder_test.h"

namespace {

TEST(AppendAddListToIdList, KeepsOrderAndDuplicates) {
  IdList = {3, 1};
  AddList = {1, 1, -2, 3};
  appendAddListToIdList();
  EXPECT_EQ(IdList, (WordList<int32_t>{3, 1, 1, 1, -2, 3}));
  // The append copies, so the Add list must come out unchanged.
  EXPECT_EQ(AddList, (WordList<int32_t>{1, 1, -2, 3}));
}

class UpdateTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    AddList = {501, 502};
  }
};

// HS with 2 names, ID with 10 entries, CD with 5.
const Bytes kHs = sectionBytes("HS", 2, nameFields({"hero", "\x83\x5C\x83\x5C"}));
const Bytes kCd = sectionBytes("CD", 5, wordEntries({10, 20, 0xFFFFFFFF, 0, 7}));
// 0x80000000 is the lowest value of a signed 32-bit identifier; its bits must survive the load and
// the store.
const Bytes kIdEntries = wordEntries({1, 2, 3, 4, 5, 6, 7, 8, 9, 0x80000000});

// The count is given apart from the entries, so that a test can make the two disagree.
Bytes saveWithIds(uint32_t count, const Bytes& entries) {
  return joined({kHs, sectionBytes("ID", count, entries), kCd});
}

TEST_F(UpdateTest, AppendsTheAddListAndLeavesTheOtherSectionsByteIdentical) {
  const Bytes before = saveWithIds(10, kIdEntries);
  ASSERT_TRUE(writeFileBytes(save_, before));
  ASSERT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kDone);
  const Bytes once = saveWithIds(12, joined({kIdEntries, wordEntries({501, 502})}));
  EXPECT_EQ(readFileBytes(save_), once);
  EXPECT_EQ(readFileBytes(backup_), before);

  // A second run appends again: the updater does not look for duplicates.
  ASSERT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kDone);
  EXPECT_EQ(readFileBytes(save_),
            saveWithIds(14, joined({kIdEntries, wordEntries({501, 502, 501, 502})})));
  EXPECT_EQ(readFileBytes(backup_), once);
  EXPECT_FALSE(pathExists(temp_));
}

TEST_F(UpdateTest, ListThatGivesNothingChangesNoFile) {
  const Bytes before = saveWithIds(10, kIdEntries);
  ASSERT_TRUE(writeFileBytes(save_, before));
  ASSERT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kDone);
  const Bytes once = readFileBytes(save_);
  // Equal bytes would not show a rewrite with the same content; the file's identity does.
  const FileIdentity saved = fileIdentity(save_);
  // An index of 0 on both sides would let the later comparison pass without proving anything.
  ASSERT_NE(saved.index, 0u);

  // The backup of the real run above is the undo point that must stay.
  AddList.clear();
  clearSaveLists();
  EXPECT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kDone);
  EXPECT_EQ(readFileBytes(save_), once);
  EXPECT_EQ(readFileBytes(backup_), before);
  EXPECT_TRUE(fileIdentity(save_) == saved) << "the save was rewritten";

  // Nor is a save made where there was none.
  removeTree(folder_);
  // The backup had to go as well: beside a missing save it gives kSaveMissing, even when the list
  // is empty.
  ASSERT_TRUE(makeFolder(folder_));
  EXPECT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kDone);
  EXPECT_FALSE(pathExists(save_));
}

TEST_F(UpdateTest, MissingSaveIsMadeFromTheAddListAlone) {
  ASSERT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kDone);
  // A missing save counts as an empty one, so HS and CD are still written, each with a count of 0.
  EXPECT_EQ(readFileBytes(save_),
            joined({sectionBytes("HS", 0, {}), sectionBytes("ID", 2, wordEntries({501, 502})),
                    sectionBytes("CD", 0, {})}));
}

TEST_F(UpdateTest, SaveThatIsNotUnderstoodIsNeverWritten) {
  const Bytes malformed = saveWithIds(11, kIdEntries);  // one entry short
  ASSERT_TRUE(writeFileBytes(save_, malformed));
  EXPECT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kMalformed);
  EXPECT_EQ(readFileBytes(save_), malformed);
  EXPECT_FALSE(pathExists(backup_));
  EXPECT_FALSE(pathExists(temp_));
}

TEST_F(UpdateTest, SaveThatCannotBeReplacedIsReportedNotStored) {
  ASSERT_TRUE(makeFolder(save_));
  EXPECT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kNotAFile);

  removeTree(save_);
  const Bytes before = saveWithIds(10, kIdEntries);
  ASSERT_TRUE(writeFileBytes(save_, before));
  ASSERT_TRUE(makeReadOnly(save_));
  EXPECT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kReadOnly);
  EXPECT_EQ(readFileBytes(save_), before);
  EXPECT_FALSE(pathExists(temp_));
}

TEST_F(UpdateTest, AnyOneFailedDiskCallLeavesTheSaveOrStoresItWhole) {
  const Bytes before = saveWithIds(10, kIdEntries);
  const Bytes after = saveWithIds(12, joined({kIdEntries, wordEntries({501, 502})}));
  const Bytes previousBackup = bytesOf("the backup of the run before");
  auto arrange = [&] {
    ASSERT_TRUE(writeFileBytes(save_, before));
    ASSERT_TRUE(writeFileBytes(backup_, previousBackup));
  };
  arrange();
  const int unhindered = countCalls([&] { updateSaveWithAddList(save_, nullptr); }, false).calls();
  int n = 1;
  for (; n <= 100; ++n) {
    arrange();
    DiskCountdown countdown;
    countdown.failAt = n;
    SaveOutcome result;
    {
      ScopedDiskCountdown scoped(&countdown);
      result = updateSaveWithAddList(save_, nullptr);
    }
    SCOPED_TRACE(traceOf(countdown));
    if (countdown.calls() < n) break;
    // The save's reading is the first call: a save that cannot be read is
    // never written.
    const bool stored = storeGoesOnPast(countdown.failed);
    EXPECT_EQ(result == SaveOutcomeKind::kDone, stored);
    EXPECT_EQ(readFileBytes(save_), stored ? after : before);
    EXPECT_EQ(readFileBytes(backup_), stored ? before : previousBackup);
    EXPECT_FALSE(pathExists(temp_));
    EXPECT_FALSE(pathExists(nextBackup_));
  }
  EXPECT_EQ(n, unhindered + 1);
}

}  // namespace
