#include "savefile/disk_retry.h"

void (*DiskRetryPause)(unsigned milliseconds) = pauseMilliseconds;

unsigned diskRetryPauseMs(int retry) { return kDiskRetryStepMs * static_cast<unsigned>(retry); }

bool isPassingDiskFault(DiskFault fault) {
  return fault == DiskFault::kBusy || fault == DiskFault::kDenied;
}
