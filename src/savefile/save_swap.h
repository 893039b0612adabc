// Putting the backup back as the save, and the save in its place as the
// backup, in steps that a kill may cut at any moment: both versions are on
// the disk throughout, each under the save's, the backup's or the swap's name.
#ifndef FERNHOLT_SAVEFILE_SAVE_SWAP_H_
#define FERNHOLT_SAVEFILE_SAVE_SWAP_H_

#include <string>

#include "savefile/save_names.h"
#include "savefile/save_outcome.h"

// With the lock held and the backup read and found sound: the backup
// becomes the save and the old save the backup (kSwapped). Where there is
// no save, a flushed copy of the backup becomes the save and the backup
// stays (kRestored). Anything else means nothing was changed.
// Once the backup has replaced the save the swap is done; should the old
// save not reach the backup name then, it stays under the swap name for the
// next recovery. The new save keeps the old one's attributes, and a
// symbolic link at the save stays, as storeSave does.
SaveOutcome swapSaveWithBackup(const SaveNames& names);

// The steps above, for tests that cut the swap short.
enum class SwapStep {
  kKeepSave,      // the save is linked or copied to the swap name
  kBackupToSave,  // the backup is renamed over the save
  kKeptToBackup,  // the swap name is renamed to the backup name
  kCopyBackup,    // restoring: the backup is copied to the swap name
  kCopiedToSave,  // restoring: the swap name is renamed to the save name
};
enum class StepFate {
  kRun,   // the step runs
  kFail,  // the step fails, and the swap cleans up as after any failure
  kKill,  // the swap stops before the step and leaves the files as they are
};
// Asked before each step when set; nullptr (the default) runs every step.
extern StepFate (*SwapStepFate)(SwapStep step);

#endif  // FERNHOLT_SAVEFILE_SAVE_SWAP_H_
