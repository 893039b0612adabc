#include "savefile/save_swap.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

#include "savefile/save_recovery.h"
#include "savefile/save_store.h"
#include "testing/disk_countdown.h"
#include "testing/save_bytes.h"
#include "testing/save_folder_test.h"

namespace {

const Bytes kNewer =
    joined({sectionBytes("HS", 1, nameFields({"new"})),
            sectionBytes("ID", 2, wordEntries({1, 501})), sectionBytes("CD", 0, {})});
const Bytes kOlder = joined({sectionBytes("HS", 1, nameFields({"old"})),
                             sectionBytes("ID", 1, wordEntries({1})), sectionBytes("CD", 0, {})});

// Every step runs, except the one named, which meets the fate given.
SwapStep FatedStep = SwapStep::kKeepSave;
StepFate Fate = StepFate::kRun;
StepFate fateForTest(SwapStep step) { return step == FatedStep ? Fate : StepFate::kRun; }

class SaveSwapTest : public SaveFolderTest {
 protected:
  void TearDown() override {
    SwapStepFate = nullptr;
    SaveFolderTest::TearDown();
  }
  void fate(SwapStep step, StepFate fate) {
    FatedStep = step;
    Fate = fate;
    SwapStepFate = fateForTest;
  }
  SaveOutcome swap() { return swapSaveWithBackup(saveNamesOf(save_)); }
  SaveOutcome recover() {
    bool undoFinished = false;
    return recoverLeftovers(saveNamesOf(save_), &undoFinished);
  }
  // The contents under each of the three names, "-" for none.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const std::string& path : {save_, backup_, swap_}) {
      const Bytes bytes = readFileBytes(path);
      found.push_back(!pathExists(path) ? "-"
                      : bytes == kNewer ? "newer"
                      : bytes == kOlder ? "older"
                                        : "other");
    }
    return found;
  }
};

using Names = std::vector<std::string>;

TEST_F(SaveSwapTest, SwapNameIsNoLongerThanTheSave) {
  EXPECT_EQ(saveNamesOf("C:\\Games\\Fernholt\\save\\GlobalData.sav").swap.size(),
            std::string("C:\\Games\\Fernholt\\save\\GlobalData.sav").size());
  const std::string others[] = {save_, backup_, temp_, nextBackup_};
  for (const std::string& other : others) EXPECT_NE(swap_, other);
}

TEST_F(SaveSwapTest, SwapTradesTheNamesAndASecondSwapTradesThemBack) {
  ASSERT_TRUE(writeFileBytes(save_, kNewer));
  ASSERT_TRUE(writeFileBytes(backup_, kOlder));
  ASSERT_EQ(swap(), SaveOutcomeKind::kSwapped);
  EXPECT_EQ(names(), (Names{"older", "newer", "-"}));
  ASSERT_EQ(swap(), SaveOutcomeKind::kSwapped);
  EXPECT_EQ(names(), (Names{"newer", "older", "-"}));
}

// A kill before each step, then the recovery a next run makes first: at no
// moment is a version missing, and afterwards the save and the backup hold
// one each with nothing else left.
TEST_F(SaveSwapTest, KillBeforeAnyStepLosesNeitherVersion) {
  const struct {
    SwapStep step;
    Names afterKill;
    Names afterRecovery;
  } cases[] = {
      {SwapStep::kKeepSave, {"newer", "older", "-"}, {"newer", "older", "-"}},
      {SwapStep::kBackupToSave, {"newer", "older", "newer"}, {"newer", "older", "-"}},
      {SwapStep::kKeptToBackup, {"older", "-", "newer"}, {"older", "newer", "-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    TearDown();
    SetUp();
    ASSERT_TRUE(writeFileBytes(save_, kNewer));
    ASSERT_TRUE(writeFileBytes(backup_, kOlder));
    fate(c.step, StepFate::kKill);
    swap();
    EXPECT_EQ(names(), c.afterKill);
    SwapStepFate = nullptr;
    ASSERT_EQ(recover(), SaveOutcomeKind::kDone);
    EXPECT_EQ(names(), c.afterRecovery);
    // The next swap starts from a clean pair.
    ASSERT_EQ(swap(), SaveOutcomeKind::kSwapped);
    EXPECT_EQ(names(), (Names{c.afterRecovery[1], c.afterRecovery[0], "-"}));
  }
}

TEST_F(SaveSwapTest, CopyCutShortUnderTheSwapNameIsRemovedNotTakenForTheBackup) {
  ASSERT_TRUE(writeFileBytes(save_, kNewer));
  ASSERT_TRUE(writeFileBytes(backup_, kOlder));
  ASSERT_TRUE(writeFileBytes(swap_, Bytes(kNewer.begin(), kNewer.begin() + 9)));
  ASSERT_EQ(recover(), SaveOutcomeKind::kDone);
  EXPECT_EQ(names(), (Names{"newer", "older", "-"}));
}

TEST_F(SaveSwapTest, FailedStepBeforeTheRenameChangesNothing) {
  for (SwapStep step : {SwapStep::kKeepSave, SwapStep::kBackupToSave}) {
    SCOPED_TRACE(static_cast<int>(step));
    TearDown();
    SetUp();
    ASSERT_TRUE(writeFileBytes(save_, kNewer));
    ASSERT_TRUE(writeFileBytes(backup_, kOlder));
    fate(step, StepFate::kFail);
    EXPECT_NE(swap(), SaveOutcomeKind::kSwapped);
    EXPECT_EQ(names(), (Names{"newer", "older", "-"}));
  }
}

TEST_F(SaveSwapTest, FailureAfterTheRenameLeavesTheOldSaveForTheRecovery) {
  ASSERT_TRUE(writeFileBytes(save_, kNewer));
  ASSERT_TRUE(writeFileBytes(backup_, kOlder));
  fate(SwapStep::kKeptToBackup, StepFate::kFail);
  EXPECT_EQ(swap(), SaveOutcomeKind::kSwapped);
  EXPECT_EQ(names(), (Names{"older", "-", "newer"}));
  ASSERT_EQ(recover(), SaveOutcomeKind::kDone);
  EXPECT_EQ(names(), (Names{"older", "newer", "-"}));
}

// Each disk call of the swap failed in turn, with the backup linked and
// with it copied.
TEST_F(SaveSwapTest, AnyOneFailedDiskCallChangesNothingOrLeavesTheOldSaveForTheRecovery) {
  for (const bool noLinks : {false, true}) {
    SCOPED_TRACE(noLinks ? "kept by copy" : "kept by link");
    auto arrange = [&] {
      ASSERT_TRUE(writeFileBytes(save_, kNewer));
      ASSERT_TRUE(writeFileBytes(backup_, kOlder));
    };
    arrange();
    const int unhindered = countCalls([&] { swap(); }, noLinks).calls();
    int n = 1;
    for (; n <= 100; ++n) {
      TearDown();
      SetUp();
      arrange();
      DiskCountdown countdown;
      countdown.failAt = n;
      countdown.noLinks = noLinks;
      SaveOutcome result;
      {
        ScopedDiskCountdown scoped(&countdown);
        result = swap();
      }
      SCOPED_TRACE(traceOf(countdown));
      if (countdown.calls() < n) break;
      if (countdown.failed == DiskCall::kCopyFileAttributes ||
          countdown.failed == DiskCall::kLinkFile) {
        // An attribute lost is gone past, and a refused link leaves the
        // copy, as in the store.
        EXPECT_EQ(result, SaveOutcomeKind::kSwapped);
        EXPECT_EQ(names(), (Names{"older", "newer", "-"}));
      } else if (n == unhindered) {
        // The last call moves the old save to the backup's name: the swap is
        // done without it, and the next run's recovery finishes it.
        EXPECT_EQ(result, SaveOutcomeKind::kSwapped);
        EXPECT_EQ(names(), (Names{"older", "-", "newer"}));
        ASSERT_EQ(recover(), SaveOutcomeKind::kDone);
        EXPECT_EQ(names(), (Names{"older", "newer", "-"}));
      } else {
        EXPECT_NE(result, SaveOutcomeKind::kSwapped);
        EXPECT_EQ(names(), (Names{"newer", "older", "-"}));
      }
    }
    EXPECT_EQ(n, unhindered + 1);
  }
}

TEST_F(SaveSwapTest, RealFailureOfTheFirstStepChangesNothing) {
  ASSERT_TRUE(writeFileBytes(save_, kNewer));
  ASSERT_TRUE(writeFileBytes(backup_, kOlder));
  // A folder with something in it stands at the swap name: no file can be
  // made there, and the recovery cannot clear it either.
  ASSERT_TRUE(makeFolder(swap_));
  ASSERT_TRUE(writeFileBytes(swap_ + "/x", {}));
  EXPECT_NE(swap(), SaveOutcomeKind::kSwapped);
  EXPECT_NE(recover(), SaveOutcomeKind::kDone);
  EXPECT_EQ(readFileBytes(save_), kNewer);
  EXPECT_EQ(readFileBytes(backup_), kOlder);
}

#if !defined(_WIN32)  // symbolic links need privileges on Windows
TEST_F(SaveSwapTest, SaveThatIsASymbolicLinkStaysOneAndItsFileIsSwapped) {
  const std::string real = folder_ + "/real.sav";
  ASSERT_TRUE(writeFileBytes(real, kNewer));
  ASSERT_EQ(::symlink("real.sav", save_.c_str()), 0);
  ASSERT_TRUE(writeFileBytes(backup_, kOlder));
  ASSERT_EQ(swap(), SaveOutcomeKind::kSwapped);
  struct stat info {};
  ASSERT_EQ(::lstat(save_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(readFileBytes(real), kOlder);
  EXPECT_EQ(readFileBytes(backup_), kNewer);
  EXPECT_FALSE(pathExists(swap_));
}
#endif

TEST_F(SaveSwapTest, RestoreCopiesTheBackupAndKeepsIt) {
  ASSERT_TRUE(writeFileBytes(backup_, kOlder));
  ASSERT_EQ(swap(), SaveOutcomeKind::kRestored);
  EXPECT_EQ(names(), (Names{"older", "older", "-"}));
  const FileIdentity saved = fileIdentity(save_);
  ASSERT_NE(saved.index, 0u);
  EXPECT_FALSE(saved == fileIdentity(backup_)) << "the save is a link to its backup";
}

TEST_F(SaveSwapTest, RestoreCutShortOrFailedLeavesTheBackupAndNoSave) {
  for (SwapStep step : {SwapStep::kCopyBackup, SwapStep::kCopiedToSave}) {
    for (StepFate how : {StepFate::kKill, StepFate::kFail}) {
      SCOPED_TRACE(static_cast<int>(step) * 10 + static_cast<int>(how));
      TearDown();
      SetUp();
      ASSERT_TRUE(writeFileBytes(backup_, kOlder));
      fate(step, how);
      EXPECT_NE(swap(), SaveOutcomeKind::kRestored);
      SwapStepFate = nullptr;
      ASSERT_EQ(recover(), SaveOutcomeKind::kDone);
      EXPECT_EQ(names(), (Names{"-", "older", "-"}));
    }
  }
}

TEST_F(SaveSwapTest, RecoveryTakesALeftoverForTheBackupOnlyWhenNoBackupStands) {
  const struct {
    const char* label;
    Names before;  // save, backup, swap
    Names after;
  } cases[] = {
      {"nothing left", {"newer", "older", "-"}, {"newer", "older", "-"}},
      {"swap cut after the rename", {"older", "-", "newer"}, {"older", "newer", "-"}},
      {"a second copy of the save", {"newer", "older", "newer"}, {"newer", "older", "-"}},
      {"restore cut short", {"-", "older", "older"}, {"-", "older", "-"}},
      {"only the leftover", {"-", "-", "newer"}, {"-", "newer", "-"}},
      // With no backup, only a save may take its name: a swap name cut
      // short, empty or of another file holds nothing to keep.
      {"a cut leftover beside the save", {"older", "-", "cut"}, {"older", "-", "-"}},
      {"an empty leftover beside the save", {"older", "-", "empty"}, {"older", "-", "-"}},
      {"only a cut leftover", {"-", "-", "cut"}, {"-", "-", "-"}},
      {"only a leftover that is no save", {"-", "-", "junk"}, {"-", "-", "-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    const std::string paths[] = {save_, backup_, swap_};
    for (int i = 0; i < 3; ++i) {
      const std::string& planted = c.before[i];
      if (planted == "-") continue;
      const Bytes bytes = planted == "newer"   ? kNewer
                          : planted == "older" ? kOlder
                          : planted == "cut"   ? Bytes(kNewer.begin(), kNewer.end() - 1)
                          : planted == "junk"  ? bytesOf("MZ\x90")
                                               : Bytes();
      ASSERT_TRUE(writeFileBytes(paths[i], bytes));
    }
    EXPECT_EQ(recover(), SaveOutcomeKind::kDone);
    EXPECT_EQ(names(), c.after);
  }
}

}  // namespace
