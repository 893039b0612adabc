// Waiting out brief holds. Virus scanners, indexers and sync clients open a
// new file in the save folder for a moment, and the game may let go of the
// save a little after it closes; Windows then fails the call with a sharing,
// lock or access-denied error. Such a call is tried again on a bounded
// schedule, the one SQLite's os_win.c uses: up to 10 retries, 25 ms x n
// before the n-th, about 1.4 s in all. No other fault is retried.
#ifndef FERNHOLT_SAVEFILE_DISK_RETRY_H_
#define FERNHOLT_SAVEFILE_DISK_RETRY_H_

#include "savefile/disk.h"

constexpr int kDiskRetries = 10;
constexpr unsigned kDiskRetryStepMs = 25;

// The pause before retry n (from 1): n x kDiskRetryStepMs.
unsigned diskRetryPauseMs(int retry);

// Whether a wait may mend a call that failed so.
bool isPassingDiskFault(DiskFault fault);

// How the pauses are taken: pauseMilliseconds, unless a test counts them.
extern void (*DiskRetryPause)(unsigned milliseconds);

// Calls attempt(fault) until it returns true, or it fails with a fault that
// is not passing, or the retries are spent. Returns the last result; fault
// then holds why the last try failed (kNone before each try, so that a
// fault left by an earlier call is never taken for this one's).
template <typename Attempt>
bool retryDiskCall(DiskFault* fault, Attempt attempt) {
  for (int retry = 1;; ++retry) {
    *fault = DiskFaultKind::kNone;
    if (attempt(fault)) return true;
    if (retry > kDiskRetries || !isPassingDiskFault(*fault)) return false;
    DiskRetryPause(diskRetryPauseMs(retry));
  }
}

#endif  // FERNHOLT_SAVEFILE_DISK_RETRY_H_
