// The updater is run from download folders full of other files: a DLL lying
// beside it must never be loaded in place of the system's own.
#ifndef FERNHOLT_MAIN_DLL_SEARCH_H_
#define FERNHOLT_MAIN_DLL_SEARCH_H_

// Restricts later DLL loads to the system folder. Call before anything else.
void restrictDllSearchToSystemFolder();

#endif  // FERNHOLT_MAIN_DLL_SEARCH_H_
