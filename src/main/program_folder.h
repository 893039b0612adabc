// The program's own folder, where Add.txt lies. It is entered by its UTF-16
// name, so that any folder works whatever the ANSI code page can spell: a
// player's profile named 田中 on a Western Windows, or 𠮷田 (which has no
// Shift-JIS code) on a Japanese one. Once it is the current directory, Add.txt
// is opened by its plain relative name.
#ifndef FERNHOLT_MAIN_PROGRAM_FOLDER_H_
#define FERNHOLT_MAIN_PROGRAM_FOLDER_H_

#include <cstddef>

// How many of the first length characters of an executable's full path name
// its folder: up to its last backslash. A folder that is a drive's root keeps
// its backslash ("C:\", also as "\\?\C:\"), since "C:" alone names the current
// directory on that drive. 0 for a path with no backslash past its first
// character, which names no folder.
size_t programFolderLength(const wchar_t* path, size_t length);

// Makes the folder of the running executable the current directory. False
// when the executable's path cannot be read in full, or its folder cannot be
// entered. Platform-specific.
bool enterProgramFolder();

// Whether the running executable's folder is the user's temporary folder
// (GetTempPathW) or lies inside it, both spelt in full and long: where
// Explorer ("Temp1_<zip name>\") and other archivers put an exe opened
// inside a zip, copied there alone. False when either cannot be read.
// Platform-specific.
bool programFolderIsTemporary();

#endif  // FERNHOLT_MAIN_PROGRAM_FOLDER_H_
