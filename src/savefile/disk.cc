// The part of the disk seam that is the same on every platform.
#include "savefile/disk.h"

unsigned DiskPathCodePage = 0;
DiskFailureHook DiskCallFailure = nullptr;
DiskCopyReadHook DiskCopyReadError = nullptr;
DiskEffectWitness DiskEffectSeen = nullptr;

void noteDiskEffect(DiskEffect effect, const char* path, const char* other) {
  if (DiskEffectSeen != nullptr) DiskEffectSeen(effect, path, other);
}

bool diskCallFails(DiskCall call, DiskFault* fault) {
  return DiskCallFailure != nullptr && DiskCallFailure(call, fault);
}
