// One update of a save with the identifiers of an Add list: the part of a run
// that the updater and the command-line tool share.
#ifndef FERNHOLT_MAIN_UPDATE_H_
#define FERNHOLT_MAIN_UPDATE_H_

#include <string>

enum class UpdateOutcome {
  kCompleted,       // the save now holds the appended identifiers
  kSaveUnreadable,  // the save was not understood; it was left as it was
  kSaveNotStored,   // the new save could not be put in place; the old one stands
  kSaveMissing,     // no save, but a backup: a botched undo, not a new game; nothing changed
};

// Appends AddList at the end of IdList, in list order, duplicates included.
void appendAddListToIdList();

// With AddList already read: locks the save, loads it, appends AddList and
// stores it back crash-safely, then unlocks. A save that is not understood
// is never written. What a killed undo left is put back first.
UpdateOutcome updateSaveWithAddList(const std::string& savePath);

#endif  // FERNHOLT_MAIN_UPDATE_H_
