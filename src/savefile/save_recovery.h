// Finishing or dropping what an earlier run left, from the files alone: the
// states each step of the store and of the undo's swap can leave, and what
// this does with each, are the table at the top of save_store.h.
#ifndef FERNHOLT_SAVEFILE_SAVE_RECOVERY_H_
#define FERNHOLT_SAVEFILE_SAVE_RECOVERY_H_

#include <string>

#include "savefile/save_names.h"
#include "savefile/save_outcome.h"

// Call with the save lock held, before the save or its backup is read. kDone:
// no next backup or swap name is left (a temporary file the disk would not
// remove is written over by the next store), and the save and the backup
// are what the earlier run meant. *undoFinished is then true when an
// undo cut short after its backup became the save was finished here, which
// counts as that undo. Anything else: a leftover stands (or something that is
// not a file stands at one of those names, or at the backup's), and the run
// must change nothing, or a later recovery could take the wrong side.
SaveOutcome recoverLeftovers(const SaveNames& names, bool* undoFinished);

#endif  // FERNHOLT_SAVEFILE_SAVE_RECOVERY_H_
