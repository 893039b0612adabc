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

// Differs from kOlder in the HS field and in the number of ID entries, so comparing whole files is
// enough to tell which version a name holds.
const Bytes kNewer =
    joined({sectionBytes("HS", 1, nameFields({"new"})),
            sectionBytes("ID", 2, wordEntries({1, 501})), sectionBytes("CD", 0, {})});
const Bytes kOlder = joined({sectionBytes("HS", 1, nameFields({"old"})),
                             sectionBytes("ID", 1, wordEntries({1})), sectionBytes("CD", 0, {})});

// Every step runs, except the one named, which meets the fate given.
SwapStep FatedStep = SwapStep::kKeepSave;
StepFate Fate = StepFate::kRun;
// SwapStepFate is a plain function pointer and can carry no state of its own, so the step and its
// fate are handed over in the two variables above.
StepFate fateForTest(SwapStep step) { return step == FatedStep ? Fate : StepFate::kRun; }

// One step refused: the Nth disk call, and each retry of it, fails with the
// fault; every link is refused as where there are none, when asked; the
// other calls run.
struct RefusedStep {
  int failAt = 0;
  DiskFault fault;
  bool noLinks = false;
  std::vector<DiskCall> made;
  bool refusing = false;
};
RefusedStep Refused;
bool refuseTheStep(DiskCall call, DiskFault* fault) {
  Refused.made.push_back(call);
  const bool retry = Refused.refusing && call == Refused.made[Refused.made.size() - 2];
  Refused.refusing = static_cast<int>(Refused.made.size()) == Refused.failAt || retry;
  if (Refused.refusing) {
    *fault = Refused.fault;
    return true;
  }
  if (Refused.noLinks && call == DiskCall::kLinkFile) {
    *fault = DiskFaultKind::kNoLinks;
    return true;
  }
  return false;
}

class SaveSwapTest : public SaveFolderTest {
 protected:
  void TearDown() override {
    SwapStepFate = nullptr;
    DiskCallFailure = nullptr;
    DiskRetryPause = pauseMilliseconds;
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
  // The fate is met before the step runs, so each afterKill shows the work of the steps before it:
  // at kBackupToSave the save already has its second name, at kKeptToBackup the backup has already
  // become the save.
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
    // Each case needs an empty folder and a cleared hook, so this pair comes before the files are
    // written and the fate is set.
    TearDown();
    SetUp();
    ASSERT_TRUE(writeFileBytes(save_, kNewer));
    ASSERT_TRUE(writeFileBytes(backup_, kOlder));
    fate(c.step, StepFate::kKill);
    // The outcome is not compared because it differs by case: a kill before the third step still
    // returns kSwapped, as the swap drops that step's result.
    swap();
    EXPECT_EQ(names(), c.afterKill);
    // Still set, the hook would cut the second swap below at the same step.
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
  // The first nine bytes of kNewer stand for a copy stopped midway. names() would call them
  // "other", so the "-" below proves that they were removed.
  ASSERT_TRUE(writeFileBytes(swap_, Bytes(kNewer.begin(), kNewer.begin() + 9)));
  ASSERT_EQ(recover(), SaveOutcomeKind::kDone);
  EXPECT_EQ(names(), (Names{"newer", "older", "-"}));
}

TEST_F(SaveSwapTest, FailedStepBeforeTheRenameChangesNothing) {
  // kKeptToBackup is left out because the backup has replaced the save by then, and a failure
  // there still counts as swapped.
  for (SwapStep step : {SwapStep::kKeepSave, SwapStep::kBackupToSave}) {
    SCOPED_TRACE(static_cast<int>(step));
    TearDown();
    SetUp();
    ASSERT_TRUE(writeFileBytes(save_, kNewer));
    ASSERT_TRUE(writeFileBytes(backup_, kOlder));
    fate(step, StepFate::kFail);
    EXPECT_NE(swap(), SaveOutcomeKind::kSwapped);
    // When kBackupToSave fails, the swap name already holds the newer save, so "-" here also shows
    // that runSteps cleaned up.
    EXPECT_EQ(names(), (Names{"newer", "older", "-"}));
  }
}

TEST_F(SaveSwapTest, FailureAfterTheRenameLeavesTheOldSaveForTheRecovery) {
  ASSERT_TRUE(writeFileBytes(save_, kNewer));
  ASSERT_TRUE(writeFileBytes(backup_, kOlder));
  fate(SwapStep::kKeptToBackup, StepFate::kFail);
  EXPECT_EQ(swap(), SaveOutcomeKind::kSwapped);
  // The third step runs with no clean-up path. Removing the swap name here would destroy the only
  // copy of the newer version.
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
    // Counts the disk calls of a swap in which none is made to fail; the loop below fails each of
    // them once.
    const int unhindered = countCalls([&] { swap(); }, noLinks).calls();
    int n = 1;
    // The limit only keeps a swap that never runs out of calls from looping forever; the normal
    // way out is the break.
    for (; n <= 100; ++n) {
      TearDown();
      SetUp();
      arrange();
      DiskCountdown countdown;
      countdown.failAt = n;
      countdown.noLinks = noLinks;
      SaveOutcome result;
      {
        // The countdown covers the swap alone, so the disk calls of the checks and the recovery
        // are neither counted nor failed.
        ScopedDiskCountdown scoped(&countdown);
        result = swap();
      }
      SCOPED_TRACE(traceOf(countdown));
      // Fewer than n calls means that nothing was failed in this run, so every call has had its
      // turn.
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
    // With 7 unhindered calls, runs 1 to 7 each fail one and run 8 ends the loop, so n is 8.
    // Another value means that the number of calls changed between runs or the limit was hit.
    EXPECT_EQ(n, unhindered + 1);
  }
}

// Each disk call of the swap refused with each kind of fault, through every
// retry: the outcome names the cause as the store's does (access denied is a
// hold only where the backup is renamed over the save), a refusal the swap
// goes past still swaps, and a refusal after the backup became the save
// leaves the rest to the recovery. Either way the next recovery finds both
// versions, swapped or not.
TEST_F(SaveSwapTest, EachCallRefusedWithEachKindOfFaultGivesItsOutcome) {
  using K = SaveOutcomeKind;
  const DiskFaultKind kinds[] = {DiskFaultKind::kBusy, DiskFaultKind::kDenied,
                                 DiskFaultKind::kReadOnly, DiskFaultKind::kDiskFull,
                                 DiskFaultKind::kFailed};
  // kDone: the swap did what it was asked.
  struct Call {
    DiskCall call;
    K outcomes[5];  // by the kinds above
  };
  const Call check = {DiskCall::kCheckReplaceable,
                      {K::kInUse, K::kNoPermission, K::kReadOnly, K::kNotAFile, K::kNotAFile}};
  const Call link = {DiskCall::kLinkFile, {K::kInUse, K::kDone, K::kDone, K::kDiskFull, K::kDone}};
  const Call copy = {DiskCall::kCopyFileFlushed,
                     {K::kInUse, K::kNoPermission, K::kReadOnly, K::kDiskFull, K::kNotStored}};
  const Call attributes = {DiskCall::kCopyFileAttributes,
                           {K::kDone, K::kDone, K::kDone, K::kDone, K::kDone}};
  const Call overTheSave = {DiskCall::kRenameReplacing,
                            {K::kInUse, K::kInUse, K::kReadOnly, K::kDiskFull, K::kNotStored}};
  const Call toTheBackup = {DiskCall::kRenameReplacing,
                            {K::kDone, K::kDone, K::kDone, K::kDone, K::kDone}};
  const struct {
    const char* label;
    bool save, noLinks;
    K done;
    Names after;
    std::vector<Call> calls;
  } scenarios[] = {
      {"kept by link",
       true,
       false,
       K::kSwapped,
       {"older", "newer", "-"},
       {check, link, attributes, overTheSave, attributes, toTheBackup}},
      {"kept by copy",
       true,
       true,
       K::kSwapped,
       {"older", "newer", "-"},
       {check, link, copy, attributes, overTheSave, attributes, toTheBackup}},
      {"no save: restored",
       false,
       false,
       K::kRestored,
       {"older", "older", "-"},
       {check, copy, attributes, overTheSave}},
  };
  DiskRetryPause = skipPause;
  for (const auto& scenario : scenarios) {
    const Names before = {scenario.save ? "newer" : "-", "older", "-"};
    auto arrange = [&] {
      TearDown();
      SetUp();
      if (scenario.save) {
        ASSERT_TRUE(writeFileBytes(save_, kNewer));
      }
      ASSERT_TRUE(writeFileBytes(backup_, kOlder));
      Refused = RefusedStep();
      Refused.noLinks = scenario.noLinks;
      DiskCallFailure = refuseTheStep;
      DiskRetryPause = skipPause;
    };
    arrange();
    EXPECT_EQ(swap(), scenario.done) << scenario.label;
    std::vector<DiskCall> expected;
    for (const Call& call : scenario.calls) expected.push_back(call.call);
    ASSERT_EQ(Refused.made, expected) << scenario.label;
    for (size_t n = 0; n < scenario.calls.size(); ++n) {
      for (size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(std::string(scenario.label) + ", " + diskCallName(scenario.calls[n].call) +
                     " (call " + std::to_string(n + 1) + ") refused with kind " +
                     std::to_string(static_cast<int>(kinds[k])));
        arrange();
        Refused.failAt = static_cast<int>(n + 1);
        Refused.fault = kinds[k];
        const K wanted = scenario.calls[n].outcomes[k];
        EXPECT_EQ(swap().kind, wanted == K::kDone ? scenario.done : wanted);
        DiskCallFailure = nullptr;
        ASSERT_EQ(recover(), SaveOutcomeKind::kDone);
        EXPECT_EQ(names(), wanted == K::kDone ? scenario.after : before);
      }
    }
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
  // The two files are read directly because names() has no word for the folder standing at the
  // swap name.
  EXPECT_EQ(readFileBytes(save_), kNewer);
  EXPECT_EQ(readFileBytes(backup_), kOlder);
}

#if !defined(_WIN32)  // symbolic links need privileges on Windows
TEST_F(SaveSwapTest, SaveThatIsASymbolicLinkStaysOneAndItsFileIsSwapped) {
  const std::string real = folder_ + "/real.sav";
  ASSERT_TRUE(writeFileBytes(real, kNewer));
  // The link is relative and resolves from its own folder, so real.sav has to lie beside save_.
  ASSERT_EQ(::symlink("real.sav", save_.c_str()), 0);
  ASSERT_TRUE(writeFileBytes(backup_, kOlder));
  ASSERT_EQ(swap(), SaveOutcomeKind::kSwapped);
  struct stat info {};
  // lstat looks at the link itself, where stat would follow it and report the file behind it.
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
  // Equal contents cannot tell a copy from a link, so the identities of the two files are
  // compared.
  const FileIdentity saved = fileIdentity(save_);
  ASSERT_NE(saved.index, 0u);
  EXPECT_FALSE(saved == fileIdentity(backup_)) << "the save is a link to its backup";
}

TEST_F(SaveSwapTest, RestoreCutShortOrFailedLeavesTheBackupAndNoSave) {
  for (SwapStep step : {SwapStep::kCopyBackup, SwapStep::kCopiedToSave}) {
    for (StepFate how : {StepFate::kKill, StepFate::kFail}) {
      // Packs both loop values into one number: kCopyBackup (3) with kKill (2) gives 32,
      // kCopiedToSave (4) with kFail (1) gives 41.
      SCOPED_TRACE(static_cast<int>(step) * 10 + static_cast<int>(how));
      TearDown();
      SetUp();
      ASSERT_TRUE(writeFileBytes(backup_, kOlder));
      fate(step, how);
      EXPECT_NE(swap(), SaveOutcomeKind::kRestored);
      SwapStepFate = nullptr;
      ASSERT_EQ(recover(), SaveOutcomeKind::kDone);
      // The recovery does not finish the restore: even a complete copy under the swap name is
      // removed while the backup stands, and the save stays absent.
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
