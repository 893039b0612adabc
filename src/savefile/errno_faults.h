// What a POSIX errno means to the store (disk-posix.cc).
#ifndef FERNHOLT_SAVEFILE_ERRNO_FAULTS_H_
#define FERNHOLT_SAVEFILE_ERRNO_FAULTS_H_

#include "savefile/disk.h"

// The fault of a failed call.
DiskFault faultOfErrno(int error);

// The same for link(), whose refusals name a file system or a file that
// takes no further link.
DiskFault linkFaultOfErrno(int error);

#endif  // FERNHOLT_SAVEFILE_ERRNO_FAULTS_H_
