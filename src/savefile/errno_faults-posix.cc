#include <cerrno>

#include "savefile/errno_faults.h"

DiskFault faultOfErrno(int error) {
  switch (error) {
    case EBUSY:
    case ETXTBSY:
      return DiskFault::kBusy;
    case EROFS:
      return DiskFault::kReadOnly;
    case ENOSPC:
    case EDQUOT:
      return DiskFault::kDiskFull;
    case ENOENT:
    case ENOTDIR:
      return DiskFault::kNotFound;
    default:
      // EACCES and EPERM are permissions, which no wait mends; nothing here
      // holds a file the way Windows sharing does.
      return DiskFault::kFailed;
  }
}

DiskFault linkFaultOfErrno(int error) {
  // Another file system (EXDEV), one without links (EPERM, as FAT32 and
  // exFAT answer; ENOTSUP), or a file at its link limit (EMLINK). ENOTSUP
  // and EOPNOTSUPP are one number on Linux, two elsewhere.
  if (error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP ||
      error == EOPNOTSUPP) {
    return DiskFault::kNoLinks;
  }
  return faultOfErrno(error);
}
