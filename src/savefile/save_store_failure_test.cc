// The store with a disk call failed at every step of it, one at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "savefile/save_lists.h"
#include "savefile/save_recovery.h"
#include "savefile/save_store.h"
#include "savefile/save_swap.h"
#include "testing/disk_countdown.h"
#include "testing/save_bytes.h"
#include "testing/save_folder_test.h"

namespace {

const Bytes kOldSave = joined({sectionBytes("HS", 1, nameFields({"old"})),
                               sectionBytes("ID", 1, wordEntries({1})), sectionBytes("CD", 0, {})});
const Bytes kPreviousBackup = bytesOf("the backup of the run before");

// Runs past this many calls are a store gone round in circles.
constexpr int kMostCalls = 100;

// A save folder with a save and the previous run's backup, and the lists
// of a new save.
class StoreFailureTest : public SaveFolderTest {
 protected:
  void arrange() {
    removeTree(folder_);
    ASSERT_TRUE(makeFolder(folder_));
    ASSERT_TRUE(writeFileBytes(save_, kOldSave));
    ASSERT_TRUE(writeFileBytes(backup_, kPreviousBackup));
    clearSaveLists();
    HsList = {"new"};
    IdList = {1, 2};
    newSave_ = writtenSaveBytes();
  }

  SaveOutcome storeWith(DiskCountdown* countdown) {
    ScopedDiskCountdown scoped(countdown);
    return storeSave(saveNamesOf(save_));
  }

  bool tempFilesLeft() const { return pathExists(temp_) || pathExists(nextBackup_); }

  // The run changed nothing.
  void expectUnchanged() const {
    EXPECT_EQ(readFileBytes(save_), kOldSave);
    EXPECT_EQ(readFileBytes(backup_), kPreviousBackup);
    EXPECT_FALSE(tempFilesLeft());
  }

  // The run stored the new save, with the old one as the backup.
  void expectStored() const {
    EXPECT_EQ(readFileBytes(save_), newSave_);
    EXPECT_EQ(readFileBytes(backup_), kOldSave);
    EXPECT_FALSE(tempFilesLeft());
  }

  Bytes newSave_;
};

TEST_F(StoreFailureTest, AnyOneFailedCallLeavesTheSaveTheBackupAndNoTemporaryFile) {
  for (const bool noLinks : {false, true}) {
    SCOPED_TRACE(noLinks ? "backup by copy" : "backup by link");
    arrange();
    const int unhindered = countCalls([&] { storeSave(saveNamesOf(save_)); }, noLinks).calls();
    int failures = 0;
    for (int n = 1; n <= kMostCalls; ++n) {
      arrange();
      DiskCountdown countdown;
      countdown.failAt = n;
      countdown.noLinks = noLinks;
      const SaveOutcome result = storeWith(&countdown);
      SCOPED_TRACE(traceOf(countdown));
      if (countdown.calls() < n) {
        // No Nth call: the run went through untouched.
        EXPECT_EQ(result, SaveOutcomeKind::kDone);
        expectStored();
        break;
      }
      ++failures;
      if (storeGoesOnPast(countdown.failed)) {
        EXPECT_EQ(result, SaveOutcomeKind::kDone);
        expectStored();
      } else {
        // This includes the backup's rename after the save's: the old save
        // is renamed back, so the run changed nothing, as its result says.
        EXPECT_NE(result, SaveOutcomeKind::kDone);
        expectUnchanged();
      }
    }
    // Each call of the unhindered run was failed once.
    EXPECT_EQ(failures, unhindered);
    EXPECT_GE(unhindered, noLinks ? 8 : 7);
  }
}

TEST_F(StoreFailureTest, EveryCallFromTheNthFailingLeavesAWholeSaveAndTheNextStoreCleansUp) {
  for (const bool noLinks : {false, true}) {
    SCOPED_TRACE(noLinks ? "backup by copy" : "backup by link");
    bool rollBackFailed = false;
    for (int n = 1; n <= kMostCalls; ++n) {
      arrange();
      DiskCountdown countdown;
      countdown.failAt = n;
      countdown.persistent = true;
      countdown.noLinks = noLinks;
      const SaveOutcome result = storeWith(&countdown);
      SCOPED_TRACE(traceOf(countdown));
      if (countdown.calls() < n) break;
      const bool nextBackupLeft = pathExists(nextBackup_);
      if (result == SaveOutcomeKind::kDone) {
        EXPECT_EQ(readFileBytes(save_), newSave_);
        if (nextBackupLeft) {
          // The backup's rename and the roll-back both failed: the new save
          // stands, as reported, the old one under the next backup's name
          // and the previous backup as it was.
          rollBackFailed = true;
          EXPECT_EQ(readFileBytes(nextBackup_), kOldSave);
          EXPECT_EQ(readFileBytes(backup_), kPreviousBackup);
        } else {
          EXPECT_EQ(readFileBytes(backup_), kOldSave);
        }
      } else {
        // The removals of this run's files fail too, so they may stay; the
        // save and the backup never change.
        EXPECT_EQ(readFileBytes(save_), kOldSave);
        EXPECT_EQ(readFileBytes(backup_), kPreviousBackup);
        if (nextBackupLeft) {
          EXPECT_EQ(readFileBytes(nextBackup_), kOldSave);
        }
      }
      // The disk works again: the next run's recovery settles what is left,
      // the old save as the backup where it was left as the next backup.
      bool undoFinished = false;
      ASSERT_EQ(recoverLeftovers(saveNamesOf(save_), &undoFinished), SaveOutcomeKind::kDone);
      EXPECT_FALSE(tempFilesLeft());
      EXPECT_EQ(readFileBytes(backup_),
                result == SaveOutcomeKind::kDone ? kOldSave : kPreviousBackup);
      const Bytes saveBefore = readFileBytes(save_);
      IdList.push_back(3);
      const Bytes newerSave = writtenSaveBytes();
      ASSERT_EQ(storeSave(saveNamesOf(save_)), SaveOutcomeKind::kDone);
      EXPECT_EQ(readFileBytes(save_), newerSave);
      EXPECT_EQ(readFileBytes(backup_), saveBefore);
      EXPECT_FALSE(tempFilesLeft());
    }
    EXPECT_TRUE(rollBackFailed) << "no run reached the failed roll-back";
  }
}

TEST_F(StoreFailureTest, ABriefHoldOnAnyCallIsWaitedOutAndIsNotTheRunsFailure) {
  for (const bool noLinks : {false, true}) {
    SCOPED_TRACE(noLinks ? "backup by copy" : "backup by link");
    arrange();
    const int unhindered = countCalls([&] { storeSave(saveNamesOf(save_)); }, noLinks).calls();
    for (int n = 1; n <= kMostCalls; ++n) {
      arrange();
      DiskCountdown countdown;
      countdown.failAt = n;
      countdown.fault = DiskFaultKind::kBusy;  // a scanner holding the file a moment
      countdown.noLinks = noLinks;
      const SaveOutcome result = storeWith(&countdown);
      SCOPED_TRACE(traceOf(countdown));
      if (countdown.calls() < n) break;
      if (countdown.failed == DiskCall::kFlushToDiskAndClose) {
        // The flush of a file the run holds open meets no hold, so nothing
        // retries it: there such a fault is a real one.
        EXPECT_NE(result, SaveOutcomeKind::kDone);
        expectUnchanged();
        continue;
      }
      EXPECT_EQ(result, SaveOutcomeKind::kDone);
      expectStored();
      // Every call that names a file was tried again; the attribute copy is
      // not, and is gone past.
      EXPECT_EQ(countdown.calls(),
                unhindered + (countdown.failed == DiskCall::kCopyFileAttributes ? 0 : 1));
    }
  }
}

TEST_F(StoreFailureTest, AccessDeniedPastTheRetriesIsAPermissionExceptOverTheSave) {
  // Opening the save to write and making the new file beside it are refused
  // so only for want of rights; a rename over the save is refused so when
  // another program holds it.
  const struct {
    DiskCall call;
    SaveOutcomeKind result;
  } cases[] = {
      {DiskCall::kCheckReplaceable, SaveOutcomeKind::kNoPermission},
      {DiskCall::kCreateForWriting, SaveOutcomeKind::kNoPermission},
      {DiskCall::kRenameReplacing, SaveOutcomeKind::kInUse},
  };
  arrange();
  const std::vector<DiskCall> calls =
      countCalls([&] { storeSave(saveNamesOf(save_)); }, false).made;
  for (const auto& c : cases) {
    SCOPED_TRACE(diskCallName(c.call));
    arrange();
    DiskCountdown countdown;
    countdown.failAt =
        1 + static_cast<int>(std::find(calls.begin(), calls.end(), c.call) - calls.begin());
    ASSERT_LE(countdown.failAt, static_cast<int>(calls.size()));
    countdown.persistent = true;  // every retry is refused too
    countdown.fault = DiskFaultKind::kDenied;
    EXPECT_EQ(storeWith(&countdown), c.result);
    EXPECT_EQ(readFileBytes(save_), kOldSave);
    EXPECT_EQ(readFileBytes(backup_), kPreviousBackup);
  }
}

// A copy of the old save that writes half of the next backup and then fails
// on a full disk, as Wine's CopyFileW leaves one; every link is refused, so
// that the copy is made. The other calls run.
std::string CutCopyPath;
bool cutTheCopyShort(DiskCall call, DiskFault* fault) {
  if (call == DiskCall::kLinkFile) *fault = DiskFaultKind::kNoLinks;
  if (call == DiskCall::kCopyFileFlushed) {
    writeFileBytes(CutCopyPath, Bytes(kOldSave.begin(), kOldSave.begin() + kOldSave.size() / 2));
    *fault = DiskFaultKind::kDiskFull;
  }
  return call == DiskCall::kLinkFile || call == DiskCall::kCopyFileFlushed;
}

TEST_F(StoreFailureTest, ANextBackupCutShortByAFailedCopyIsRemoved) {
  arrange();
  CutCopyPath = saveNamesOf(save_).nextBackup;
  DiskCallFailure = cutTheCopyShort;
  DiskRetryPause = skipPause;
  const SaveOutcome result = storeSave(saveNamesOf(save_));
  DiskCallFailure = nullptr;
  DiskRetryPause = pauseMilliseconds;
  EXPECT_EQ(result, SaveOutcomeKind::kDiskFull);
  expectUnchanged();
}

#if !defined(_WIN32)  // CopyFileW is one call: there is no loop to fail inside
// A read of the old save that fails part-way through its copy, as a failing
// disk's may: the part copied is no backup.
int failEveryReadAfterTheFirst(unsigned long long copied) { return copied > 0 ? EIO : 0; }

TEST_F(StoreFailureTest, ASaveThatCannotBeReadToItsEndIsNoBackup) {
  arrange();
  // Bytes after its sections, which a rewrite keeps: more than one read of the copy.
  const Bytes oldSave = joined({kOldSave, Bytes(size_t{160} << 10, 0xAB)});
  ASSERT_TRUE(writeFileBytes(save_, oldSave));
  DiskCountdown links;
  links.noLinks = true;
  SaveOutcome result;
  {
    ScopedDiskCountdown scoped(&links);
    DiskCopyReadError = failEveryReadAfterTheFirst;
    result = storeSave(saveNamesOf(save_));
    DiskCopyReadError = nullptr;
  }
  EXPECT_EQ(result, SaveOutcomeKind::kNotStored);
  EXPECT_EQ(result.cause.systemError, EIO);
  EXPECT_EQ(readFileBytes(save_), oldSave);
  EXPECT_EQ(readFileBytes(saveNamesOf(save_).backup), kPreviousBackup);
  EXPECT_FALSE(tempFilesLeft());
}
#endif

// The fault every link fails with; the other calls run.
DiskFault LinkFault = DiskFaultKind::kNone;
bool failLinks(DiskCall call, DiskFault* fault) {
  if (call != DiskCall::kLinkFile) return false;
  *fault = LinkFault;
  return true;
}

// The store's next backup and the undo's swap name are made the same way.
TEST_F(StoreFailureTest, LinkRefusedForAnyReasonButAHoldOrAFullDiskFallsBackToTheCopy) {
  const struct {
    DiskFault fault;
    bool copied;  // else the run fails and changes nothing
  } cases[] = {
      {DiskFaultKind::kNoLinks, true},   {DiskFaultKind::kDenied, true},
      {DiskFaultKind::kFailed, true},    {DiskFaultKind::kReadOnly, true},
      {DiskFaultKind::kNotFound, true},  {DiskFaultKind::kBusy, false},
      {DiskFaultKind::kDiskFull, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault.kind));
    LinkFault = c.fault;
    for (const bool undo : {false, true}) {
      SCOPED_TRACE(undo ? "undo's swap" : "store");
      arrange();
      const FileIdentity oldSave = fileIdentity(save_);
      DiskCallFailure = failLinks;
      DiskRetryPause = skipPause;
      const SaveOutcome result =
          undo ? swapSaveWithBackup(saveNamesOf(save_)) : storeSave(saveNamesOf(save_));
      const SaveOutcomeKind done = undo ? SaveOutcomeKind::kSwapped : SaveOutcomeKind::kDone;
      DiskCallFailure = nullptr;
      DiskRetryPause = pauseMilliseconds;
      if (!c.copied) {
        EXPECT_NE(result, done);
        expectUnchanged();
        EXPECT_FALSE(pathExists(swap_));
        continue;
      }
      EXPECT_EQ(result, done);
      EXPECT_EQ(readFileBytes(save_), undo ? kPreviousBackup : newSave_);
      EXPECT_EQ(readFileBytes(backup_), kOldSave);
      EXPECT_FALSE(fileIdentity(backup_) == oldSave) << "linked, not copied";
      EXPECT_FALSE(tempFilesLeft() || pathExists(swap_));
    }
  }
}

}  // namespace
