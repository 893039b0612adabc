// Whole folders compared as paths, for the checks that ask whether a file
// lies in one of the system's folders. Portable: the spelling that makes two
// paths comparable is Windows' (folder_spelling-win32.h).
#ifndef FERNHOLT_MAIN_FOLDER_PATHS_H_
#define FERNHOLT_MAIN_FOLDER_PATHS_H_

#include <string>

// Whether two paths of the same length name the same thing, ignoring case
// as the file system does.
using SamePathIgnoringCase = bool (*)(const std::wstring& a, const std::wstring& b);

// Whether path lies inside folder, a whole folder (given with or without
// its trailing backslash): "C:\Program Files Games\x" is not inside
// "C:\Program Files". A forward slash counts as a backslash, as it does
// for Windows.
bool liesInsideFolder(const std::wstring& path, const std::wstring& folder,
                      SamePathIgnoringCase samePath);

// Whether a and b name the same folder, each with or without its trailing
// backslashes. An empty path names no folder.
bool isSameFolder(const std::wstring& a, const std::wstring& b, SamePathIgnoringCase samePath);

#endif  // FERNHOLT_MAIN_FOLDER_PATHS_H_
