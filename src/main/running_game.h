// Whether the game runs from its installation. A game left open, even at its
// title screen and holding no file, writes its own copy of the save over the
// update when it next saves or exits; so both programs refuse, as they do
// for a save held open, before they touch anything.
//
// The folder logic here is portable; the process lookup is in
// running_game-win32.cc.
#ifndef FERNHOLT_MAIN_RUNNING_GAME_H_
#define FERNHOLT_MAIN_RUNNING_GAME_H_

#include <string>

#include "main/folder_paths.h"

// Whether processes are looked for in installFolder at all: not where it is
// a drive's root ("C:\", "\\server\share\") or holds the Windows folder,
// since every process of the system would lie inside it; nor where it is
// empty. Both folders are full paths spelt alike (longFullPathOf), with or
// without a trailing backslash.
bool installFolderIsChecked(const std::wstring& installFolder, const std::wstring& windowsFolder,
                            SamePathIgnoringCase samePath);

// Whether a process other than this one runs an image that lies inside
// installDir (INSTALLDIR as the registry gives it, in the ANSI code page),
// its subfolders included, both spelt by longFullPathOf (Windows only:
// running_game-win32.cc). A process whose image cannot be asked for
// (another user's, a protected one) is not counted.
bool gameRunsFrom(const std::string& installDir);

#endif  // FERNHOLT_MAIN_RUNNING_GAME_H_
