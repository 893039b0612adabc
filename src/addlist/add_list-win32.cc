#include "addlist/add_list.h"
#include "main/message_box.h"
#include "main/messages.h"
#include "main/program_folder.h"

bool loadAddList() {
  // By its relative name: the program folder was entered by its UTF-16 name,
  // which the ANSI code page may not spell.
  const AddListLoadResult loaded = loadAddListFile("Add.txt");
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
  // An exe opened inside a zip runs alone, copied to the temporary folder,
  // while the player sees Add.txt beside it in the zip.
  showMessage(programFolderIsTemporary() ? kAddTxtMissingInZipText : kAddTxtMissingText,
              kErrorCaption);
  return false;
}
