#include <cerrno>

#include "savefile/errno_faults.h"

namespace {

DiskFaultKind kindOfErrno(int error) {
  switch (error) {
    case EBUSY:
    case ETXTBSY:
      return DiskFaultKind::kBusy;
    case EROFS:
      return DiskFaultKind::kReadOnly;
    case ENOSPC:
    case EDQUOT:
      return DiskFaultKind::kDiskFull;
    case ENOENT:
    case ENOTDIR:
      return DiskFaultKind::kNotFound;
    case EACCES:
    case EPERM:
      // Permissions, as Windows' access denied is once the retries are
      // spent; nothing here holds a file the way Windows sharing does, so
      // the retries only wait.
      return DiskFaultKind::kDenied;
    default:
      return DiskFaultKind::kFailed;
  }
}

}  // namespace

DiskFault faultOfErrno(int error) { return DiskFault(kindOfErrno(error), error); }

DiskFault linkFaultOfErrno(int error) {
  // Another file system (EXDEV), one without links (EPERM, as FAT32 and
  // exFAT answer; ENOTSUP), or a file at its link limit (EMLINK). ENOTSUP
  // and EOPNOTSUPP are one number on Linux, two elsewhere.
  if (error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP ||
      error == EOPNOTSUPP) {
    return DiskFault(DiskFaultKind::kNoLinks, error);
  }
  return faultOfErrno(error);
}
