// Serialises updates of one save: a run holds the lock from reading the save
// until its new contents are in place, so a second run reads what the first
// wrote. Released before any message is shown, so no run waits on another's
// message box.
#ifndef FERNHOLT_SAVEFILE_SAVE_LOCK_H_
#define FERNHOLT_SAVEFILE_SAVE_LOCK_H_

#include <string>

#include "savefile/disk.h"

// Blocks until this process holds the lock for savePath. False when no lock
// could be made, with *fault set to why; the caller then must not write.
bool lockSave(const std::string& savePath, DiskFault* fault);
void unlockSave();

#endif  // FERNHOLT_SAVEFILE_SAVE_LOCK_H_
