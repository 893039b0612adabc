#include <windows.h>

#include <string>

#include "addlist/add_list.h"
#include "main/message_box.h"
#include "main/messages.h"

bool loadAddList() {
  char folder[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
  // A folder that does not fit is not read at all: a cut path could name
  // some other folder's Add.txt.
  const bool haveFolder = length > 0 && length < MAX_PATH;
  const AddListLoadResult loaded =
      haveFolder ? loadAddListFile((std::string(folder) + "\\Add.txt").c_str())
                 : AddListLoadResult::kNotOpened;
  switch (loaded) {
    case AddListLoadResult::kLoaded:
      return true;
    case AddListLoadResult::kUtf16:
      showMessage(kAddTxtEncodingText, kErrorCaption);
      return false;
    case AddListLoadResult::kRefused:  // a held file is there: not "not found"
    case AddListLoadResult::kReadError:
      showMessage(kAddTxtUnreadableText, kErrorCaption);
      return false;
    case AddListLoadResult::kNotOpened:
      break;
  }
  showMessage(kAddTxtMissingText, kErrorCaption);
  return false;
}
