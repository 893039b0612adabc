#include "savefile/windows_error_faults.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "savefile/save_steps.h"

namespace {

// Every code the Windows side names, and one it does not: the fault of any
// call, the fault of a refused link, and whether the store then copies;
// each fault keeps the code it came from.
TEST(WindowsErrorFaults, EveryNamedCodeMapsToItsFault) {
  const struct {
    uint32_t error;
    DiskFaultKind fault;
    DiskFaultKind linkFault;
    bool linkLeavesTheCopy;
  } cases[] = {
      {2, DiskFaultKind::kNotFound, DiskFaultKind::kNotFound, true},
      {3, DiskFaultKind::kNotFound, DiskFaultKind::kNotFound, true},
      // A hold or a permission: retried, and after that a link gives way
      // to the copy (FAT32 under Wine refuses links so).
      {5, DiskFaultKind::kDenied, DiskFaultKind::kDenied, true},
      {17, DiskFaultKind::kFailed, DiskFaultKind::kNoLinks, true},
      {19, DiskFaultKind::kReadOnly, DiskFaultKind::kReadOnly, true},
      {32, DiskFaultKind::kBusy, DiskFaultKind::kBusy, false},
      {33, DiskFaultKind::kBusy, DiskFaultKind::kBusy, false},
      {39, DiskFaultKind::kDiskFull, DiskFaultKind::kDiskFull, false},
      {50, DiskFaultKind::kFailed, DiskFaultKind::kNoLinks, true},
      {112, DiskFaultKind::kDiskFull, DiskFaultKind::kDiskFull, false},
      {1, DiskFaultKind::kFailed, DiskFaultKind::kNoLinks, true},
      {1142, DiskFaultKind::kFailed, DiskFaultKind::kNoLinks, true},
      {31, DiskFaultKind::kFailed, DiskFaultKind::kFailed, true},
      {87, DiskFaultKind::kFailed, DiskFaultKind::kNoLinks, true},
      {6, DiskFaultKind::kFailed, DiskFaultKind::kFailed,
       true},  // ERROR_INVALID_HANDLE: named nowhere
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(faultOfWindowsError(c.error).kind, c.fault);
    EXPECT_EQ(linkFaultOfWindowsError(c.error).kind, c.linkFault);
    EXPECT_EQ(faultOfWindowsError(c.error).systemError, static_cast<int>(c.error));
    EXPECT_EQ(linkFaultOfWindowsError(c.error).systemError, static_cast<int>(c.error));
    EXPECT_EQ(linkRefusalLeavesTheCopy(linkFaultOfWindowsError(c.error)), c.linkLeavesTheCopy);
  }
}

TEST(WindowsErrorFaults, CrtErrnoOfAFailedWrite) {
  // Numbered as the Windows error of the same meaning, as every other fault
  // there is.
  const struct {
    int error;
    DiskFaultKind kind;
    int systemError;
  } cases[] = {
      {ENOSPC, DiskFaultKind::kDiskFull, 112},
      {EACCES, DiskFaultKind::kDenied, 5},
      {0, DiskFaultKind::kFailed, 0},  // the runtime gave no reason
      {EIO, DiskFaultKind::kFailed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(faultOfCrtErrno(c.error).kind, c.kind);
    EXPECT_EQ(faultOfCrtErrno(c.error).systemError, c.systemError);
  }
}

}  // namespace
