#if !defined(_WIN32)
#include "savefile/errno_faults.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "savefile/save_steps.h"

namespace {

// Every errno the POSIX side names, and one it does not: the fault of any
// call, the fault of a refused link, and whether the store then copies;
// each fault keeps the errno it came from.
TEST(ErrnoFaults, EveryNamedErrnoMapsToItsFault) {
  const struct {
    int error;
    const char* name;
    DiskFaultKind fault;
    DiskFaultKind linkFault;
    bool linkLeavesTheCopy;
  } cases[] = {
      {EBUSY, "EBUSY", DiskFaultKind::kBusy, DiskFaultKind::kBusy, false},
      {ETXTBSY, "ETXTBSY", DiskFaultKind::kBusy, DiskFaultKind::kBusy, false},
      {EROFS, "EROFS", DiskFaultKind::kReadOnly, DiskFaultKind::kReadOnly, true},
      {ENOSPC, "ENOSPC", DiskFaultKind::kDiskFull, DiskFaultKind::kDiskFull, false},
      {EDQUOT, "EDQUOT", DiskFaultKind::kDiskFull, DiskFaultKind::kDiskFull, false},
      {ENOENT, "ENOENT", DiskFaultKind::kNotFound, DiskFaultKind::kNotFound, true},
      {ENOTDIR, "ENOTDIR", DiskFaultKind::kNotFound, DiskFaultKind::kNotFound, true},
      // Permissions, told as Windows' access denied; for a link, EPERM is
      // the answer of a file system without links.
      {EACCES, "EACCES", DiskFaultKind::kDenied, DiskFaultKind::kDenied, true},
      {EPERM, "EPERM", DiskFaultKind::kDenied, DiskFaultKind::kNoLinks, true},
      {EXDEV, "EXDEV", DiskFaultKind::kFailed, DiskFaultKind::kNoLinks, true},
      {EMLINK, "EMLINK", DiskFaultKind::kFailed, DiskFaultKind::kNoLinks, true},
      {ENOTSUP, "ENOTSUP", DiskFaultKind::kFailed, DiskFaultKind::kNoLinks, true},
      {EOPNOTSUPP, "EOPNOTSUPP", DiskFaultKind::kFailed, DiskFaultKind::kNoLinks, true},
      {EIO, "EIO", DiskFaultKind::kFailed, DiskFaultKind::kFailed, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(faultOfErrno(c.error).kind, c.fault);
    EXPECT_EQ(linkFaultOfErrno(c.error).kind, c.linkFault);
    // The number goes on with the fault, for the tool's words.
    EXPECT_EQ(faultOfErrno(c.error).systemError, c.error);
    EXPECT_EQ(linkFaultOfErrno(c.error).systemError, c.error);
    EXPECT_EQ(linkRefusalLeavesTheCopy(linkFaultOfErrno(c.error)), c.linkLeavesTheCopy);
  }
}

}  // namespace
#endif
