// FernholtUndo.exe's entry point: finds the save as the updater does, puts
// the backup back in its place (or the save back, run again) and says so in
// one box. Every path returns 0.
#include <windows.h>

#include <string>

#include "main/dll_search.h"
#include "main/install_dir.h"
#include "main/message_box.h"
#include "main/messages.h"
#include "main/undo.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  restrictDllSearchToSystemFolder();

  // The program folder plays no part: it reads nothing beside itself.
  std::string savePath;
  if (!findSavePath(&savePath)) {
    showMessage(kNotInstalledText, kErrorCaption);
    return 0;
  }
  switch (undoLastUpdate(savePath)) {
    case UndoOutcome::kSwapped:
    case UndoOutcome::kRestored:
      showMessage(kUndoneText, kCompletedCaption);
      break;
    case UndoOutcome::kNoBackup:
      showMessage(kNoBackupText, kErrorCaption);
      break;
    case UndoOutcome::kBackupMalformed:
      showMessage(kBackupMalformedText, kErrorCaption);
      break;
    case UndoOutcome::kSaveUnreadable:
      showMessage(kSaveUnreadableText, kErrorCaption);
      break;
    case UndoOutcome::kSaveNotStored:
      showMessage(kSaveNotStoredText, kErrorCaption);
      break;
  }
  return 0;
}
