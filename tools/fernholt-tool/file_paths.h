// What the tool asks of the file system about the paths it is given, beyond
// the save store's disk seam. One implementation per platform.
#ifndef FERNHOLT_TOOL_FILE_PATHS_H_
#define FERNHOLT_TOOL_FILE_PATHS_H_

#include <string>

// Whether both paths name one existing file, however they are spelt (links,
// case, relative or absolute).
bool sameExistingFile(const std::string& a, const std::string& b);

// The folder a file at path would go in, when that folder does not exist;
// "" when it does (or cannot be told).
std::string missingFolderOf(const std::string& path);

#endif  // FERNHOLT_TOOL_FILE_PATHS_H_
