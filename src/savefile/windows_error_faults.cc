#include "savefile/windows_error_faults.h"

#include <cerrno>

DiskFault faultOfWindowsError(uint32_t error) {
  switch (error) {
    case windows_error::kSharingViolation:
    case windows_error::kLockViolation:
      return DiskFault::kBusy;
    case windows_error::kAccessDenied:
      return DiskFault::kDenied;
    case windows_error::kWriteProtect:
      return DiskFault::kReadOnly;
    case windows_error::kDiskFull:
    case windows_error::kHandleDiskFull:
      return DiskFault::kDiskFull;
    case windows_error::kFileNotFound:
    case windows_error::kPathNotFound:
      return DiskFault::kNotFound;
    default:
      return DiskFault::kFailed;
  }
}

DiskFault linkFaultOfWindowsError(uint32_t error) {
  switch (error) {
    // FAT32, exFAT and many network shares have no links; another volume
    // cannot hold one; a file at its link limit is as good as none.
    case windows_error::kInvalidFunction:
    case windows_error::kNotSupported:
    case windows_error::kNotSameDevice:
    case windows_error::kTooManyLinks:
    case windows_error::kInvalidParameter:
      return DiskFault::kNoLinks;
    default:
      return faultOfWindowsError(error);
  }
}

DiskFault faultOfCrtErrno(int error) {
  switch (error) {
    case ENOSPC:
      return DiskFault::kDiskFull;
    case EACCES:
      return DiskFault::kDenied;
    default:
      return DiskFault::kFailed;
  }
}
