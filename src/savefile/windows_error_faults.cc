#include "savefile/windows_error_faults.h"

#include <cerrno>

namespace {

DiskFaultKind kindOfWindowsError(uint32_t error) {
  switch (error) {
    case windows_error::kSharingViolation:
    case windows_error::kLockViolation:
      return DiskFaultKind::kBusy;
    case windows_error::kAccessDenied:
      return DiskFaultKind::kDenied;
    case windows_error::kWriteProtect:
      return DiskFaultKind::kReadOnly;
    case windows_error::kDiskFull:
    case windows_error::kHandleDiskFull:
      return DiskFaultKind::kDiskFull;
    case windows_error::kFileNotFound:
    case windows_error::kPathNotFound:
      return DiskFaultKind::kNotFound;
    default:
      return DiskFaultKind::kFailed;
  }
}

}  // namespace

DiskFault faultOfWindowsError(uint32_t error) {
  return DiskFault(kindOfWindowsError(error), static_cast<int>(error));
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
      return DiskFault(DiskFaultKind::kNoLinks, static_cast<int>(error));
    default:
      return faultOfWindowsError(error);
  }
}

// Told in the system's numbers, as every other fault on Windows is, so that
// the tool words them all one way.
DiskFault faultOfCrtErrno(int error) {
  switch (error) {
    case ENOSPC:
      return faultOfWindowsError(windows_error::kDiskFull);
    case EACCES:
      return faultOfWindowsError(windows_error::kAccessDenied);
    default:
      return DiskFaultKind::kFailed;
  }
}
