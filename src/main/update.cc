#include "main/update.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <stdexcept>

#include "addlist/add_list.h"
#include "savefile/save_lists.h"
#include "savefile/save_lock.h"
#include "savefile/save_recovery.h"
#include "savefile/save_store.h"

void appendAddListToIdList() {
  // At most one allocation of the final size (none when the load left the
  // room), so that a long list costs no repeated growth.
  const size_t loaded = IdList.size();
  IdList.reserve(loaded + AddList.size());
  // Grown unset, then copied in one block: an element-wise insert would
  // construct each identifier on its own.
  IdList.resize(loaded + AddList.size());
  std::copy(AddList.begin(), AddList.end(), IdList.begin() + static_cast<std::ptrdiff_t>(loaded));
}

// A backup the undo could not put back holds nothing the new save would
// leave behind; one that could not be read may, and counts as sound.
bool soundBackupStands(const SaveNames& names) {
  bool sound = false;
  const SaveOutcome checked = checkSoundSave(names.backup, &sound);
  return checked == SaveOutcomeKind::kDone ? sound : checked != SaveOutcomeKind::kAbsent;
}

SaveOutcome updateSaveWithAddList(const std::string& savePath, SaveFault* fault) {
  if (fault) *fault = SaveFault();
  // The list's spare capacity is returned before the save is loaded, when
  // little else is held; not when it is under an eighth of the list, which
  // the copy of the whole list would cost more time than it is worth (a
  // spare that was never written holds no memory, only address space).
  if (AddList.capacity() - AddList.size() > AddList.size() / 8) AddList.shrink_to_fit();
  DiskFault lockFault;
  if (!lockSave(savePath, &lockFault)) return {SaveOutcomeKind::kNotStored, lockFault};
  // An undo an earlier run left unfinished counts as done; this run's own
  // update goes on from there.
  const SaveNames names = saveNamesOf(savePath);
  bool undoFinished = false;
  SaveOutcome outcome = recoverLeftovers(names, &undoFinished);
  if (outcome != SaveOutcomeKind::kDone) {
    unlockSave();
    return outcome;
  }
  // The loaded ID list keeps room for the Add list, so that the append
  // below copies nothing and the peak memory is the final list, not two.
  bool emptySave = false;
  outcome = loadSave(savePath, AddList.size(), fault, &emptySave);
  const bool noLists =
      outcome == SaveOutcomeKind::kAbsent || (outcome == SaveOutcomeKind::kDone && emptySave);
  // A new save here, or one built on the empty file, would leave behind the
  // names and values a sound backup keeps.
  if (noLists && soundBackupStands(names)) {
    outcome = SaveOutcomeKind::kSaveMissing;
  } else if (outcome == SaveOutcomeKind::kDone || outcome == SaveOutcomeKind::kAbsent) {
    outcome = SaveOutcomeKind::kDone;  // a list that adds nothing changes no file
    if (!AddList.empty()) {
      try {
        appendAddListToIdList();
        outcome = storeSave(names);
      } catch (const std::bad_alloc&) {
        outcome = SaveOutcomeKind::kNotStored;  // nothing was written
      } catch (const std::length_error&) {
        outcome = SaveOutcomeKind::kNotStored;
      }
    }
  }
  unlockSave();
  return outcome;
}
