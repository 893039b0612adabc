// The one weighing of a disk call's fault, step by step: the same fault is a
// hold on the save itself and a permission beside it, and the check and the
// read have words of their own for what is not a hold.
#include "savefile/fault_outcome.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using K = SaveOutcomeKind;

TEST(OutcomeOfDiskFault, EachStepWeighsEachFaultAsItsCallerDid) {
  struct Row {
    DiskFaultKind fault;
    K read, check, beside, overSave;
  };
  const Row rows[] = {
      {DiskFaultKind::kNone, K::kUnreadable, K::kNotAFile, K::kNotStored, K::kNotStored},
      {DiskFaultKind::kBusy, K::kInUse, K::kInUse, K::kInUse, K::kInUse},
      {DiskFaultKind::kDenied, K::kUnreadable, K::kNoPermission, K::kNoPermission, K::kInUse},
      {DiskFaultKind::kReadOnly, K::kUnreadable, K::kReadOnly, K::kReadOnly, K::kReadOnly},
      {DiskFaultKind::kDiskFull, K::kUnreadable, K::kNotAFile, K::kDiskFull, K::kDiskFull},
      {DiskFaultKind::kNotFound, K::kAbsent, K::kNotAFile, K::kNotStored, K::kNotStored},
      {DiskFaultKind::kNotAFile, K::kNotAFile, K::kNotAFile, K::kNotStored, K::kNotStored},
      {DiskFaultKind::kNoLinks, K::kUnreadable, K::kNotAFile, K::kNotStored, K::kNotStored},
      {DiskFaultKind::kFailed, K::kUnreadable, K::kNotAFile, K::kNotStored, K::kNotStored},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.fault));
    const DiskFault fault{row.fault, 1234};
    const std::pair<DiskStep, K> steps[] = {{DiskStep::kReadSave, row.read},
                                            {DiskStep::kCheckTarget, row.check},
                                            {DiskStep::kWriteBeside, row.beside},
                                            {DiskStep::kRenameOverSave, row.overSave}};
    for (const auto& step : steps) {
      const SaveOutcome outcome = outcomeOfDiskFault(fault, step.first);
      EXPECT_EQ(outcome.kind, step.second) << static_cast<int>(step.first);
      // The fault travels on, number and all, for the tool to show.
      EXPECT_EQ(outcome.cause.kind, row.fault);
      EXPECT_EQ(outcome.cause.systemError, 1234);
    }
  }
}

}  // namespace
