// The update and the undo run over what an earlier run left: each finishes
// what was started, does what the player asked for once, and leaves only
// the save and its backup.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "addlist/add_list.h"
#include "main/undo.h"
#include "main/update.h"
#include "savefile/disk.h"
#include "savefile/save_store.h"
#include "testing/save_bytes.h"
#include "testing/save_folder_test.h"

namespace {

// Three versions, each the one before with an identifier more.
using Ids = std::vector<uint32_t>;
const Ids kPrevious = {1};
const Ids kOld = {1, 2};
const Ids kNew = {1, 2, 3};

Ids updated(Ids ids) {
  ids.push_back(501);
  ids.push_back(502);
  return ids;
}

class RecoveryRunTest : public SaveFolderTest {
 protected:
  // Only the save and the backup stand, holding these.
  void expectPair(const Ids& save, const Ids& backup) const {
    EXPECT_EQ(readFileBytes(save_), saveOfIds(save));
    EXPECT_EQ(readFileBytes(backup_), saveOfIds(backup));
    for (const std::string& leftover : {temp_, nextBackup_, swap_}) {
      EXPECT_FALSE(pathExists(leftover)) << leftover;
    }
  }
};

enum class Program { kUpdater, kUndo };

TEST_F(RecoveryRunTest, EachRunFinishesWhatAnEarlierOneLeftAndDoesItsOwnOnce) {
  struct Case {
    const char* label;
    void (*plant)(const SaveNames& t);
    Ids updateSave, updateBackup;  // after an update
    Ids undoSave, undoBackup;      // after an undo
  };
  const Case cases[] = {
      // The save's rename happened, the backup's did not (a kill, or both
      // it and the roll-back refused): the old save waits as the next backup.
      {"new save, next backup holds the old one",
       [](const SaveNames& t) {
         writeFileBytes(t.save, saveOfIds(kNew));
         writeFileBytes(t.nextBackup, saveOfIds(kOld));
         writeFileBytes(t.backup, saveOfIds(kPrevious));
       },
       updated(kNew), kNew, kOld, kNew},
      // Cut before the save's rename: the next backup is the save itself.
      {"next backup a link of the save, temporary file cut short",
       [](const SaveNames& t) {
         writeFileBytes(t.save, saveOfIds(kOld));
         makeHardLink(t.save, t.nextBackup);
         writeFileBytes(t.temp, Bytes(7, 0xEE));
         writeFileBytes(t.backup, saveOfIds(kPrevious));
       },
       updated(kOld), kOld, kPrevious, kOld},
      {"next backup a copy of the save, no temporary file",
       [](const SaveNames& t) {
         writeFileBytes(t.save, saveOfIds(kOld));
         writeFileBytes(t.nextBackup, saveOfIds(kOld));
         writeFileBytes(t.backup, saveOfIds(kPrevious));
       },
       updated(kOld), kOld, kPrevious, kOld},
      // Beside the temporary file a next backup is never the only old save,
      // even when it is not the save's bytes.
      {"next backup a copy cut short, beside the temporary file",
       [](const SaveNames& t) {
         writeFileBytes(t.save, saveOfIds(kOld));
         const Bytes old = saveOfIds(kOld);
         writeFileBytes(t.nextBackup, Bytes(old.begin(), old.begin() + 9));
         writeFileBytes(t.temp, saveOfIds(updated(kOld)));
         writeFileBytes(t.backup, saveOfIds(kPrevious));
       },
       updated(kOld), kOld, kPrevious, kOld},
      // A copy cut short (FAT32 keeps no links) whose temporary file the
      // player removed: it is no old save, and the backup stays.
      {"next backup a copy cut short, no temporary file",
       [](const SaveNames& t) {
         writeFileBytes(t.save, saveOfIds(kOld));
         const Bytes old = saveOfIds(kOld);
         writeFileBytes(t.nextBackup, Bytes(old.begin(), old.begin() + 9));
         writeFileBytes(t.backup, saveOfIds(kPrevious));
       },
       updated(kOld), kOld, kPrevious, kOld},
      {"next backup empty, no temporary file",
       [](const SaveNames& t) {
         writeFileBytes(t.save, saveOfIds(kOld));
         writeFileBytes(t.nextBackup, {});
         writeFileBytes(t.backup, saveOfIds(kPrevious));
       },
       updated(kOld), kOld, kPrevious, kOld},
      // An undo cut after the backup became the save: that was the undo.
      {"undo's swap name without a backup",
       [](const SaveNames& t) {
         writeFileBytes(t.save, saveOfIds(kOld));
         writeFileBytes(t.swap, saveOfIds(kNew));
       },
       updated(kOld), kOld, kOld, kNew},
      {"undo's swap name beside the backup",
       [](const SaveNames& t) {
         writeFileBytes(t.save, saveOfIds(kNew));
         makeHardLink(t.save, t.swap);
         writeFileBytes(t.backup, saveOfIds(kOld));
       },
       updated(kNew), kNew, kOld, kNew},
      // A manual copy keeps the mark. Only Windows refuses to rename over
      // it: POSIX and Wine (root or not) rename over it anyway.
      {"a read-only backup",
       [](const SaveNames& t) {
         writeFileBytes(t.save, saveOfIds(kNew));
         writeFileBytes(t.backup, saveOfIds(kOld));
         makeReadOnly(t.backup);
       },
       updated(kNew), kNew, kOld, kNew},
  };
  for (const Case& c : cases) {
    for (const Program run : {Program::kUpdater, Program::kUndo}) {
      SCOPED_TRACE(std::string(c.label) + (run == Program::kUpdater ? ", update" : ", undo"));
      TearDown();
      SetUp();
      AddList = {501, 502};
      c.plant(saveNamesOf(save_));
      if (run == Program::kUpdater) {
        EXPECT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kDone);
        expectPair(c.updateSave, c.updateBackup);
      } else {
        EXPECT_EQ(undoLastUpdate(save_, nullptr), SaveOutcomeKind::kSwapped);
        expectPair(c.undoSave, c.undoBackup);
        // What the undo reports of the lists is the save now.
        EXPECT_EQ(writtenSaveBytes(), saveOfIds(c.undoSave));
      }
    }
  }
}

// A leftover that would become the backup, but is no save: it goes, and
// each program then does what it does with the files that stay.
TEST_F(RecoveryRunTest, LeftoverThatIsNoSaveGoesAndTheBackupStandsAsItWas) {
  const Bytes old = saveOfIds(kOld);
  const Bytes cut(old.begin(), old.begin() + 9);
  struct Case {
    const char* label;
    void (*plant)(const SaveNames& t, const Bytes& leftover);
    Bytes leftover;
    SaveOutcomeKind updated, undone;
    // After the update, then after the undo: the save and the backup, or
    // nothing for no file.
    std::optional<Ids> updateSave, updateBackup, undoSave, undoBackup;
  };
  const auto noSaveNewBackupBesideTemp = [](const SaveNames& t, const Bytes& leftover) {
    writeFileBytes(t.backup, saveOfIds(kPrevious));
    writeFileBytes(t.temp, saveOfIds(updated(kOld)));
    writeFileBytes(t.nextBackup, leftover);
  };
  const auto swapNameBesideSave = [](const SaveNames& t, const Bytes& leftover) {
    writeFileBytes(t.save, saveOfIds(kOld));
    writeFileBytes(t.swap, leftover);
  };
  const auto onlySwapName = [](const SaveNames& t, const Bytes& leftover) {
    writeFileBytes(t.swap, leftover);
  };
  const Case cases[] = {
      // The player moved the save away, as a manual undo goes: the backup
      // is what is left to put back.
      {"no save, next backup cut short beside the temporary file", noSaveNewBackupBesideTemp, cut,
       SaveOutcomeKind::kSaveMissing, SaveOutcomeKind::kRestored, std::nullopt, kPrevious,
       kPrevious, kPrevious},
      {"no save, next backup empty beside the temporary file",
       noSaveNewBackupBesideTemp,
       {},
       SaveOutcomeKind::kSaveMissing,
       SaveOutcomeKind::kRestored,
       std::nullopt,
       kPrevious,
       kPrevious,
       kPrevious},
      // A restore's copy cut short, then the backup put back by hand.
      {"swap name cut short beside the save, no backup", swapNameBesideSave, cut,
       SaveOutcomeKind::kDone, SaveOutcomeKind::kNoBackup, updated(kOld), kOld, kOld, std::nullopt},
      {"swap name of another file beside the save, no backup", swapNameBesideSave,
       bytesOf("MZ\x90"), SaveOutcomeKind::kDone, SaveOutcomeKind::kNoBackup, updated(kOld), kOld,
       kOld, std::nullopt},
      {"only an empty swap name",
       onlySwapName,
       {},
       SaveOutcomeKind::kDone,
       SaveOutcomeKind::kNoBackup,
       updated({}),
       std::nullopt,
       std::nullopt,
       std::nullopt},
  };
  const auto expectFile = [](const std::string& path, const std::optional<Ids>& ids) {
    EXPECT_EQ(pathExists(path), ids.has_value()) << path;
    if (ids && pathExists(path)) {
      EXPECT_EQ(readFileBytes(path), saveOfIds(*ids)) << path;
    }
  };
  for (const Case& c : cases) {
    for (const Program run : {Program::kUpdater, Program::kUndo}) {
      SCOPED_TRACE(std::string(c.label) + (run == Program::kUpdater ? ", update" : ", undo"));
      TearDown();
      SetUp();
      AddList = {501, 502};
      c.plant(saveNamesOf(save_), c.leftover);
      if (run == Program::kUpdater) {
        EXPECT_EQ(updateSaveWithAddList(save_, nullptr), c.updated);
        expectFile(save_, c.updateSave);
        expectFile(backup_, c.updateBackup);
      } else {
        EXPECT_EQ(undoLastUpdate(save_, nullptr), c.undone);
        expectFile(save_, c.undoSave);
        expectFile(backup_, c.undoBackup);
      }
      for (const std::string& leftover : {temp_, nextBackup_, swap_}) {
        EXPECT_FALSE(pathExists(leftover)) << leftover;
      }
    }
  }
}

// A swap name with neither a save nor a backup beside it: it becomes the
// backup, which the undo then puts back as the save, and keeps; the updater
// refuses it as a missing save, as it would the backup itself.
TEST_F(RecoveryRunTest, LoneSwapNameBecomesTheBackupThatTheUndoRestores) {
  for (const Program run : {Program::kUndo, Program::kUpdater}) {
    SCOPED_TRACE(run == Program::kUpdater ? "update" : "undo");
    TearDown();
    SetUp();
    AddList = {501, 502};
    ASSERT_TRUE(writeFileBytes(swap_, saveOfIds(kOld)));
    if (run == Program::kUndo) {
      EXPECT_EQ(undoLastUpdate(save_, nullptr), SaveOutcomeKind::kRestored);
      expectPair(kOld, kOld);
      EXPECT_FALSE(isSameFile(save_.c_str(), backup_.c_str()));
    } else {
      EXPECT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kSaveMissing);
      EXPECT_FALSE(pathExists(save_));
      EXPECT_EQ(readFileBytes(backup_), saveOfIds(kOld));
      EXPECT_FALSE(pathExists(swap_));
    }
  }
}

TEST_F(RecoveryRunTest, UpdateThatAddsNothingStillClearsLeftovers) {
  writeFileBytes(save_, saveOfIds(kNew));
  writeFileBytes(backup_, saveOfIds(kOld));
  makeHardLink(save_, nextBackup_);
  writeFileBytes(temp_, Bytes(7, 0xEE));
  AddList.clear();
  EXPECT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kDone);
  expectPair(kNew, kOld);
}

// Something other than a file at a neighbour's name: no run made it and
// none can clear it, so every run says the save was not stored, not that
// it is in use, and changes nothing.
TEST_F(RecoveryRunTest, FolderAtANeighboursNameStopsBothRunsAndChangesNothing) {
  for (const char* extension : {"bak", "tmp", "nbk", "und"}) {
    for (const Program run : {Program::kUpdater, Program::kUndo}) {
      SCOPED_TRACE(std::string(extension) + (run == Program::kUpdater ? ", update" : ", undo"));
      TearDown();
      SetUp();
      AddList = {501, 502};
      const std::string inTheWay = folder_ + "/GlobalData." + extension;
      writeFileBytes(save_, saveOfIds(kNew));
      if (inTheWay != backup_) writeFileBytes(backup_, saveOfIds(kOld));
      ASSERT_TRUE(makeFolder(inTheWay));
      ASSERT_TRUE(writeFileBytes(inTheWay + "/keep", bytesOf("x")));
      const SaveOutcome outcome = run == Program::kUpdater ? updateSaveWithAddList(save_, nullptr)
                                                           : undoLastUpdate(save_, nullptr);
      EXPECT_EQ(outcome, SaveOutcomeKind::kNotStored);
      EXPECT_EQ(readFileBytes(save_), saveOfIds(kNew));
      if (inTheWay != backup_) {
        EXPECT_EQ(readFileBytes(backup_), saveOfIds(kOld));
      }
      EXPECT_EQ(readFileBytes(inTheWay + "/keep"), bytesOf("x"));
    }
  }
}

TEST_F(RecoveryRunTest, BackupThatIsASecondNameOfTheSaveIsNothingToUndo) {
  writeFileBytes(save_, saveOfIds(kNew));
  ASSERT_TRUE(makeHardLink(save_, backup_));
  const FileIdentity before = fileIdentity(save_);
  EXPECT_EQ(undoLastUpdate(save_, nullptr), SaveOutcomeKind::kBackupIsTheSave);
  EXPECT_TRUE(fileIdentity(save_) == before);
  EXPECT_TRUE(fileIdentity(backup_) == before);
  EXPECT_FALSE(pathExists(swap_));

  // The update makes the backup a file of its own again.
  AddList = {501, 502};
  EXPECT_EQ(updateSaveWithAddList(save_, nullptr), SaveOutcomeKind::kDone);
  expectPair(updated(kNew), kNew);
}

}  // namespace
