// Countdown failures at the disk seam, as SQLite's I/O error tests have them:
// the Nth disk call fails (and, when persistent, every call after it), so
// that a test can walk a store through a failure at each of its steps.
#ifndef FERNHOLT_TESTING_DISK_COUNTDOWN_H_
#define FERNHOLT_TESTING_DISK_COUNTDOWN_H_

#include <string>
#include <vector>

#include "savefile/disk.h"
#include "savefile/disk_retry.h"

struct DiskCountdown {
  int failAt = 0;  // 1-based call to fail; 0: none
  bool persistent = false;
  DiskFault fault = DiskFaultKind::kFailed;
  // Every link fails as on FAT32, so that the backup is a copy. Such a
  // refusal is not the countdown's failure, but it is counted as a call.
  bool noLinks = false;

  std::vector<DiskCall> made;                   // every call, in order
  DiskCall failed = DiskCall::kOpenForReading;  // the one failed first, once made

  int calls() const { return static_cast<int>(made.size()); }
};

// The call's name as the code spells it, for a failure's trace.
inline const char* diskCallName(DiskCall call) {
  switch (call) {
    case DiskCall::kOpenForReading:
      return "openForReading";
    case DiskCall::kCheckReplaceable:
      return "checkReplaceable";
    case DiskCall::kCreateForWriting:
      return "createForWriting";
    case DiskCall::kFlushToDiskAndClose:
      return "flushToDiskAndClose";
    case DiskCall::kCopyFileFlushed:
      return "copyFileFlushed";
    case DiskCall::kLinkFile:
      return "linkFile";
    case DiskCall::kCopyFileAttributes:
      return "copyFileAttributes";
    case DiskCall::kRenameReplacing:
      return "renameReplacing";
    case DiskCall::kRemoveFile:
      return "removeFile";
  }
  return "?";
}

// The countdown the hook below serves: a plain function pointer holds no
// state of its own.
inline DiskCountdown*& activeDiskCountdown() {
  static DiskCountdown* active = nullptr;
  return active;
}

inline bool failOnCountdown(DiskCall call, DiskFault* fault) {
  DiskCountdown& countdown = *activeDiskCountdown();
  countdown.made.push_back(call);
  const int calls = countdown.calls();
  const bool due = countdown.failAt != 0 && (calls == countdown.failAt ||
                                             (countdown.persistent && calls > countdown.failAt));
  if (due) {
    if (calls == countdown.failAt) countdown.failed = call;
    *fault = countdown.fault;
    return true;
  }
  if (countdown.noLinks && call == DiskCall::kLinkFile) {
    *fault = DiskFaultKind::kNoLinks;
    return true;
  }
  return false;
}

inline void skipPause(unsigned) {}

// Puts a countdown behind the disk seam for one scope, with the retries'
// pauses skipped.
class ScopedDiskCountdown {
 public:
  explicit ScopedDiskCountdown(DiskCountdown* countdown) {
    activeDiskCountdown() = countdown;
    DiskCallFailure = failOnCountdown;
    DiskRetryPause = skipPause;
  }
  ~ScopedDiskCountdown() {
    DiskCallFailure = nullptr;
    DiskRetryPause = pauseMilliseconds;
    activeDiskCountdown() = nullptr;
  }
  ScopedDiskCountdown(const ScopedDiskCountdown&) = delete;
  ScopedDiskCountdown& operator=(const ScopedDiskCountdown&) = delete;
};

// Calls whose failure the store goes on past by design, so that the run
// still stores the new save. With one call failed, every removeFile the run
// reaches is one of the two at the store's start, which clear what a killed
// run may have left: when one fails, the file was not there, or the calls
// after it meet it and fail. A lost attribute costs the player less than a
// run refused for it. A link refused for anything but a hold or a full disk
// leaves the copy to make the second name.
inline bool storeGoesOnPast(DiskCall call) {
  return call == DiskCall::kRemoveFile || call == DiskCall::kCopyFileAttributes ||
         call == DiskCall::kLinkFile;
}

// "call N (name) of: every call", for a failure's trace.
inline std::string traceOf(const DiskCountdown& countdown) {
  const bool reached = countdown.failAt != 0 && countdown.calls() >= countdown.failAt;
  std::string trace = "call " + std::to_string(countdown.failAt) + " (" +
                      (reached ? diskCallName(countdown.failed) : "never made") + ") of:";
  for (const DiskCall call : countdown.made) trace += std::string(" ") + diskCallName(call);
  return trace;
}

// The calls a run makes with nothing failed.
template <typename Run>
DiskCountdown countCalls(Run run, bool noLinks) {
  DiskCountdown countdown;
  countdown.noLinks = noLinks;
  ScopedDiskCountdown scoped(&countdown);
  run();
  return countdown;
}

#endif  // FERNHOLT_TESTING_DISK_COUNTDOWN_H_
