/*
 * Runs undoLastUpdate on files in a test folder and compares the save and the backup byte for byte
 * afterwards. The backup comes from a real update, or is written by hand to stand for one that is
 * damaged or has lost its save. The last test turns to the updater, which must not start a new
 * save while a backup or a swap leftover still holds the old one.
 */
#include "main/undo.h"

#include <gtest/gtest.h>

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
  // Were the two equal, a swap could not be told from doing nothing.
  ASSERT_NE(updated, kSave);

  EXPECT_EQ(undoLastUpdate(save_, nullptr), SaveOutcomeKind::kSwapped);
  EXPECT_EQ(readFileBytes(save_), kSave);
  EXPECT_EQ(readFileBytes(backup_), updated);
  EXPECT_EQ(undoLastUpdate(save_, nullptr), SaveOutcomeKind::kSwapped);
  EXPECT_EQ(readFileBytes(save_), updated);
  EXPECT_EQ(readFileBytes(backup_), kSave);
  EXPECT_FALSE(pathExists(swap_));
  EXPECT_FALSE(pathExists(saveTempPath(save_)));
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
    // The load finds no save, but a backup stands by then in both rounds, so the update stops
    // before it would make a save from AddList alone.
    EXPECT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kSaveMissing);
    EXPECT_FALSE(pathExists(save_));
    // A leftover has become the backup again; nothing else changed.
    EXPECT_EQ(readFileBytes(backup_), kSave);
    EXPECT_FALSE(pathExists(swap_));
    EXPECT_FALSE(pathExists(saveTempPath(save_)));
  }
}

}  // namespace
