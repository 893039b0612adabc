// FernholtUndo.exe's entry point: finds the save as the updater does, puts
// the backup back in its place (or the save back, run again) and says so in
// one box. Every path returns 0.
#include <windows.h>

#include <string>

#include "main/dll_search.h"
#include "main/install_dir.h"
#include "main/message_box.h"
#include "main/messages.h"
#include "main/outcome_table.h"
#include "main/running_game.h"
#include "main/single_run.h"
#include "main/undo.h"
#include "savefile/disk.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  restrictDllSearchToSystemFolder();
  // Two runs at once would swap twice, putting back what the player undid.
  if (!claimSingleRunOf("FernholtUndo.exe")) {
    showMessage(kUndoAlreadyRunningText, kErrorCaption);
    return 0;
  }
  // The program folder plays no part: it reads nothing beside itself. The
  // save path is UTF-8, as for the updater.
  DiskPathCodePage = CP_UTF8;
  std::string savePath;
  std::string installDir;
  const SaveLookup found = findSavePath(&savePath, &installDir);
  if (found == SaveLookup::kNotInstalled) {
    showMessage(kNotInstalledText, kErrorCaption);
    return 0;
  }
  // The game left open would write the save it holds over the one put back.
  // Else the same choice as the updater's: never the file the game does not
  // read.
  const SaveOutcomeKind outcome = gameRunsFrom(installDir) ? SaveOutcomeKind::kInUse
                                  : found == SaveLookup::kFound
                                      ? undoLastUpdate(savePath, nullptr).kind
                                      : SaveOutcomeKind::kNotStored;
  showMessage(messageOfOutcome(outcome));
  return 0;
}
