// What a Windows error code means to the store. Plain numbers rather than
// <windows.h>, so that the table is built and tested on every platform;
// disk-win32.cc checks them against the system's names.
#ifndef FERNHOLT_SAVEFILE_WINDOWS_ERROR_FAULTS_H_
#define FERNHOLT_SAVEFILE_WINDOWS_ERROR_FAULTS_H_

#include <cstdint>

#include "savefile/disk.h"

namespace windows_error {
constexpr uint32_t kInvalidFunction = 1;  // FAT32 and exFAT refuse a link so
constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kPathNotFound = 3;
constexpr uint32_t kAccessDenied = 5;
constexpr uint32_t kNotSameDevice = 17;
constexpr uint32_t kWriteProtect = 19;
constexpr uint32_t kGenFailure = 31;  // Wine's word for a file at its link limit
constexpr uint32_t kSharingViolation = 32;
constexpr uint32_t kLockViolation = 33;
constexpr uint32_t kHandleDiskFull = 39;
constexpr uint32_t kNotSupported = 50;
constexpr uint32_t kInvalidParameter = 87;
constexpr uint32_t kDiskFull = 112;
constexpr uint32_t kTooManyLinks = 1142;
}  // namespace windows_error

// The fault of a failed call, from GetLastError().
DiskFault faultOfWindowsError(uint32_t error);

// The same for CreateHardLinkW, which names a file system without links in
// errors of its own.
DiskFault linkFaultOfWindowsError(uint32_t error);

// The C runtime's errno after a failed stream write, with the Windows
// error of the same meaning as its number.
DiskFault faultOfCrtErrno(int error);

#endif  // FERNHOLT_SAVEFILE_WINDOWS_ERROR_FAULTS_H_
