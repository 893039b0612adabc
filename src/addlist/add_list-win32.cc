#include <windows.h>

#include <string>

#include "addlist/add_list.h"
#include "main/messages.h"

bool loadAddList() {
  char folder[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
  // A folder that does not fit is not read at all: a cut path could name
  // some other folder's Add.txt.
  const bool haveFolder = length > 0 && length < MAX_PATH;
  const AddListLoad loaded = haveFolder
                                 ? loadAddListFile((std::string(folder) + "\\Add.txt").c_str())
                                 : AddListLoad::kNotOpened;
  if (loaded == AddListLoad::kNotOpened) {
    MessageBoxA(nullptr, kAddTxtMissingText, kErrorCaption, MB_OK);
    return false;
  }
  if (loaded == AddListLoad::kReadError) {
    MessageBoxA(nullptr, kAddTxtUnreadableText, kErrorCaption, MB_OK);
    return false;
  }
  return true;
}
