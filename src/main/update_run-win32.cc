// The updater's entry point: one run, from the registry lookup to the last
// message box. Every path returns 0.
#include <windows.h>

#include <string>

#include "addlist/add_list.h"
#include "main/dll_search.h"
#include "main/install_dir.h"
#include "main/message_box.h"
#include "main/messages.h"
#include "main/outcome_table.h"
#include "main/program_folder.h"
#include "main/running_game.h"
#include "main/single_run.h"
#include "main/update.h"
#include "savefile/disk.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  restrictDllSearchToSystemFolder();
  // Held from here until the process exits, after its last box is closed.
  if (!claimSingleRunOf("FernholtUpdate.exe")) {
    showMessage(kAlreadyRunningText, kErrorCaption);
    return 0;
  }

  // The save path is UTF-8 (findSavePath), so that any user's profile folder
  // can be named.
  DiskPathCodePage = CP_UTF8;
  std::string savePath;
  std::string installDir;
  const SaveLookup found = findSavePath(&savePath, &installDir);
  // Entered whether or not the game is installed.
  const bool inProgramFolder = enterProgramFolder();
  if (found == SaveLookup::kNotInstalled) {
    showMessage(kNotInstalledText, kErrorCaption);
    return 0;
  }
  // Without its own folder the program cannot know which Add.txt is meant.
  if (!inProgramFolder) {
    showMessage(kFolderUnusableText, kErrorCaption);
    return 0;
  }
  // Read before the save is locked, so that its message never keeps another
  // run waiting.
  const AddListLoadResult listRead = loadAddList();
  if (listRead != AddListLoadResult::kLoaded) {
    showMessage(messageOfAddList(
        listRead, listRead == AddListLoadResult::kNotOpened && programFolderIsTemporary()));
    return 0;
  }
  // Last before the save is touched: the game left open would write its own
  // copy over the update. A copy the game reads but this program cannot
  // open: updating the other file would change nothing the game sees.
  const SaveOutcomeKind outcome = gameRunsFrom(installDir) ? SaveOutcomeKind::kInUse
                                  : found == SaveLookup::kFound
                                      ? updateSaveWithAddList(savePath, nullptr).kind
                                      : SaveOutcomeKind::kNotStored;
  showMessage(messageOfOutcome(outcome));
  return 0;
}
