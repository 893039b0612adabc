// The save's path and the names beside it, worked out once per run and
// handed to every step that touches them, so that no two steps can disagree
// on where a neighbour lies.
#ifndef FERNHOLT_SAVEFILE_SAVE_NAMES_H_
#define FERNHOLT_SAVEFILE_SAVE_NAMES_H_

#include <string>

// No neighbour needs a longer path than the save itself: a save that fits
// MAX_PATH is never refused for them. For "GlobalData.sav" they are
// "GlobalData.bak", "GlobalData.und" and "GlobalData.nbk"; a save whose name
// does not end in ".sav" gets ".bak", ".und" and ".nbk" appended.
struct SaveNames {
  std::string save;  // as the caller named it
  // The file a rename over the save must land on: the save, or for a
  // symbolic link the file it points to, so that the link stays.
  std::string target;
  std::string backup;  // the previous contents, kept so that a player can undo one run
  std::string swap;    // where the save waits while the undo renames the backup over it
  // The new contents, written first and then renamed over target; beside
  // target, so that the rename stays on one file system.
  std::string temp;
  std::string nextBackup;  // the old save's second name, while it becomes the backup
};

// Asks the disk once, for the file a link at savePath points to.
SaveNames saveNamesOf(const std::string& savePath);

#endif  // FERNHOLT_SAVEFILE_SAVE_NAMES_H_
