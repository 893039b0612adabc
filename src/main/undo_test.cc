#include "main/undo.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "addlist/add_list.h"
#include "main/update.h"
#include "savefile/save_lists.h"
#include "savefile/save_store.h"
#include "savefile/save_swap.h"
#include "testing/save_bytes.h"
#include "testing/save_folder_test.h"

namespace {

const Bytes kSave =
    joined({sectionBytes("HS", 2, nameFields({"hero", "\x83\x5C"})),
            sectionBytes("ID", 2, wordEntries({1, 2})), sectionBytes("CD", 1, wordEntries({7}))});

class UndoTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    // With an empty list the update would store nothing and so leave no backup to undo.
    AddList = {501, 502};
  }
};

TEST_F(UndoTest, UndoPutsTheSaveBeforeTheUpdateBackAndASecondUndoRedoes) {
  ASSERT_TRUE(writeFileBytes(save_, kSave));
  ASSERT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kDone);
  const Bytes updated = readFileBytes(save_);
  ASSERT_NE(updated, kSave);

  EXPECT_EQ(undoLastUpdate(save_, nullptr), SaveOutcomeKind::kSwapped);
  EXPECT_EQ(readFileBytes(save_), kSave);
  EXPECT_EQ(readFileBytes(backup_), updated);
  EXPECT_EQ(undoLastUpdate(save_, nullptr), SaveOutcomeKind::kSwapped);
  EXPECT_EQ(readFileBytes(save_), updated);
  EXPECT_EQ(readFileBytes(backup_), kSave);
  EXPECT_FALSE(pathExists(swap_));
  EXPECT_FALSE(pathExists(temp_));
}

TEST_F(UndoTest, RefusalsChangeNoFile) {
  const struct {
    const char* label;
    bool save;     // kSave stands as the save
    Bytes backup;  // written as the backup unless absent
    // Needed beside backup, whose empty bytes may also mean a file of 0 bytes.
    bool noBackup;
    SaveOutcomeKind outcome;
  } cases[] = {
      {"no backup", true, {}, true, SaveOutcomeKind::kNoBackup},
      {"neither file", false, {}, true, SaveOutcomeKind::kNoBackup},
      {"backup cut short", true, Bytes(kSave.begin(), kSave.end() - 2), false,
       SaveOutcomeKind::kBackupMalformed},
      {"backup of another format", true, bytesOf("MZ\x90"), false,
       SaveOutcomeKind::kBackupMalformed},
      {"backup of 0 bytes", true, {}, false, SaveOutcomeKind::kBackupMalformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case needs a fresh folder: the second expects no save, but the first has written one.
    TearDown();
    SetUp();
    if (c.save) {
      ASSERT_TRUE(writeFileBytes(save_, kSave));
    }
    if (!c.noBackup) {
      ASSERT_TRUE(writeFileBytes(backup_, c.backup));
    }
    EXPECT_EQ(undoLastUpdate(save_, nullptr), c.outcome);
    EXPECT_EQ(pathExists(save_), c.save);
    if (c.save) {
      EXPECT_EQ(readFileBytes(save_), kSave);
    }
    EXPECT_EQ(pathExists(backup_), !c.noBackup);
    if (!c.noBackup) {
      EXPECT_EQ(readFileBytes(backup_), c.backup);
    }
    EXPECT_FALSE(pathExists(swap_));
  }
}

TEST_F(UndoTest, BackupWithoutASaveIsPutBackAndKept) {
  ASSERT_TRUE(writeFileBytes(backup_, kSave));
  // There is no save to trade places with, so the backup is put back and also kept: kRestored, not
  // kSwapped.
  EXPECT_EQ(undoLastUpdate(save_, nullptr), SaveOutcomeKind::kRestored);
  EXPECT_EQ(readFileBytes(save_), kSave);
  EXPECT_EQ(readFileBytes(backup_), kSave);
  EXPECT_FALSE(pathExists(swap_));
}

TEST_F(UndoTest, UpdaterRefusesAMissingSaveBesideABackupOrALeftover) {
  for (bool leftover : {false, true}) {
    SCOPED_TRACE(leftover ? "leftover of a killed swap" : "backup");
    TearDown();
    SetUp();
    const std::string kept = leftover ? swap_ : backup_;
    ASSERT_TRUE(writeFileBytes(kept, kSave));
    EXPECT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kSaveMissing);
    EXPECT_FALSE(pathExists(save_));
    // A leftover has become the backup again; nothing else changed.
    EXPECT_EQ(readFileBytes(backup_), kSave);
    EXPECT_FALSE(pathExists(swap_));
    EXPECT_FALSE(pathExists(temp_));
  }
}

// The refusal keeps the names and values a backup holds from being left
// behind by a save made anew (or built on an empty one, all a crash while
// the game rewrote its save leaves). A backup the undo could not put back
// holds none to keep: it is not a reason to stop, and stays as it is.
TEST_F(UndoTest, UpdaterRefusesNoSaveOrAnEmptyOneOnlyBesideASoundBackup) {
  const Bytes kAdded = saveOfIds({501, 502});
  const Bytes kCut(kSave.begin(), kSave.end() - 2);
  const Bytes kJunk = bytesOf("MZ\x90");
  const Bytes kEmpty;
  using File = std::optional<Bytes>;
  const struct {
    const char* label;
    File save, backup;  // planted
    SaveOutcomeKind outcome;
    File saveAfter, backupAfter;
  } cases[] = {
      {"no save, sound backup", {}, kSave, SaveOutcomeKind::kSaveMissing, {}, kSave},
      {"no save, backup cut short", {}, kCut, SaveOutcomeKind::kDone, kAdded, kCut},
      {"no save, empty backup", {}, kEmpty, SaveOutcomeKind::kDone, kAdded, kEmpty},
      {"no save, backup of another format", {}, kJunk, SaveOutcomeKind::kDone, kAdded, kJunk},
      {"no save, no backup", {}, {}, SaveOutcomeKind::kDone, kAdded, {}},
      {"empty save, sound backup", kEmpty, kSave, SaveOutcomeKind::kSaveMissing, kEmpty, kSave},
      {"empty save, backup cut short", kEmpty, kCut, SaveOutcomeKind::kDone, kAdded, kEmpty},
      {"empty save, empty backup", kEmpty, kEmpty, SaveOutcomeKind::kDone, kAdded, kEmpty},
      {"empty save, no backup", kEmpty, {}, SaveOutcomeKind::kDone, kAdded, kEmpty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    if (c.save) {
      ASSERT_TRUE(writeFileBytes(save_, *c.save));
    }
    if (c.backup) {
      ASSERT_TRUE(writeFileBytes(backup_, *c.backup));
    }
    EXPECT_EQ(updateSaveWithAddList(save_, nullptr), c.outcome);
    EXPECT_EQ(pathExists(save_) ? File(readFileBytes(save_)) : File(), c.saveAfter);
    EXPECT_EQ(pathExists(backup_) ? File(readFileBytes(backup_)) : File(), c.backupAfter);
    EXPECT_FALSE(pathExists(temp_));
  }
}

TEST_F(UndoTest, EmptySaveBesideASoundBackupIsSwappedForItAndThenUpdated) {
  ASSERT_TRUE(writeFileBytes(save_, {}));
  ASSERT_TRUE(writeFileBytes(backup_, kSave));
  ASSERT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kSaveMissing);
  EXPECT_EQ(undoLastUpdate(save_, nullptr), SaveOutcomeKind::kSwapped);
  EXPECT_EQ(readFileBytes(save_), kSave);
  EXPECT_EQ(readFileBytes(backup_), Bytes());
  EXPECT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kDone);
  EXPECT_EQ(readFileBytes(backup_), kSave);
  clearSaveLists();
  ASSERT_EQ(readSaveBytes(readFileBytes(save_)), SaveReadResult::kWellFormed);
  EXPECT_EQ(std::vector<int32_t>(IdList.begin(), IdList.end()),
            (std::vector<int32_t>{1, 2, 501, 502}));
}

}  // namespace
