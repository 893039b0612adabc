// One spelling for every path the programs compare with the system's
// folders: a registry value may name Program Files by its 8.3 name
// ("C:\PROGRA~1\..."), through ".." ("C:\Games\..\Program Files\...") or in
// another case, and Windows still treats it as the folder it names.
#ifndef FERNHOLT_MAIN_FOLDER_SPELLING_WIN32_H_
#define FERNHOLT_MAIN_FOLDER_SPELLING_WIN32_H_

#include <string>

// The path's full, long spelling: what GetFullPathNameW makes of it ("." and
// ".." resolved, "/" made "\", a relative path put under the current
// directory, trailing dots and spaces cut from the last name), then, when
// the path exists, what GetLongPathNameW makes of that (each 8.3 name in its
// long form). A path that does not exist keeps its full spelling, short
// names and all; a trailing backslash stays. Empty when GetFullPathNameW
// fails (an empty path, say).
std::wstring longFullPathOf(const std::wstring& path);

// As the file system compares names: ordinal, ignoring case.
bool samePathIgnoringCase(const std::wstring& a, const std::wstring& b);

// Whether path lies inside folder (folder_paths.h), both spelt by
// longFullPathOf and compared as the file system compares names. False when
// either has no full spelling.
bool liesInsideFolderAsSpelt(const std::wstring& path, const std::wstring& folder);

#endif  // FERNHOLT_MAIN_FOLDER_SPELLING_WIN32_H_
