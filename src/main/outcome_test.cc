// A failure reaches the top of a run as the disk call left it: its kind
// decides the box, and the system's number goes with it to the tool.
#include <gtest/gtest.h>

#include "addlist/add_list.h"
#include "main/undo.h"
#include "main/update.h"
#include "savefile/disk.h"
#include "savefile/disk_retry.h"
#include "testing/disk_countdown.h"
#include "testing/save_bytes.h"
#include "testing/save_folder_test.h"

namespace {

const Bytes kSave = joined({sectionBytes("HS", 0, {}), sectionBytes("ID", 1, wordEntries({1})),
                            sectionBytes("CD", 0, {})});

// The one call the hook fails, every time it is made, and how.
DiskCall FailedCall = DiskCall::kOpenForReading;
DiskFault InjectedFault;
bool failTheCall(DiskCall call, DiskFault* fault) {
  if (call != FailedCall) return false;
  *fault = InjectedFault;
  return true;
}

class OutcomeTest : public SaveFolderTest {
 protected:
  void TearDown() override {
    DiskCallFailure = nullptr;
    DiskRetryPause = pauseMilliseconds;
    SaveFolderTest::TearDown();
  }
};

TEST_F(OutcomeTest, TheFailedCallsFaultAndNumberReachTheUpdateAndTheUndo) {
  enum class Run { kUpdate, kUndo };
  // Numbers no platform table gives for these kinds, so that only the
  // injected fault can have put them there.
  const struct {
    const char* label;
    Run run;
    DiskCall call;
    DiskFault fault;
    SaveOutcomeKind outcome;
  } cases[] = {
      {"save unreadable",
       Run::kUpdate,
       DiskCall::kOpenForReading,
       {DiskFaultKind::kFailed, 9001},
       SaveOutcomeKind::kUnreadable},
      {"save held",
       Run::kUpdate,
       DiskCall::kOpenForReading,
       {DiskFaultKind::kBusy, 9002},
       SaveOutcomeKind::kInUse},
      {"no room for the new save",
       Run::kUpdate,
       DiskCall::kCreateForWriting,
       {DiskFaultKind::kDiskFull, 9003},
       SaveOutcomeKind::kDiskFull},
      {"folder not writable",
       Run::kUpdate,
       DiskCall::kCreateForWriting,
       {DiskFaultKind::kDenied, 9004},
       SaveOutcomeKind::kNoPermission},
      {"rename refused",
       Run::kUpdate,
       DiskCall::kRenameReplacing,
       {DiskFaultKind::kFailed, 9005},
       SaveOutcomeKind::kNotStored},
      {"backup unreadable",
       Run::kUndo,
       DiskCall::kOpenForReading,
       {DiskFaultKind::kFailed, 9006},
       SaveOutcomeKind::kUnreadable},
      {"save held at the swap",
       Run::kUndo,
       DiskCall::kRenameReplacing,
       {DiskFaultKind::kBusy, 9007},
       SaveOutcomeKind::kInUse},
      {"no room for the swap name",
       Run::kUndo,
       DiskCall::kLinkFile,
       {DiskFaultKind::kDiskFull, 9008},
       SaveOutcomeKind::kDiskFull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    ASSERT_TRUE(writeFileBytes(save_, kSave));
    ASSERT_TRUE(writeFileBytes(backup_, kSave));
    AddList = {501};
    FailedCall = c.call;
    InjectedFault = c.fault;
    DiskCallFailure = failTheCall;
    DiskRetryPause = skipPause;
    const SaveOutcome outcome = c.run == Run::kUpdate ? updateSaveWithAddList(save_, nullptr)
                                                      : undoLastUpdate(save_, nullptr);
    DiskCallFailure = nullptr;
    EXPECT_EQ(outcome.kind, c.outcome);
    EXPECT_EQ(outcome.cause.kind, c.fault.kind);
    EXPECT_EQ(outcome.cause.systemError, c.fault.systemError);
    EXPECT_EQ(readFileBytes(save_), kSave);
    EXPECT_EQ(readFileBytes(backup_), kSave);
  }
}

}  // namespace
