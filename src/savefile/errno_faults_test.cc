#if !defined(_WIN32)
#include "savefile/errno_faults.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "savefile/save_store.h"

namespace {

// Every errno the POSIX side names, and one it does not: the fault of any
// call, the fault of a refused link, and whether the store then copies.
TEST(ErrnoFaults, EveryNamedErrnoMapsToItsFault) {
  const struct {
    int error;
    const char* name;
    DiskFault fault;
    DiskFault linkFault;
    bool linkLeavesTheCopy;
  } cases[] = {
      {EBUSY, "EBUSY", DiskFault::kBusy, DiskFault::kBusy, false},
      {ETXTBSY, "ETXTBSY", DiskFault::kBusy, DiskFault::kBusy, false},
      {EROFS, "EROFS", DiskFault::kReadOnly, DiskFault::kReadOnly, true},
      {ENOSPC, "ENOSPC", DiskFault::kDiskFull, DiskFault::kDiskFull, false},
      {EDQUOT, "EDQUOT", DiskFault::kDiskFull, DiskFault::kDiskFull, false},
      {ENOENT, "ENOENT", DiskFault::kNotFound, DiskFault::kNotFound, true},
      {ENOTDIR, "ENOTDIR", DiskFault::kNotFound, DiskFault::kNotFound, true},
      // Permissions, which no wait mends; for a link, the answer of a file
      // system without links.
      {EACCES, "EACCES", DiskFault::kFailed, DiskFault::kFailed, true},
      {EPERM, "EPERM", DiskFault::kFailed, DiskFault::kNoLinks, true},
      {EXDEV, "EXDEV", DiskFault::kFailed, DiskFault::kNoLinks, true},
      {EMLINK, "EMLINK", DiskFault::kFailed, DiskFault::kNoLinks, true},
      {ENOTSUP, "ENOTSUP", DiskFault::kFailed, DiskFault::kNoLinks, true},
      {EOPNOTSUPP, "EOPNOTSUPP", DiskFault::kFailed, DiskFault::kNoLinks, true},
      {EIO, "EIO", DiskFault::kFailed, DiskFault::kFailed, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(faultOfErrno(c.error), c.fault);
    EXPECT_EQ(linkFaultOfErrno(c.error), c.linkFault);
    EXPECT_EQ(linkRefusalLeavesTheCopy(linkFaultOfErrno(c.error)), c.linkLeavesTheCopy);
  }
}

}  // namespace
#endif
