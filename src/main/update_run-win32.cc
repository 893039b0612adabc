// The updater's entry point: one run, from the registry lookup to the last
// message box. Every path returns 0.
#include <windows.h>

#include <string>

#include "addlist/add_list.h"
#include "main/dll_search.h"
#include "main/install_dir.h"
#include "main/message_box.h"
#include "main/messages.h"
#include "main/outcome_messages.h"
#include "main/program_folder.h"
#include "main/running_game.h"
#include "main/single_run.h"
#include "main/update.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  restrictDllSearchToSystemFolder();
  // Held from here until the process exits, after its last box is closed.
  if (!claimSingleRunOf("FernholtUpdate.exe")) {
    showMessage(kAlreadyRunningText, kErrorCaption);
    return 0;
  }

  std::string savePath;
  std::string installDir;
  const bool installed = findSavePath(&savePath, &installDir);
  // Entered whether or not the game is installed.
  const bool inProgramFolder = enterProgramFolder();
  if (!installed) {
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
  if (!loadAddList()) return 0;
  // Last before the save is touched: the game left open would write its own
  // copy over the update.
  if (gameRunsFrom(installDir)) {
    showMessage(kSaveInUseText, kErrorCaption);
    return 0;
  }

  const BoxMessage done = messageOfOutcome(updateSaveWithAddList(savePath, nullptr).kind);
  showMessage(done.text, done.caption);
  return 0;
}
