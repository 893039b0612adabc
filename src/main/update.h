// One update of a save with the identifiers of an Add list: the part of a run
// that the updater and the command-line tool share.
#ifndef FERNHOLT_MAIN_UPDATE_H_
#define FERNHOLT_MAIN_UPDATE_H_

#include <string>

#include "savefile/save_names.h"
#include "savefile/save_outcome.h"
#include "savefile/save_store.h"

// Appends AddList at the end of IdList, in list order, duplicates included.
void appendAddListToIdList();

// Whether the backup of names is one the undo would put back (or
// could not be read to tell): beside it a missing save, or an empty one,
// is a save to put back, not a new game, and the update refuses it as
// kSaveMissing, so that the names and values the backup keeps are not left
// behind. A damaged backup is as none.
bool soundBackupStands(const SaveNames& names);

// With AddList already read: locks the save, loads it, appends AddList and
// stores it back crash-safely, then unlocks. A save that is not understood
// is never written, and neither is any file when AddList is empty: the
// backup of the last real update stays the player's undo. What a killed
// undo left is put back first. The outcome is kDone, kMalformed,
// kUnreadable, kNotAFile, kSaveMissing or one of the store's (save_store.h),
// with the fault of the disk call behind it. fault, unless null, receives
// where a kMalformed or kUnreadable save went wrong (kNone when that is not
// known, and for any other result).
SaveOutcome updateSaveWithAddList(const std::string& savePath, SaveFault* fault);

#endif  // FERNHOLT_MAIN_UPDATE_H_
