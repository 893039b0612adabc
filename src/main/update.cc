#include "main/update.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <stdexcept>

#include "addlist/add_list.h"
#include "savefile/disk.h"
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

UpdateResult outcomeOfStore(SaveStoreResult stored) {
  switch (stored) {
    case SaveStoreResult::kStored:
      return UpdateResult::kCompleted;
    case SaveStoreResult::kInUse:
      return UpdateResult::kSaveInUse;
    case SaveStoreResult::kReadOnly:
      return UpdateResult::kSaveReadOnly;
    case SaveStoreResult::kDiskFull:
      return UpdateResult::kDiskFull;
    case SaveStoreResult::kFailed:
      break;
  }
  return UpdateResult::kSaveNotStored;
}

UpdateResult updateSaveWithAddList(const std::string& savePath, SaveFault* fault) {
  if (fault) *fault = SaveFault();
  // The list's spare capacity is returned before the save is loaded, when
  // little else is held; not when it is under an eighth of the list, which
  // the copy of the whole list would cost more time than it is worth (a
  // spare that was never written holds no memory, only address space).
  if (AddList.capacity() - AddList.size() > AddList.size() / 8) AddList.shrink_to_fit();
  if (!lockSave(savePath)) return UpdateResult::kSaveNotStored;
  // An undo an earlier run left unfinished counts as done; this run's own
  // update goes on from there.
  bool undoFinished = false;
  const SaveStoreResult recovered = recoverLeftovers(savePath, &undoFinished);
  if (recovered != SaveStoreResult::kStored) {
    unlockSave();
    return outcomeOfStore(recovered);
  }
  UpdateResult outcome = UpdateResult::kSaveNotStored;
  // The loaded ID list keeps room for the Add list, so that the append
  // below copies nothing and the peak memory is the final list, not two.
  const SaveLoadResult loaded = loadSave(savePath, AddList.size(), fault);
  switch (loaded) {
    case SaveLoadResult::kMalformed:
    case SaveLoadResult::kUnreadable:
      outcome = UpdateResult::kSaveUnreadable;
      break;
    case SaveLoadResult::kInUse:
      outcome = UpdateResult::kSaveInUse;
      break;
    case SaveLoadResult::kNotAFile:
      outcome = UpdateResult::kSaveNotStored;
      break;
    case SaveLoadResult::kAbsent:
      // A new save here would hold only the list, with the names and values
      // the backup keeps left behind.
      if (fileExists(saveBackupPath(savePath).c_str())) {
        outcome = UpdateResult::kSaveMissing;
        break;
      }
      [[fallthrough]];
    case SaveLoadResult::kLoaded:
      if (AddList.empty()) {
        outcome = UpdateResult::kCompleted;  // nothing to add: no file changes
        break;
      }
      try {
        appendAddListToIdList();
        outcome = outcomeOfStore(storeSave(savePath));
      } catch (const std::bad_alloc&) {
        outcome = UpdateResult::kSaveNotStored;  // nothing was written
      } catch (const std::length_error&) {
        outcome = UpdateResult::kSaveNotStored;
      }
      break;
  }
  unlockSave();
  return outcome;
}
