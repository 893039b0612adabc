/*
 * Gives the retry loop its two answers, how long to wait and whether waiting may help.
 */
#include "savefile/disk_retry.h"

void (*DiskRetryPause)(unsigned milliseconds) = pauseMilliseconds;

unsigned diskRetryPauseMs(int retry) { return kDiskRetryStepMs * static_cast<unsigned>(retry); }

bool isPassingDiskFault(DiskFault fault) {
  return fault.kind == DiskFaultKind::kBusy || fault.kind == DiskFaultKind::kDenied;
}
