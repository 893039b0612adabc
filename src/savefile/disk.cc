// The part of the disk seam that is the same on every platform.
#include "savefile/disk.h"

unsigned DiskPathCodePage = 0;
DiskFailureHook DiskCallFailure = nullptr;
DiskEffectWitness DiskEffectSeen = nullptr;

void noteDiskEffect(DiskEffect effect, const char* path, const char* other) {
  if (DiskEffectSeen != nullptr) DiskEffectSeen(effect, path, other);
}

bool diskCallFails(DiskCall call, DiskFault* fault) {
  return DiskCallFailure != nullptr && DiskCallFailure(call, fault);
}

OpenForReadResult openResultOfFault(DiskFault fault) {
  switch (fault.kind) {
    case DiskFaultKind::kNotFound:
      return OpenForReadResult::kNotFound;
    case DiskFaultKind::kBusy:
      return OpenForReadResult::kInUse;
    default:
      return OpenForReadResult::kFailed;
  }
}

ReplaceCheckResult replaceCheckOfFault(DiskFault fault) {
  switch (fault.kind) {
    case DiskFaultKind::kNotFound:
      return ReplaceCheckResult::kAbsent;
    case DiskFaultKind::kBusy:
    case DiskFaultKind::kDenied:
      return ReplaceCheckResult::kInUse;
    case DiskFaultKind::kReadOnly:
      return ReplaceCheckResult::kReadOnly;
    default:
      return ReplaceCheckResult::kNotAFile;
  }
}
