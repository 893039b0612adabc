// One update of a save with the identifiers of an Add list: the part of a run
// that the updater and the command-line tool share.
#ifndef FERNHOLT_MAIN_UPDATE_H_
#define FERNHOLT_MAIN_UPDATE_H_

#include <string>

#include "savefile/save_store.h"

enum class UpdateResult {
  kCompleted,       // the save now holds the appended identifiers
  kSaveUnreadable,  // the save was not understood; it was left as it was
  kSaveNotStored,   // the new save could not be put in place; the old one stands
  kSaveInUse,       // as kSaveNotStored: another program kept the save
  kSaveReadOnly,    // as kSaveNotStored: the save is marked read-only
  kDiskFull,        // as kSaveNotStored: no room for the new save
  kNoPermission,    // as kSaveNotStored: this user may not write in the save's folder
  kSaveMissing,     // no save, but a backup: a botched undo, not a new game; nothing changed
};

// The outcome a store's result means for the player (the box it gets).
UpdateResult outcomeOfStore(SaveStoreResult stored);

// Appends AddList at the end of IdList, in list order, duplicates included.
void appendAddListToIdList();

// With AddList already read: locks the save, loads it, appends AddList and
// stores it back crash-safely, then unlocks. A save that is not understood
// is never written, and neither is any file when AddList is empty: the
// backup of the last real update stays the player's undo. What a killed
// undo left is put back first. fault, unless null, receives where a
// kSaveUnreadable save went wrong (kNone when that is not known, and for
// any other result).
UpdateResult updateSaveWithAddList(const std::string& savePath, SaveFault* fault);

#endif  // FERNHOLT_MAIN_UPDATE_H_
