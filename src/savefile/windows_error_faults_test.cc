#include "savefile/windows_error_faults.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "savefile/save_store.h"

namespace {

// Every code the Windows side names, and one it does not: the fault of any
// call, the fault of a refused link, and whether the store then copies.
TEST(WindowsErrorFaults, EveryNamedCodeMapsToItsFault) {
  const struct {
    uint32_t error;
    DiskFault fault;
    DiskFault linkFault;
    bool linkLeavesTheCopy;
  } cases[] = {
      {2, DiskFault::kNotFound, DiskFault::kNotFound, true},
      {3, DiskFault::kNotFound, DiskFault::kNotFound, true},
      // A hold or a permission: retried, and after that a link gives way
      // to the copy (FAT32 under Wine refuses links so).
      {5, DiskFault::kDenied, DiskFault::kDenied, true},
      {17, DiskFault::kFailed, DiskFault::kNoLinks, true},
      {19, DiskFault::kReadOnly, DiskFault::kReadOnly, true},
      {32, DiskFault::kBusy, DiskFault::kBusy, false},
      {33, DiskFault::kBusy, DiskFault::kBusy, false},
      {39, DiskFault::kDiskFull, DiskFault::kDiskFull, false},
      {50, DiskFault::kFailed, DiskFault::kNoLinks, true},
      {112, DiskFault::kDiskFull, DiskFault::kDiskFull, false},
      {1, DiskFault::kFailed, DiskFault::kNoLinks, true},
      {1142, DiskFault::kFailed, DiskFault::kNoLinks, true},
      {31, DiskFault::kFailed, DiskFault::kFailed, true},
      {87, DiskFault::kFailed, DiskFault::kNoLinks, true},
      {6, DiskFault::kFailed, DiskFault::kFailed, true},  // ERROR_INVALID_HANDLE: named nowhere
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(faultOfWindowsError(c.error), c.fault);
    EXPECT_EQ(linkFaultOfWindowsError(c.error), c.linkFault);
    EXPECT_EQ(linkRefusalLeavesTheCopy(linkFaultOfWindowsError(c.error)), c.linkLeavesTheCopy);
  }
}

TEST(WindowsErrorFaults, CrtErrnoOfAFailedWrite) {
  EXPECT_EQ(faultOfCrtErrno(ENOSPC), DiskFault::kDiskFull);
  EXPECT_EQ(faultOfCrtErrno(EACCES), DiskFault::kDenied);
  EXPECT_EQ(faultOfCrtErrno(0), DiskFault::kFailed);  // the runtime gave no reason
  EXPECT_EQ(faultOfCrtErrno(EIO), DiskFault::kFailed);
}

}  // namespace
