#include "addlist/add_list.h"

AddListLoadResult loadAddList() {
  // By its relative name: the program folder was entered by its UTF-16 name,
  // which the ANSI code page may not spell.
  return loadAddListFile("Add.txt");
}
